/*
 * Checks the path of a touch from the view through the director's dispatcher to a receiver, and
 * the conversion of touch points into GL and node coordinates. The view is attached with
 * setGLView() first; touches then enter through its begin, end and cancel calls, and drawScene()
 * lets the waiting ones through. The tests also replace the dispatcher, once in the middle of its
 * own dispatch, and shut the director down while the view lives on.
 */
#include "engine/core/input/GxTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/GxTouchDispatcher.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"

namespace gx::test {
namespace {

using GxTouchDirectorTest = DirectorGLTest;

TEST_F(GxTouchDirectorTest, ViewHandsItsTouchesToTheDirectorsDispatcher)
{
    m_director->setGLView(&m_view);
    TouchReceiver* receiver = TouchReceiver::create("R", &m_log);
    m_director->getTouchDispatcher()->addTargetedDelegate(receiver, 0, true);
    // The platform's id 77 is not what receivers see: the log shows touch id 0.
    const intptr_t id = 77;
    const float x = 5.0f;
    // One array serves as both the x and the y coordinates, so the touch lies at (5, 5).
    m_view.beginTouches(1, &id, &x, &x);
    m_view.endTouches(1, &id, &x, &x);
    EXPECT_EQ(m_log, (std::vector<std::string>{"R.began 0"})) << "the release waits for a frame";
    m_director->drawScene();
    EXPECT_EQ(m_log, (std::vector<std::string>{"R.began 0", "R.ended 0"}));

    // Another dispatcher becomes the view's delegate; the one let go is never reached again.
    auto* other = new GxTouchDispatcher();
    other->init();
    m_director->setTouchDispatcher(other);
    // The test goes on using the dispatcher after this release, so the director must hold a
    // reference of its own.
    other->release();
    TouchReceiver* second = TouchReceiver::create("Second", &m_log);
    other->addTargetedDelegate(second, 0, true);
    m_view.beginTouches(1, &id, &x, &x);
    m_view.cancelTouches(1, &id, &x, &x);
    m_director->drawScene();
    EXPECT_EQ(m_log.back(), "Second.cancelled 0");
}

TEST_F(GxTouchDirectorTest, DispatcherLetGoByTheDirectorDuringItsDispatchFinishesIt)
{
    m_director->setGLView(&m_view);
    TouchReceiver* first = TouchReceiver::create("First", &m_log);
    // Swaps the dispatcher while the old one is still inside touchesBegan(). The old one must
    // outlive the swap, since its standard handler is still to be called.
    first->onBegan = [this](GxTouch* /*touch*/) {
        auto* replacement = new GxTouchDispatcher();
        replacement->init();
        m_director->setTouchDispatcher(replacement);
        replacement->release();
    };
    first->claims = false;
    m_director->getTouchDispatcher()->addTargetedDelegate(first, 0, false);
    m_director->getTouchDispatcher()->addStandardDelegate(TouchReceiver::create("Standard", &m_log), 0);
    const intptr_t id = 4;
    const float x = 1.0f;
    m_view.beginTouches(1, &id, &x, &x);
    m_view.endTouches(1, &id, &x, &x);
    m_director->drawScene();
    // The began touch is finished by the old dispatcher. The end goes to the replacement, which
    // has no receivers, so there is no touchesEnded entry.
    EXPECT_EQ(m_log, (std::vector<std::string>{"First.began 0", "Standard.touchesBegan [0]"}));
}

TEST_F(GxTouchDirectorTest, SettingTheViewSwitchesDispatchOnAndShutdownLeavesTheViewWithoutADelegate)
{
    m_director->getTouchDispatcher()->setDispatchEnabled(false);
    m_director->setGLView(&m_view);
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEnabled());

    m_director->getTouchDispatcher()->addStandardDelegate(TouchReceiver::create("R", &m_log), 0);
    // The view outlives the director here, so a delegate left behind would be called by the
    // touches below.
    shutDownDirector();
    const intptr_t id = 1;
    const float x = 0.0f;
    m_view.beginTouches(1, &id, &x, &x);
    m_view.endTouches(1, &id, &x, &x);
    EXPECT_TRUE(m_log.empty());
}

// Shared by two tests; the one for nodes leaves moved and delta empty and uses location for the
// expected point in the node.
struct LocationCase {
    const char* label;
    GxPoint start;
    GxPoint moved;
    GxPoint location;
    GxPoint delta;
};

// Window y grows downward and GL y upward, with a height of 480. The point (110, 390) therefore
// becomes (110, 480 - 390) = (110, 90), and moving down by 10 gives a delta of -10.
TEST_F(GxTouchDirectorTest, LocationAndDeltaAreInGLPointsWithTheOriginAtTheBottomLeft)
{
    m_director->setGLView(&m_view);
    // The orthographic projection converts exactly.
    m_director->setProjection(kProjection2D);
    const LocationCase cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {0, 480}, {0, 0}},
        {"bottom-left corner", {0, 480}, {0, 480}, {0, 0}, {0, 0}},
        {"moving down and right", {100, 380}, {110, 390}, {110, 90}, {10, -10}},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.label);
        GxTouch touch;
        // The first call fixes the start point and the second supplies the move, so delta() is the
        // difference between the two. Equal points give a delta of zero.
        touch.setPoint(2, c.start.x, c.start.y);
        touch.setPoint(2, c.moved.x, c.moved.y);
        EXPECT_NEAR(touch.location().x, c.location.x, 1e-3);
        EXPECT_NEAR(touch.location().y, c.location.y, 1e-3);
        EXPECT_NEAR(touch.delta().x, c.delta.x, 1e-3);
        EXPECT_NEAR(touch.delta().y, c.delta.y, 1e-3);
        EXPECT_EQ(touch.getId(), 2);
        EXPECT_TRUE(touch.isStartCaptured());
        // The start point stays in window coordinates, unlike location().
        EXPECT_EQ(touch.getStartPoint().x, c.start.x);
    }
}

TEST_F(GxTouchDirectorTest, TouchToLocalPlacesTheTouchInAMovedScaledAndRotatedNode)
{
    m_director->setGLView(&m_view);
    m_director->setProjection(kProjection2D);
    GxNode* parent = GxNode::create();
    GxNode* node = GxNode::create();
    parent->addChild(node);
    parent->setPosition(GxPoint(100, 100));
    parent->setScale(2);
    node->setRotation(90);  // clockwise
    // Window (100, 400) is GL (100, 80), which is (0, -20) from the parent. Halved by the scale it
    // is (0, -10), and undoing the clockwise quarter turn gives (10, 0).
    const LocationCase cases[] = {
        // label, window point (origin top left), -, expected point in the node
        {"on the node's origin", {100, 380}, {}, {0, 0}, {}},
        {"along the node's x axis (downward on screen)", {100, 400}, {}, {10, 0}, {}},
        {"along the node's y axis (rightward on screen)", {120, 380}, {}, {0, 10}, {}},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.label);
        GxTouch touch;
        touch.setPoint(0, c.start.x, c.start.y);
        const GxPoint local = node->touchToLocal(&touch);
        EXPECT_NEAR(local.x, c.location.x, 1e-3);
        EXPECT_NEAR(local.y, c.location.y, 1e-3);
    }
}

}  // namespace
}  // namespace gx::test
