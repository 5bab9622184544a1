/*
 * Checks the order in which touches reach their receivers, who claims or swallows them, and what
 * becomes of registrations changed during a dispatch. The tests register named receivers, feed
 * sets of touches to the dispatcher and mostly compare the log of callbacks with an expected one.
 * Targeted handlers run first, touch by touch, and standard handlers then get whatever was not
 * swallowed as one set. The log keeps call order, so comparing it whole shows both who was called
 * and when.
 */
#include "engine/core/input/GxTouchDispatcher.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxStandardTouchHandler.h"
#include "engine/core/input/GxTargetedTouchHandler.h"
#include "engine/core/input/GxTouch.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/TouchTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// Owns the dispatcher and the touches, which are created with new in SetUp() and released in
// TearDown(). Receivers made by receiver() are not released by the tests that use them.
class GxTouchDispatcherTest : public PoolTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so what the base provides is
        // there for the whole life of the dispatcher and the touches.
        PoolTest::SetUp();
        m_dispatcher = new GxTouchDispatcher();
        m_dispatcher->init();
        for (int32_t id = 0; id < kTouchCount; ++id) {
            m_touches[id] = new GxTouch();
            // Ids start at 0 and double as indexes into m_touches, which touches() relies on.
            // Touch 2, for example, lies at (20, 20).
            m_touches[id]->setPoint(id, 10.0f * static_cast<float>(id), 20.0f);
        }
    }
    void TearDown() override
    {
        m_dispatcher->release();
        for (GxTouch* touch : m_touches) {
            touch->release();
        }
        PoolTest::TearDown();
    }

    TouchReceiver* receiver(const std::string& name) { return TouchReceiver::create(name, &m_log); }
    // A new set of the fixture's touches with these ids.
    GxSet* touches(std::initializer_list<int32_t> ids)
    {
        auto* set = new GxSet();
        // Hands the creating reference to the autorelease pool, so a set can be passed straight
        // into a dispatch call and the caller has nothing to release.
        set->autorelease();
        for (int32_t id : ids) {
            set->add(m_touches[id]);
        }
        return set;
    }
    // The receivers of the handlers of an array, in dispatch order, as names.
    static std::vector<GxTouchDelegate*> delegatesOf(const GxArray* handlers)
    {
        std::vector<GxTouchDelegate*> delegates;
        for (GxObject* handler : *handlers) {
            // The cast is unchecked, so the array may hold nothing but touch handlers.
            delegates.push_back(static_cast<GxTouchHandler*>(handler)->delegate());
        }
        return delegates;
    }
    // Gives null when the delegate has no targeted handler; the tests of deferred changes use this
    // to tell whether a receiver is registered.
    GxTargetedTouchHandler* targetedHandlerOf(const GxTouchDelegate* delegate) const
    {
        return static_cast<GxTargetedTouchHandler*>(
            m_dispatcher->findHandler(m_dispatcher->getTargetedHandlers(), delegate));
    }

    static constexpr int32_t kTouchCount = 3;
    // Shared by the receivers, so entries from different receivers stay in the order of the calls.
    Log m_log;
    GxTouchDispatcher* m_dispatcher = nullptr;
    GxTouch* m_touches[kTouchCount] = {};
};

TEST_F(GxTouchDispatcherTest, HandlersRunInAscendingPriorityWithTheLatestFirstAmongEquals)
{
    TouchReceiver* a = receiver("A");
    TouchReceiver* b = receiver("B");
    TouchReceiver* d = receiver("D");
    m_dispatcher->addTargetedDelegate(a, 0, false);
    m_dispatcher->addTargetedDelegate(b, 0, false);
    // The order of arrival is A, B, D, but priority -1 puts D in front, and B precedes A because
    // it came later at the same priority 0.
    m_dispatcher->addTargetedDelegate(d, -1, false);
    EXPECT_EQ(delegatesOf(m_dispatcher->getTargetedHandlers()), (std::vector<GxTouchDelegate*>{d, b, a}));

    TouchReceiver* s1 = receiver("S1");
    TouchReceiver* s2 = receiver("S2");
    // Standard handlers are sorted among themselves: S2 with priority 2 runs before S1 with 3,
    // although S1 was added first.
    m_dispatcher->addStandardDelegate(s1, 3);
    m_dispatcher->addStandardDelegate(s2, 2);
    m_dispatcher->touchesBegan(touches({0}), nullptr);
    EXPECT_EQ(m_log, (Log{"D.began 0", "B.began 0", "A.began 0", "S2.touchesBegan [0]", "S1.touchesBegan [0]"}));
}

