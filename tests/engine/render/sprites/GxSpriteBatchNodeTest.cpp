/*
 * Checks that a batch node keeps three things in step: the tree of sprites below it, its flat list
 * of descendants and the quads in its texture atlas. Sprites get a quad at the end of the atlas
 * when added, and the next visit sorts the quads into draw order, so tests call drawTree before
 * expecting the final order. Removal, refusal, hiding and growth are checked through atlas indices
 * and quad counts. Others count recorded GL calls or compare pixels with the same sprites drawn
 * standalone.
 */
#include "engine/render/sprites/GxSpriteBatchNode.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

class GxSpriteBatchNodeTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        m_texture = solidTexture(8, 8, {255, 255, 255, 255});
    }

    // A capacity of 0 asks for the default size.
    GxSpriteBatchNode* makeBatch(uint32_t capacity = 0) const
    {
        GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(m_texture, capacity);
        // EXPECT is used because gtest's ASSERT macros return without a value and so compile only
        // in functions returning void.
        EXPECT_NE(batch, nullptr);
        return batch;
    }

    // A sprite of the batch's texture that the test can find by name.
    GxSprite* named(const std::string& name)
    {
        GxSprite* sprite = GxSprite::createWithTexture(m_texture);
        EXPECT_NE(sprite, nullptr);
        // The map holds bare addresses for labelling and keeps no sprite alive. Several sprites
        // may share one name.
        m_names[sprite] = name;
        return sprite;
    }

    // The descendants' names in atlas order; each descendant's atlas index must be its position.
    std::vector<std::string> atlasOrder(const GxSpriteBatchNode* batch)
    {
        std::vector<std::string> names;
        uint32_t position = 0;
        for (GxObject* object : *batch->getDescendants()) {
            auto* sprite = static_cast<GxSprite*>(object);
            // The position counts along with the list, so a gap, a duplicate or a stale index
            // fails at the sprite concerned.
            EXPECT_EQ(sprite->getAtlasIndex(), position++) << m_names[sprite];
            EXPECT_EQ(sprite->getBatchNode(), batch) << m_names[sprite];
            names.push_back(m_names[sprite]);
        }
        // The number of quads is compared too, since a quad left behind by a removed sprite would
        // not show in the list.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), batch->getDescendants()->count());
        return names;
    }

    GxTexture2D* m_texture = nullptr;
    std::map<const GxSprite*, std::string> m_names;
};

using Names = std::vector<std::string>;

TEST_F(GxSpriteBatchNodeTest, AtlasStartsAtTwentyNineQuadsAndGrowsByAThirdWhenFull)
{
    GxSpriteBatchNode* batch = makeBatch(0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(batch->getBlendFunc(), kBlendFuncPremultiplied);
    // The steps fit (capacity + 1) * 4 / 3, rounded down: 30 * 4 / 3 = 40, 41 * 4 / 3 = 54, 55 * 4
    // / 3 = 73. Both tables hold the same numbers because a batch that is exactly full has not
    // grown yet.
    const uint32_t expectedCapacity[] = {29, 40, 54, 73};
    const uint32_t fillTo[] = {29, 40, 54, 73};
    uint32_t added = 0;
    for (size_t step = 0; step < std::size(fillTo); ++step) {
        while (added < fillTo[step]) {
            batch->addChild(named("s"));
            ++added;
        }
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), expectedCapacity[step]) << added << " sprites";
    }
    // The 74th sprite no longer fits into 73 quads, so the atlas grows to 74 * 4 / 3 = 98.
    batch->addChild(named("s"));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 98u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 74u);
}

TEST_F(GxSpriteBatchNodeTest, AtlasFollowsTheDrawOrderOfTheTreeAfterTheNextVisit)
{
    GxSpriteBatchNode* batch = makeBatch();
    // The z-orders are added out of order, so sorted and unsorted lists cannot look alike.
    batch->addChildAtZ(named("z2"), 2);
    batch->addChildAtZ(named("z-1"), -1);
    batch->addChildAtZ(named("z1"), 1);
    EXPECT_EQ(atlasOrder(batch), (Names{"z2", "z-1", "z1"})) << "appended until the visit";
    drawTree(batch);
    EXPECT_EQ(atlasOrder(batch), (Names{"z-1", "z1", "z2"}));
}

