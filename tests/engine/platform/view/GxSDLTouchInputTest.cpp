/*
 * Feeds hand-made SDL events to the touch collector and checks the reports it makes, then follows
 * such reports through a view to a touch delegate. The collector remembers which fingers and
 * whether the mouse button are down, so the result of an event depends on the ones before it.
 * Fingers arrive as fractions of the surface and the mouse in window units; both leave as drawable
 * pixels. The last test adds the remaining step, where the view turns pixels into design points
 * and gives touches small slot numbers.
 */
#include "engine/platform/view/GxSDLTouchInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDelegate.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/SdlEventSupport.h"

namespace gx::test {
namespace {

// The id under which the mouse's touch is reported, beside the fingers' own ids.
constexpr intptr_t kMouse = GxSDLTouchInput::kMouseTouchId;

// SDL gives finger positions as fractions from 0 to 1. The default device is an ordinary one;
// passing SDL_MOUSE_TOUCHID instead marks a finger that SDL made up from the mouse.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7)
{
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Positions are in window units, not pixels. A `which` of SDL_TOUCH_MOUSEID marks a button event
// that SDL made up from a finger.
SDL_Event buttonEvent(Uint32 type, Uint8 button, Sint32 x, Sint32 y, Uint32 which = 0)
{
    SDL_Event event{};
    event.button.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event motionEvent(Sint32 x, Sint32 y, Uint32 which = 0)
{
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// One event and the single-touch report it should make (count 0: none).
struct Step {
    // When count is 0 the fields after it are not compared, so their values in the tables are
    // fillers.
    SDL_Event event;
    int count;
    GxTouchPhase phase;
    intptr_t id;
    float x;
    float y;
};

// All steps go to the same collector, so their order matters. A failed ASSERT leaves this helper
// but not the calling test, whose later checks still run.
void runSteps(GxSDLTouchInput* input, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        GxTouchReport report;
        const bool reported = input->collect(step.event, &report);
        ASSERT_EQ(reported, step.count > 0) << "step " << i;
        if (!reported) {
            continue;
        }
        EXPECT_EQ(report.count, step.count) << "step " << i;
        EXPECT_EQ(report.phase, step.phase) << "step " << i;
        EXPECT_EQ(report.ids[0], step.id) << "step " << i;
        EXPECT_FLOAT_EQ(report.xs[0], step.x) << "step " << i;
        EXPECT_FLOAT_EQ(report.ys[0], step.y) << "step " << i;
    }
}

TEST(GxSDLTouchInputTest, FingersBecomeTouchesInDrawablePixelsFromTheTopLeft)
{
    GxSDLTouchInput input;
    input.setSurfaceSize(640, 960, 640, 960);
    // Fractions are multiplied by the drawable size: 0.5 of 640 and 0.25 of 960 give (320, 240).
    runSteps(&input, {
        {fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.25f), 1, GxTouchPhase::kBegan, 3, 320.0f, 240.0f},
        {fingerEvent(SDL_FINGERDOWN, 4, 0.0f, 1.0f), 1, GxTouchPhase::kBegan, 4, 0.0f, 960.0f},
        {fingerEvent(SDL_FINGERMOTION, 3, 0.75f, 0.5f), 1, GxTouchPhase::kMoved, 3, 480.0f, 480.0f},
        {fingerEvent(SDL_FINGERUP, 3, 0.75f, 0.5f), 1, GxTouchPhase::kEnded, 3, 480.0f, 480.0f},
        // A finger that is not down neither moves nor lifts; one that is down does not begin again.
        {fingerEvent(SDL_FINGERMOTION, 3, 0.1f, 0.1f), 0, GxTouchPhase::kMoved, 0, 0, 0},
        {fingerEvent(SDL_FINGERUP, 9, 0.1f, 0.1f), 0, GxTouchPhase::kEnded, 0, 0, 0},
        {fingerEvent(SDL_FINGERDOWN, 4, 0.2f, 0.2f), 0, GxTouchPhase::kBegan, 0, 0, 0},
        // Touches SDL makes up from the mouse are the mouse's own touch, reported once.
        {fingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), 0, GxTouchPhase::kBegan, 0, 0, 0},
    });
    // Finger 4 is the one left: 3 was lifted, 9 never came down, and 5 belonged to the mouse.
    EXPECT_EQ(input.activeTouchCount(), 1);
}

TEST(GxSDLTouchInputTest, TheLeftMouseButtonIsOneTouchScaledFromWindowUnitsToPixels)
{
    GxSDLTouchInput input;
    // A drawable of twice the window's units, as on a high-density display.
    input.setSurfaceSize(640, 960, 320, 480);
    // The factor is 640 / 320 = 2, so a press at (100, 50) is reported at (200, 100). Motion
    // counts only between press and release of the left button, hence no report for the first and
    // last steps.
    runSteps(&input, {
        {motionEvent(10, 10), 0, GxTouchPhase::kMoved, 0, 0, 0},
        {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), 0, GxTouchPhase::kBegan, 0, 0, 0},
        {buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), 1, GxTouchPhase::kBegan, kMouse, 200.0f, 100.0f},
        {motionEvent(110, 60), 1, GxTouchPhase::kMoved, kMouse, 220.0f, 120.0f},
        // Mouse events SDL makes up from a finger are that finger's, reported as a finger.
        {motionEvent(300, 300, SDL_TOUCH_MOUSEID), 0, GxTouchPhase::kMoved, 0, 0, 0},
        {buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300, SDL_TOUCH_MOUSEID), 0, GxTouchPhase::kEnded, 0, 0, 0},
        {buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 70), 1, GxTouchPhase::kEnded, kMouse, 240.0f, 140.0f},
        {motionEvent(130, 80), 0, GxTouchPhase::kMoved, 0, 0, 0},
    });
    EXPECT_EQ(input.activeTouchCount(), 0);
}

