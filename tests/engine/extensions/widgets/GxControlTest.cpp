/*
 * Drives a control through its public methods and compares the results with tables of expected
 * flags, log lines and coordinates. The control under test counts its layouts, while two handler
 * targets write to one shared log, so the order of calls across targets shows up as the order of
 * strings. Event tests register handlers, fire a bit mask and read the log, clearing it between
 * firings. Objects are reference counted: the fixture owns the two targets, but the control
 * belongs to the autorelease pool. A test that runs a scene therefore has to create its control
 * again afterwards. The last test checks the rectangle union by itself, without the fixture.
 */
#include "engine/extensions/widgets/GxControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/input/GxTargetedTouchHandler.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/widgets/GxInvocation.h"
#include "tests/engine/extensions/WidgetTestSupport.h"

namespace gx::test {
namespace {

using extension::GxControl;
using extension::GxControlEvent;
using extension::GxControlSelector;
using extension::GxInvocation;
using Log = std::vector<std::string>;

// A control that counts its layouts, as a subclass that draws its state would lay itself out.
class CountingControl : public GxControl {
public:
    static CountingControl* create()
    {
        auto* control = new CountingControl();
        return gxFinishCreate(control, control->init());
    }
    // Replaces the base layout with a count. The object is fully built before init runs, so
    // virtual calls made from init land here and are counted too.
    void refreshLayout() override { ++layouts; }
    int layouts = 0;
};

// A handler target that logs "<name>.<handler> <event>" and checks the sender.
class Target : public GxObject {
public:
    // The expected sender is kept as a plain pointer and is only compared, so holding it does not
    // keep the control alive.
    Target(std::string name, Log* log, GxObject* expectedSender)
        : m_name(std::move(name))
        , m_log(log)
        , m_sender(expectedSender)
    {
    }
    void first(GxObject* sender, GxControlEvent event) { record("first", sender, event); }
    void second(GxObject* sender, GxControlEvent event) { record("second", sender, event); }
    // Runs the hook, then logs.
    void hooked(GxObject* sender, GxControlEvent event)
    {
        // An empty std::function throws when called, hence the test. The hook runs before the
        // entry is logged, so it can change the handler table while the firing is still under way.
        if (hook) {
            hook();
        }
        record("hooked", sender, event);
    }

    // The cast turns a pointer to a member of Target into the general selector type that
    // addHandler takes. Calling through the result is valid only on an object that really is a
    // Target.
    static GxControlSelector firstHandler() { return static_cast<GxControlSelector>(&Target::first); }
    static GxControlSelector secondHandler() { return static_cast<GxControlSelector>(&Target::second); }
    static GxControlSelector hookedHandler() { return static_cast<GxControlSelector>(&Target::hooked); }

    std::function<void()> hook;

private:
    void record(const char* handler, GxObject* sender, GxControlEvent event)
    {
        // This check does not end the call on failure, so the entry is logged even when the sender
        // is wrong and the log comparison still has its say.
        EXPECT_EQ(sender, m_sender);
        // The event is written as its bit value: pressed gives 1, released inside 32 and released
        // outside 64.
        m_log->push_back(m_name + "." + handler + " " + std::to_string(event));
    }

    std::string m_name;
    Log* m_log;
    GxObject* m_sender;
};

class GxControlTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the control must exist before the targets, because each
        // target takes it as its expected sender.
        WidgetTest::SetUp();
        control = CountingControl::create();
        a = new Target("a", &log, control);
        b = new Target("b", &log, control);
    }
    void TearDown() override
    {
        // Gives back the references that new created in SetUp, before the base class tears down
        // the engine state.
        a->release();
        b->release();
        WidgetTest::TearDown();
    }