TEST_F(GxSpriteBatchNodeTest, SpriteQuadGoesBetweenItsNegativeAndNonNegativeChildren)
{
    struct Child {
        const char* name;
        int32_t z;
    };
    struct Case {
        const char* what;
        std::vector<Child> children;
        // Tells whether the children join a parent already in the batch, one by one, or come in
        // with it as a finished subtree. Both ways must end in the same order.
        bool childrenAddedInBatch;
        Names expected;
    };
    const Case cases[] = {
        {"both sides", {{"B", 1}, {"A", -1}}, false, {"A", "S", "B"}},
        {"both sides, added while batched", {{"B", 1}, {"A", -1}}, true, {"A", "S", "B"}},
        {"negative only", {{"A2", -1}, {"A1", -2}}, false, {"A1", "A2", "S"}},
        {"non-negative only", {{"B2", 3}, {"B1", 0}}, true, {"S", "B1", "B2"}},
    };
    for (const Case& c : cases) {
        GxSpriteBatchNode* batch = makeBatch();
        // A sprite in front makes the subtree start at index 1, so positions counted from the
        // start of the atlas instead of the subtree would fail.
        batch->addChild(named("first"));
        GxSprite* parent = named("S");
        if (c.childrenAddedInBatch) {
            batch->addChild(parent);
        }
        for (const Child& child : c.children) {
            parent->addChildAtZ(named(child.name), child.z);
        }
        // Adding the parent last brings its children into the batch in the same call.
        if (!c.childrenAddedInBatch) {
            batch->addChild(parent);
        }
        drawTree(batch);
        Names expected = {"first"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(atlasOrder(batch), expected) << c.what;
    }
}

TEST_F(GxSpriteBatchNodeTest, GrandchildAddedToABatchedSpriteIsSortedIntoPlace)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* parent = named("P");
    GxSprite* child = named("C");
    batch->addChild(parent);
    parent->addChild(child);
    batch->addChild(named("after"));
    child->addChildAtZ(named("G1"), 1);
    drawTree(batch);
    ASSERT_EQ(atlasOrder(batch), (Names{"P", "C", "G1", "after"}));
    // G2 is two levels below the batch. Adding it must still mark the batch for sorting; otherwise
    // its quad would stay at the end, behind "after".
    child->addChildAtZ(named("G2"), -1);
    EXPECT_EQ(atlasOrder(batch), (Names{"P", "C", "G1", "after", "G2"}));
    drawTree(batch);
    EXPECT_EQ(atlasOrder(batch), (Names{"P", "G2", "C", "G1", "after"})) << "the grandchildren are sorted too";
}

TEST_F(GxSpriteBatchNodeTest, ChangingTheZOrderOfABatchedSpriteReordersTheAtlas)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* a = named("a");
    GxSprite* b = named("b");
    batch->addChild(a);
    batch->addChild(b);
    GxSprite* child = named("child");
    a->addChild(child);
    drawTree(batch);
    EXPECT_EQ(atlasOrder(batch), (Names{"a", "child", "b"}));

    // With z-order -1, b moves before a, and a's child moves along with its parent.
    b->setZOrder(-1);
    drawTree(batch);
    EXPECT_EQ(atlasOrder(batch), (Names{"b", "a", "child"}));
    // A child with a negative z-order is drawn before its own parent but stays within the parent's
    // part of the atlas, so b remains first.
    child->setZOrder(-1);
    drawTree(batch);
    EXPECT_EQ(atlasOrder(batch), (Names{"b", "child", "a"}));
    batch->reorderChild(a, 0);
    EXPECT_EQ(a->getArrivalOrder(), 0u) << "a reorder to the current z-order changes nothing";
}

