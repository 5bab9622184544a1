/*
 * Runs actions that have no duration on a probe node and checks when their effect comes, what
 * stays of them afterwards, and how they are copied and reversed. The fixture enters the node's
 * parent by hand instead of running a scene, and a test lets time pass by calling the action
 * manager's update itself, so nothing moves between two such calls. What happened is read from two
 * places: the node's life in m_log, the callbacks' arguments in the recorder.
 */
#include "engine/core/actions/GxActionInstant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/actions/GxCallFuncND.h"
#include "engine/core/actions/GxHide.h"
#include "engine/core/actions/GxRemoveSelf.h"
#include "engine/core/actions/GxShow.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// The selector target of the call-function actions: it records what it was called with.
class CallRecorder : public GxObject {
public:
    void plain() { calls.push_back("plain"); }
    void withNode(GxNode* node) { nodes.push_back(node); }
    void withNodeAndData(GxNode* node, void* data)
    {
        nodes.push_back(node);
        datas.push_back(data);
    }

    std::vector<std::string> calls;
    // Bare pointers, only compared and never followed; the recorder takes no references, so it
    // does not disturb the counts a test checks.
    std::vector<GxNode*> nodes;
    std::vector<void*> datas;
};

// The cast turns a CallRecorder member into the engine's general selector type, so the result may
// only be called on a CallRecorder.
GxCallFuncSelector plainCallback()
{
    return static_cast<GxCallFuncSelector>(&CallRecorder::plain);
}

GxCallFuncNSelector nodeCallback()
{
    return static_cast<GxCallFuncNSelector>(&CallRecorder::withNode);
}

GxCallFuncNDSelector nodeDataCallback()
{
    return static_cast<GxCallFuncNDSelector>(&CallRecorder::withNodeAndData);
}

class GxActionInstantTest : public DirectorTest {
protected:
    // The base goes first because making the director pushes the autorelease pool that the probes
    // need. The parent is retained so that it survives a test that ends the frame, and the log is
    // cleared so that tests see only what follows entering.
    void SetUp() override
    {
        DirectorTest::SetUp();
        m_recorder = new CallRecorder();
        m_node = ProbeNode::create("node", &m_log);
        m_parent = ProbeNode::create("parent", &m_log);
        m_parent->retain();
        m_parent->addChild(m_node);
        m_parent->onEnterScene();
        m_log.clear();
    }
    // Leaves m_node alone, since a test may have destroyed it already. The base comes last because
    // it shuts down the director whose manager ran the actions.
    void TearDown() override
    {
        m_parent->cleanup();
        m_parent->release();
        m_recorder->release();
        DirectorTest::TearDown();
    }
    GxActionManager* manager() const { return m_director->getActionManager(); }

    CallRecorder* m_recorder = nullptr;
    ProbeNode* m_node = nullptr;
    ProbeNode* m_parent = nullptr;
};

TEST_F(GxActionInstantTest, InstantActionsTakeEffectAtTheNextManagerUpdateAndAreThenRemoved)
{
    struct Case {
        const char* label;
        GxFiniteTimeAction* action;
        bool visibleBefore;
        bool visibleAfter;
    };
    // Both actions are made before the loop and stay readable after the manager drops them,
    // because no frame ends here and the pool still holds them.
    const Case cases[] = {
        {"show", GxShow::create(), false, true},
        {"hide", GxHide::create(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_node->setVisible(c.visibleBefore);
        m_node->runAction(c.action);
        EXPECT_EQ(m_node->isVisible(), c.visibleBefore) << "nothing happens inside runAction";
        EXPECT_EQ(c.action->getTarget(), m_node);
        EXPECT_EQ(m_node->getRunningActionCount(), 1u);
        manager()->update(123.0f);
        EXPECT_EQ(m_node->isVisible(), c.visibleAfter);
        EXPECT_EQ(m_node->getRunningActionCount(), 0u);
        EXPECT_EQ(c.action->getTarget(), nullptr);
        // The original target outlasts the removal, while the current target is cleared.
        EXPECT_EQ(c.action->getOriginalTarget(), m_node);
    }
}

TEST_F(GxActionInstantTest, RemoveSelfWithCleanupRemovesTheNodeAndStopsItsActionsItselfIncluded)
{
    m_node->runAction(GxRemoveSelf::create(true));
    GxAction* later = m_node->runAction(GxShow::create());
    // This reference keeps the action readable once the pool and the manager have let go of it.
    later->retain();
    m_node->schedule(ProbeNode::tickCallback());
    // Drops the pool's reference to the node, so that its removal destroys it within the update
    // and "node.destroyed" reaches the log.
    endFrame();
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"node.exitBegin", "node.exit", "node.cleanup", "node.destroyed"}));
    EXPECT_EQ(m_parent->getChildrenCount(), 0u);
    // Only the address is compared; the node is gone by now.
    EXPECT_EQ(later->getTarget(), m_node) << "the later action was dropped, never stepped or stopped";
    later->release();
}

