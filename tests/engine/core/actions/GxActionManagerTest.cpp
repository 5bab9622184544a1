/*
 * Steps an action manager by hand, one update per frame, while probe actions change its lists from
 * inside their own step. Probes and nodes write to one shared log, so a single comparison shows
 * what was stepped, stopped and freed, and in which order. Tests that compare the log attach their
 * actions first, then call startFrameLog and then runFrame, because the setup leaves lines in the
 * log and references in the autorelease pool. Reference counts show when the manager's entry for a
 * node lets that node go.
 */
#include "engine/core/actions/GxActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions/GxAction.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// An action that logs every step and stop, runs a test step from inside its own step, and
// finishes when told.
class ProbeAction : public GxAction {
public:
    ProbeAction(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // Makes the moment of the last release visible. The log is borrowed and must outlive the
    // action.
    ~ProbeAction() override { m_log->push_back(m_name + ".destroyed"); }
    static ProbeAction* create(std::string name, std::vector<std::string>* log)
    {
        auto* action = new ProbeAction(std::move(name), log);
        action->autorelease();
        return action;
    }

    void advance(float /*dt*/) override
    {
        m_log->push_back(m_name + ".step");
        if (onStep) {
            // Runs a copy, because a step may assign to onStep: the adder test sets it to nullptr,
            // which would destroy the running lambda together with the captures it still reads on
            // its next line.
            std::function<void()> step = onStep;
            step();
        }
    }
    // Stays false unless a test sets the flag, so a probe is stepped frame after frame until
    // something removes it.
    bool hasFinished() override { return finishes; }
    void stop() override
    {
        m_log->push_back(m_name + ".stop");
        GxAction::stop();
    }

    std::function<void()> onStep;
    bool finishes = false;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class GxActionManagerTest : public DirectorTest {
protected:
    // Enters the scene before actions are added; on a node that has not entered they would start
    // paused. After startFrameLog the node lives only if a test or an entry holds a reference to
    // it.
    ProbeNode* runningNode(const std::string& name)
    {
        ProbeNode* node = ProbeNode::create(name, &m_log);
        node->onEnterScene();
        return node;
    }
    ProbeAction* action(const std::string& name) { return ProbeAction::create(name, &m_log); }
    // Updates the manager alone and leaves the pool undrained, so an action made during a frame
    // keeps its pool reference.
    void runFrame() { m_director->getActionManager()->update(0.1f); }
    // The frame's log, starting empty; the autorelease pool is drained first so that only
    // releases done by the manager show as destructions.
    void startFrameLog()
    {
        endFrame();
        // Cleared after the drain, so that lines from the setup and from the drain itself are both
        // dropped.
        m_log.clear();
    }
};

// The manager must keep the stepping action alive until its step returns: second is freed inside
// the call, first only afterwards. Neither logs a stop, since removal does not call stop().
TEST_F(GxActionManagerTest, ActionStoppingAllActionsOfItsNodeSurvivesItsStepAndEmptiesTheEntry)
{
    ProbeNode* node = runningNode("node");
    // The reference count is 1 from creation, 2 here and 3 with the entry. The drain brings it to
    // 2 and the end of the entry to 1, so the node can still be read below.
    node->retain();
    ProbeAction* first = action("first");
    first->onStep = [node] { node->stopAllActions(); };
    node->runAction(first);
    node->runAction(action("second"));
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first.step", "second.destroyed", "first.destroyed"}));
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    EXPECT_EQ(node->getReferenceCount(), 1u) << "the entry let the node go at the end of its turn";
    node->release();
}

// After the removal third directly follows first, so the loop must neither touch the freed second
// nor skip third.
TEST_F(GxActionManagerTest, ActionStoppingTheNextActionKeepsItFromBeingStepped)
{
    ProbeNode* node = runningNode("node");
    ProbeAction* first = action("first");
    ProbeAction* second = action("second");
    first->onStep = [node, second] { node->stopAction(second); };
    node->runAction(first);
    node->runAction(second);
    node->runAction(action("third"));
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first.step", "second.destroyed", "third.step"}));
    // Since the drain the entry held the last reference to the node, so nothing may use the node
    // after this call.
    node->cleanup();
}

// first leaves the list while the list is being walked, and second must still get its turn. A
// natural end calls stop() before the release, unlike removal through stopAction.
TEST_F(GxActionManagerTest, FinishedActionsAreStoppedAndRemovedInTheSameUpdate)
{
    ProbeNode* node = runningNode("node");
    ProbeAction* first = action("first");
    first->finishes = true;
    node->runAction(first);
    node->runAction(action("second"));
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first.step", "first.stop", "first.destroyed", "second.step"}));
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    node->cleanup();
}

TEST_F(GxActionManagerTest, ActionAddedDuringAStepRunsInTheSameFrameUnlessTheListWasEmptiedFirst)
{
    ProbeNode* node = runningNode("node");
    ProbeAction* adder = action("adder");
    adder->onStep = [this, node, adder] {
        // Limits the probe to one addition, however many frames run.
        adder->onStep = nullptr;
        node->runAction(action("added"));
    };
    node->runAction(adder);
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"adder.step", "added.step"}));
    node->cleanup();

    ProbeNode* other = runningNode("other");
    other->retain();
    ProbeAction* replacer = action("replacer");
    replacer->onStep = [this, other] {
        other->stopAllActions();
        other->runAction(action("replacement"));
    };
    other->runAction(replacer);
    startFrameLog();
    runFrame();
    // Two frames give one replacement.step. Had the replacement already run in the frame that
    // added it, the log would hold two.
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"replacer.step", "replacer.destroyed", "replacement.step"}));
    EXPECT_EQ(other->getRunningActionCount(), 1u) << "the entry survived its salvage";
    other->cleanup();
    other->release();
}