    // A touch whose location is the GL point.
    static GxTouch* touchAt(GxPoint at)
    {
        // The test points have y growing upward while the touch is given y from the top, so y is
        // subtracted from the surface height. A point at y 80 is passed as the height minus 80.
        auto* touch = new GxTouch();
        // The pool frees the touch later, so callers can ask for one in a loop without releasing
        // it.
        touch->autorelease();
        touch->setPoint(0, at.x, static_cast<float>(kTestSurfaceHeight) - at.y);
        return touch;
    }

    // Shared by both targets, which makes the order of calls between them visible.
    Log log;
    // Not owned by the fixture: the pointer is good only until the autorelease pool is drained,
    // which running a frame does.
    CountingControl* control = nullptr;
    Target* a = nullptr;
    Target* b = nullptr;
};

TEST_F(GxControlTest, StartsEnabledAndNormalWithTouchPriorityOneAndTouchOff)
{
    EXPECT_EQ(control->state(), extension::kControlStateNormal);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_EQ(control->getTouchPriority(), 1);
    EXPECT_FALSE(control->isTouchEnabled());
    // The three flag setters of init ran through the subclass.
    EXPECT_EQ(control->layouts, 3);
}

// The steps build on each other, so a row's flags include what earlier rows changed. The state
// follows the enabled flag alone here: highlighting and selecting alter their own flags and leave
// the state as it was.
TEST_F(GxControlTest, FlagsSetTheStateAndLayTheControlOut)
{
    struct Step {
        const char* what;
        std::function<void()> change;
        extension::GxControlState state;
        bool enabled;
        bool selected;
        bool highlighted;
    };
    const Step steps[] = {
        {"highlight", [&] { control->setHighlighted(true); }, extension::kControlStateNormal, true, false, true},
        {"disable", [&] { control->setEnabled(false); }, extension::kControlStateDisabled, false, false, true},
        {"select", [&] { control->setSelected(true); }, extension::kControlStateDisabled, false, true, true},
        // Enabling gives Normal even while highlighted.
        {"enable", [&] { control->setEnabled(true); }, extension::kControlStateNormal, true, true, true},
        {"unhighlight", [&] { control->setHighlighted(false); }, extension::kControlStateNormal, true, true, false},
    };
    // Taken after creation, so the layouts made by init do not count towards the steps.
    int layouts = control->layouts;
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(control->state(), step.state) << step.what;
        EXPECT_EQ(control->isEnabled(), step.enabled) << step.what;
        EXPECT_EQ(control->isSelected(), step.selected) << step.what;
        EXPECT_EQ(control->isHighlighted(), step.highlighted) << step.what;
        // The expected count goes up by one for each step, so a setter that skipped its layout or
        // ran it twice would fail. Starting from 3, the five steps expect 4 to 8.
        EXPECT_EQ(control->layouts, ++layouts) << step.what;
    }
}

TEST_F(GxControlTest, FiringRunsEachEventsHandlersInBitOrderThenAdditionOrder)
{
    // The handler for the higher bit, 64, is added before those for 32. Firing both still has to
    // run 32 first, which separates bit order from addition order.
    control->addHandler(a, Target::firstHandler(), extension::kControlEventReleasedOutside);
    control->addHandler(b, Target::secondHandler(), extension::kControlEventReleasedInside);
    control->addHandler(a, Target::secondHandler(), extension::kControlEventReleasedInside);
    // One call with two bits registers the handler for both events, and it is told which one
    // fired: 1 at one time, 256 at another.
    control->addHandler(b, Target::firstHandler(), extension::kControlEventReserved | extension::kControlEventPressed);

    control->fireEvents(0);
    EXPECT_TRUE(log.empty());
    control->fireEvents(extension::kControlEventReleasedInside | extension::kControlEventReleasedOutside);
    EXPECT_EQ(log, (Log{"b.second 32", "a.second 32", "a.first 64"}));
    log.clear();
    // 0x1FF sets the nine bits from 1 to 256. Events without a handler add nothing to the log.
    control->fireEvents(0x1FF);
    EXPECT_EQ(log, (Log{"b.first 1", "b.second 32", "a.second 32", "a.first 64", "b.first 256"}));
    log.clear();
    // Bits above the nine events are ignored.
    control->fireEvents(0x200 | extension::kControlEventCancelled);
    EXPECT_TRUE(log.empty());
}