TEST_F(GxSpriteBatchNodeTest, RemovingSpritesTakesTheirQuadsAndSubtreesOut)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* first = named("first");
    GxSprite* second = named("second");
    GxSprite* third = named("third");
    GxSprite* child = named("child");
    second->addChild(child);
    batch->addChild(first);
    batch->addChild(second);
    batch->addChild(third);
    drawTree(batch);
    ASSERT_EQ(atlasOrder(batch), (Names{"first", "second", "child", "third"}));

    // Removal drops the batch's reference, so the test takes its own to inspect the sprite
    // afterwards. The child is held by its parent.
    second->retain();
    batch->removeChild(second);
    EXPECT_EQ(atlasOrder(batch), (Names{"first", "third"}));
    // Two quads went, those of the sprite and its child, so the third sprite moves from index 3 to
    // 1.
    EXPECT_EQ(third->getAtlasIndex(), 1u);
    for (GxSprite* gone : {second, child}) {
        EXPECT_EQ(gone->getBatchNode(), nullptr);
        EXPECT_EQ(gone->getAtlasIndex(), kSpriteIndexNotInitialized);
        EXPECT_EQ(gone->getTextureAtlas(), nullptr);
    }
    // The texture is 8 wide, so an untransformed quad reaches from 0 to 8. A batched quad would
    // hold a position already transformed for the batch.
    EXPECT_FLOAT_EQ(child->getQuad().tr.position.x, 8) << "the quad is back in the sprite's own space";
    second->release();

    batch->removeAllChildren();
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(third->getBatchNode(), nullptr);
}

TEST_F(GxSpriteBatchNodeTest, SpriteOutsideTheBatchIsNotRemovedFromItsAtlas)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSpriteBatchNode* other = makeBatch();
    GxSprite* member = named("member");
    GxSprite* foreign = named("foreign");
    batch->addChild(member);
    other->addChild(foreign);
    ASSERT_EQ(foreign->getAtlasIndex(), 0u) << "the same slot number as the member's";

    testing::internal::CaptureStdout();
    // Both sprites have index 0. Removing by index without checking the owner would take out the
    // member's quad instead.
    batch->removeSpriteFromAtlas(foreign);
    batch->removeSpriteFromAtlas(named("standalone"));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 2);
    EXPECT_EQ(atlasOrder(batch), (Names{"member"}));
    EXPECT_EQ(foreign->getBatchNode(), other);

    batch->removeChild(foreign);
    EXPECT_EQ(atlasOrder(other), (Names{"foreign"})) << "a child of another node is no child to remove";
}

TEST_F(GxSpriteBatchNodeTest, ChildrenThatAreNotSpritesAreRefused)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* parent = named("parent");
    // A standalone sprite may have a plain node as its child; the trouble starts when such a
    // subtree is to join a batch.
    parent->addChild(GxNode::create());
    GxSprite* member = named("member");
    batch->addChild(member);

    testing::internal::CaptureStdout();
    batch->addChild(GxNode::create());
    // The parent is a sprite itself, but a node below it is not, so the subtree is refused as a
    // whole and stays without a parent.
    batch->addChild(parent);
    // The rule also holds further down: a sprite already in a batch takes no plain node as a
    // child.
    member->addChild(GxNode::create());
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 3);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(member->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(atlasOrder(batch), (Names{"member"}));
}

TEST_F(GxSpriteBatchNodeTest, BatchNeverGrowsPastTheQuadsSixteenBitIndicesReach)
{
    // A quad has 4 vertices, and 16-bit indices reach 65536 of them, which gives 16384 quads.
    // Growing from 12300 would give 12301 * 4 / 3 = 16401, just past that limit, so the size has
    // to be cut back.
    GxSpriteBatchNode* batch = makeBatch(12300);
    // One sprite more than the capacity, to force the growth.
    for (uint32_t i = 0; i < 12301; ++i) {
        batch->addChild(GxSprite::createWithTexture(m_texture));
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 16384u) << "the growth by a third stops at the limit";
    for (uint32_t i = 12301; i < 16384; ++i) {
        batch->addChild(GxSprite::createWithTexture(m_texture));
    }
    GxSprite* extra = named("extra");
    testing::internal::CaptureStdout();
    // The full batch refuses the sprite before attaching it. A sprite left in the tree without a
    // quad would break the match between descendants and atlas.
    batch->addChild(extra);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(extra->getBatchNode(), nullptr);
    EXPECT_EQ(batch->getDescendants()->count(), 16384u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 16384u);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 16384u);
}

