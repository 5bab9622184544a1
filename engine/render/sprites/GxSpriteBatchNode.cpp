/*
 * Keeps two parallel arrays in step: the descendants and the atlas quads, where one index names
 * the same sprite in both. Adding a sprite reserves room for its subtree, lets the node tree take
 * it, then appends it at the end and sets the reorder flag. The next visit sorts the tree, swaps
 * slots until they follow draw order, applies the transform and draws. Drawing first has the
 * sprites rewrite their dirty quads, then offers them to the quad batcher. Apart from
 * construction, destruction and drawing, the methods rely on an initialiser having succeeded,
 * since they use the atlas or descendants without a null check.
 */
#include "engine/render/sprites/GxSpriteBatchNode.h"

#include <algorithm>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxQuadBatcher.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxVisitFrame.h"

namespace gx {

namespace {

// The cast is unchecked: it relies on appendSpriteToAtlas putting nothing but sprites into the
// descendants. The index must be below the count.
GxSprite* spriteAt(const GxArray* array, uint32_t index)
{
    return static_cast<GxSprite*>(array->at(index));
}

// Adds the sprites of the subtree to *count; false when a node of it is not a sprite.
bool countSprites(GxNode* node, uint32_t* count)
{
    // The node itself counts too, so a sprite with two childless sprites under it gives 3. On
    // false, *count holds a partial sum that the caller must discard.
    if (dynamic_cast<GxSprite*>(node) == nullptr) {
        return false;
    }
    ++*count;
    const GxArray* children = node->getChildren();
    if (children == nullptr) {
        return true;
    }
    for (GxObject* child : *children) {
        if (!countSprites(static_cast<GxNode*>(child), count)) {
            return false;
        }
    }
    return true;
}

// The next capacity of a full atlas: about a third more (29, 40, 54, 73, 98, 132, ...).
uint32_t grownCapacity(uint32_t capacity)
{
    // Adding 4 before the division makes even the smallest capacities grow: 0 gives 1, 1 gives 2,
    // 2 gives 4. Without it a capacity of 0 would stay 0 and the loop in growAtlasFor would not
    // end.
    return (capacity * 4 + 4) / 3;
}

}  // namespace

// ---- creation ----

GxSpriteBatchNode::~GxSpriteBatchNode()
{
    // Sprites that outlive the batch (held elsewhere) must not point at its atlas.
    if (m_descendants != nullptr) {
        // The array is null when no initialiser succeeded. Detaching comes before the releases
        // because it needs the list and clears each sprite's atlas pointer and slot index.
        for (GxObject* descendant : *m_descendants) {
            static_cast<GxSprite*>(descendant)->setBatchNode(nullptr);
        }
    }
    gxSafeRelease(m_textureAtlas);
    gxSafeRelease(m_descendants);
}

GxSpriteBatchNode* GxSpriteBatchNode::createWithTexture(GxTexture2D* texture, uint32_t capacity)
{
    auto* batchNode = new GxSpriteBatchNode();
    return gxFinishCreate(batchNode, batchNode->initWithTexture(texture, capacity));
}

GxSpriteBatchNode* GxSpriteBatchNode::createWithFile(const char* path, uint32_t capacity)
{
    auto* batchNode = new GxSpriteBatchNode();
    return gxFinishCreate(batchNode, batchNode->initWithFile(path, capacity));
}

bool GxSpriteBatchNode::init()
{
    auto* texture = new GxTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool GxSpriteBatchNode::initWithTexture(GxTexture2D* texture, uint32_t capacity)
{
    // Set before updateBlendFunc runs, because that call changes the value just for a texture
    // without premultiplied alpha and otherwise leaves it as found.
    m_blendFunc = kBlendFuncPremultiplied;
    if (capacity == 0) {
        capacity = kDefaultCapacity;
    }
    // The new atlas is built before the old one is released, so a failure here leaves the batch
    // with the atlas and descendants it had.
    auto* atlas = new GxTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    gxSafeRelease(m_textureAtlas);
    m_textureAtlas = atlas;
    updateBlendFunc();
    reserveChildren(capacity);
    gxSafeRelease(m_descendants);
    m_descendants = new GxArray();
    m_descendants->initCapacity(capacity);
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    return true;
}

bool GxSpriteBatchNode::initWithFile(const char* path, uint32_t capacity)
{
    // A picture that cannot be had has been reported by the texture cache.
    GxTexture2D* texture = GxTextureCache::getInstance()->loadTexture(path);
    // The null test comes first, so a failed load never reaches initWithTexture and the atlas
    // pointer stays as it was.
    return texture != nullptr && initWithTexture(texture, capacity);
}

// ---- texture and blending ----

GxTexture2D* GxSpriteBatchNode::getTexture()
{
    return m_textureAtlas->getTexture();
}

void GxSpriteBatchNode::setTexture(GxTexture2D* texture)
{
    m_textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void GxSpriteBatchNode::updateBlendFunc()
{
    const GxTexture2D* texture = m_textureAtlas->getTexture();
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        m_blendFunc = kBlendFuncStraight;
    }
}

// ---- children ----

void GxSpriteBatchNode::addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag)
{
    // Reserving for the whole subtree before the node tree is touched means a refusal leaves both
    // tree and atlas contents unchanged. It also proves the child is a sprite, which the cast
    // below depends on.
    if (!reserveAtlasFor(child)) {
        return;
    }
    GxNode::addChildAtZWithTag(child, z, tag);
    if (child != nullptr && child->getParent() == this) {
        appendSpriteToAtlas(static_cast<GxSprite*>(child));
    }
}

void GxSpriteBatchNode::reorderChild(GxNode* child, int32_t z)
{
    // A changed z-order moves no quad here; slots are reassigned in sortChildrenIfNeeded.
    if (child == nullptr || z == child->getZOrder()) {
        return;
    }
    GxNode::reorderChild(child, z);
}

void GxSpriteBatchNode::removeChildWithCleanup(GxNode* child, bool cleanup)
{
    if (child == nullptr || child->getParent() != this) {
        return;
    }
    // Must precede the node tree's removal: it drops the descendants' reference and then still
    // reads the sprite's children, so the parent's reference has to be there.
    removeSpriteFromAtlas(static_cast<GxSprite*>(child));
    GxNode::removeChildWithCleanup(child, cleanup);
}

void GxSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detaching everything in one pass avoids the renumbering that removeSpriteFromAtlas does for
    // each sprite. It runs while the descendants still hold their references, and both arrays are
    // emptied afterwards so that their indices stay paired.
    for (GxObject* descendant : *m_descendants) {
        static_cast<GxSprite*>(descendant)->setBatchNode(nullptr);
    }
    GxNode::removeAllChildrenWithCleanup(cleanup);
    m_descendants->clear();
    m_textureAtlas->removeAllQuads();
}

