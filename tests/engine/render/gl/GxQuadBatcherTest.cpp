// The quad batcher: draws of one program, texture and blend function made one after another are
// joined into one call, and the picture stays the one the nodes make drawn one by one (the
// painter's order across other drawing, render targets, hidden and empty sprites).
#include "engine/render/gl/GxQuadBatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "tests/engine/render/SpriteTestSupport.h"
#include "tests/engine/render/gl/GLCallLog.h"

namespace gx::test {
namespace {

// Public, so that the scene builders of the cases can use it.
class GxQuadBatcherTest : public SpriteTest {
public:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // The textures have the same size and differ only in colour, so the picture shows which
        // sprite lies on top where two overlap.
        m_red = solidTexture(8, 8, {255, 0, 0, 255});
        m_green = solidTexture(8, 8, {0, 255, 0, 255});
        m_root = GxNode::create();
    }

    // A sprite of the texture, scaled to a `side` square with its bottom-left corner at (x, y).
    GxSprite* square(GxTexture2D* texture, float x, float y, float side = 40.0f) const
    {
        GxSprite* sprite = GxSprite::createWithTexture(texture);
        sprite->setAnchorPoint(GxPoint(0, 0));
        sprite->setPosition(GxPoint(x, y));
        // The textures are 8 points wide, so the default side of 40 gives a scale of 5.
        sprite->setScale(side / 8.0f);
        m_root->addChild(sprite);
        return sprite;
    }
    // A batch of `count` sprites of the texture, side by side from (x, y).
    GxSpriteBatchNode* batchOf(GxTexture2D* texture, uint32_t count, float x, float y) const
    {
        GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(texture, 0);
        for (uint32_t i = 0; i < count; ++i) {
            GxSprite* sprite = GxSprite::createWithTexture(texture);
            sprite->setAnchorPoint(GxPoint(0, 0));
            // Forty sprites to a row, 2 points apart in both directions, so even a large batch
            // stays within a narrow block: sprite 41 sits at (x + 2, y + 2). The sprites are
            // unscaled and 8 points wide, so neighbours overlap.
            sprite->setPosition(GxPoint(x + static_cast<float>(i % 40) * 2.0f, y + static_cast<float>(i / 40) * 2.0f));
            batch->addChild(sprite);
        }
        m_root->addChild(batch);
        return batch;
    }
    // Gives the scenes a 40-point square drawn by something other than a sprite. Placed at (30,
    // 20), it overlaps the squares at (10, 10) and (50, 30), so a wrong order shows in the
    // picture.
    void colourLayer(gxColor4B colour, float x, float y) const
    {
        GxLayerColor* layer = GxLayerColor::createWithColor(colour);
        layer->setContentSize(GxSize(40, 40));
        layer->setPosition(GxPoint(x, y));
        m_root->addChild(layer);
    }

    // The surface with every child of the root drawn in a visit of its own, as each node draws
    // alone: the picture the joined draws must make.
    std::vector<uint8_t> drawnOneByOne()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        setPixelProjection(0, 0);
        // Visiting the children directly makes each visit an outermost one, so nothing carries
        // over from one child to the next. The root's own transform is skipped, which is harmless
        // while the root is left unmoved.
        for (GxObject* child : *m_root->getChildren()) {
            static_cast<GxNode*>(child)->visit();
        }
        return surfacePixels();
    }

    GxTexture2D* m_red = nullptr;
    GxTexture2D* m_green = nullptr;
    GxNode* m_root = nullptr;
};