TEST_F(GxSpriteBatchNodeTest, HiddenSpriteAndItsChildrenSendCollapsedQuads)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* parent = named("parent");
    GxSprite* child = named("child");
    parent->addChild(child);
    batch->addChild(parent);
    parent->setPosition(GxPoint(50, 60));
    drawTree(batch);
    // The pointer is used again after the second draw. No sprite is added in between, so the atlas
    // has no reason to grow.
    const gxSpriteQuad* quads = batch->getTextureAtlas()->getQuads();
    // The 8 by 8 sprite is centred on (50, 60), so its bottom left corner is at (46, 56). The
    // child's centre lies on that corner, which puts its top right corner at (50, 60).
    EXPECT_FLOAT_EQ(quads[0].bl.position.x, 46);
    EXPECT_FLOAT_EQ(quads[0].bl.position.y, 56);
    EXPECT_FLOAT_EQ(quads[1].tr.position.x, 50) << "the child is centred on the parent's corner";
    EXPECT_FLOAT_EQ(quads[1].tr.position.y, 60);

    // Only the parent is hidden, yet both quads must collapse. With their corners on one point
    // they cover no pixels but keep their slots, so no index has to change.
    parent->setVisible(false);
    drawTree(batch);
    for (uint32_t i = 0; i < 2; ++i) {
        for (const gxTexturedVertex* vertex : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
            EXPECT_EQ(vertex->position.x, 0.0f);
            EXPECT_EQ(vertex->position.y, 0.0f);
            EXPECT_EQ(vertex->position.z, 0.0f);
        }
    }
    EXPECT_TRUE(parent->isHiddenInBatch());
    EXPECT_TRUE(child->isHiddenInBatch());
}

TEST_F(GxSpriteBatchNodeTest, ColourOfABatchedSpriteReachesTheAtlasAtOnce)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* sprite = named("sprite");
    batch->addChild(sprite);
    drawTree(batch);
    // There is no draw between setting the colour and reading the atlas: the sprite writes its
    // quad straight into its slot and so is not left dirty.
    sprite->setColor({255, 0, 0});
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].br.color, (gxColor4B{255, 0, 0, 255}));
    EXPECT_FALSE(sprite->isQuadDirty());

    GxSprite* unplaced = named("unplaced");
    // Setting the batch by hand, without addChild, gives a sprite that knows its batch but has no
    // slot. Writing its quad at once would need a valid index.
    unplaced->setBatchNode(batch);
    unplaced->setColor({0, 255, 0});
    EXPECT_TRUE(unplaced->isQuadDirty()) << "without an atlas index the quad waits for the refresh";
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
    // The sprite was not added as a child, so the link made by hand is also undone by hand.
    unplaced->setBatchNode(nullptr);
}

TEST_F(GxSpriteBatchNodeTest, OnlyTransformChangesMarkABatchedSpriteDirty)
{
    GxSpriteBatchNode* batch = makeBatch();
    GxSprite* sprite = named("sprite");
    batch->addChild(sprite);
    drawTree(batch);
    // Adding a sprite leaves it dirty, so the test makes sure the draw has cleared the flag before
    // it looks for what sets it again.
    ASSERT_FALSE(sprite->isQuadDirty());
    sprite->setIgnoreAnchorPointForPosition(true);
    EXPECT_FALSE(sprite->isQuadDirty());
    sprite->setRotation(90);
    EXPECT_TRUE(sprite->isQuadDirty());

    GxSprite* standalone = named("standalone");
    standalone->setPosition(GxPoint(3, 4));
    EXPECT_FALSE(standalone->isQuadDirty()) << "a standalone sprite is moved by the model-view matrix";
}