// A null target or a null action matches anything, and removal touches only the events in the
// mask. For example, removing a's first handler for 32 from a registration for 1 and 32 leaves it
// answering 1.
TEST_F(GxControlTest, RemovingHandlersByTargetActionAndEvent)
{
    const GxControlSelector first = Target::firstHandler();
    const GxControlSelector second = Target::secondHandler();
    const uint32_t pressed = extension::kControlEventPressed;
    const uint32_t inside = extension::kControlEventReleasedInside;
    struct Registration {
        bool targetA;
        GxControlSelector action;
        uint32_t events;
    };
    struct Case {
        const char* what;
        std::vector<Registration> added;
        int removedTarget;  // 0 none, 1 a, 2 b
        GxControlSelector removedAction;
        uint32_t removedEvents;
        Log fired;
    };
    // The row with three matches in a row guards the removal loop. One that skipped the entry
    // after each removed one would leave a's second handler behind. In the row that registers one
    // pair twice, the removal names the other target, so both entries survive and both run.
    const Case cases[] = {
        {"one event of two", {{true, first, pressed | inside}}, 1, first, inside, {"a.first 1"}},
        {"the same pair twice runs twice", {{true, first, inside}, {true, first, inside}}, 2, first, inside,
         {"a.first 32", "a.first 32"}},
        {"target only: every action of it, three in a row",
         {{true, first, inside}, {true, second, inside}, {true, first, inside}, {false, first, inside}}, 1,
         nullptr, inside, {"b.first 32"}},
        {"action only: that action of every target",
         {{true, first, inside}, {false, first, inside}, {false, second, inside}}, 0, first, inside,
         {"b.second 32"}},
        {"neither: every handler of the event only",
         {{true, first, pressed | inside}, {false, second, inside}}, 0, nullptr, inside, {"a.first 1"}},
        {"nothing matches", {{true, first, inside}}, 2, second, inside | pressed, {"a.first 32"}},
    };
    for (const Case& c : cases) {
        // A new control for each row keeps registrations from one case out of the next.
        CountingControl* fresh = CountingControl::create();
        Target ta("a", &log, fresh);
        Target tb("b", &log, fresh);
        for (const Registration& r : c.added) {
            fresh->addHandler(r.targetA ? &ta : &tb, r.action, r.events);
        }
        GxObject* removedTarget = c.removedTarget == 1 ? &ta : c.removedTarget == 2 ? &tb : nullptr;
        fresh->removeHandler(removedTarget, c.removedAction, c.removedEvents);
        log.clear();
        // Both events are fired, not just the removed one, so handlers that should have survived
        // under the other event are seen as well.
        fresh->fireEvents(pressed | inside);
        EXPECT_EQ(log, c.fired) << c.what;
    }
}

TEST_F(GxControlTest, HandlerRemovedByAnEarlierHandlerIsNotCalled)
{
    const uint32_t inside = extension::kControlEventReleasedInside;
    control->addHandler(a, Target::hookedHandler(), inside);
    control->addHandler(b, Target::firstHandler(), inside);
    control->addHandler(a, Target::secondHandler(), inside);
    // The null action takes away every handler of b for this event while b is still waiting its
    // turn. The entry after it must still run, so the removal may not shift the firing past it.
    a->hook = [&] { control->removeHandler(b, nullptr, inside); };
    control->fireEvents(inside);
    EXPECT_EQ(log, (Log{"a.hooked 32", "a.second 32"}));
}

