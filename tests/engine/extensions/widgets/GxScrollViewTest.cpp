/*
 * Drives a scroll view with simulated fingers and stepped frames, then checks where its container
 * ends up, what its delegate hears and which pixels it draws. A gesture test builds a view with
 * showView, picks a start offset, sends touches through drag, tapAt or single finger calls, and
 * steps frames while a fling or slide plays out. Offsets are those of the container inside the
 * window: zero puts the content's lower left corner at the window's, and scrolling towards the far
 * end makes them negative. The recorder's log is shared by all steps of one test, so it is cleared
 * just before the step to be judged.
 */
#include "engine/extensions/widgets/GxScrollView.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/extensions/widgets/GxScrollViewDelegate.h"
#include "tests/engine/extensions/WidgetTestSupport.h"

namespace gx::test {
namespace {

using extension::GxScrollView;
using extension::GxScrollViewDelegate;
using Log = std::vector<std::string>;

constexpr int32_t kBoth = extension::kScrollViewDirectionBoth;

// Keeps delegate calls as words in the order they arrive, so that a test can compare a whole
// sequence as well as a number of calls. Nothing empties the log but the tests themselves.
class Recorder : public GxScrollViewDelegate {
public:
    void onScrolled(GxScrollView* /*view*/) override { log.push_back("scrolled"); }
    void onScrollStopped(GxScrollView* /*view*/) override { log.push_back("stopped"); }
    void onZoomed(GxScrollView* /*view*/) override { log.push_back("zoomed"); }

    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    Log log;
};

// Shows how many touches the view tracks.
class InspectableScrollView : public GxScrollView {
public:
    // Hides GxScrollView::create, which would give a plain view without tracked(). The result of
    // init goes on to gxFinishCreate together with the new object.
    static InspectableScrollView* create()
    {
        auto* view = new InspectableScrollView();
        return gxFinishCreate(view, view->init());
    }
    uint32_t tracked() const { return touches()->count(); }
};

class GxScrollViewTest : public WidgetTest {
protected:
    // A view whose window is (50, 100) to (250, 300) in the running scene.
    InspectableScrollView* showView(int32_t direction, GxSize content)
    {
        // The scene is made at the first call and kept in m_scene, so a test that loops over cases
        // puts one view after another into the same running scene. Such loops remove each view at
        // the end of its case, or the old view would still lie under the next one's touches.
        if (m_scene == nullptr) {
            m_scene = runNewScene();
        }
        InspectableScrollView* view = InspectableScrollView::create();
        view->setViewSize(GxSize(200, 200));
        view->setPosition(GxPoint(50, 100));
        view->setDirection(direction);
        view->setContentSize(content);
        // The recorder is attached after the size, position, direction and content are set, so
        // those calls cannot leave entries in its log. The offset test relies on this when it
        // expects a lone "stopped" without clearing first.
        view->setDelegate(&recorder);
        m_scene->addChild(view);
        return view;
    }

    // A finger that goes down at `from`, stays over a frame, and passes through every point of the
    // path; its release then goes at once.
    void drag(intptr_t finger, GxPoint from, const std::vector<GxPoint>& path)
    {
        fingerDown(finger, from);
        // The frame between press and moves matters for the release: one that arrives in the same
        // frame as its press is held back until the next frame. With this frame behind it, the
        // caller's fingerUp acts at once and the offset can be checked right after it.
        nextFrame();
        for (const GxPoint& at : path) {
            fingerMove(finger, at);
        }
    }
    // A finger down over a frame and up.
    void tapAt(GxPoint at)
    {
        fingerDown(7, at);
        nextFrame();
        fingerUp(7, at);
    }

    static GxPoint offsetOf(const GxScrollView* view) { return view->containerOffset(); }