TEST_F(GxSpriteBatchNodeTest, InvisibleOrEmptyBatchMakesNoGLCall)
{
    GxSpriteBatchNode* empty = makeBatch();
    // The record is cleared right before drawing, so calls made while setting up textures and
    // batches are not counted.
    clearGLCalls();
    drawTree(empty);
    EXPECT_EQ(glCallCount("glDrawElements"), 0);
    // An empty batch must stop before it picks a shader, not just before the draw call.
    EXPECT_EQ(glCallCount("glUseProgram"), 0);

    GxSpriteBatchNode* hidden = makeBatch();
    GxSprite* sprite = named("sprite");
    hidden->addChild(sprite);
    hidden->setVisible(false);
    clearGLCalls();
    drawTree(hidden);
    EXPECT_EQ(glCallCount("glDrawElements"), 0);
    // The sprite has been dirty since it was added. Still being so after the draw shows that a
    // hidden batch skips its children as well as its own drawing.
    EXPECT_TRUE(sprite->isQuadDirty()) << "the children were not refreshed";
    EXPECT_EQ(gxDrawCallCount, 0u);
}

TEST_F(GxSpriteBatchNodeTest, TextureWithoutPremultipliedAlphaBlendsWithSourceAlpha)
{
    // The last argument of solidTexture marks the texture's alpha as not premultiplied, and the
    // batch picks its blend function accordingly.
    GxSpriteBatchNode* batch =
        GxSpriteBatchNode::createWithTexture(solidTexture(4, 4, {255, 255, 255, 255}, false), 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getBlendFunc(), kBlendFuncStraight);
    batch->addChild(GxSprite::createWithTexture(batch->getTexture()));
    clearGLCalls();
    drawTree(batch);
    EXPECT_EQ(glCallCount("glBlendFunc"), 1);
    // One quad is two triangles, hence 6 indices. The draw is the last call recorded, so no blend
    // function or other state is reset after it.
    EXPECT_EQ(glCalls().end()[-1], call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0));
}

TEST_F(GxSpriteBatchNodeTest, BatchDrawsAllSpritesWithOneCallAndSendsQuadsOnlyAfterAChange)
{
    GxTexture2D* red = solidTexture(8, 8, {255, 0, 0, 255});
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(red, 0);
    ASSERT_NE(batch, nullptr);
    GxNode* plain = GxNode::create();
    // The same five sprites go below a batch and below a plain node, so both ways of drawing can
    // be compared pixel by pixel.
    for (GxNode* parent : {static_cast<GxNode*>(batch), plain}) {
        for (int i = 0; i < 5; ++i) {
            GxSprite* sprite = GxSprite::createWithTexture(red);
            sprite->setPosition(GxPoint(10.0f + 20.0f * i, 10.0f + 10.0f * i));
            // Quarter turns leave a square sprite covering the same pixels, so no slanted edges
            // blur the comparison.
            sprite->setRotation(90.0f * i);
            parent->addChild(sprite);
        }
    }

    clearGLCalls();
    drawTree(batch);
    EXPECT_EQ(glCallCount("glDrawElements"), 1);
    EXPECT_EQ(glCallCount("glDrawArrays"), 0);
    EXPECT_EQ(gxDrawCallCount, 1u);
    const std::vector<uint8_t> batched = surfacePixels();
    drawTree(plain);
    // The counter runs on over both draws: one call for the batch and one for the five standalone
    // sprites together.
    EXPECT_EQ(gxDrawCallCount, 2u) << "standalone sprites drawn one after another on one texture are joined too";
    EXPECT_EQ(surfacePixels(), batched);
    EXPECT_EQ(pixelAt(50, 30), (Rgba{255, 0, 0, 255}));

    clearGLCalls();
    drawTree(batch);
    // The quads sent earlier are still in the buffer, so an unchanged batch draws without sending
    // them again.
    EXPECT_EQ(glCallCount("glBufferData"), 0) << "nothing changed since the last draw";
    // Child 2 was placed at (10 + 20 * 2, 10 + 10 * 2) = (50, 30), the pixel checked before and
    // after the move.
    static_cast<GxSprite*>(batch->getChildren()->at(2))->setPosition(GxPoint(200, 200));
    clearGLCalls();
    drawTree(batch);
    EXPECT_EQ(glCallCount("glBufferData"), 1);
    // The old place is empty again, so each drawTree starts from a cleared surface.
    EXPECT_EQ(pixelAt(50, 30), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(200, 200), (Rgba{255, 0, 0, 255}));
}