TEST_F(GxControlTest, HandlerAddedWhileFiringRunsFromTheNextFiring)
{
    const uint32_t pressed = extension::kControlEventPressed;
    control->addHandler(a, Target::hookedHandler(), pressed);
    a->hook = [&] {
        // This registration is made in the middle of the firing, so the first log holds only the
        // hooked call. In the second firing b follows it in addition order.
        control->addHandler(b, Target::firstHandler(), pressed);
        a->hook = nullptr;
    };
    control->fireEvents(pressed);
    EXPECT_EQ(log, (Log{"a.hooked 1"}));
    log.clear();
    control->fireEvents(pressed);
    EXPECT_EQ(log, (Log{"a.hooked 1", "b.first 1"}));
}

TEST_F(GxControlTest, HandlerMayRemoveItselfAndReleaseTheControlsLastOwner)
{
    const uint32_t pressed = extension::kControlEventPressed;
    // Built with new and init instead of create, so the test holds the only reference and no pool
    // keeps the control alive.
    auto* owned = new CountingControl();
    ASSERT_TRUE(owned->init());
    Target target("t", &log, owned);
    owned->addHandler(&target, Target::hookedHandler(), pressed);
    owned->addHandler(&target, Target::secondHandler(), pressed | extension::kControlEventCancelled);
    target.hook = [&] {
        owned->removeHandler(&target, Target::hookedHandler(), pressed);
        // Drops the last reference while fireEvents is still running. Two more calls are due, for
        // events 1 and 128, so the firing has to hold the control itself until they are done. The
        // pointer must not be used after the firing.
        owned->release();
    };
    owned->fireEvents(pressed | extension::kControlEventCancelled);
    EXPECT_EQ(log, (Log{"t.hooked 1", "t.second 1", "t.second 128"}));
}

TEST_F(GxControlTest, InvocationWithoutTargetOrActionDoesNothing)
{
    GxInvocation* noTarget = GxInvocation::create(nullptr, Target::firstHandler(), extension::kControlEventPressed);
    GxInvocation* noAction = GxInvocation::create(a, nullptr, extension::kControlEventPressed);
    GxInvocation* both = GxInvocation::create(a, Target::firstHandler(), extension::kControlEventExited);
    // A missing target or action makes the call do nothing. The complete invocation passes on the
    // event it was created with, 16, and so supplies the only log entry.
    noTarget->call(control);
    noAction->call(control);
    both->call(control);
    EXPECT_EQ(log, (Log{"a.first 16"}));
    EXPECT_EQ(both->target(), a);
    EXPECT_EQ(both->controlEvent(), extension::kControlEventExited);
}

TEST_F(GxControlTest, ContainsTouchTestsTheBoundingBoxInTheParentsSpaceEdgesIncluded)
{
    GxNode* parent = GxNode::create();
    parent->setPosition(GxPoint(100, 50));
    parent->addChild(control);
    control->setIgnoreAnchorPointForPosition(false);
    // With the anchor at zero, the position is the lower-left corner of the box. Adding the
    // parent's (100, 50) to (10, 30) puts that corner at (110, 80).
    control->setAnchorPoint(kPointZero);
    control->setContentSize(GxSize(40, 20));
    control->setPosition(GxPoint(10, 30));
    // The box in the world: x 110..150, y 80..100.
    struct Case {
        GxPoint touch;
        bool inside;
        GxPoint local;
    };
    // Both opposite corners count as inside. The last point, (10, 30), lies in the box only if the
    // parent's offset is forgotten: taken from (110, 80), it is at (-100, -50).
    const Case cases[] = {
        {{110, 80}, true, {0, 0}},     {{150, 100}, true, {40, 20}},  {{130, 90}, true, {20, 10}},
        {{109.5f, 90}, false, {-0.5f, 10}}, {{130, 100.5f}, false, {20, 20.5f}}, {{10, 30}, false, {-100, -50}},
    };
    for (const Case& c : cases) {
        GxTouch* touch = touchAt(c.touch);
        EXPECT_EQ(control->containsTouch(touch), c.inside) << c.touch.x << "," << c.touch.y;
        const GxPoint local = control->locationOfTouch(touch);
        // The location goes through float conversions between spaces, so it is compared with a
        // tolerance.
        EXPECT_NEAR(local.x, c.local.x, 1e-4) << c.touch.x << "," << c.touch.y;
        EXPECT_NEAR(local.y, c.local.y, 1e-4) << c.touch.x << "," << c.touch.y;
    }
}

