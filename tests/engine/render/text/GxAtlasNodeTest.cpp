/*
 * Checks how an atlas node sets itself up from a texture and a cell size, and how colour, opacity
 * and blending follow from that texture's alpha. Nodes come from one helper that initialises them
 * with a capacity of five quads, while the refusal cases initialise their own so that they can
 * fail. Content scale and the points-or-pixels choice have to be set before a node is initialised,
 * because the cell counts are read from the finished node.
 */
#include "engine/render/text/GxAtlasNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/DrawnTextureSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

using AtlasNodeRef = std::unique_ptr<GxAtlasNode, ReleaseObject>;

class GxAtlasNodeTest : public LayerTest {
protected:
    // The measuring unit is set before initWithTexture, which works out how many cells fit. The
    // returned reference is owned by the caller and released when it goes out of scope.
    static AtlasNodeRef atlasNode(GxTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight, bool inPixels = false)
    {
        AtlasNodeRef node(new GxAtlasNode());
        node->setMeasureInPixels(inPixels);
        EXPECT_TRUE(node->initWithTexture(texture, itemWidth, itemHeight, 5));
        return node;
    }
};

TEST_F(GxAtlasNodeTest, InitialisedNodeDrawsItsWholeCapacityWithTheUniformColourProgram)
{
    TextureRef texture = whiteTexture();
    AtlasNodeRef node = atlasNode(texture.get(), 1, 1);
    ASSERT_NE(node->getTextureAtlas(), nullptr);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(node->getTexture(), texture.get());
    EXPECT_EQ(node->getQuadsToDraw(), 5u);
    EXPECT_EQ(node->getColor(), kColorWhite);
    EXPECT_EQ(node->getGLProgram(), GxShaderCache::getInstance()->findProgram(kShaderPositionTextureUColor));
}

// The counts are whole cells: 50 / 12 gives 4 across with 2 pixels left over, and 20 / 10 gives 2
// down. At scale 2 in points the texture measures 25 x 10, so the same cell fits 2 across and 1
// down; in pixels the scale changes nothing. A cell higher than the texture is accepted with 0
// rows.
struct CellCase {
    const char* name;
    uint32_t itemWidth;
    uint32_t itemHeight;
    bool inPixels;
    float scale;
    int32_t perRow;
    int32_t perColumn;
};

// A 50 x 20 pixel texture.
TEST_F(GxAtlasNodeTest, WholeCellsAcrossAndDownTheTextureInPointsOrPixels)
{
    const CellCase cases[] = {
        {"scale 1", 12, 10, false, 1, 4, 2},
        {"exact fit", 25, 20, false, 1, 2, 1},
        {"scale 2 in points: 25 x 10", 12, 10, false, 2, 2, 1},
        {"scale 2 in pixels", 12, 10, true, 2, 4, 2},
        {"taller than the texture", 50, 30, false, 1, 1, 0},
    };
    TextureRef texture = rgbaTexture(50, 20, std::vector<uint8_t>(50 * 20 * 4, 255));
    for (const CellCase& c : cases) {
        // Set before the node is made, as the scale enters the cell counts at initialisation.
        m_director->setContentScaleFactor(c.scale);
        AtlasNodeRef node = atlasNode(texture.get(), c.itemWidth, c.itemHeight, c.inPixels);
        EXPECT_EQ(node->getItemsPerRow(), c.perRow) << c.name;
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn) << c.name;
    }
    // Put back to 1 so that the scale of the last case does not stay on the director.
    m_director->setContentScaleFactor(1);
}

struct RefusalCase {
    const char* name;
    bool texture;
    uint32_t itemWidth;
    uint32_t itemHeight;
    uint32_t capacity;
};