// ---- atlas maintenance ----

bool GxSpriteBatchNode::growAtlasFor(uint32_t needed)
{
    uint32_t capacity = m_textureAtlas->getCapacity();
    if (needed <= capacity) {
        return true;
    }
    if (needed > GxTextureAtlas::kMaxQuads) {
        engineLog("sprite batch: refused to hold %u sprites; its atlas reaches %u", needed, GxTextureAtlas::kMaxQuads);
        return false;
    }
    // With 29 slots and 60 needed, the capacity goes 29, 40, 54, 73. The last step can overshoot
    // the limit, hence the clamp below; the check above ensures that the clamped value still
    // covers the need.
    while (capacity < needed) {
        capacity = grownCapacity(capacity);
    }
    return m_textureAtlas->resizeCapacity(std::min(capacity, GxTextureAtlas::kMaxQuads));
}

bool GxSpriteBatchNode::reserveAtlasFor(GxNode* subtree)
{
    if (subtree == nullptr) {
        return true;
    }
    uint32_t count = 0;
    if (!countSprites(subtree, &count)) {
        engineLog("sprite batch: refused a child whose subtree holds a node that is not a sprite (tag %d)",
            subtree->getTag());
        return false;
    }
    const uint32_t total = m_textureAtlas->getTotalQuads();
    // Comparing with the remaining room, rather than with total + count, keeps the unsigned
    // arithmetic from wrapping; the min does the same for the subtraction.
    if (count > GxTextureAtlas::kMaxQuads - std::min(total, GxTextureAtlas::kMaxQuads)) {
        engineLog("sprite batch: refused %u more sprites beside %u; its atlas reaches %u", count, total,
            GxTextureAtlas::kMaxQuads);
        return false;
    }
    return growAtlasFor(total + count);
}