TEST_F(GxSpriteBatchNodeTest, TurnedScaledAndSkewedSpritesDrawTheSamePixelsBatchedAndStandalone)
{
    struct Placement {
        GxPoint position;
        float rotationX;
        float rotationY;
        float scale;
        float skewX;
        float skewY;
    };
    // Equal angles for X and Y are a plain turn, while different ones distort the shape. The last
    // entry adds skew to a turn, so the order in which the two are combined matters as well.
    const Placement placements[] = {
        {{200, 100}, 30, 30, 2, 0, 0},
        {{200, 300}, 20, 50, 1.5f, 0, 0},
        {{100, 300}, 15, 15, 1.5f, 20, -10},
    };
    // The texture is twice as wide as high, so a turn changes which pixels are covered.
    GxTexture2D* red = solidTexture(20, 10, {255, 0, 0, 255});
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(red, 0);
    ASSERT_NE(batch, nullptr);
    GxNode* plain = GxNode::create();
    for (GxNode* parent : {static_cast<GxNode*>(batch), plain}) {
        for (const Placement& placement : placements) {
            GxSprite* sprite = GxSprite::createWithTexture(red);
            sprite->setPosition(placement.position);
            sprite->setRotationX(placement.rotationX);
            sprite->setRotationY(placement.rotationY);
            sprite->setScale(placement.scale);
            sprite->setSkewX(placement.skewX);
            sprite->setSkewY(placement.skewY);
            parent->addChild(sprite);
        }
    }
    // The batch places its quads on the CPU; standalone sprites go through the model-view matrix.
    drawTree(batch);
    const std::vector<uint8_t> batched = surfacePixels();
    drawTree(plain);
    // This comparison alone would also pass if both ways were wrong alike, which is why fixed
    // pixels are checked below.
    EXPECT_EQ(surfacePixels(), batched);

    // Pixels inside each turned shape but outside its unturned box, and the reverse.
    const Rgba kRed = {255, 0, 0, 255};
    const Rgba kEmpty = {0, 0, 0, 0};
    // In the first placement, 20 by 10 at scale 2 covers x 180 to 220 and y 90 to 110 when
    // unturned. The pixel (190, 111) lies above that box and is red only after the turn; (184, 90)
    // lies in its corner and is empty only after it. A turn in the opposite direction would miss
    // (190, 111).
    const struct {
        int x;
        int y;
        Rgba expected;
    } samples[] = {
        {200, 100, kRed}, {190, 111, kRed}, {184, 90, kEmpty},
        {200, 300, kRed}, {193, 308, kRed}, {187, 293, kEmpty},
        {100, 300, kRed}, {93, 308, kRed}, {87, 293, kEmpty},
    };
    for (const auto& sample : samples) {
        EXPECT_EQ(pixelAt(sample.x, sample.y), sample.expected) << sample.x << ", " << sample.y;
    }
}

TEST_F(GxSpriteBatchNodeTest, SpritesHeldElsewhereBecomeStandaloneWhenTheBatchGoes)
{
    // The batch is made with new instead of a create function, so the release below destroys it at
    // once and not when the pool is emptied.
    auto* batch = new GxSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(m_texture, 4));
    GxSprite* sprite = named("kept");
    // This reference lets the sprite outlive the batch that held it.
    sprite->retain();
    batch->addChild(sprite);
    batch->release();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    // A batched sprite writes a new colour into the atlas. With a stale pointer this call would
    // touch freed memory, so it proves that the link is really cut.
    sprite->setColor({1, 2, 3});
    sprite->release();
}

TEST_F(GxSpriteBatchNodeTest, BatchOfAnImageFileThatCannotBeLoadedIsRefused)
{
    testing::internal::CaptureStdout();
    // A texture that fails to load gives null, not a batch without a texture, so callers have to
    // check the result.
    EXPECT_EQ(GxSpriteBatchNode::createWithFile("missing.png", 0), nullptr);
    EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1);
    const Bytes png = pngOf(2, 2, solidPixels(2, 2, {0, 0, 255, 255}));
    writeFile("sheet.png", png);
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithFile("sheet.png", 3);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture()->getPixelsWide(), 2u);
    // A capacity other than 0 is taken as given, without rounding up to the default of 29.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 3u);
}

}  // namespace
}  // namespace gx::test
