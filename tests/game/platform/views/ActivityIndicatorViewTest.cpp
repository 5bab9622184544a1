// The activity indicator drawn for real on the headless context: a wheel in the middle of the
// window that turns a spoke at a time while it animates and is gone when stopped.
#include "game/platform/views/ActivityIndicatorView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/platform/views/NativeOverlay.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/platform/views/OverlayTestSupport.h"

namespace native::test {
namespace {

using gx::test::Rgba;

// A dark game, so the white spokes show.
constexpr gx::gxColor4B kDarkGameColour = {20, 30, 40, 255};

class ActivityIndicatorViewTest : public OverlayTest {
protected:
    ActivityIndicatorViewTest()
        : OverlayTest(kDarkGameColour)
    {
    }
    // The brightest pixel of the square the wheel covers, by its red value.
    static int brightestInWheel()
    {
        const int left = (gx::test::kTestSurfaceWidth - static_cast<int>(ActivityIndicatorView::kSize)) / 2;
        const int bottom = (gx::test::kTestSurfaceHeight - static_cast<int>(ActivityIndicatorView::kSize)) / 2;
        int brightest = 0;
        for (int y = bottom; y < bottom + static_cast<int>(ActivityIndicatorView::kSize); ++y) {
            for (int x = left; x < left + static_cast<int>(ActivityIndicatorView::kSize); ++x) {
                brightest = std::max(brightest, static_cast<int>(pixelAt(x, y)[0]));
            }
        }
        return brightest;
    }
};

TEST_F(ActivityIndicatorViewTest, TheWheelTurnsInTheMiddleWhileItAnimatesAndIsGoneWhenStopped)
{
    ActivityIndicatorView* indicator = ActivityIndicatorView::shared();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(ActivityIndicatorView::shared(), indicator) << "one indicator, made on first use";
    EXPECT_EQ(ActivityIndicatorView::find(), indicator);
    EXPECT_TRUE(NativeOverlay::contains(indicator));
    frame();
    EXPECT_EQ(brightestInWheel(), kDarkGameColour.r) << "hidden until it animates";

    indicator->startAnimating();
    frame();
    EXPECT_GT(brightestInWheel(), 200) << "white spokes over the game";
    // The corner stays the game's: the wheel is small and dims nothing.
    EXPECT_EQ(pixelAt(2, 2), (Rgba{kDarkGameColour.r, kDarkGameColour.g, kDarkGameColour.b, 255}));

    const float start = indicator->wheelRotation();
    frame(static_cast<int32_t>(ActivityIndicatorView::kStepSeconds * 1000000) + 1000);
    EXPECT_FLOAT_EQ(indicator->wheelRotation(), start + 30.0f) << "a spoke per step";
    indicator->startAnimating();
    frame(static_cast<int32_t>(ActivityIndicatorView::kStepSeconds * 1000000) + 1000);
    EXPECT_FLOAT_EQ(indicator->wheelRotation(), start + 60.0f) << "starting twice does not turn it faster";

    indicator->stopAnimating();
    EXPECT_FALSE(indicator->isAnimating());
    frame(1000000);
    EXPECT_FLOAT_EQ(indicator->wheelRotation(), start + 60.0f);
    EXPECT_EQ(brightestInWheel(), kDarkGameColour.r);
}

using ActivityIndicatorWithoutAViewTest = gx::test::PoolTest;

TEST_F(ActivityIndicatorWithoutAViewTest, WithNothingToDrawOnThereIsNoIndicator)
{
    EXPECT_EQ(ActivityIndicatorView::shared(), nullptr);
    EXPECT_EQ(ActivityIndicatorView::find(), nullptr);
}

}  // namespace
}  // namespace native::test
