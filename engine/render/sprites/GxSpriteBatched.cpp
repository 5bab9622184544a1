// What a sprite does inside a batch: joining and leaving it, the dirty marking of the transform
// setters, children that join and leave the batch with it, and the refresh of its atlas quad at
// each draw of the batch. Creation, texture, colour and the standalone draw are in GxSprite.cpp.
#include "engine/render/sprites/GxSprite.h"

#include "engine/core/base/GxArray.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"

namespace gx {

namespace {

// Calls step on each child that is a sprite, in children order.
template <class Step>
void forEachSpriteChild(const GxArray* children, Step step)
{
    if (children == nullptr) {
        return;
    }
    for (GxObject* child : *children) {
        if (auto* sprite = dynamic_cast<GxSprite*>(child)) {
            step(sprite);
        }
    }
}

}  // namespace

// ---- batch membership ----

void GxSprite::setBatchNode(GxSpriteBatchNode* batchNode)
{
    m_batchNode = batchNode;
    if (batchNode != nullptr) {
        m_transformToBatch = kAffineIdentity;
        m_textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    m_textureAtlas = nullptr;
    m_atlasIndex = kSpriteIndexNotInitialized;
    m_recursiveDirty = false;
    setQuadDirty(false);
    placeQuadInOwnSpace();
}

void GxSprite::setQuadDirtyRecursively(bool dirty)
{
    m_recursiveDirty = dirty;
    setQuadDirty(dirty);
    if (m_hasChildren) {
        forEachSpriteChild(getChildren(), [](GxSprite* child) { child->setQuadDirtyRecursively(true); });
    }
}

void GxSprite::markReorderDirtyUpward()
{
    if (isReorderChildDirty()) {
        return;
    }
    setReorderChildDirty(true);
    markAncestorsReorderDirty();
}

void GxSprite::markAncestorsReorderDirty()
{
    GxNode* parent = getParent();
    if (parent == nullptr || parent == m_batchNode) {
        return;
    }
    if (auto* sprite = dynamic_cast<GxSprite*>(parent)) {
        sprite->markReorderDirtyUpward();
    }
}

void GxSprite::markTransformChanged()
{
    if (m_batchNode == nullptr || m_recursiveDirty) {
        return;
    }
    m_recursiveDirty = true;
    setQuadDirty(true);
    if (m_hasChildren) {
        setQuadDirtyRecursively(true);
    }
}

// ---- transform setters ----

void GxSprite::setPosition(const GxPoint& position)
{
    GxNodeRGBA::setPosition(position);
    markTransformChanged();
}

void GxSprite::setRotation(float degrees)
{
    GxNodeRGBA::setRotation(degrees);
    markTransformChanged();
}

void GxSprite::setRotationX(float degrees)
{
    GxNodeRGBA::setRotationX(degrees);
    markTransformChanged();
}

void GxSprite::setRotationY(float degrees)
{
    GxNodeRGBA::setRotationY(degrees);
    markTransformChanged();
}

void GxSprite::setSkewX(float degrees)
{
    GxNodeRGBA::setSkewX(degrees);
    markTransformChanged();
}

void GxSprite::setSkewY(float degrees)
{
    GxNodeRGBA::setSkewY(degrees);
    markTransformChanged();
}

void GxSprite::setScaleX(float scale)
{
    GxNodeRGBA::setScaleX(scale);
    markTransformChanged();
}

void GxSprite::setScaleY(float scale)
{
    GxNodeRGBA::setScaleY(scale);
    markTransformChanged();
}

void GxSprite::setScale(float scale)
{
    GxNodeRGBA::setScale(scale);
    markTransformChanged();
}

void GxSprite::setDepthZ(float z)
{
    GxNodeRGBA::setDepthZ(z);
    markTransformChanged();
}

void GxSprite::setAnchorPoint(const GxPoint& anchor)
{
    GxNodeRGBA::setAnchorPoint(anchor);
    markTransformChanged();
}

void GxSprite::setVisible(bool visible)
{
    GxNodeRGBA::setVisible(visible);
    markTransformChanged();
}

// ---- children ----

void GxSprite::addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag)
{
    if (m_batchNode != nullptr && !m_batchNode->reserveAtlasFor(child)) {
        return;
    }
    const bool ancestorsMarked = isReorderChildDirty();
    GxNodeRGBA::addChildAtZWithTag(child, z, tag);
    if (child == nullptr || child->getParent() != this) {
        return;
    }
    m_hasChildren = true;
    if (m_batchNode == nullptr) {
        return;
    }
    m_batchNode->appendSpriteToAtlas(static_cast<GxSprite*>(child));
    // Adding set this sprite's own flag; the sprites above must sort down to it as well.
    if (!ancestorsMarked) {
        markAncestorsReorderDirty();
    }
}

void GxSprite::reorderChild(GxNode* child, int32_t z)
{
    if (child == nullptr || z == child->getZOrder()) {
        return;
    }
    if (m_batchNode != nullptr && !isReorderChildDirty()) {
        markReorderDirtyUpward();
        m_batchNode->setReorderDirty(true);
    }
    GxNodeRGBA::reorderChild(child, z);
}

void GxSprite::removeChildWithCleanup(GxNode* child, bool cleanup)
{
    if (child == nullptr || child->getParent() != this) {
        return;
    }
    auto* sprite = dynamic_cast<GxSprite*>(child);
    if (m_batchNode != nullptr && sprite != nullptr) {
        m_batchNode->removeSpriteFromAtlas(sprite);
    }
    GxNodeRGBA::removeChildWithCleanup(child, cleanup);
}

void GxSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_batchNode != nullptr) {
        GxSpriteBatchNode* batchNode = m_batchNode;
        forEachSpriteChild(getChildren(), [batchNode](GxSprite* child) { batchNode->removeSpriteFromAtlas(child); });
    }
    GxNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_hasChildren = false;
}

