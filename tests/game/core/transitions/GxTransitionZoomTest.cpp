/*
 * Draws the two zoom transitions frame by frame and checks where their moving picture is, what the
 * pixels show and which scenes are still alive. One grows a picture of the incoming scene out of
 * the zoom point, the other shrinks a picture of the outgoing scene into it, and both then hand
 * over to the incoming scene. The tests go through kZoomCases, so both kinds pass the same steps:
 * startWith, replaceScene with the transition, then frame after frame. The scenes report to m_log,
 * which startWith clears so that counts cover one pass.
 */
#include "game/core/transitions/GxTransitionZoomIn.h"
#include "game/core/transitions/GxTransitionZoomOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/transitions/gxTransitionCapture.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// One colour has only red and the other only blue, so a mixed pixel tells from its channels which
// of the two screens are in it.
constexpr gxColor4B kOutColour = {200, 0, 0, 255};
constexpr gxColor4B kInColour = {0, 0, 200, 255};
constexpr float kWidth = static_cast<float>(kTestSurfaceWidth);
constexpr float kHeight = static_cast<float>(kTestSurfaceHeight);
// The game's zoom point: 25 points from the left and 60 above the bottom, given top-down.
const GxPoint kZoomPoint(25.0f, kHeight - 60.0f);
// The same point as kZoomPoint, but measured from the bottom, as the placements and pixels are.
constexpr float kScreenZoomX = 25.0f;
constexpr float kScreenZoomY = 60.0f;
// Ends a wait for a hand-over that does not come, so the test fails instead of running forever.
constexpr int kMaxFrames = 200;

using MakeTransition = GxTransitionScene* (*)(float duration, GxScene* incoming);

// The two factories share one signature, so that a ZoomCase can hold either as a function pointer.
GxTransitionScene* makeZoomIn(float duration, GxScene* incoming)
{
    return GxTransitionZoomIn::create(duration, kZoomPoint, incoming);
}

GxTransitionScene* makeZoomOut(float duration, GxScene* incoming)
{
    return GxTransitionZoomOut::create(duration, kZoomPoint, incoming);
}

// The animated picture's place on screen: its centre and width (a picture keeps the window's
// proportions, so its height follows).
struct Placement {
    float centreX;
    float centreY;
    float width;
};

// Each kind: which picture moves, and where it starts and ends.
struct ZoomCase {
    const char* name;
    MakeTransition make;
    // True when the moving picture shows the incoming scene; the still one beneath it is then the
    // outgoing scene. When false it is the other way round.
    bool incomingAnimated;
    Placement start;
    Placement end;
    uint8_t startOpacity;
    uint8_t endOpacity;
};

const ZoomCase kZoomCases[] = {
    {"zoom in", makeZoomIn, true, {kScreenZoomX, kScreenZoomY, 32.0f}, {160.0f, 240.0f, 320.0f}, 0, 255},
    {"zoom out", makeZoomOut, false, {160.0f, 240.0f, 320.0f}, {kScreenZoomX, kScreenZoomY, 32.0f}, 255, 0},
};

class GxTransitionZoomTest : public SceneTestOn<DrawingTest> {
protected:
    GxScene* colouredScene(const char* name, gxColor4B colour)
    {
        ProbeScene* scene = ProbeScene::create(name, &m_log);
        scene->addChild(GxLayerColor::createWithColor(colour));
        return scene;
    }
    void startWith(GxScene* scene)
    {
        m_director->runWithScene(scene);
        // The scene takes its place in this frame, and what it logs on the way is cleared after
        // it.
        nextFrame();
        m_log.clear();
    }
    // The moving picture's sprite of the running transition.
    static GxSprite* animatedSprite(GxTransitionScene* transition)
    {
        GxNode* layer = transition->getChildByTag(kTransitionCaptureTag);
        // Without both pictures there is no moving one to return, and the caller gets null.
        if (layer == nullptr || layer->getChildrenCount() != 2) {
            return nullptr;
        }
        // The still picture is added first, so the moving one is drawn over it.
        return static_cast<GxRenderTexture*>(layer->getChildren()->at(1))->getSprite();
    }
    static Placement placementOf(GxSprite* sprite)
    {
        const GxSize& size = sprite->getContentSize();
        // Two opposite corners give the place with all scales of the parents included: corners at
        // x 9 and 41 mean a centre of 25 and a width of 32. The width is taken as an absolute
        // value, so a mirrored picture measures the same.
        const GxPoint a = sprite->localToWorld(GxPoint(0.0f, 0.0f));
        const GxPoint b = sprite->localToWorld(GxPoint(size.width, size.height));
        return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, std::fabs(b.x - a.x)};
    }
    int framesUntilRunning(const GxScene* scene)
    {
        int frames = 0;
        while (m_director->getRunningScene() != scene && frames < kMaxFrames) {
            nextFrame();
            ++frames;
        }
        return frames;
    }
};

