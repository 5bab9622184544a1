/*
 * Checks how components attached to a node are found by name, notified and updated. Components and
 * the probe node append their events to one log, so comparing that vector checks both which calls
 * happened and their order. Adding a component schedules the node's update, which then reaches the
 * components too. runFrame drives this by stepping the scheduler directly, and clearing the log in
 * between limits a comparison to the events after it.
 */
#include "engine/core/scene/GxComponentContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/GxComponent.h"
#include "engine/core/director/GxScheduler.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// Writes name.event to a log that it borrows; the vector has to outlive the component's time on a
// node, since removal still writes to it.
class RecordingComponent : public GxComponent {
public:
    RecordingComponent(std::string name, std::vector<std::string>* log)
        : GxComponent(std::move(name))
        , m_log(log)
    {
    }
    static RecordingComponent* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* component = new RecordingComponent(name, log);
        // Leaves the reference from new to the autorelease pool, so callers do not release the
        // component and can still read it after its node has let it go.
        component->autorelease();
        return component;
    }
    void update(float /*dt*/) override { m_log->push_back(name() + ".update"); }
    void onAdded() override { m_log->push_back(name() + ".added"); }
    void onRemoved() override { m_log->push_back(name() + ".removed"); }

private:
    std::vector<std::string>* m_log;
};

class GxComponentContainerTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        m_node = ProbeNode::create("node", &m_log);
        m_node->onEnterScene();
        // Drops what creating the node and entering the scene logged, so tests start from an empty
        // log.
        m_log.clear();
    }
    void runFrame() { m_director->getScheduler()->update(0.1f); }

    ProbeNode* m_node = nullptr;
};

TEST_F(GxComponentContainerTest, ComponentsAreUpdatedWithTheirNodeInTheOrderAdded)
{
    runFrame();
    EXPECT_TRUE(m_log.empty()) << "a node without components is not updated on their account";
    // Added as b, then a, so an alphabetical order would show up as wrong. The node's own update
    // runs before those of its components.
    EXPECT_TRUE(m_node->addComponent(RecordingComponent::create("b", &m_log)));
    EXPECT_TRUE(m_node->addComponent(RecordingComponent::create("a", &m_log)));
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"b.added", "a.added", "node.update", "b.update", "a.update"}));
    EXPECT_EQ(m_node->getComponentContainer()->get("a")->getOwner(), m_node);
    EXPECT_EQ(m_node->getComponentContainer()->get(nullptr), nullptr);
    m_node->cleanup();
}

TEST_F(GxComponentContainerTest, SecondComponentOfTheSameNameIsRefused)
{
    RecordingComponent* first = RecordingComponent::create("same", &m_log);
    EXPECT_TRUE(m_node->addComponent(first));
    EXPECT_FALSE(m_node->addComponent(RecordingComponent::create("same", &m_log)));
    EXPECT_EQ(m_node->getComponentContainer()->get("same"), first);
    EXPECT_FALSE(m_node->addComponent(nullptr));
    m_node->cleanup();
}

TEST_F(GxComponentContainerTest, RemovingByNameNotifiesOnceAndKeepsTheNodeUpdated)
{
    // A name of 300 characters has to be found again, so it must not be cut to a shorter fixed
    // length on one side.
    const std::string longName(300, 'x');
    RecordingComponent* component = RecordingComponent::create(longName, &m_log);
    m_node->addComponent(component);
    EXPECT_FALSE(m_node->removeComponent("never added"));
    EXPECT_FALSE(m_node->removeComponent(nullptr));
    EXPECT_TRUE(m_node->removeComponent(longName.c_str()));
    EXPECT_FALSE(m_node->removeComponent(longName.c_str()));
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_TRUE(m_node->getComponentContainer()->isEmpty());
    m_log.clear();
    runFrame();
    // Removing the last component by name leaves the node scheduled, unlike removeAllComponents in
    // the next test.
    EXPECT_EQ(m_log, (std::vector<std::string>{"node.update"}));
    m_node->cleanup();
}

TEST_F(GxComponentContainerTest, RemovingAllLetsTheUpdateGoAndAComponentAddedLaterIsUpdatedAgain)
{
    m_node->addComponent(RecordingComponent::create("a", &m_log));
    m_node->removeAllComponents();
    EXPECT_TRUE(m_node->getComponentContainer()->isEmpty());
    m_log.clear();
    runFrame();
    EXPECT_TRUE(m_log.empty()) << "the update went with the components";

    // Adding has to schedule the update again after removeAllComponents gave it up.
    m_node->addComponent(RecordingComponent::create("b", &m_log));
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"b.added", "node.update", "b.update"}));
    m_node->cleanup();
}

TEST_F(GxComponentContainerTest, RemovingAllKeepsAnUpdateTheNodeScheduledItself)
{
    // This request is the node's own, so removing the components must not cancel it;
    // unscheduleUpdate below ends it.
    m_node->scheduleUpdate();
    m_node->addComponent(RecordingComponent::create("a", &m_log));
    m_node->removeAllComponents();
    m_log.clear();
    runFrame();
    EXPECT_EQ(m_log, (std::vector<std::string>{"node.update"}));
    m_node->unscheduleUpdate();
    m_log.clear();
    runFrame();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(GxComponentContainerTest, DestroyingTheNodeRemovesItsComponents)
{
    // A plain GxNode has no access to the log, so it holds just the component's events.
    auto* node = new GxNode();
    RecordingComponent* component = RecordingComponent::create("a", &m_log);
    node->addComponent(component);
    node->cleanup();
    node->release();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a.added", "a.removed"}));
    EXPECT_EQ(component->getOwner(), nullptr);
}

}  // namespace
}  // namespace gx::test
