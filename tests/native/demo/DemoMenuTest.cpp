// The demo's scene switch driven as a user drives it: taps through the engine's GL view on the
// headless context, frames on a fixed clock, and the other scene read back from the surface.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/director/GxDirector.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "native/demo/DemoMenu.h"
#include "native/demo/PlayScene.h"
#include "native/demo/SecondScene.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace native::test {
namespace {

using gx::test::Rgba;

constexpr int32_t kFrameMicroseconds = 16667;
// Far more frames than the half-second fade and its hand-over take.
constexpr int kMaxFrames = 200;
// A corner of the design area (GL pixels) that only the backdrop covers in the first second.
constexpr int kCornerX = 2;
constexpr int kCornerY = 2;

class DemoMenuTest : public gx::test::DirectorGLTest {
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
    }
    void frame()
    {
        m_clock.advance(kFrameMicroseconds);
        m_director->mainLoop();
    }
    // A finger down and up on the button, in view pixels from the top left.
    void tapButton()
    {
        const intptr_t finger = 1;
        const float x = kDemoButtonX;
        const float y = static_cast<float>(gx::test::kTestSurfaceHeight) - kDemoButtonY;
        m_view.beginTouches(1, &finger, &x, &y);
        m_view.endTouches(1, &finger, &x, &y);
    }
    template <class Scene>
    bool framesUntilRunning()
    {
        for (int i = 0; i < kMaxFrames; ++i) {
            frame();
            if (dynamic_cast<Scene*>(m_director->getRunningScene()) != nullptr) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DemoMenuTest, TappingTheButtonCrossFadesToTheOtherSceneAndBack)
{
    m_director->runWithScene(PlayScene::create());
    frame();
    ASSERT_NE(dynamic_cast<PlayScene*>(m_director->getRunningScene()), nullptr);
    EXPECT_EQ(pixelAt(kCornerX, kCornerY), (Rgba{kBackdropColour.r, kBackdropColour.g, kBackdropColour.b, 255}));

    tapButton();
    ASSERT_TRUE(framesUntilRunning<SecondScene>());
    frame();
    EXPECT_EQ(pixelAt(kCornerX, kCornerY),
        (Rgba{kSecondBackdropColour.r, kSecondBackdropColour.g, kSecondBackdropColour.b, 255}));

    tapButton();
    ASSERT_TRUE(framesUntilRunning<PlayScene>());
    frame();
    EXPECT_EQ(pixelAt(kCornerX, kCornerY), (Rgba{kBackdropColour.r, kBackdropColour.g, kBackdropColour.b, 255}));
}

TEST_F(DemoMenuTest, TapsElsewhereSwitchNothing)
{
    m_director->runWithScene(PlayScene::create());
    frame();
    const intptr_t finger = 1;
    const float x = kDemoButtonX + kDemoButtonWidth;
    const float y = static_cast<float>(gx::test::kTestSurfaceHeight) - kDemoButtonY;
    m_view.beginTouches(1, &finger, &x, &y);
    m_view.endTouches(1, &finger, &x, &y);
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_NE(dynamic_cast<PlayScene*>(m_director->getRunningScene()), nullptr);
}

}  // namespace
}  // namespace native::test
