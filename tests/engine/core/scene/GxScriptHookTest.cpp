/*
 * Checks what a script engine hears from nodes and touch handler entries. A test registers a
 * recording engine, walks a node through its life and compares the log; the number after "node"
 * tells which step was reported. What is reported depends on the engine's kind, and with no engine
 * registered the same calls must simply pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/GxScriptEngineRegistry.h"
#include "engine/core/input/GxTouchScriptHandlerEntry.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/core/ScriptTestSupport.h"

namespace gx::test {
namespace {

class GxScriptHookTest : public DirectorTest {
protected:
    void TearDown() override
    {
        // The engines are locals of the test bodies and already gone here, so the registry must
        // forget them before the base teardown releases anything that might report to one.
        GxScriptEngineRegistry::getInstance()->setScriptEngine(nullptr);
        DirectorTest::TearDown();
    }
};

TEST_F(GxScriptHookTest, WithoutAnEngineNodesHaveNoScriptKindAndNothingIsCalled)
{
    EXPECT_EQ(GxScriptEngineRegistry::getInstance()->getScriptEngine(), nullptr);
    GxNode* node = GxNode::create();
    node->setScriptHandler(5);
    node->onEnterScene();
    node->onExitScene();
    node->clearScriptHandler();
}

TEST_F(GxScriptHookTest, NodesTellAnObjectBindingEngineOfEveryStepAndObjectsOfTheirEnd)
{
    RecordingScriptEngine engine(kScriptKindObjects);
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    auto* node = new GxNode();
    node->setScriptHandler(3);
    // Replacing the handler releases the old one at once, so 3 is released before the first step
    // is reported and 4 only when the node is destroyed.
    node->setScriptHandler(4);
    node->onEnterScene();
    node->onEnterSceneDone();
    node->onExitSceneBegin();
    node->onExitScene();
    node->cleanup();
    node->release();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"releaseHandler 3", "node 0", "node 2", "node 3", "node 1",
                                                    "node 4", "releaseHandler 4", "releaseObject"}));
}

TEST_F(GxScriptHookTest, HandlerEngineHearsOnlyEnterExitAndCleanup)
{
    RecordingScriptEngine engine(kScriptKindHandlers);
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    auto* node = new GxNode();
    node->onEnterScene();
    node->onEnterSceneDone();
    node->onExitSceneBegin();
    node->onExitScene();
    node->cleanup();
    node->release();
    // Steps 2 and 3, the end of entering and the start of leaving, are missing, and the node's end
    // sends no releaseObject. No handler was set, so none is released.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"node 0", "node 1", "node 4"}));
}

TEST_F(GxScriptHookTest, HandlerEntriesNumberThemselvesAndReleaseTheirHandle)
{
    GxTouchScriptHandlerEntry* first = GxTouchScriptHandlerEntry::create(11, true, -5, false);
    GxTouchScriptHandlerEntry* second = GxTouchScriptHandlerEntry::create(12, false, 3, true);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_EQ(first->getHandler(), 11);
    EXPECT_TRUE(first->isMultiTouch());
    EXPECT_EQ(first->getPriority(), -5);
    EXPECT_TRUE(second->swallowsTouches());

    RecordingScriptEngine engine(kScriptKindHandlers);
    GxScriptEngineRegistry::getInstance()->setScriptEngine(&engine);
    // Drains the pending releases and so destroys both entries while the engine listens. The one
    // created last goes first, which is why 12 comes before 11.
    endFrame();
    EXPECT_EQ(engine.log, (std::vector<std::string>{"releaseHandler 12", "releaseHandler 11"}));
}

}  // namespace
}  // namespace gx::test