TEST_F(GxQuadBatcherTest, DrawsOfOneStateOneAfterAnotherTakeOneCallAndPaintWhatTheyPaintAlone)
{
    struct Case {
        const char* what;
        std::function<void(GxQuadBatcherTest&)> build;
        // The number of draw calls expected for visiting the whole tree once.
        uint32_t drawCalls;
    };
    const gxColor4B blue = {0, 0, 255, 255};
    const Case cases[] = {
        {"three overlapping sprites of one texture",
            [](GxQuadBatcherTest& t) {
                // The squares overlap, so within the single call the quads must keep the order in
                // which the sprites were added.
                t.square(t.m_red, 10, 10);
                t.square(t.m_red, 30, 20);
                t.square(t.m_red, 50, 30);
            },
            1},
        {"a sprite of another texture between them",
            [](GxQuadBatcherTest& t) {
                // Joining the two red squares would save a call but paint the last one beneath the
                // green, which covers part of it.
                t.square(t.m_red, 10, 10);
                t.square(t.m_green, 30, 20);
                t.square(t.m_red, 50, 30);
            },
            3},
        {"a colour layer between them",
            [blue](GxQuadBatcherTest& t) {
                t.square(t.m_red, 10, 10);
                t.colourLayer(blue, 30, 20);
                t.square(t.m_red, 50, 30);
            },
            3},
        {"another blend function",
            [](GxQuadBatcherTest& t) {
                t.square(t.m_red, 10, 10);
                t.square(t.m_red, 30, 20)->setBlendFunc(kBlendFuncStraight);
                t.square(t.m_red, 50, 30);
            },
            3},
        {"another program",
            [](GxQuadBatcherTest& t) {
                t.square(t.m_red, 10, 10);
                t.square(t.m_red, 30, 20)->setGLProgram(
                    GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColorAlphaTest));
                t.square(t.m_red, 50, 30);
            },
            3},
        {"small batches of the texture join the sprites",
            [](GxQuadBatcherTest& t) {
                t.square(t.m_red, 10, 10);
                // With both batches the run comes to 1 + 3 + 1 + 5 = 10 quads, all in one call.
                t.batchOf(t.m_red, 3, 30, 20);
                t.square(t.m_red, 50, 30);
                t.batchOf(t.m_red, 5, 70, 40);
            },
            1},
        {"a batch larger than a join draws alone, keeping its vertex buffer",
            [](GxQuadBatcherTest& t) {
                t.square(t.m_red, 10, 10);
                // One quad over the limit. The sprites on either side cannot join across it, which
                // makes three calls.
                t.batchOf(t.m_red, GxQuadBatcher::kMaxJoinedQuads + 1, 30, 20);
                t.square(t.m_red, 50, 30);
            },
            3},
        {"hidden and empty sprites draw nothing",
            [](GxQuadBatcherTest& t) {
                t.m_root->addChild(GxSprite::create());
                t.square(t.m_green, 30, 20)->setVisible(false);
                GxSpriteBatchNode* batch = t.batchOf(t.m_green, 2, 70, 40);
                // The batch itself stays visible while both its sprites are hidden, so it is
                // visited and must still make no draw call.
                static_cast<GxNode*>(batch->getChildren()->at(0))->setVisible(false);
                static_cast<GxNode*>(batch->getChildren()->at(1))->setVisible(false);
                t.m_root->addChild(GxSprite::create());
            },
            0},
    };
    for (const Case& c : cases) {
        m_root->removeAllChildrenWithCleanup(true);
        c.build(*this);
        // Reset after the scene is built and read before drawnOneByOne, whose own draws would add
        // to the count.
        gxDrawCallCount = 0;
        drawTree(m_root);
        EXPECT_EQ(gxDrawCallCount, c.drawCalls) << c.what;
        // The pixels have to be copied first, because drawnOneByOne clears the surface and draws
        // over it.
        const std::vector<uint8_t> joined = surfacePixels();
        EXPECT_EQ(joined, drawnOneByOne()) << c.what;
    }
}

TEST_F(GxQuadBatcherTest, ADrawNothingJoinedIsMadeTheNodesOwnWayBeforeTheOutermostVisitReturns)
{
    GxSprite* sprite = square(m_red, 10, 10);
    GxSpriteBatchNode* batch = batchOf(m_red, 2, 100, 100);
    glClear(GL_COLOR_BUFFER_BIT);
    setPixelProjection(0, 0);
    clearGLCalls();
    // This visit is the outermost one, so a draw still waiting to be joined has to be made before
    // it returns; otherwise the log and the pixel below would show nothing.
    sprite->visit();
    EXPECT_EQ(glCallCount("glDrawArrays"), 1) << "the sprite's own triangle strip";
    EXPECT_EQ(pixelAt(20, 20), (Rgba{255, 0, 0, 255}));
    clearGLCalls();
    batch->visit();
    // Two quads of six indices each make 12, read from offset 0. Checking the last entry also
    // shows that no recorded call follows the draw.
    EXPECT_EQ(glCalls().back(), call("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0))
        << "the batch's own atlas";
    // The second sprite starts at x = 102, so this pixel belongs to the first sprite alone.
    EXPECT_EQ(pixelAt(101, 101), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace gx::test