void expectPlacement(const Placement& actual, const Placement& expected, const char* what)
{
    EXPECT_NEAR(actual.centreX, expected.centreX, 0.5f) << what;
    EXPECT_NEAR(actual.centreY, expected.centreY, 0.5f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.5f) << what;
}

bool near(const Rgba& pixel, gxColor4B colour)
{
    // Two steps per channel allow for rounding when drawing; the alpha is not compared.
    return std::abs(pixel[0] - colour.r) <= 2 && std::abs(pixel[1] - colour.g) <= 2 && std::abs(pixel[2] - colour.b) <= 2;
}

TEST_F(GxTransitionZoomTest, PictureMovesBetweenTheZoomPointAndTheWholeWindowAndTheIncomingSceneEntersOnce)
{
    for (const ZoomCase& zoom : kZoomCases) {
        SCOPED_TRACE(zoom.name);
        startWith(colouredScene("out", kOutColour));
        GxScene* in = colouredScene("in", kInColour);
        // Held by the test, so that the pointer can still be compared after the transition is
        // gone; released at the end of the pass.
        in->retain();
        GxTransitionScene* transition = zoom.make(1.0f, in);
        ASSERT_NE(transition, nullptr);
        m_director->replaceScene(transition);
        nextFrame();
        GxSprite* sprite = animatedSprite(transition);
        ASSERT_NE(sprite, nullptr);
        // The hand-over takes the pictures away, but the sprite's opacity is read after it.
        sprite->retain();
        expectPlacement(placementOf(sprite), zoom.start, "at the start");
        EXPECT_EQ(sprite->getOpacity(), zoom.startOpacity);
        // Both kinds start with the outgoing colour at the centre: zooming in, the moving picture
        // is still at opacity 0; zooming out, it covers the window at 255.
        EXPECT_TRUE(near(pixelAt(160, 240), kOutColour))
            << "the outgoing screen is all there is to see at first";

        for (int frame = 0; frame < 30; ++frame) {
            nextFrame();
        }
        // Halfway the picture has covered the same share of its way in place and in size.
        const Placement halfway = placementOf(sprite);
        // The signs cancel, so the share grows from 0 to 1 for both kinds. At a width of 176 it is
        // (176 - 32) / (320 - 32) = 0.5 growing and (176 - 320) / (32 - 320) = 0.5 shrinking, and
        // the centre is then expected at x 25 + 0.5 * 135 = 92.5.
        const float share = (halfway.width - zoom.start.width) / (zoom.end.width - zoom.start.width);
        EXPECT_NEAR(share, 0.5f, 0.05f);
        EXPECT_NEAR(halfway.centreX, zoom.start.centreX + share * (zoom.end.centreX - zoom.start.centreX), 0.5f);
        EXPECT_NEAR(halfway.centreY, zoom.start.centreY + share * (zoom.end.centreY - zoom.start.centreY), 0.5f);
        // Inside the picture the two screens mix; beside it only the still screen shows.
        const Rgba inside = pixelAt(static_cast<int>(halfway.centreX), static_cast<int>(halfway.centreY));
        // At about half opacity each screen gives around 100 of its 200, so 50 is passed only when
        // both are there.
        EXPECT_GT(inside[0], 50);
        EXPECT_GT(inside[2], 50);
        // Eight pixels right of the picture's edge: about 92.5 + 88 + 8 = 188 halfway, still
        // inside the window's 320.
        const int besideX = static_cast<int>(halfway.centreX + halfway.width / 2.0f) + 8;
        EXPECT_TRUE(near(pixelAt(besideX, static_cast<int>(halfway.centreY)), zoom.incomingAnimated ? kOutColour : kInColour));

        // The last place the picture is shown at, before the hand-over takes the pictures away.
        transition->retain();
        Placement last = halfway;
        int frames = 0;
        while (m_director->getRunningScene() != in && frames < kMaxFrames) {
            // Measured before each frame and only while the pictures are there, so last keeps the
            // place from before the frame that removes them.
            if (hasTransitionCapture(transition)) {
                last = placementOf(sprite);
            }
            nextFrame();
            ++frames;
        }
        // Let go before the log is counted, so the test's own hold on the transition cannot keep
        // anything alive.
        transition->release();
        EXPECT_LT(frames, kMaxFrames);
        expectPlacement(last, zoom.end, "at the end");
        EXPECT_EQ(sprite->getOpacity(), zoom.endOpacity);
        // The incoming scene enters once in all, not once for the transition and again at the
        // hand-over.
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "in.enter"), 1);
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "out.destroyed"), 1) << "nothing holds the old screen";
        EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEnabled());
        nextFrame();
        EXPECT_TRUE(near(pixelAt(160, 240), kInColour));
        // The zoom point is looked at too, since a shrunken picture left behind would show there
        // and not at the centre.
        EXPECT_TRUE(near(pixelAt(kScreenZoomX, kScreenZoomY), kInColour));
        sprite->release();
        in->release();
    }
}

