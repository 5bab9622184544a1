/*
 * Applies properties straight to a nine-part sprite and checks the node and the number of log
 * lines. A frame is given first, since the sprite takes its initial size from it. From then on the
 * size changes only through the preferred size, while content size and blending are accepted
 * without effect or message.
 */
#include "engine/extensions/loaders/GxScale9SpriteLoader.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/core/base/GxDictionary.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "tests/engine/extensions/LoaderTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using extension::GxScale9Sprite;
using extension::GxScale9SpriteLoader;

using GxScale9SpriteLoaderTest = OneLoaderTest<GxScale9SpriteLoader, GxScale9Sprite>;

TEST_F(GxScale9SpriteLoaderTest, SizeFollowsThePreferredSizeAndNotTheContentSize)
{
    m_loader->applySpriteFrame(m_node, nullptr, "spriteFrame", solidFrame(12, 9, kWhite), nullptr);
    EXPECT_EQ(m_node->getContentSize().width, 12.0f);
    const int lines = logLinesOf([&] {
        // Both are taken silently: no line is logged, and the sprite keeps the 12 x 9 of its frame
        // instead of growing to 500 x 500.
        m_loader->applySize(m_node, nullptr, "contentSize", GxSize(500.0f, 500.0f), nullptr);
        m_loader->applyBlendFunc(m_node, nullptr, "blendFunc", gxBlendFunc{GL_ONE, GL_ONE}, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(m_node->getContentSize().width, 12.0f);
    EXPECT_EQ(m_node->getContentSize().height, 9.0f);
    // The name is matched in this exact spelling. Setting it changes the content size along with
    // the preferred size.
    m_loader->applySize(m_node, nullptr, "preferedSize", GxSize(40.0f, 30.0f), nullptr);
    EXPECT_EQ(m_node->preferredSize().width, 40.0f);
    EXPECT_EQ(m_node->getContentSize().width, 40.0f);
    EXPECT_EQ(m_node->getContentSize().height, 30.0f);
}

TEST_F(GxScale9SpriteLoaderTest, InsetsColourAndOpacityComeFromTheirProperties)
{
    m_loader->applySpriteFrame(m_node, nullptr, "spriteFrame", solidFrame(12, 12, kWhite), nullptr);
    const int lines = logLinesOf([&] {
        // Four different values, so that insets assigned to the wrong side would show.
        m_loader->applyFloat(m_node, nullptr, "insetLeft", 1.0f, nullptr);
        m_loader->applyFloat(m_node, nullptr, "insetTop", 2.0f, nullptr);
        m_loader->applyFloat(m_node, nullptr, "insetRight", 3.0f, nullptr);
        m_loader->applyFloat(m_node, nullptr, "insetBottom", 4.0f, nullptr);
        m_loader->applyColor3(m_node, nullptr, "color", gxColor3B{10, 20, 30}, nullptr);
        m_loader->applyByte(m_node, nullptr, "opacity", 60, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(m_node->insetLeft(), 1.0f);
    EXPECT_EQ(m_node->insetTop(), 2.0f);
    EXPECT_EQ(m_node->insetRight(), 3.0f);
    EXPECT_EQ(m_node->insetBottom(), 4.0f);
    EXPECT_EQ(m_node->getColor().g, 20);
    EXPECT_EQ(m_node->getOpacity(), 60);
    // No inset name becomes one of the game's own properties.
    EXPECT_EQ(m_loader->customProperties()->count(), 0u);
}

TEST_F(GxScale9SpriteLoaderTest, AMissingFrameKeepsTheImage)
{
    GxSpriteFrame* frame = solidFrame(12, 9, kWhite);
    m_loader->applySpriteFrame(m_node, nullptr, "spriteFrame", frame, nullptr);
    // The batch node is compared by address afterwards: the same pointer means that the null frame
    // did not cause the image to be rebuilt.
    GxSpriteBatchNode* batch = m_node->batchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(logLinesOf([&] { m_loader->applySpriteFrame(m_node, nullptr, "spriteFrame", nullptr, nullptr); }), 0);
    EXPECT_EQ(m_node->batchNode(), batch);
    EXPECT_EQ(m_node->getContentSize().width, 12.0f);
}

}  // namespace
}  // namespace gx::test
