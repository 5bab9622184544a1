/*
 * Calls the scroll view loader directly with property names and values, then reads the view to see
 * which setting each one reached. The tests share a fixture that supplies the loader as m_loader
 * and the view as m_node. Calls that should pass quietly are wrapped in logLinesOf, so a name that
 * fell through to an error report would show up as a line count above 0.
 */
#include "engine/extensions/loaders/GxScrollViewLoader.h"

#include <gtest/gtest.h>

#include "engine/extensions/widgets/GxScrollView.h"
#include "tests/engine/extensions/LoaderTestSupport.h"

namespace gx::test {
namespace {

using extension::GxScrollView;
using extension::GxScrollViewLoader;

using GxScrollViewLoaderTest = OneLoaderTest<GxScrollViewLoader, GxScrollView>;

TEST_F(GxScrollViewLoaderTest, ViewSizeSwitchesAndDirectionComeFromTheirProperties)
{
    const int lines = logLinesOf([&] {
        m_loader->applySize(m_node, nullptr, "contentSize", GxSize(150.0f, 90.0f), nullptr);
        m_loader->applyBool(m_node, nullptr, "clipsToBounds", false, nullptr);
        m_loader->applyBool(m_node, nullptr, "bounces", false, nullptr);
        m_loader->applyIntegerChoice(m_node, nullptr, "direction", 1, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(m_node->viewSize().width, 150.0f);
    EXPECT_EQ(m_node->viewSize().height, 90.0f);
    EXPECT_FALSE(m_node->isClippingToBounds());
    EXPECT_FALSE(m_node->isBounceable());
    EXPECT_EQ(m_node->direction(), 1);
    // Both switches are turned on again, so a loader that could merely clear them would fail.
    m_loader->applyBool(m_node, nullptr, "clipsToBounds", true, nullptr);
    m_loader->applyBool(m_node, nullptr, "bounces", true, nullptr);
    EXPECT_TRUE(m_node->isClippingToBounds());
    EXPECT_TRUE(m_node->isBounceable());
}

TEST_F(GxScrollViewLoaderTest, ScaleIsOnePlainFactorForBothAxes)
{
    // A single float sets both axes, so 0.5 must be read back from X and from Y.
    m_loader->applyFloat(m_node, nullptr, "scale", 0.5f, nullptr);
    EXPECT_EQ(m_node->getScaleX(), 0.5f);
    EXPECT_EQ(m_node->getScaleY(), 0.5f);
    // The two-factor form still goes to the node properties.
    m_loader->applyScale(m_node, nullptr, "scale", extension::GxBFloatPair{2.0f, 3.0f}, nullptr);
    EXPECT_EQ(m_node->getScaleX(), 2.0f);
    EXPECT_EQ(m_node->getScaleY(), 3.0f);
}

TEST_F(GxScrollViewLoaderTest, ContainerIsTheNestedRootAndAMissingRootLeavesTheViewAsItWas)
{
    m_loader->applySize(m_node, nullptr, "contentSize", GxSize(100.0f, 100.0f), nullptr);
    GxNode* before = m_node->container();
    // A null root must not clear or replace the container, hence the pointer comparison with the
    // one held before.
    EXPECT_EQ(logLinesOf([&] { m_loader->applySceneFile(m_node, nullptr, "container", nullptr, nullptr); }), 0);
    EXPECT_EQ(m_node->container(), before);
    GxNode* root = GxNode::create();
    root->setContentSize(GxSize(100.0f, 300.0f));
    m_loader->applySceneFile(m_node, nullptr, "container", root, nullptr);
    EXPECT_EQ(m_node->container(), root);
    EXPECT_EQ(root->getParent(), m_node);
    // The view's content size follows its container: the height is the root's 300, not the 100 set
    // as view size above.
    EXPECT_EQ(m_node->getContentSize().height, 300.0f);
}

}  // namespace
}  // namespace gx::test
