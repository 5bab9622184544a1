/*
 * Tests how a scroll view's loader turns named properties into the state of the view. The fixture
 * makes a new loader and view for each test, which then passes property names and values straight
 * to the loader's apply methods and reads the outcome back from the view.
 */
#include "engine/extensions/GxScrollViewLoader.h"

#include <gtest/gtest.h>

#include "engine/extensions/GxScrollView.h"
#include "tests/engine/extensions/LoaderTestSupport.h"

namespace gx::test {
namespace {

using extension::GxScrollView;
using extension::GxScrollViewLoader;

class GxScrollViewLoaderTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        m_loader = GxScrollViewLoader::create();
        // The cast gives null if the loader made a node of another class, so the assertion below
        // covers both a missing and a wrong node, and its failure keeps the test body from
        // running.
        m_view = dynamic_cast<GxScrollView*>(m_loader->loadNode(nullptr, nullptr));
        ASSERT_NE(m_view, nullptr);
    }

    GxScrollViewLoader* m_loader = nullptr;
    GxScrollView* m_view = nullptr;
};

TEST_F(GxScrollViewLoaderTest, ViewSizeSwitchesAndDirectionComeFromTheirProperties)
{
    const int lines = logLinesOf([&] {
        m_loader->applySize(m_view, nullptr, "contentSize", GxSize(150.0f, 90.0f), nullptr);
        m_loader->applyBool(m_view, nullptr, "clipsToBounds", false, nullptr);
        m_loader->applyBool(m_view, nullptr, "bounces", false, nullptr);
        m_loader->applyIntegerChoice(m_view, nullptr, "direction", 1, nullptr);
    });
    EXPECT_EQ(lines, 0);
    // The "contentSize" property sets the size of the visible window, not that of the scrolled
    // content.
    EXPECT_EQ(m_view->viewSize().width, 150.0f);
    EXPECT_EQ(m_view->viewSize().height, 90.0f);
    EXPECT_FALSE(m_view->isClippingToBounds());
    EXPECT_FALSE(m_view->isBounceable());
    EXPECT_EQ(m_view->direction(), 1);
    // Both switches are turned on again, so the test passes only if the values are applied,
    // whatever the view's defaults are.
    m_loader->applyBool(m_view, nullptr, "clipsToBounds", true, nullptr);
    m_loader->applyBool(m_view, nullptr, "bounces", true, nullptr);
    EXPECT_TRUE(m_view->isClippingToBounds());
    EXPECT_TRUE(m_view->isBounceable());
}

TEST_F(GxScrollViewLoaderTest, ScaleIsOnePlainFactorForBothAxes)
{
    m_loader->applyFloat(m_view, nullptr, "scale", 0.5f, nullptr);
    EXPECT_EQ(m_view->getScaleX(), 0.5f);
    EXPECT_EQ(m_view->getScaleY(), 0.5f);
    // The two-factor form still goes to the node properties.
    m_loader->applyScale(m_view, nullptr, "scale", extension::GxBFloatPair{2.0f, 3.0f}, nullptr);
    // Unequal factors show that each axis gets its own.
    EXPECT_EQ(m_view->getScaleX(), 2.0f);
    EXPECT_EQ(m_view->getScaleY(), 3.0f);
}

TEST_F(GxScrollViewLoaderTest, ContainerIsTheNestedRootAndAMissingRootLeavesTheViewAsItWas)
{
    // The view is made shorter than the root used below, 100 against 300, so the final height can
    // only come from the container.
    m_loader->applySize(m_view, nullptr, "contentSize", GxSize(100.0f, 100.0f), nullptr);
    GxNode* before = m_view->container();
    EXPECT_EQ(logLinesOf([&] { m_loader->applySceneFile(m_view, nullptr, "container", nullptr, nullptr); }), 0);
    EXPECT_EQ(m_view->container(), before);
    GxNode* root = GxNode::create();
    root->setContentSize(GxSize(100.0f, 300.0f));
    m_loader->applySceneFile(m_view, nullptr, "container", root, nullptr);
    EXPECT_EQ(m_view->container(), root);
    EXPECT_EQ(root->getParent(), m_view);
    // The view reports its container's content size as its own.
    EXPECT_EQ(m_view->getContentSize().height, 300.0f);
}

}  // namespace
}  // namespace gx::test