TEST(GxSDLTouchInputTest, LosingTheFocusCancelsEveryTouchStillDownAtItsLastPosition)
{
    GxSDLTouchInput input;
    input.setSurfaceSize(640, 960, 640, 960);
    GxTouchReport report;
    ASSERT_TRUE(input.collect(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f), &report));
    ASSERT_TRUE(input.collect(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), &report));
    // Moves the mouse's touch away from where it was pressed, so the cancel can be told to use the
    // last position and not the first.
    ASSERT_TRUE(input.collect(motionEvent(30, 40), &report));

    // Gaining the focus reports nothing and leaves both touches down.
    EXPECT_FALSE(input.collect(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), &report));
    ASSERT_TRUE(input.collect(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), &report));
    EXPECT_EQ(report.phase, GxTouchPhase::kCancelled);
    // One report carries both touches, in the order they came down: the finger at 0.5 x 640 and
    // 0.5 x 960, then the mouse at (30, 40).
    ASSERT_EQ(report.count, 2);
    EXPECT_EQ(report.ids[0], 1);
    EXPECT_FLOAT_EQ(report.xs[0], 320.0f);
    EXPECT_FLOAT_EQ(report.ys[0], 480.0f);
    EXPECT_EQ(report.ids[1], kMouse);
    EXPECT_FLOAT_EQ(report.xs[1], 30.0f);
    EXPECT_FLOAT_EQ(report.ys[1], 40.0f);

    EXPECT_EQ(input.activeTouchCount(), 0);
    EXPECT_FALSE(input.collect(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), &report)) << "nothing left to cancel";
    EXPECT_FALSE(input.collect(fingerEvent(SDL_FINGERUP, 1, 0.5f, 0.5f), &report)) << "the cancelled finger is gone";
}

TEST(GxSDLTouchInputTest, TouchesBeyondWhatAReportCarriesAreDroppedUntilOneLifts)
{
    GxSDLTouchInput input;
    input.setSurfaceSize(100, 100, 100, 100);
    GxTouchReport report;
    // Fills the collector with as many fingers as one report can hold.
    for (SDL_FingerID finger = 0; finger < GxTouchReport::kCapacity; ++finger) {
        ASSERT_TRUE(input.collect(fingerEvent(SDL_FINGERDOWN, finger, 0.1f, 0.1f), &report)) << finger;
    }
    const SDL_FingerID extra = GxTouchReport::kCapacity;
    // The finger too many is not remembered either, so its release is as silent as its press.
    EXPECT_FALSE(input.collect(fingerEvent(SDL_FINGERDOWN, extra, 0.2f, 0.2f), &report));
    EXPECT_FALSE(input.collect(fingerEvent(SDL_FINGERUP, extra, 0.2f, 0.2f), &report));
    // Lifting finger 0 frees a place, and the finger refused before can now begin a touch.
    ASSERT_TRUE(input.collect(fingerEvent(SDL_FINGERUP, 0, 0.1f, 0.1f), &report));
    EXPECT_TRUE(input.collect(fingerEvent(SDL_FINGERDOWN, extra, 0.2f, 0.2f), &report));
    // The finger that took the lifted one's place is still tracked under its own id.
    ASSERT_TRUE(input.collect(fingerEvent(SDL_FINGERMOTION, GxTouchReport::kCapacity - 1, 0.3f, 0.4f), &report));
    // Removing one touch and adding another must not mix up the rest: the last of the first
    // fingers still moves under its own id, to 0.3 x 100 = 30.
    EXPECT_EQ(report.ids[0], GxTouchReport::kCapacity - 1);
    EXPECT_FLOAT_EQ(report.xs[0], 30.0f);
}