TEST_F(GxControlTest, VisibleParentsNeedEveryAncestorVisible)
{
    // A control without a parent has no hidden ancestor, so the answer is true.
    EXPECT_TRUE(control->hasVisibleParents());
    GxNode* grandparent = GxNode::create();
    GxNode* parent = GxNode::create();
    grandparent->addChild(parent);
    parent->addChild(control);
    EXPECT_TRUE(control->hasVisibleParents());
    // The two ancestors are hidden one at a time, so a check that looked only at the direct parent
    // would fail here.
    grandparent->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    grandparent->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    // The control's own visibility is not its parents'.
    parent->setVisible(true);
    control->setVisible(false);
    EXPECT_TRUE(control->hasVisibleParents());
}

TEST_F(GxControlTest, OpacityModifiesColourReachesChildrenWithTheColourInterface)
{
    GxNodeRGBA* tinted = GxNodeRGBA::create();
    GxNode* plain = GxNode::create();
    // A colour child that keeps the flag, as sprites and labels do.
    class Premultiplying : public GxNodeRGBA {
    public:
        void setOpacityModifiesColor(bool modifies) override { flag = modifies; }
        bool getOpacityModifiesColor() const override { return flag; }
        bool flag = false;
    };
    auto* keeping = new Premultiplying();
    keeping->autorelease();
    control->addChild(tinted);
    // A child without the colour interface sits between two that have it. The walk has to pass
    // over it and still reach the last child, whose flag is checked.
    control->addChild(plain);
    control->addChild(keeping);
    control->setOpacityModifiesColor(true);
    EXPECT_TRUE(control->getOpacityModifiesColor());
    EXPECT_TRUE(keeping->flag);
    control->setOpacityModifiesColor(false);
    EXPECT_FALSE(keeping->flag);
}

TEST_F(GxControlTest, RunningControlWithTouchOnRegistersTargetedAndSwallowing)
{
    GxScene* scene = runNewScene();
    // The frame drained the pool that held the fixture's control.
    control = CountingControl::create();
    // Touch is turned on before the control joins the running scene, so the registration has to
    // happen on entering it.
    control->setTouchEnabled(true);
    scene->addChild(control);
    GxArray* handlers = m_director->getTouchDispatcher()->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 1u);
    auto* handler = static_cast<GxTargetedTouchHandler*>(handlers->at(0));
    EXPECT_EQ(handler->delegate(), control);
    EXPECT_EQ(handler->priority(), 1);
    EXPECT_TRUE(handler->swallowsTouches());
    // The array fetched earlier is read again after this, so the handler must have left that same
    // list when the control left the scene.
    control->removeFromParent();
    EXPECT_EQ(handlers->count(), 0u);
}

TEST(RectUnionTest, CoversBothRectangles)
{
    struct Case {
        GxRect a;
        GxRect b;
        GxRect expected;
    };
    // The rectangles overlap, then one contains the other, then they lie apart. In the last row x
    // runs from -20 to 50 and y from -10 to 35, giving a size of 70 by 45.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {0, -5, 15, 15}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{-20, 30, 5, 5}, {40, -10, 10, 20}, {-20, -10, 70, 45}},
    };
    for (const Case& c : cases) {
        const GxRect u = extension::rectUnion(c.a, c.b);
        EXPECT_TRUE(u.equals(c.expected)) << u.origin.x << " " << u.origin.y << " " << u.size.width << " "
                                          << u.size.height;
    }
}

}  // namespace
}  // namespace gx::test