bool GxSpriteBatchNode::appendSpriteToAtlas(GxSprite* sprite)
{
    setReorderChildDirty(true);
    // After reserveAtlasFor the room is already there and this changes nothing; it matters for a
    // direct call.
    if (!growAtlasFor(m_textureAtlas->getTotalQuads() + 1)) {
        return false;
    }
    sprite->setBatchNode(this);
    // The sprite's corners are not yet expressed in the batch's space. The flag makes
    // syncTransform compute them before the next draw, so the quad inserted below is just a
    // placeholder.
    sprite->setQuadDirty(true);
    m_descendants->append(sprite);
    // With three descendants already present, the append makes four and the new sprite gets index
    // 3, the same place its quad takes.
    const uint32_t index = m_descendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_textureAtlas->insertQuad(sprite->getQuad(), index);
    const GxArray* children = sprite->getChildren();
    if (children == nullptr) {
        return true;
    }
    for (GxObject* child : *children) {
        auto* childSprite = dynamic_cast<GxSprite*>(child);
        if (childSprite == nullptr) {
            engineLog("sprite batch: refused a child that is not a sprite");
            return false;
        }
        if (!appendSpriteToAtlas(childSprite)) {
            return false;
        }
    }
    return true;
}

void GxSpriteBatchNode::removeSpriteFromAtlas(GxSprite* sprite)
{
    // Saved in a local because setBatchNode(nullptr) below resets the sprite's own index.
    const uint32_t index = sprite != nullptr ? sprite->getAtlasIndex() : kSpriteIndexNotInitialized;
    if (sprite == nullptr || sprite->getBatchNode() != this || index >= m_descendants->count() ||
        m_descendants->at(index) != sprite) {
        engineLog("sprite batch: refused to remove a sprite that is not in this batch");
        return;
    }
    m_textureAtlas->removeQuadAt(index);
    sprite->setBatchNode(nullptr);
    // The parent still holds the sprite, so dropping the descendants' reference keeps it alive.
    m_descendants->removeAt(index, true);
    // Removing index 2 of five leaves the former 3 and 4 at 2 and 3. This must finish before the
    // children are removed, since each of them is looked up by its stored index.
    for (uint32_t i = index; i < m_descendants->count(); ++i) {
        spriteAt(m_descendants, i)->setAtlasIndex(i);
    }
    const GxArray* children = sprite->getChildren();
    if (children == nullptr) {
        return;
    }
    for (GxObject* child : *children) {
        if (auto* childSprite = dynamic_cast<GxSprite*>(child); childSprite != nullptr &&
            childSprite->getBatchNode() == this) {
            removeSpriteFromAtlas(childSprite);
        }
    }
}

void GxSpriteBatchNode::sortChildrenIfNeeded()
{
    if (!isReorderChildDirty()) {
        return;
    }
    GxNode::sortChildrenIfNeeded();
    const GxArray* children = getChildren();
    if (children != nullptr && children->count() > 0) {
        // The whole subtree must be in z-order before any slot is assigned, because
        // updateAtlasIndexes takes the children in array order. A sprite whose flag is clear
        // returns at once, so its ancestors must be flagged for a deep change to be reached.
        for (GxObject* child : *children) {
            static_cast<GxNode*>(child)->sortChildrenIfNeeded();
        }
        uint32_t runningIndex = 0;
        for (GxObject* child : *children) {
            updateAtlasIndexes(static_cast<GxSprite*>(child), &runningIndex);
        }
    }
    setReorderChildDirty(false);
}