TEST_F(GxAtlasNodeTest, MissingTextureEmptyOrTooWideCellsAndHugeCapacitiesAreRefusedWithOneLogLine)
{
    // Limits are passed by as little as possible: 51 is one point more than the texture's width,
    // and the last capacity one more than the maximum. The cells of 0xFFFFFFFF catch sums that
    // would wrap round in 32 bits and look small.
    const RefusalCase cases[] = {
        {"no texture", false, 1, 1, 5},
        {"no width", true, 0, 10, 5},
        {"no height", true, 10, 0, 5},
        {"wider than the texture", true, 51, 10, 5},
        {"cells of 2^32 - 1 points", true, 0xFFFFFFFFu, 0xFFFFFFFFu, 5},
        {"more quads than 16-bit indices reach", true, 10, 10, GxTextureAtlas::kMaxQuads + 1},
    };
    TextureRef texture = rgbaTexture(50, 20, std::vector<uint8_t>(50 * 20 * 4, 255));
    for (const RefusalCase& c : cases) {
        // A new node for each case, so that nothing left from an earlier refusal can affect the
        // next.
        AtlasNodeRef node(new GxAtlasNode());
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(node->initWithTexture(c.texture ? texture.get() : nullptr, c.itemWidth, c.itemHeight, c.capacity))
            << c.name;
        EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1) << c.name;
        // A refused node is left without an atlas, which callers can tell from a null pointer.
        EXPECT_EQ(node->getTextureAtlas(), nullptr) << c.name;
    }
}

TEST_F(GxAtlasNodeTest, OpacityPremultipliesTheDrawnColourWhileGetColorKeepsThePlainOne)
{
    TextureRef premultiplied = statsStripTexture();
    AtlasNodeRef node = atlasNode(premultiplied.get(), 12, 32);
    ASSERT_TRUE(node->getOpacityModifiesColor());

    node->setColor({200, 101, 51});
    EXPECT_EQ(node->getDisplayedColor(), (gxColor3B{200, 101, 51}));
    // The drawn colour is worked out from the plain one: 200 x 128 / 255 is 100.4 and gives 100,
    // 101 gives 50.7 and so 50, 51 gives 25.6 and so 25. The plain colour is kept apart, as it
    // could not be recovered from these rounded values.
    node->setOpacity(128);
    EXPECT_EQ(node->getDisplayedColor(), (gxColor3B{100, 50, 25})) << "each component x 128 / 255, truncated";
    EXPECT_EQ(node->getColor(), (gxColor3B{200, 101, 51}));
    EXPECT_EQ(node->getDisplayedOpacity(), 128);

    // Without premultiplying, the colour as set is drawn as it is.
    node->setOpacityModifiesColor(false);
    EXPECT_EQ(node->getColor(), (gxColor3B{200, 101, 51}));
    EXPECT_EQ(node->getDisplayedColor(), (gxColor3B{200, 101, 51}));
    // With premultiplying off, a new opacity must leave the drawn colour alone.
    node->setOpacity(64);
    EXPECT_EQ(node->getDisplayedColor(), (gxColor3B{200, 101, 51}));
}

TEST_F(GxAtlasNodeTest, TextureAlphaChoosesTheBlendingAndAStraightPairStays)
{
    TextureRef straight = whiteTexture();
    TextureRef premultiplied = statsStripTexture();
    AtlasNodeRef node = atlasNode(premultiplied.get(), 1, 1);
    EXPECT_EQ(node->getBlendFunc(), (gxBlendFunc{1, 771}));

    // A texture with straight alpha changes both the blend pair, from {1, 771} to {770, 771}, and
    // the premultiplying of the colour.
    node->setTexture(straight.get());
    EXPECT_EQ(node->getTexture(), straight.get());
    EXPECT_EQ(node->getBlendFunc(), (gxBlendFunc{770, 771}));
    EXPECT_FALSE(node->getOpacityModifiesColor());

    // Going back to premultiplied alpha premultiplies again but keeps the straight pair.
    node->setTexture(premultiplied.get());
    EXPECT_EQ(node->getBlendFunc(), (gxBlendFunc{770, 771}));
    EXPECT_TRUE(node->getOpacityModifiesColor());

    // A node that starts with the straight texture has to end in the same state as one that was
    // switched to it.
    AtlasNodeRef straightNode = atlasNode(straight.get(), 1, 1);
    EXPECT_EQ(straightNode->getBlendFunc(), (gxBlendFunc{770, 771}));
    EXPECT_FALSE(straightNode->getOpacityModifiesColor());
}

}  // namespace
}  // namespace gx::test