TEST_F(GxTransitionZoomTest, WithoutDurationOrWithoutPicturesTheNewScreenRunsAtOnce)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    for (const ZoomCase& zoom : kZoomCases) {
        SCOPED_TRACE(zoom.name);
        startWith(colouredScene("out", kOutColour));
        GxScene* in = colouredScene("in", kInColour);
        m_director->replaceScene(zoom.make(0.0f, in));
        EXPECT_LE(framesUntilRunning(in), 4) << "a duration of 0 shows the end at once";

        // A design area wider than any texture: no picture of it can be made.
        m_view.setDesignResolutionSize(static_cast<float>(maxSize) * 2.0f, kHeight, kResolutionIndependentScales);
        GxScene* third = colouredScene("third", kOutColour);
        testing::internal::CaptureStdout();
        // With a duration of 10 seconds, four frames are far too few for the animation to have run
        // out.
        m_director->replaceScene(zoom.make(10.0f, third));
        EXPECT_LE(framesUntilRunning(third), 4) << "hands over instead of waiting for an animation";
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
        EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEnabled());
        // Put back, so the next kind starts with a window its pictures can be made of.
        m_view.setDesignResolutionSize(kWidth, kHeight, kResolutionIndependentScales);
    }
}

TEST_F(GxTransitionZoomTest, SceneChangeInTheMiddleOfAZoomLeavesNothingBehind)
{
    for (const ZoomCase& zoom : kZoomCases) {
        SCOPED_TRACE(zoom.name);
        startWith(colouredScene("out", kOutColour));
        // The test keeps no hold on the incoming scene, so its end depends on the director and the
        // transition alone.
        m_director->replaceScene(zoom.make(1.0f, colouredScene("in", kInColour)));
        nextFrame();
        nextFrame();
        // The second frame has the zoom under way, and this replaces the transition before it
        // could hand over.
        m_director->replaceScene(ProbeScene::create("third", &m_log));
        nextFrame();
        // A count of 0 would mean that something still holds the scene, though it never got to run
        // by itself.
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "in.destroyed"), 1);
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "out.destroyed"), 1);
        EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEnabled());
    }
}

}  // namespace
}  // namespace gx::test