TEST_F(GxActionInstantTest, RemoveSelfWithoutCleanupKeepsTheNodesOtherActions)
{
    m_node->retain();
    m_node->runAction(GxRemoveSelf::create(false));
    m_node->runAction(GxCallFunc::create(m_recorder, plainCallback()));
    // One update steps both actions in the order they were added: the first detaches the node, and
    // the call still fires on it without a parent.
    manager()->update(0.1f);
    EXPECT_EQ(m_node->getParent(), nullptr);
    EXPECT_EQ(m_recorder->calls, (std::vector<std::string>{"plain"}));
    EXPECT_EQ(m_log, (std::vector<std::string>{"node.exitBegin", "node.exit"}));
    m_node->release();
}

TEST_F(GxActionInstantTest, ReversesOfShowAndHideSwapThemAndOthersRepeatThemselves)
{
    EXPECT_NE(dynamic_cast<GxHide*>(GxShow::create()->makeReverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxShow*>(GxHide::create()->makeReverse()), nullptr);
    auto* removal = dynamic_cast<GxRemoveSelf*>(GxRemoveSelf::create(true)->makeReverse());
    ASSERT_NE(removal, nullptr);
    EXPECT_TRUE(removal->getCleanup());
    GxCallFunc* call = GxCallFunc::create(m_recorder, plainCallback());
    auto* reversed = dynamic_cast<GxCallFunc*>(call->makeReverse());
    ASSERT_NE(reversed, nullptr);
    // The reverse does the same thing but is a separate object.
    EXPECT_NE(reversed, call);
    EXPECT_EQ(reversed->getSelectorTarget(), m_recorder);
}

TEST_F(GxActionInstantTest, CopyIsAnUnstartedActionWithTheSameTagAndItsOwnReference)
{
    GxCallFuncND* source = GxCallFuncND::create(m_recorder, nodeDataCallback(), &m_log);
    source->setTag(42);
    // The source is started before it is copied, so a copy that took over its targets would show.
    m_node->runAction(source);
    auto* copy = static_cast<GxCallFuncND*>(source->copy());
    // A copy belongs to the caller and is in no pool, hence the explicit releases below.
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getOriginalTarget(), nullptr);
    EXPECT_EQ(copy->getData(), &m_log);
    EXPECT_EQ(copy->getSelectorTarget(), m_recorder);
    // One reference from the fixture's new, one from the source and one from the copy make 3.
    EXPECT_EQ(m_recorder->getReferenceCount(), 3u) << "the source and the copy both hold the selector target";

    GxRemoveSelf* removal = GxRemoveSelf::create(true);
    auto* removalCopy = static_cast<GxRemoveSelf*>(removal->copy());
    EXPECT_TRUE(removalCopy->getCleanup());
    removalCopy->release();

    ProbeNode* other = ProbeNode::create("other", &m_log);
    other->onEnterScene();
    other->runAction(copy);
    // The manager holds the running copy from here on.
    copy->release();
    manager()->update(0.1f);
    // A single update fires both, the source on m_node first and then the copy on the other node.
    EXPECT_EQ(m_recorder->nodes, (std::vector<GxNode*>{m_node, other}));
    EXPECT_EQ(m_recorder->datas, (std::vector<void*>{&m_log, &m_log}));
}

TEST_F(GxActionInstantTest, CallFuncNPassesTheNodeRunningTheActionNotTheSelectorTarget)
{
    GxCallFuncN* action = GxCallFuncN::create(m_recorder, nodeCallback());
    m_node->runAction(action);
    manager()->update(0.1f);
    EXPECT_EQ(m_recorder->nodes, (std::vector<GxNode*>{m_node}));
}

TEST_F(GxActionInstantTest, CallFunctionWithoutSelectorTargetOrCallbackDoesNothing)
{
    m_node->runAction(GxCallFunc::create(nullptr, plainCallback()));
    m_node->runAction(GxCallFuncN::create(nullptr, nodeCallback()));
    m_node->runAction(GxCallFuncND::create(nullptr, nodeDataCallback(), nullptr));
    // The reverse case of the three above: a selector target but no callback.
    m_node->runAction(GxCallFunc::create(m_recorder, nullptr));
    manager()->update(0.1f);
    EXPECT_TRUE(m_recorder->calls.empty());
    EXPECT_EQ(m_node->getRunningActionCount(), 0u);
}

TEST_F(GxActionInstantTest, CallFunctionActionsShareTheTypeIdOfTheirFamily)
{
    GxCallFuncN* withNode = GxCallFuncN::create(m_recorder, nodeCallback());
    GxCallFuncND* withData = GxCallFuncND::create(m_recorder, nodeDataCallback(), nullptr);
    EXPECT_EQ(withNode->getTypeId(), 3576749914u);
    EXPECT_EQ(withData->getTypeId(), 3576749914u);
    // Asked again after the other class has answered, to show that the first answer still holds.
    EXPECT_EQ(withNode->getTypeId(), 3576749914u);
}

}  // namespace
}  // namespace gx::test