    GxScene* m_scene = nullptr;
    // The framework builds a new fixture for each test, so the log starts empty there, but the
    // cases of a loop inside one test share it.
    Recorder recorder;
};

// The threshold is a physical distance and not a number of points, so the same finger travel
// counts for more when a point covers more pixels. The move that crosses it only marks the touch
// as moved; the container follows from the next move on.
TEST_F(GxScrollViewTest, DragStartsOnlyPastTheThresholdAndItsFirstMoveDoesNotScroll)
{
    struct Step {
        float fingerY;
        bool moved;
        float containerY;
    };
    struct Case {
        GxSize design;
        std::vector<Step> steps;
    };
    // 163 dots per inch: 7 points of a 1:1 view are 0.0429 inch, 8 points 0.0491; with 2 pixels
    // per point 3 points are 0.0368 inch and 4 points 0.0491.
    const Case cases[] = {
        {{320, 480}, {{67, false, 0}, {68, true, 0}, {78, true, 10}, {73, true, 5}}},
        {{160, 240}, {{63, false, 0}, {64, true, 0}, {74, true, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design.width);
        // The resolution is set before the scene and the view are made, so each case builds its
        // objects under its own scale. This is why the test makes its view itself and does not use
        // showView, which would keep the first scene.
        m_view.setDesignResolutionSize(c.design.width, c.design.height, kResolutionShowAll);
        m_scene = runNewScene();
        GxScrollView* view = GxScrollView::create();
        view->setViewSize(GxSize(120, 120));
        view->setPosition(GxPoint(10, 20));
        view->setDirection(kVertical);
        view->setContentSize(GxSize(120, 600));
        view->setContainerOffset(GxPoint(0, 0), false);
        m_scene->addChild(view);
        fingerDown(1, GxPoint(60, 60));
        // In the first case the finger goes down at 60. At 67 it has travelled 7 points and
        // nothing happens, at 68 the drag starts with the container still at 0, at 78 the
        // container has followed by 10, and at 73 it has come back by 5.
        for (const Step& step : c.steps) {
            fingerMove(1, GxPoint(60, step.fingerY));
            EXPECT_EQ(view->isTouchMoved(), step.moved) << step.fingerY;
            EXPECT_NEAR(offsetOf(view).y, step.containerY, 1e-3) << step.fingerY;
        }
        fingerUp(1, GxPoint(60, c.steps.back().fingerY));
        view->removeFromParent();
    }
}

// The range for 600 of content in a window of 200 is -400 to 0, and the bounce limits lie 40
// beyond each end. A move is halved as a whole when its full length would land past a limit, not
// from the moment the content leaves its range.
TEST_F(GxScrollViewTest, DraggingBeyondTheBounceLimitsMovesAtHalfSpeed)
{
    struct Case {
        const char* what;
        float startY;
        GxPoint down;
        std::vector<GxPoint> path;
        std::vector<float> containerY;
    };
    // Content 600 high in a 200 window: the limits are y = 40 and y = -440.
    const Case cases[] = {
        // The first move of each drag only passes the threshold; sideways moves are ignored.
        {"past the top", 0, {150, 150}, {{150, 158}, {160, 188}, {140, 208}, {150, 228}}, {0, 30, 40, 50}},
        {"past the bottom", -430, {150, 250}, {{150, 242}, {150, 232}, {150, 212}}, {-430, -440, -450}},
    };
    InspectableScrollView* view = showView(kVertical, GxSize(200, 600));
    EXPECT_TRUE(view->maxInset().equals(GxPoint(40, 40)));
    EXPECT_TRUE(view->minInset().equals(GxPoint(-40, -440)));
    for (const Case& c : cases) {
        view->setContainerOffset(GxPoint(0, c.startY), false);
        fingerDown(1, c.down);
        for (size_t i = 0; i < c.path.size(); ++i) {
            fingerMove(1, c.path[i]);
            EXPECT_FLOAT_EQ(offsetOf(view).y, c.containerY[i]) << c.what << " step " << i;
            EXPECT_FLOAT_EQ(offsetOf(view).x, 0) << c.what << " step " << i;
        }
        // Cancelling lets go without a fling. The frames then let the slide back into range
        // finish, since a view that is animating its offset would refuse the finger of the next
        // case.
        fingerCancel(1, c.path.back());
        runFrames(15);
    }
}

// The last move before the release sets the speed, here 20 points per frame. The speed is
// multiplied by 0.95 after each step, so the steps are 20, 19, 18.05 and so on, and n steps add up
// to 400 x (1 - 0.95^n) points.
TEST_F(GxScrollViewTest, FlingSlowsByFivePercentPerFrameUntilOnePointPerFrame)
{
    InspectableScrollView* view = showView(kVertical, GxSize(200, 2000));
    view->setContainerOffset(GxPoint(0, -1000), false);
    // The first 8 points are used up by the threshold, so the container moves from -1000 by the
    // remaining 20 points to -980.
    drag(1, GxPoint(150, 150), {{150, 158}, {150, 178}});
    fingerUp(1, GxPoint(150, 178));
    EXPECT_FLOAT_EQ(offsetOf(view).y, -980);
    EXPECT_TRUE(view->isDecelerating());
    recorder.log.clear();
    // The first frame only starts the step's clock.
    nextFrame();
    EXPECT_FLOAT_EQ(offsetOf(view).y, -980);
    const float expected[] = {-960.0f, -941.0f, -922.95f, -905.8025f, -889.51239f, -874.03674f};
    for (float y : expected) {
        nextFrame();
        EXPECT_NEAR(offsetOf(view).y, y, 1e-3) << y;
    }
    // The six steps checked above count towards the total. The bound of 200 keeps a fling that
    // does not end from hanging the test.
    int frames = 6;
    while (view->isDecelerating() && frames < 200) {
        nextFrame();
        ++frames;
    }
    // 20 x 0.95^59 is the first speed at or below one point per frame.
    EXPECT_EQ(frames, 59);
    // After 59 steps the container has moved 400 x (1 - 0.95^59), about 380.6 points, from -980.
    EXPECT_NEAR(offsetOf(view).y, -599.39789f, 1e-2);
    EXPECT_EQ(recorder.count("scrolled"), 59);
    // Within range: nothing to put back.
    runFrames(15);
    EXPECT_NEAR(offsetOf(view).y, -599.39789f, 1e-2);
}

// A fling may run past the range as far as the bounce limit. The step that passes the limit is
// still carried out in full; after it the fling gives way to an animated slide to the nearest
// offset in range.
TEST_F(GxScrollViewTest, FlingThatReachesALimitStopsAndSlidesBackInRange)
{
    InspectableScrollView* view = showView(kVertical, GxSize(200, 600));
    view->setContainerOffset(GxPoint(0, -100), false);
    drag(1, GxPoint(150, 150), {{150, 158}, {150, 208}});
    fingerUp(1, GxPoint(150, 208));
    EXPECT_FLOAT_EQ(offsetOf(view).y, -50);
    recorder.log.clear();
    // The first frame starts the step's clock; the first step moves 50 points, to the top of the
    // range, which is still within the limit of 40 beyond it.
    runFrames(2);
    EXPECT_FLOAT_EQ(offsetOf(view).y, 0);
    nextFrame();
    // 47.5 passes the limit of 40: the fling ends and the container slides back over 0.15 s.
    EXPECT_FLOAT_EQ(offsetOf(view).y, 47.5f);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_TRUE(view->isAnimatingOffset());
    recorder.log.clear();
    float previous = 47.5f;
    int frames = 0;
    // The slide must go steadily down towards 0 and must not swing past it and return, so each
    // frame is compared with the one before.
    while (view->isAnimatingOffset() && frames < 30) {
        nextFrame();
        ++frames;
        EXPECT_LE(offsetOf(view).y, previous);
        previous = offsetOf(view).y;
    }
    EXPECT_FLOAT_EQ(offsetOf(view).y, 0);
    // 0.15 s at 60 frames per second.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
    ASSERT_FALSE(recorder.log.empty());
    EXPECT_EQ(recorder.log.back(), "stopped");
    // A single "stopped" comes at the very end and each other entry is a "scrolled", so the end of
    // the fling itself reports no stop of its own; the delegate hears one stop for the whole
    // movement.
    EXPECT_EQ(recorder.count("stopped"), 1);
    EXPECT_EQ(recorder.count("scrolled"), static_cast<int>(recorder.log.size()) - 1);
}

// With a snap size set, a view at rest slides to the closest multiple of that size, and the result
// is then held within the range. A content of 940 in a window of 200 has its lowest offset at
// -740. From -130 the multiple -94 is 36 away and -188 is 58 away, so -94 wins; from -150 the
// distances are 56 and 38, so -188 wins.
TEST_F(GxScrollViewTest, ComingToRestSnapsToTheNearerMultiple)
{
    struct Case {
        int32_t direction;
        GxPoint start;
        GxPoint rest;
    };
    const Case cases[] = {
        {kHorizontal, {-130, 0}, {-94, 0}},
        {kHorizontal, {-150, 0}, {-188, 0}},
        // A tie goes to the multiple nearer zero.
        {kHorizontal, {-47, 0}, {0, 0}},
        {kHorizontal, {30, 0}, {0, 0}},
        {kHorizontal, {-700, 0}, {-658, 0}},
        // -752 is nearer but past the lowest offset.
        {kHorizontal, {-735, 0}, {-740, 0}},
        {kVertical, {0, -130}, {0, -94}},
        {kVertical, {0, -300}, {0, -282}},
    };
    for (const Case& c : cases) {
        const GxSize content = c.direction == kHorizontal ? GxSize(940, 200) : GxSize(200, 940);
        InspectableScrollView* view = showView(c.direction, content);
        view->setSnapWidth(94);
        view->setSnapHeight(94);
        view->setContainerOffset(c.start, false);
        // Setting an offset without animation does not snap. A tap makes the view come to rest,
        // which starts the slide, and the frames after it let the slide finish.
        tapAt(GxPoint(150, 200));
        runFrames(15);
        EXPECT_FLOAT_EQ(offsetOf(view).x, c.rest.x) << c.start.x << "," << c.start.y;
        EXPECT_FLOAT_EQ(offsetOf(view).y, c.rest.y) << c.start.x << "," << c.start.y;
        view->removeFromParent();
    }
}

// Each axis is put back separately, and an axis the view does not scroll along returns to 0.
// Content smaller than its window has no range to scroll in, so it gets one fixed place: left for
// a horizontal view, and for a vertical one the top, at 200 - 100 = 100.
TEST_F(GxScrollViewTest, ComingToRestPutsTheContentBackInRangeAlongItsDirections)
{
    struct Case {
        const char* what;
        int32_t direction;
        GxSize content;
        GxPoint start;
        GxPoint rest;
    };
    const Case cases[] = {
        {"narrow content rests at the left", kHorizontal, {100, 200}, {-30, 0}, {0, 0}},
        {"low content rests at the top", kVertical, {200, 100}, {0, 0}, {0, 100}},
        {"vertical resets x", kVertical, {200, 600}, {25, -100}, {0, -100}},
        {"horizontal resets y", kHorizontal, {400, 200}, {-50, 30}, {-50, 0}},
        {"both clamp each axis", kBoth, {300, 300}, {20, -150}, {0, -100}},
        {"in range stays", kBoth, {300, 300}, {-60, -70}, {-60, -70}},
    };
    for (const Case& c : cases) {
        InspectableScrollView* view = showView(c.direction, c.content);
        view->setContainerOffset(c.start, false);
        recorder.log.clear();
        tapAt(GxPoint(150, 200));
        // The log is compared before any further frame runs. The release reports its stop at once,
        // whether or not a slide follows, and a slide would add entries of its own.
        EXPECT_EQ(recorder.log, (Log{"stopped"})) << c.what;
        runFrames(15);
        EXPECT_FLOAT_EQ(offsetOf(view).x, c.rest.x) << c.what;
        EXPECT_FLOAT_EQ(offsetOf(view).y, c.rest.y) << c.what;
        view->removeFromParent();
    }
}

TEST_F(GxScrollViewTest, OffsetSetAtOnceReportsAStopAndAnimatedReportsEveryFrame)
{
    InspectableScrollView* view = showView(kVertical, GxSize(200, 600));
    view->setContainerOffset(GxPoint(0, -100), false);
    EXPECT_EQ(recorder.log, (Log{"stopped"}));
    EXPECT_TRUE(offsetOf(view).equals(GxPoint(0, -100)));

    recorder.log.clear();
    view->setContainerOffset(GxPoint(0, -300), true);
    // A second change while one runs is ignored.
    view->setContainerOffset(GxPoint(0, -50), true);
    // Starting an animated change reports nothing by itself; the entries come with the frames. At
    // least nine are expected because 0.15 s take nine frames at 60 per second.
    EXPECT_TRUE(recorder.log.empty());
    runFrames(15);
    EXPECT_TRUE(offsetOf(view).equals(GxPoint(0, -300)));
    ASSERT_GE(recorder.log.size(), 9u);
    EXPECT_EQ(recorder.log.back(), "stopped");
    EXPECT_EQ(recorder.count("stopped"), 1);
    EXPECT_FALSE(view->isAnimatingOffset());
}

// A view takes a finger only if it lies in the window, no offset animation runs, no drag has
// passed the threshold and fewer than three fingers are tracked. Each part below sets up one of
// these conditions and lifts its fingers before the next begins.
TEST_F(GxScrollViewTest, TouchesAreRefusedOutsideTheWindowDuringAnimationsAndAfterADragStarted)
{
    InspectableScrollView* view = showView(kBoth, GxSize(600, 600));
    fingerDown(1, GxPoint(49, 200));
    fingerDown(2, GxPoint(150, 301));
    EXPECT_EQ(view->tracked(), 0u);
    fingerUp(1, GxPoint(49, 200));
    fingerUp(2, GxPoint(150, 301));
    // A frame is run between the parts so that a release which came in the same frame as its press
    // is delivered before the finger is used again.
    nextFrame();

    // Edges belong to the window.
    fingerDown(1, GxPoint(50, 150));
    EXPECT_EQ(view->tracked(), 1u);
    fingerUp(1, GxPoint(50, 150));
    nextFrame();

    // A third finger is tracked, a fourth is not.
    for (intptr_t finger = 1; finger <= 4; ++finger) {
        fingerDown(finger, GxPoint(100 + 20 * static_cast<float>(finger), 200));
    }
    EXPECT_EQ(view->tracked(), 3u);
    nextFrame();
    for (intptr_t finger = 1; finger <= 4; ++finger) {
        fingerUp(finger, GxPoint(100 + 20 * static_cast<float>(finger), 200));
    }
    EXPECT_EQ(view->tracked(), 0u);

    // A finger after the drag has moved is refused and the drag goes on.
    drag(1, GxPoint(150, 200), {{150, 210}, {150, 230}});
    fingerDown(2, GxPoint(100, 200));
    EXPECT_EQ(view->tracked(), 1u);
    EXPECT_TRUE(view->isDragging());
    fingerUp(2, GxPoint(100, 200));
    fingerUp(1, GxPoint(150, 230));
    // The release at full speed starts a fling, and its movement has to end first: an animated
    // offset change is ignored while another one is running, and the next part depends on its own
    // animation.
    runFrames(40);

    view->setContainerOffset(GxPoint(-100, -100), true);
    fingerDown(3, GxPoint(150, 200));
    EXPECT_EQ(view->tracked(), 0u);
    EXPECT_FALSE(view->isDragging());
    // The refused finger must be lifted and put down anew. Once the animation is over, the same
    // point is accepted.
    fingerUp(3, GxPoint(150, 200));
    runFrames(15);
    fingerDown(3, GxPoint(150, 200));
    EXPECT_EQ(view->tracked(), 1u);
    EXPECT_TRUE(view->isDragging());
}

// The view drops its fingers and both drag flags as soon as touch is disabled. Finger 1 is lifted
// while the view no longer listens, so a count of one after the new press shows that nothing of
// the old touch was left behind.
TEST_F(GxScrollViewTest, DisablingTouchForgetsEveryTouch)
{
    InspectableScrollView* view = showView(kBoth, GxSize(600, 600));
    drag(1, GxPoint(150, 200), {{150, 210}});
    EXPECT_TRUE(view->isTouchMoved());
    view->setTouchEnabled(false);
    EXPECT_EQ(view->tracked(), 0u);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    fingerUp(1, GxPoint(150, 210));
    view->setTouchEnabled(true);
    fingerDown(2, GxPoint(150, 200));
    EXPECT_EQ(view->tracked(), 1u);
}

// Two fingers zoom and do not drag. The content point that lay under their mid-point at the press
// stays at that place in the world, even though the mid-point itself wanders as the second finger
// moves.
TEST_F(GxScrollViewTest, PinchScalesAboutTheFingersMidPointWithinTheZoomLimits)
{
    InspectableScrollView* view = showView(kBoth, GxSize(400, 400));
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    view->setContainerOffset(GxPoint(-100, -100), false);
    fingerDown(1, GxPoint(100, 150));
    fingerDown(2, GxPoint(200, 250));
    EXPECT_FALSE(view->isDragging());
    // The mid-point (150, 200) lies over (200, 200) of the content.
    const GxPoint underFingers(200, 200);
    struct Step {
        GxPoint second;
        float scale;
    };
    // Finger 1 stays at (100, 150), so the gap along each axis is 100 at the press and then 150,
    // 200, 250 and 50. The third step would ask for a scale of 2.5 and is held at 2; it reports a
    // zoom although the scale is the same as before.
    const Step steps[] = {{{250, 300}, 1.5f}, {{300, 350}, 2.0f}, {{350, 400}, 2.0f}, {{150, 200}, 0.5f}};
    for (const Step& step : steps) {
        recorder.log.clear();
        fingerMove(2, step.second);
        EXPECT_FLOAT_EQ(view->container()->getScale(), step.scale) << step.second.x;
        const GxPoint stays = view->container()->localToWorld(underFingers);
        EXPECT_NEAR(stays.x, 150, 1e-3) << step.second.x;
        EXPECT_NEAR(stays.y, 200, 1e-3) << step.second.x;
        EXPECT_EQ(recorder.log, (Log{"zoomed", "stopped"})) << step.second.x;
    }
}

// A zoom set by code has no mid-point to hold on to, so the centre of the window takes its place.
// With the offset (-40, -60) the content point under the centre is (140, 160); at scale 3 the
// container has to stand at (-320, -380) to keep it there.
TEST_F(GxScrollViewTest, ZoomWithoutFingersKeepsTheWindowsCentre)
{
    InspectableScrollView* view = showView(kBoth, GxSize(400, 400));
    view->setMaxScale(3.0f);
    view->setContainerOffset(GxPoint(-40, -60), false);
    const GxPoint centre(150, 200);
    const GxPoint underCentre = view->container()->worldToLocal(centre);
    recorder.log.clear();
    view->applyZoom(3.0f);
    EXPECT_FLOAT_EQ(view->container()->getScale(), 3.0f);
    const GxPoint stays = view->container()->localToWorld(underCentre);
    EXPECT_NEAR(stays.x, centre.x, 1e-3);
    EXPECT_NEAR(stays.y, centre.y, 1e-3);
    EXPECT_EQ(recorder.log, (Log{"zoomed", "stopped"}));
    // The same scale again changes nothing.
    recorder.log.clear();
    view->applyZoom(3.0f);
    EXPECT_TRUE(recorder.log.empty());
}

// Without bouncing, both an offset set by code and a drag are held at the ends of the range, so 50
// becomes 0 and a drag of 30 upwards has no effect.
TEST_F(GxScrollViewTest, NotBounceableViewNeverLeavesItsRange)
{
    InspectableScrollView* view = showView(kVertical, GxSize(200, 600));
    view->setBounceable(false);
    view->setContainerOffset(GxPoint(0, 50), false);
    EXPECT_FLOAT_EQ(offsetOf(view).y, 0);
    drag(1, GxPoint(150, 150), {{150, 158}, {150, 188}});
    EXPECT_FLOAT_EQ(offsetOf(view).y, 0);
    // Finger 1 was not lifted after the first drag, so that drag is still going on and the
    // threshold is not applied a second time. The single move from 188 to 130 therefore scrolls by
    // its full 58 points.
    drag(1, GxPoint(150, 188), {{150, 130}});
    EXPECT_FLOAT_EQ(offsetOf(view).y, -58);
}

// Children handed to the view end up in its container, which stays the view's own single child.
// Their anchor is reset to the corner, so a child's position means its lower left corner inside
// the content, whatever anchor it had before.
TEST_F(GxScrollViewTest, ChildrenGoIntoTheContainerAnchoredAtTheirCorner)
{
    InspectableScrollView* view = showView(kBoth, GxSize(400, 400));
    GxLayer* layer = GxLayer::create();
    GxNode* node = GxNode::create();
    node->setAnchorPoint(GxPoint(0.5f, 0.5f));
    view->addChild(layer);
    view->addChildAtZ(node, 3);
    EXPECT_EQ(layer->getParent(), view->container());
    EXPECT_FALSE(layer->getIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->getAnchorPoint().equals(kPointZero));
    EXPECT_EQ(node->getParent(), view->container());
    EXPECT_EQ(node->getZOrder(), 3);
    EXPECT_TRUE(node->getAnchorPoint().equals(kPointZero));
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->container()->getParent(), view);
    // The view's own size is the window; its content size is the container's.
    EXPECT_TRUE(view->getContentSize().equals(GxSize(400, 400)));
    EXPECT_TRUE(view->getBoundingBox().equals(GxRect(50, 100, 200, 200)));
}

// The rectangle is given in world coordinates with a positive width and height, even when a
// negative scale swaps the corners. In the last case the edges at 100 and 300 map to 400 - 50 =
// 350 and 400 - 150 = 250, so the lower edge is 250 and the height 100.
TEST_F(GxScrollViewTest, VisibleRectFollowsScaledAndMirroredAncestors)
{
    struct Case {
        GxPoint parentPosition;
        float parentScaleX;
        float parentScaleY;
        GxRect expected;
    };
    const Case cases[] = {
        {{0, 0}, 1, 1, {50, 100, 200, 200}},
        {{10, 0}, 2, 1, {110, 100, 400, 200}},
        {{300, 0}, -1, 1, {50, 100, 200, 200}},
        {{0, 400}, 1, -0.5f, {50, 250, 200, 100}},
    };
    for (const Case& c : cases) {
        GxNode* parent = GxNode::create();
        parent->setPosition(c.parentPosition);
        parent->setScaleX(c.parentScaleX);
        parent->setScaleY(c.parentScaleY);
        // The view keeps its default window, which the expected sizes show to be 200 by 200.
        GxScrollView* view = GxScrollView::create();
        view->setPosition(GxPoint(50, 100));
        parent->addChild(view);
        const GxRect rect = view->visibleRect();
        EXPECT_TRUE(rect.equals(c.expected)) << rect.origin.x << " " << rect.origin.y << " " << rect.size.width << " "
                                             << rect.size.height;
    }
}

// The painted layer covers all sample points, so without clipping each of them is red and a black
// one can come only from the clipping. The window's lower and left edges belong to it while the
// upper and right ones do not: pixel 249 is inside and 250 outside.
TEST_F(GxScrollViewTest, DrawingIsClippedToTheWindow)
{
    const Colour red = {255, 0, 0, 255};
    struct Sample {
        int x;
        int y;
        bool insideWindow;
    };
    const Sample samples[] = {{50, 100, true}, {249, 299, true}, {150, 200, true}, {49, 150, false},
                              {250, 150, false}, {100, 99, false}, {100, 300, false}};
    for (const bool clipping : {true, false}) {
        InspectableScrollView* view = showView(kBoth, GxSize(600, 600));
        view->setClippingToBounds(clipping);
        view->addChild(colourLayer(red, GxRect(-20, -30, 300, 600)));
        nextFrame();
        for (const Sample& s : samples) {
            EXPECT_EQ(colourAt(s.x, s.y), s.insideWindow || !clipping ? red : kBlack)
                << (clipping ? "clipped " : "unclipped ") << s.x << "," << s.y;
        }
        // Clipping is a global GL state, so it must be off again after the frame or it would cut
        // whatever is drawn next.
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
        view->removeFromParent();
    }
}

// An inner view may narrow the clipping area but not widen it beyond the outer window. When it has
// drawn, the outer window has to apply again for the siblings that follow.
TEST_F(GxScrollViewTest, NestedClippingDrawsWhereBothWindowsMeetAndRestoresTheOuterWindow)
{
    const Colour red = {255, 0, 0, 255};
    const Colour green = {0, 255, 0, 255};
    InspectableScrollView* outer = showView(kBoth, GxSize(600, 600));
    GxScrollView* inner = GxScrollView::create();
    inner->setViewSize(GxSize(150, 100));
    inner->setContentSize(GxSize(400, 400));
    inner->setPosition(GxPoint(100, 50));
    inner->addChild(colourLayer(green, GxRect(-100, -100, 400, 400)));
    outer->addChild(inner);
    // Drawn after the inner view: only the outer window may clip it.
    GxLayerColor* strip = colourLayer(red, GxRect(10, 10, 40, 180));
    strip->setZOrder(1);
    outer->addChild(strip);
    nextFrame();
    struct Sample {
        int x;
        int y;
        Colour colour;
    };
    // The inner window (150, 150)-(300, 250) meets the outer (50, 100)-(250, 300) in
    // (150, 150)-(250, 250).
    const Sample samples[] = {
        {150, 150, green}, {249, 249, green}, {200, 200, green}, {250, 200, kBlack}, {149, 200, kBlack},
        {200, 149, kBlack}, {200, 250, kBlack}, {60, 110, red},  {99, 289, red},    {100, 200, kBlack},
    };
    for (const Sample& s : samples) {
        EXPECT_EQ(colourAt(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
}

}  // namespace
}  // namespace gx::test