void GxSprite::sortChildrenIfNeeded()
{
    if (!isReorderChildDirty()) {
        return;
    }
    GxNodeRGBA::sortChildrenIfNeeded();
    if (m_batchNode != nullptr) {
        forEachSpriteChild(getChildren(), [](GxSprite* child) { child->sortChildrenIfNeeded(); });
    }
}

// ---- refresh ----

void GxSprite::syncTransform()
{
    // The quad is refreshed here rather than in a function of its own: every batched sprite runs
    // this on each draw of its batch.
    if (m_quadDirty && m_batchNode != nullptr) {
        GxNode* parent = getParent();
        // Every sprite between this one and the batch is a sprite: the batch admits nothing else.
        auto* parentSprite = parent == nullptr || parent == m_batchNode ? nullptr : static_cast<GxSprite*>(parent);
        if (!isVisible() || (parentSprite != nullptr && parentSprite->m_hiddenInBatch)) {
            m_quad.tl.position = {};
            m_quad.bl.position = {};
            m_quad.tr.position = {};
            m_quad.br.position = {};
            m_hiddenInBatch = true;
        } else {
            m_hiddenInBatch = false;
            // The calls come before the arithmetic, which then keeps its values in registers.
            const float z = getDepthZ();
            m_transformToBatch = parentSprite == nullptr
                ? getLocalTransform()
                : affineConcat(getLocalTransform(), parentSprite->m_transformToBatch);
            const GxAffineTransform& t = m_transformToBatch;
            const float x1 = m_offsetPosition.x;
            const float y1 = m_offsetPosition.y;
            const float x2 = x1 + m_rect.size.width;
            const float y2 = y1 + m_rect.size.height;
            m_quad.bl.position = {t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, z};
            m_quad.br.position = {t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, z};
            m_quad.tl.position = {t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, z};
            m_quad.tr.position = {t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, z};
        }
        if (m_textureAtlas != nullptr) {
            m_textureAtlas->updateQuad(m_quad, m_atlasIndex);
        }
        m_recursiveDirty = false;
        setQuadDirty(false);
    }
    // Most sprites have no children to pass the call on to.
    if (m_hasChildren) {
        GxNodeRGBA::syncTransform();
    }
}

}  // namespace gx