// The log shows entries visited in the order their nodes got actions. The entry of second
// disappears while that of first is being stepped, and the walk must still reach third.
TEST_F(GxActionManagerTest, RemovingAnotherNodesLastActionDeletesItsEntryAndTheFrameGoesOn)
{
    ProbeNode* first = runningNode("first");
    ProbeNode* second = runningNode("second");
    ProbeNode* third = runningNode("third");
    second->retain();
    ProbeAction* remover = action("remover");
    ProbeAction* victim = action("victim");
    // The node is read from victim before stopAction frees victim. The captured pointer dangles
    // afterwards, so this test must not run a second frame.
    remover->onStep = [victim] { victim->getOriginalTarget()->stopAction(victim); };
    first->runAction(remover);
    second->runAction(victim);
    third->runAction(action("last"));
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"remover.step", "victim.destroyed", "last.step"}));
    EXPECT_EQ(second->getReferenceCount(), 1u) << "the emptied entry let its node go at once";
    second->release();
    first->cleanup();
    third->cleanup();
}

TEST_F(GxActionManagerTest, PausedFlagBelongsToTheEntry)
{
    GxActionManager* manager = m_director->getActionManager();
    ProbeNode* node = runningNode("node");
    // The flag is kept in the node's entry, and there is none before the first action, so the
    // action added next is stepped.
    manager->pauseTarget(node);
    manager->addAction(action("a"), node, false);
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a.step"})) << "pausing a node without actions is forgotten";

    manager->pauseTarget(node);
    manager->addAction(action("b"), node, false);
    startFrameLog();
    runFrame();
    EXPECT_TRUE(m_log.empty()) << "a paused entry stays paused whatever addAction is told";
    manager->resumeTarget(node);
    // Nothing was logged while the entry was paused, so the log now holds this frame alone.
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a.step", "b.step"}));
    node->cleanup();
}

TEST_F(GxActionManagerTest, NodeNotRunningGetsItsActionsPausedUntilItEnters)
{
    // Created without entering the scene, so runAction adds the action paused. Entering resumes
    // the entry and leaving pauses it again: of the three frames only the middle one steps.
    ProbeNode* node = ProbeNode::create("node", &m_log);
    node->runAction(action("a"));
    startFrameLog();
    runFrame();
    EXPECT_TRUE(m_log.empty());
    node->onEnterScene();
    runFrame();
    node->onExitScene();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"node.enter", "a.step", "node.exit"}));
    node->cleanup();
}

TEST_F(GxActionManagerTest, LookupsFindTheFirstTaggedActionAndIgnoreForeignOnes)
{
    ProbeNode* node = runningNode("node");
    ProbeAction* first = action("first");
    ProbeAction* second = action("second");
    first->setTag(5);
    second->setTag(5);
    node->runAction(first);
    node->runAction(second);
    EXPECT_EQ(node->getActionByTag(5), first);
    EXPECT_EQ(node->getActionByTag(6), nullptr);
    EXPECT_EQ(node->getRunningActionCount(), 2u);
    // One reference comes from creation and one from the entry; two actions do not hold the node
    // twice.
    EXPECT_EQ(node->getReferenceCount(), 2u) << "the entry holds the node";

    GxActionManager* manager = m_director->getActionManager();
    manager->removeAction(action("never added"));
    manager->removeAction(nullptr);
    node->stopAction(first);
    // A repeated removal is ignored. The pointer is still valid, because this test never drains
    // the pool.
    node->stopAction(first);
    EXPECT_EQ(node->getRunningActionCount(), 1u);
    EXPECT_EQ(manager->runningActionCount(nullptr), 0u);
    EXPECT_EQ(manager->findActionByTag(5, nullptr), nullptr);
    // The capture encloses just the two refused calls, so the exact match also proves one line per
    // refusal.
    testing::internal::CaptureStdout();
    manager->addAction(nullptr, node, false);
    manager->addAction(first, nullptr, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: action manager: refused to add an action without an action or a target\n"
              "gx: action manager: refused to add an action without an action or a target\n");
    node->cleanup();
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST_F(GxActionManagerTest, ActionsListGrowsBeyondItsFirstCapacityInOrder)
{
    ProbeNode* node = runningNode("node");
    std::vector<std::string> expected;
    // Nine additions, a0 to a8, make the list grow, and the earlier actions must keep their places
    // when it does.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "a" + std::to_string(i);
        node->runAction(action(name));
        expected.push_back(name + ".step");
    }
    startFrameLog();
    runFrame();
    EXPECT_EQ(m_log, expected);
    node->cleanup();
}

TEST_F(GxActionManagerTest, DestroyingTheManagerStopsHoldingEveryNode)
{
    // A manager of the test's own, so that the director's stays intact. Its destruction must give
    // back the reference taken by addAction, from 2 to 1.
    auto* manager = new GxActionManager();
    ProbeNode* node = ProbeNode::create("node", &m_log);
    manager->addAction(action("a"), node, false);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    manager->release();
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace gx::test