void GxSpriteBatchNode::updateAtlasIndexes(GxSprite* sprite, uint32_t* runningIndex)
{
    const GxArray* children = sprite->getChildren();
    bool placed = false;
    if (children != nullptr) {
        // The sprite's quad goes after its children of negative z-order, as visiting draws them.
        for (GxObject* child : *children) {
            auto* childSprite = static_cast<GxSprite*>(child);
            // Starting at 5 with childless children of z -1, 0 and 2, the slots are: -1 gets 5,
            // the sprite 6, 0 gets 7 and 2 gets 8.
            if (!placed && childSprite->getZOrder() >= 0) {
                placeInAtlas(sprite, runningIndex);
                placed = true;
            }
            updateAtlasIndexes(childSprite, runningIndex);
        }
    }
    // Reached without children or when all have negative z-order; the sprite then comes last.
    if (!placed) {
        placeInAtlas(sprite, runningIndex);
    }
}

void GxSpriteBatchNode::placeInAtlas(GxSprite* sprite, uint32_t* runningIndex)
{
    const uint32_t old = sprite->getAtlasIndex();
    const uint32_t index = *runningIndex;
    sprite->setAtlasIndex(index);
    sprite->setArrivalOrder(0);
    // Slots below the running index are final. To turn A, B, C into C, A, B: placing C swaps slots
    // 2 and 0, giving C, B, A; placing A swaps 2 and 1, giving C, A, B; B already fits, so nothing
    // is swapped.
    if (old != index) {
        swapAtlasSlots(old, index);
    }
    ++*runningIndex;
}

void GxSpriteBatchNode::swapAtlasSlots(uint32_t first, uint32_t second)
{
    const uint32_t count = m_descendants->count();
    if (first >= count || second >= count) {
        return;
    }
    // The sprite displaced from `second` takes the slot the placed sprite left.
    spriteAt(m_descendants, second)->setAtlasIndex(first);
    GxObject** descendants = m_descendants->begin();
    // Both sprites stay in the array, so exchanging the raw pointers needs no change to their
    // reference counts.
    std::swap(descendants[first], descendants[second]);
    // Handing the quads out marks the atlas dirty, so the whole buffer goes out again.
    gxSpriteQuad* quads = m_textureAtlas->getQuads();
    std::swap(quads[first], quads[second]);
}

// ---- drawing ----

void GxSpriteBatchNode::visit()
{
    visitOwnWay(*this, [this] {
        // Sorting comes first because the quads are drawn in atlas order; the transform must be in
        // place before drawing because the quads are relative to the batch.
        sortChildrenIfNeeded();
        applyTransform();
        draw();
    });
}

void GxSpriteBatchNode::draw()
{
    GxGLProgram* program = getGLProgram();
    if (m_textureAtlas == nullptr || m_textureAtlas->getTotalQuads() == 0 || program == nullptr) {
        return;
    }
    // Must run before the quads are handed over, or moved and newly added sprites would be drawn
    // with old corners.
    refreshQuads();
    if (!GxQuadBatcher::getInstance()->add(this, this, program, m_textureAtlas->getTexture(), m_blendFunc,
            m_textureAtlas->viewQuads(), m_textureAtlas->getTotalQuads())) {
        drawQuadsAlone();
    }
}

void GxSpriteBatchNode::drawQuadsAlone()
{
    GxGLProgram* program = getGLProgram();
    if (m_textureAtlas == nullptr || program == nullptr) {
        return;
    }
    glCacheEnableServerState(static_cast<uint32_t>(getGLStateFlags()));
    // The program has to be current before its uniforms are set, as GL writes uniforms to the
    // program in use.
    program->use();
    program->setBuiltinUniforms();
    glCacheBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_textureAtlas->drawQuads();
}

void GxSpriteBatchNode::refreshQuads()
{
    GxArray* children = getChildren();
    if (children == nullptr) {
        return;
    }
    // Every child is a sprite, and refreshing quads adds or removes no node, so the children are
    // walked in place, without holding each one for its call.
    for (GxObject* child : *children) {
        if (child == nullptr) {
            break;
        }
        // A sprite updates itself before passing the call down, so its children combine their
        // transforms with a parent transform that is already current.
        static_cast<GxNode*>(child)->syncTransform();
    }
}

}  // namespace gx