// Logs each delivery as "<call> <slot>@<x>,<y>" with the touch's design point (origin top left).
class DesignPointLog : public EGLTouchDelegate {
public:
    // The four callbacks differ only in the word they log, so the order of entries is the order of
    // delivery.
    void touchesBegan(GxSet* touches, GxEvent* /*event*/) override { record("began", touches); }
    void touchesMoved(GxSet* touches, GxEvent* /*event*/) override { record("moved", touches); }
    void touchesEnded(GxSet* touches, GxEvent* /*event*/) override { record("ended", touches); }
    void touchesCancelled(GxSet* touches, GxEvent* /*event*/) override { record("cancelled", touches); }

    std::vector<std::string> entries;

private:
    // Builds one entry for a whole delivery, so touches delivered together share a line.
    // Coordinates are cut to whole numbers, which the positions chosen in the test already are.
    void record(const char* call, GxSet* touches)
    {
        std::string entry = call;
        for (GxObject* object : *touches) {
            const auto* touch = static_cast<GxTouch*>(object);
            // The id here is the slot the view gave the touch, not SDL's: finger 42 is logged as 1
            // because the mouse already holds 0.
            entry += " " + std::to_string(touch->getId()) + "@" + std::to_string(static_cast<int>(touch->getPoint().x)) +
                     "," + std::to_string(static_cast<int>(touch->getPoint().y));
        }
        entries.push_back(entry);
    }
};

class LetterboxedView : public GxEGLViewProtocol {
public:
    // Show-all takes the smaller of 640 / 320 = 2 and 1136 / 480 = 2.37. At scale 2 the design
    // area is 960 pixels high, leaving (1136 - 960) / 2 = 88 pixels above and below.
    LetterboxedView()
    {
        setFrameSize(640.0f, 1136.0f);
        setDesignResolutionSize(320.0f, 480.0f, kResolutionShowAll);
    }
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
};

using GxSDLTouchDeliveryTest = PoolTest;

TEST_F(GxSDLTouchDeliveryTest, CollectedReportsReachTheViewAsTouchesInDesignPoints)
{
    LetterboxedView view;
    DesignPointLog log;
    view.setTouchDelegate(&log);
    GxSDLTouchInput input;
    // Window and drawable have the same size as the view's frame, so mouse positions pass through
    // unscaled.
    input.setSurfaceSize(640, 1136, 640, 1136);
    // The top-left pixel of the design area lies below the 88-pixel bar.
    const SDL_Event events[] = {
        buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 88),
        fingerEvent(SDL_FINGERDOWN, 42, 0.5f, 0.5f),
        motionEvent(64, 128),
        fingerEvent(SDL_FINGERUP, 42, 0.25f, 0.5f),
        buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
    };
    // Only events that produced a report are delivered. The second press, at (1, 1), comes while
    // the mouse's touch is still down: it adds no entry, and the cancel still names the earlier
    // position.
    for (const SDL_Event& event : events) {
        GxTouchReport report;
        if (input.collect(event, &report)) {
            deliverTouchReport(report, &view);
        }
    }
    // The frame after the events: the release and cancel of fingers that came down with them.
    view.deliverWaitingTouches();
    // Design points are pixels less the bar, divided by 2: the finger at (320, 568) becomes (160,
    // 240), and the mouse at (64, 128) becomes (32, 20).
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "began 0@0,0",
                               "began 1@160,240",
                               "moved 0@32,20",
                               "ended 1@80,240",
                               "cancelled 0@32,20",
                           }));
    // The log is declared after the view and so destroyed before it; detaching it keeps the view
    // from holding a pointer to a dead delegate.
    view.setTouchDelegate(nullptr);
}

}  // namespace
}  // namespace gx::test