TEST_F(GxTouchDispatcherTest, SecondRegistrationInTheSameArrayKeepsTheFirstSettings)
{
    TouchReceiver* a = receiver("A");
    m_dispatcher->addTargetedDelegate(a, 4, true);
    // This call asks for -9 and no swallowing. Neither value may reach the existing handler, which
    // keeps 4 and true.
    m_dispatcher->addTargetedDelegate(a, -9, false);
    ASSERT_EQ(m_dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(targetedHandlerOf(a)->priority(), 4);
    EXPECT_TRUE(targetedHandlerOf(a)->swallowsTouches());

    m_dispatcher->addTargetedDelegate(nullptr, 0, false);
    m_dispatcher->addStandardDelegate(nullptr, 0);
    EXPECT_EQ(m_dispatcher->getTargetedHandlers()->count(), 1u);
    EXPECT_EQ(m_dispatcher->getStandardHandlers()->count(), 0u);
}

// The claims field is the receiver's answer to a touch that began, swallows a setting of its
// handler. Swallowing takes effect only on a touch the receiver claims: where T1 declines with
// swallows set, the touch still travels on.
struct ReceiverSetup {
    const char* name;
    int32_t priority;
    bool claims;
    bool swallows;
};

struct ClaimCase {
    const char* label;
    std::vector<ReceiverSetup> targeted;
    Log expected;
};

TEST_F(GxTouchDispatcherTest, ClaimedTouchesFollowTheirClaimersAndSwallowedOnesStopThere)
{
    // The loop adds a standard receiver S to each case. In the second case T1 claims without
    // swallowing, then T2 claims and swallows, so both follow the touch through all three phases
    // and S sees none of them.
    const ClaimCase cases[] = {
        {"a swallowing claimer hides the touch from later targeted and every standard handler",
         {{"T1", 0, true, true}, {"T2", 1, true, false}},
         {"T1.began 0", "T1.moved 0", "T1.ended 0"}},
        {"a claimer that does not swallow lets the next one claim too",
         {{"T1", 0, true, false}, {"T2", 1, true, true}},
         {"T1.began 0", "T2.began 0", "T1.moved 0", "T2.moved 0", "T1.ended 0", "T2.ended 0"}},
        {"a declined touch goes on to the next handler and to the standard handlers",
         {{"T1", 0, false, true}, {"T2", 1, true, false}},
         {"T1.began 0", "T2.began 0", "S.touchesBegan [0]", "T2.moved 0", "S.touchesMoved [0]", "T2.ended 0",
          "S.touchesEnded [0]"}},
        {"a touch nobody claims reaches only the standard handlers after it began",
         {{"T1", 0, false, true}},
         {"T1.began 0", "S.touchesBegan [0]", "S.touchesMoved [0]", "S.touchesEnded [0]"}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_log.clear();
        // Calling init() again empties the handler arrays. Without it the receivers of the
        // previous case would still be registered and would log too.
        m_dispatcher->init();
        for (const ReceiverSetup& setup : c.targeted) {
            TouchReceiver* targeted = receiver(setup.name);
            targeted->claims = setup.claims;
            m_dispatcher->addTargetedDelegate(targeted, setup.priority, setup.swallows);
        }
        // S has priority 0 and T2 has 1, yet T2 is expected first: priorities order handlers
        // within one array, not across the two.
        m_dispatcher->addStandardDelegate(receiver("S"), 0);
        m_dispatcher->touchesBegan(touches({0}), nullptr);
        m_dispatcher->touchesMoved(touches({0}), nullptr);
        m_dispatcher->touchesEnded(touches({0}), nullptr);
        EXPECT_EQ(m_log, c.expected);
        // Once the touch has ended it must have left the claimed sets, or its handler would go on
        // treating it as its own.
        for (GxObject* handler : *m_dispatcher->getTargetedHandlers()) {
            EXPECT_EQ(static_cast<GxTargetedTouchHandler*>(handler)->claimedTouches()->count(), 0u);
        }
    }
}

TEST_F(GxTouchDispatcherTest, ClaimedTouchStaysClaimedUntilItEndsOrIsCancelled)
{
    TouchReceiver* t = receiver("T");
    m_dispatcher->addTargetedDelegate(t, 0, false);
    m_dispatcher->touchesBegan(touches({0, 1}), nullptr);
    // The same set object is read after each call, so the dispatcher has to change it in place:
    // from [0 1] to [1] to [].
    GxSet* claimed = targetedHandlerOf(t)->claimedTouches();
    EXPECT_EQ(touchIds(claimed), "[0 1]");
    m_dispatcher->touchesEnded(touches({0}), nullptr);
    EXPECT_EQ(touchIds(claimed), "[1]");
    m_dispatcher->touchesCancelled(touches({1}), nullptr);
    EXPECT_EQ(touchIds(claimed), "[]");
    m_log.clear();
    // Nothing is claimed any more and there is no standard handler, so a move of both touches
    // finds no taker.
    m_dispatcher->touchesMoved(touches({0, 1}), nullptr);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(GxTouchDispatcherTest, StandardHandlersGetACopyWithoutTheSwallowedTouchesOrElseTheSetItself)
{
    TouchReceiver* t = receiver("T");
    TouchReceiver* s = receiver("S");
    t->claims = false;
    // The answer is chosen per touch, which works because claims is read after onBegan has run.
    // Touch 0 is claimed and swallowed, touch 1 is declined, and so S gets [1].
    t->onBegan = [t](GxTouch* touch) { t->claims = touch->getId() == 0; };
    m_dispatcher->addTargetedDelegate(t, 0, true);
    m_dispatcher->addStandardDelegate(s, 0);
    GxSet* given = touches({0, 1});
    m_dispatcher->touchesBegan(given, nullptr);
    EXPECT_EQ(m_log.back(), "S.touchesBegan [1]");
    EXPECT_NE(s->lastSet, given);
    EXPECT_EQ(touchIds(given), "[0 1]") << "the view's set is left as it was";

    // With no targeted handler left nothing can be swallowed, so no copy is needed and S must
    // receive the very pointer passed in.
    m_dispatcher->removeDelegate(t);
    m_dispatcher->touchesMoved(given, nullptr);
    EXPECT_EQ(m_log.back(), "S.touchesMoved [0 1]");
    EXPECT_EQ(s->lastSet, given);
}

TEST_F(GxTouchDispatcherTest, StandardHandlersAreNotCalledWhenEveryTouchWasSwallowed)
{
    m_dispatcher->addTargetedDelegate(receiver("T"), 0, true);
    m_dispatcher->addStandardDelegate(receiver("S"), 0);
    m_dispatcher->touchesBegan(touches({0, 1}), nullptr);
    m_dispatcher->touchesEnded(touches({0, 1}), nullptr);
    for (const std::string& entry : m_log) {
        // A search from position 0 backwards can match only at the start, so a result of 0 means
        // the entry begins with "T.".
        EXPECT_EQ(entry.rfind("T.", 0), 0u) << entry;
    }
    // Two touches with two phases each make four entries. The count also catches an empty log,
    // which would pass the loop above.
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(GxTouchDispatcherTest, ChangesMadeInsideACallbackWaitForTheEndOfTheDispatch)
{
    TouchReceiver* leaver = receiver("Leaver");
    TouchReceiver* next = receiver("Next");
    TouchReceiver* newcomer = receiver("Newcomer");
    leaver->claims = false;
    // Runs in the middle of the walk over the targeted handlers, where changing the array at once
    // would disturb the iteration. Until the dispatch is over the lock is on and the leaver can
    // still be found.
    leaver->onBegan = [this, leaver, newcomer](GxTouch* /*touch*/) {
        m_dispatcher->removeDelegate(leaver);
        m_dispatcher->addTargetedDelegate(newcomer, -10, false);
        EXPECT_TRUE(m_dispatcher->isLocked());
        EXPECT_NE(targetedHandlerOf(leaver), nullptr) << "still registered during the dispatch";
    };
    m_dispatcher->addTargetedDelegate(leaver, 0, false);
    m_dispatcher->addTargetedDelegate(next, 1, false);
    m_dispatcher->touchesBegan(touches({0}), nullptr);
    // Priority -10 sorts the newcomer ahead of the others, so the log alone does not prove the
    // delay; the array checked below shows that both changes are in place once touchesBegan()
    // returns.
    EXPECT_EQ(m_log, (Log{"Leaver.began 0", "Next.began 0"})) << "the newcomer misses the current touch";
    EXPECT_FALSE(m_dispatcher->isLocked());
    EXPECT_EQ(delegatesOf(m_dispatcher->getTargetedHandlers()), (std::vector<GxTouchDelegate*>{newcomer, next}));

    m_log.clear();
    m_dispatcher->touchesBegan(touches({1}), nullptr);
    EXPECT_EQ(m_log, (Log{"Newcomer.began 1", "Next.began 1"}));
}

enum class Op { Remove, AddTargeted };

// The ops run in order inside a callback. The last two fields are compared only when
// registeredAfter is true, so the 0 and false of the unregistered cases are not looked at.
struct DeferredCase {
    const char* label;
    bool registeredBefore;
    std::vector<Op> ops;
    bool registeredAfter;
    int32_t priorityAfter;
    bool swallowsAfter;
};

// The order of pending calls matters, not just which were made: remove then add ends with priority
// -3 and swallowing, while an add alone on a registered receiver leaves 5 and no swallowing.
TEST_F(GxTouchDispatcherTest, DeferredRegistrationsEndAsTheSameCallsMadeOneAfterTheOther)
{
    // Registered before with priority 5, not swallowing; the adds ask for priority -3, swallowing.
    const DeferredCase cases[] = {
        {"remove then add re-registers with the new settings", true, {Op::Remove, Op::AddTargeted}, true, -3, true},
        {"add then remove of an unregistered receiver leaves nothing", false, {Op::AddTargeted, Op::Remove}, false, 0,
         false},
        {"add then remove of a registered receiver unregisters it", true, {Op::AddTargeted, Op::Remove}, false, 0,
         false},
        {"remove, add, remove ends unregistered", true, {Op::Remove, Op::AddTargeted, Op::Remove}, false, 0, false},
        {"adding a registered receiver keeps its first registration", true, {Op::AddTargeted}, true, 5, false},
        {"removing an unregistered receiver does nothing", false, {Op::Remove}, false, 0, false},
    };
    for (const DeferredCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_dispatcher->init();
        TouchReceiver* subject = receiver("Subject");
        subject->claims = false;
        if (c.registeredBefore) {
            m_dispatcher->addTargetedDelegate(subject, 5, false);
        }
        TouchReceiver* trigger = receiver("Trigger");
        // Holding c by reference is fine because the callback runs within the same pass of the
        // loop.
        trigger->onBegan = [this, subject, &c](GxTouch* /*touch*/) {
            for (Op op : c.ops) {
                if (op == Op::Remove) {
                    m_dispatcher->removeDelegate(subject);
                } else {
                    m_dispatcher->addTargetedDelegate(subject, -3, true);
                }
            }
        };
        m_dispatcher->addTargetedDelegate(trigger, 100, false);
        m_dispatcher->touchesBegan(touches({0}), nullptr);
        GxTargetedTouchHandler* handler = targetedHandlerOf(subject);
        // An ASSERT leaves the test at once, so a wrong registration state is not followed by
        // misleading checks of the settings.
        ASSERT_EQ(handler != nullptr, c.registeredAfter);
        if (handler != nullptr) {
            EXPECT_EQ(handler->priority(), c.priorityAfter);
            EXPECT_EQ(handler->swallowsTouches(), c.swallowsAfter);
        }
        // Trigger stays registered, which gives 2 handlers with the subject and 1 without. A count
        // of 3 would reveal a duplicate.
        EXPECT_EQ(m_dispatcher->getTargetedHandlers()->count(), c.registeredAfter ? 2u : 1u);
    }
}

TEST_F(GxTouchDispatcherTest, RemoveAllDuringADispatchAlsoDropsReceiversAddedInIt)
{
    TouchReceiver* t = receiver("T");
    t->onBegan = [this](GxTouch* /*touch*/) {
        // The removal also covers adds that follow it in the same dispatch. This differs from
        // removeDelegate() followed by an add of the same receiver, which registers it anew.
        m_dispatcher->removeAllDelegates();
        m_dispatcher->addTargetedDelegate(receiver("Late"), 0, false);
        m_dispatcher->addStandardDelegate(receiver("LateStandard"), 0);
    };
    m_dispatcher->addTargetedDelegate(t, 0, false);
    m_dispatcher->addStandardDelegate(receiver("S"), 0);
    m_dispatcher->touchesBegan(touches({0}), nullptr);
    // S was registered before the dispatch, so it still gets this touch after its removal was
    // requested; LateStandard does not.
    EXPECT_EQ(m_log, (Log{"T.began 0", "S.touchesBegan [0]"}));
    EXPECT_EQ(m_dispatcher->getTargetedHandlers()->count(), 0u);
    EXPECT_EQ(m_dispatcher->getStandardHandlers()->count(), 0u);
}

TEST_F(GxTouchDispatcherTest, ForcedRemovalFromACallbackLeavesTheDispatchIntact)
{
    TouchReceiver* first = receiver("First");
    first->claims = false;
    // The receiver asks for the removal of its own handler while that handler is being called.
    first->onBegan = [this, first](GxTouch* /*touch*/) { m_dispatcher->forceRemoveDelegate(first); };
    m_dispatcher->addTargetedDelegate(first, 0, false);
    m_dispatcher->addTargetedDelegate(receiver("Second"), 1, false);
    m_dispatcher->addTargetedDelegate(receiver("Third"), 2, false);
    m_dispatcher->touchesBegan(touches({0}), nullptr);
    // If the array shrank under a walk by index, Second would move into the place just visited and
    // be skipped. The full log rules that out.
    EXPECT_EQ(m_log, (Log{"First.began 0", "Second.began 0", "Third.began 0"}));
    EXPECT_EQ(m_dispatcher->findHandler(m_dispatcher->getTargetedHandlers(), first), nullptr);
}

TEST_F(GxTouchDispatcherTest, DisabledDispatchDropsTouchesButEndedOnesStillLeaveTheClaimedSets)
{
    TouchReceiver* t = receiver("T");
    m_dispatcher->addTargetedDelegate(t, 0, false);
    m_dispatcher->addStandardDelegate(receiver("S"), 0);
    m_dispatcher->touchesBegan(touches({0, 1}), nullptr);
    m_log.clear();

    m_dispatcher->setDispatchEnabled(false);
    m_dispatcher->touchesBegan(touches({2}), nullptr);
    m_dispatcher->touchesMoved(touches({0, 1}), nullptr);
    // Ends and cancels still take touches out of the claimed sets while dispatch is off, though no
    // callback is made. Otherwise touches 0 and 1 would remain claimed after the fingers had left.
    m_dispatcher->touchesEnded(touches({0}), nullptr);
    m_dispatcher->touchesCancelled(touches({1}), nullptr);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(targetedHandlerOf(t)->claimedTouches()->count(), 0u) << "no finger stays down";

    m_dispatcher->setDispatchEnabled(true);
    // Touch 0 is no longer claimed, so T stays silent and S, which needs no claim, logs the end.
    m_dispatcher->touchesEnded(touches({0}), nullptr);
    EXPECT_EQ(m_log, (Log{"S.touchesEnded [0]"}));
}

TEST_F(GxTouchDispatcherTest, HandlersKeepTheirReceiversAliveWhileRegistered)
{
    // Made with new so that the test holds a reference of its own and can still read the count
    // after the handlers are gone.
    auto* t = new TouchReceiver("T", &m_log);
    m_dispatcher->addTargetedDelegate(t, 0, false);
    m_dispatcher->addStandardDelegate(t, 0);
    endFrame();
    // One reference from new and one from each of the two handlers.
    EXPECT_EQ(t->getReferenceCount(), 3u);
    m_dispatcher->removeDelegate(t);
    EXPECT_EQ(t->getReferenceCount(), 1u) << "one removal drops both registrations";
    t->release();
}

}  // namespace
}  // namespace gx::test
