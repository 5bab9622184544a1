/*
 * Draws one image as nine sprites cut from a single batch texture. Each initialiser that takes an
 * image reduces it to a batch, a rectangle, a rotation flag and cap insets, and hands these to
 * rebuildFromBatch, which replaces all the parts; the inset setters and replaceSpriteFrame end
 * there too. A size change only sets m_positionsDirty, and the next visit lets layoutParts move
 * and scale the existing parts before they draw. Opacity and colour are stored here and pushed to
 * the batch's children, so they must be pushed again after a rebuild.
 */
#include "engine/extensions/widgets/GxScale9Sprite.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx::extension {

namespace {

// Nine parts, and nothing else, live in the batch.
constexpr uint32_t kBatchCapacity = 9;

}  // namespace

// ---- creation ----

GxScale9Sprite::~GxScale9Sprite()
{
    gxSafeRelease(m_batch);
    releaseParts();
}

GxScale9Sprite* GxScale9Sprite::create()
{
    auto* sprite = new GxScale9Sprite();
    return gxFinishCreate(sprite, sprite->init());
}

GxScale9Sprite* GxScale9Sprite::createWithFrame(GxSpriteFrame* frame)
{
    auto* sprite = new GxScale9Sprite();
    return gxFinishCreate(sprite, sprite->initWithFrame(frame));
}

bool GxScale9Sprite::init()
{
    // A null batch is a valid start: initialisation succeeds, m_batch stays null, and the inset
    // and colour code checks for that before touching any part.
    return initWithBatch(nullptr, kRectZero, kRectZero);
}

bool GxScale9Sprite::initWithBatchRotated(GxSpriteBatchNode* batch, const GxRect& rect, bool rotated,
                                          const GxRect& capInsets)
{
    if (batch != nullptr) {
        if (!rebuildFromBatch(batch, rect, rotated, capInsets)) {
            return false;
        }
        // Set only once an image was cut, so an empty sprite keeps the anchor it had.
        setAnchorPoint(GxPoint(0.5f, 0.5f));
    }
    m_positionsDirty = true;
    return true;
}

bool GxScale9Sprite::initWithBatch(GxSpriteBatchNode* batch, const GxRect& rect, const GxRect& capInsets)
{
    return initWithBatchRotated(batch, rect, false, capInsets);
}

bool GxScale9Sprite::initWithFileRectInsets(const char* file, const GxRect& rect, const GxRect& capInsets)
{
    if (file == nullptr) {
        engineLog("nine-slice sprite: refused a null file name");
        return false;
    }
    // A batch that cannot be made has logged why.
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithFile(file, kBatchCapacity);
    if (batch == nullptr) {
        return false;
    }
    return initWithBatch(batch, rect, capInsets);
}

bool GxScale9Sprite::initWithFileRect(const char* file, const GxRect& rect)
{
    return initWithFileRectInsets(file, rect, kRectZero);
}

bool GxScale9Sprite::initWithFileInsets(const GxRect& capInsets, const char* file)
{
    return initWithFileRectInsets(file, kRectZero, capInsets);
}

bool GxScale9Sprite::initWithFile(const char* file)
{
    return initWithFileRectInsets(file, kRectZero, kRectZero);
}

bool GxScale9Sprite::initWithFrameInsets(GxSpriteFrame* frame, const GxRect& capInsets)
{
    if (frame == nullptr) {
        engineLog("nine-slice sprite: refused a null sprite frame");
        return false;
    }
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(frame->getTexture(), kBatchCapacity);
    if (batch == nullptr) {
        return false;
    }
    return initWithBatchRotated(batch, frame->getRect(), frame->isRotated(), capInsets);
}

bool GxScale9Sprite::initWithFrame(GxSpriteFrame* frame)
{
    return initWithFrameInsets(frame, kRectZero);
}

bool GxScale9Sprite::initWithFrameNameInsets(const char* name, const GxRect& capInsets)
{
    GxSpriteFrame* frame = name != nullptr ? GxSpriteFrameCache::getInstance()->findFrame(name) : nullptr;
    if (frame == nullptr) {
        // The name is replaced by empty text here because printing a null pointer with %s is
        // undefined.
        engineLog("nine-slice sprite: no sprite frame named \"%s\"", name != nullptr ? name : "");
        return false;
    }
    return initWithFrameInsets(frame, capInsets);
}

bool GxScale9Sprite::initWithFrameName(const char* name)
{
    return initWithFrameNameInsets(name, kRectZero);
}

// ---- the image and the grid ----

void GxScale9Sprite::releaseParts()
{
    // Iterates by reference so that the array slots themselves become null; a copy of each pointer
    // would leave them dangling.
    for (GxSprite*& part : m_parts) {
        gxSafeRelease(part);
        part = nullptr;
    }
}

// The sprite comes back with the reference from new, which the m_parts slot takes over and
// releaseParts gives up. A sprite that fails to initialise is released here and reported as null.
GxSprite* GxScale9Sprite::makePart(const GxRect& partRect, const GxRect& imageRect, bool rotated) const
{
    auto* part = new GxSprite();
    bool made = false;
    if (!rotated) {
        const GxRect inTexture(imageRect.origin.x + partRect.origin.x, imageRect.origin.y + partRect.origin.y,
                               partRect.size.width, partRect.size.height);
        made = part->initWithTextureRect(m_batch->getTexture(), inTexture);
    } else {
        // The image is stored turned a quarter clockwise: its top edge runs down the right edge
        // of the stored rectangle.
        const GxRect inTexture(imageRect.origin.x + imageRect.size.height - partRect.origin.y - partRect.size.height,
                               imageRect.origin.y + partRect.origin.x, partRect.size.width, partRect.size.height);
        // Worked example: an upright 90 x 30 image stored at (100, 200) fills 30 across and 90
        // down. Its 30 x 10 top-left part gets x = 100 + 30 - 0 - 10 = 120 and y = 200 + 0 = 200,
        // the top of the stored right edge. Width and height stay upright, and the true flag tells
        // the sprite that they are swapped in the texture.
        made = part->initWithTextureRectRotated(m_batch->getTexture(), inTexture, true);
    }
    if (!made) {
        part->release();
        return nullptr;
    }
    return part;
}

bool GxScale9Sprite::rebuildFromBatch(GxSpriteBatchNode* batch, const GxRect& rect, bool rotated,
                                      const GxRect& capInsets)
{
    // Checked before anything is changed, so a refused call leaves the present image, parts and
    // insets as they were.
    if (batch == nullptr || batch->getTexture() == nullptr) {
        engineLog("nine-slice sprite: refused to cut its parts without a batch node and texture");
        return false;
    }
    const uint8_t opacity = getOpacity();
    const gxColor3B color = getColor();
    // Held: the batch may be the current one, which leaves the children here.
    batch->retain();
    // This removes every child of the node, so a child that a caller added besides the batch is
    // lost at each rebuild.
    removeAllChildrenWithCleanup(true);
    releaseParts();
    gxReplaceRetained(&m_batch, batch);
    batch->release();
    // When setInsetRect passes the current batch again, the old parts are still its children:
    // releaseParts dropped only this object's references. Without this call the old grid would
    // keep drawing among the new parts.
    m_batch->removeAllChildrenWithCleanup(true);
    m_capInsets = capInsets;

    GxRect imageRect = rect;
    if (imageRect.equals(kRectZero)) {
        const GxSize textureSize = m_batch->getTexture()->getContentSize();
        imageRect = GxRect(0.0f, 0.0f, textureSize.width, textureSize.height);
    }
    const float width = imageRect.size.width;
    const float height = imageRect.size.height;
    // The resolved rectangle is kept, never the zero one, so that later inset changes can measure
    // the image and cut it again.
    m_spriteRect = imageRect;
    m_sourceSize = imageRect.size;
    m_preferredSize = m_sourceSize;
    // For a 90 x 60 image, zero insets give the centre cell (30, 20, 30, 20). m_capInsets still
    // holds the zero rectangle that the caller gave.
    m_capInsetsUsed = capInsets.equals(kRectZero) ? GxRect(width / 3, height / 3, width / 3, height / 3) : capInsets;

    // Columns and rows of the grid, relative to the image's top-left corner, y downward.
    const float x = m_capInsetsUsed.origin.x;
    const float y = m_capInsetsUsed.origin.y;
    const float centreWidth = m_capInsetsUsed.size.width;
    const float centreHeight = m_capInsetsUsed.size.height;
    // With width 100, x 20 and centreWidth 50, the columns start at 0, 20 and 70 and are 20, 50
    // and 30 wide. The last one takes the remainder, so x + centreWidth must not exceed the width.
    const float columnX[3] = {0.0f, x, x + centreWidth};
    const float columnWidth[3] = {x, centreWidth, width - (x + centreWidth)};
    const float rowY[3] = {0.0f, y, y + centreHeight};
    const float rowHeight[3] = {y, centreHeight, height - (y + centreHeight)};

    // The batch's order: centre, edges, corners; corners draw over edges, edges over the centre.
    struct PartPlacement {
        Part part;
        int32_t z;
        int32_t tag;
    };
    constexpr PartPlacement kPlacements[] = {
        {kCentre, 0, 0}, {kTop, 1, 1}, {kBottom, 1, 4}, {kLeft, 1, 2}, {kRight, 1, 3},
        {kTopLeft, 2, 6}, {kTopRight, 2, 5}, {kBottomLeft, 2, 8}, {kBottomRight, 2, 7},
    };
    for (const PartPlacement& placement : kPlacements) {
        // Relies on Part listing the grid row by row: kRight is 5, which gives column 2 and row 1.
        // Reordering the enum would cut the wrong cells.
        const int column = placement.part % 3;
        const int row = placement.part / 3;
        const GxRect partRect(columnX[column], rowY[row], columnWidth[column], rowHeight[row]);
        GxSprite* part = makePart(partRect, imageRect, rotated);
        m_parts[placement.part] = part;
        // A part that could not be made leaves a null slot, which layoutParts has to allow for.
        if (part != nullptr) {
            m_batch->addChildAtZWithTag(part, placement.z, placement.tag);
        }
    }

    // Returns the node to the image's own size and marks the layout as due, so the new parts are
    // placed at the next visit.
    setContentSize(imageRect.size);
    addChild(m_batch);
    // Colours given before the first image stay unapplied: the parts keep their own defaults.
    if (m_spritesGenerated) {
        // The new sprites start with their own defaults, so the values in force before the rebuild
        // are set on them again.
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    m_spriteFrameRotated = rotated;
    return true;
}

void GxScale9Sprite::replaceSpriteFrame(GxSpriteFrame* frame)
{
    if (frame == nullptr) {
        return;
    }
    GxSpriteBatchNode* batch = GxSpriteBatchNode::createWithTexture(frame->getTexture(), kBatchCapacity);
    if (batch == nullptr) {
        return;
    }
    if (!rebuildFromBatch(batch, frame->getRect(), frame->isRotated(), kRectZero)) {
        return;
    }
    // Cleared directly, because each setter would cut the grid again, and only after success, so a
    // failed replacement keeps the old insets with the old image.
    m_insetLeft = 0.0f;
    m_insetTop = 0.0f;
    m_insetRight = 0.0f;
    m_insetBottom = 0.0f;
}

void GxScale9Sprite::setInsetRect(const GxRect& capInsets)
{
    if (m_batch == nullptr) {
        return;
    }
    // Saved because the rebuild sets the content size to the image's; a stretched sprite would
    // otherwise shrink back whenever an inset changed.
    const GxSize size = getContentSize();
    rebuildFromBatch(m_batch, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(size);
}

void GxScale9Sprite::applyInsetValues()
{
    // All zero has to be caught here: the formula below would make the centre cover the whole
    // image and leave no borders.
    if (m_insetLeft == 0.0f && m_insetTop == 0.0f && m_insetRight == 0.0f && m_insetBottom == 0.0f) {
        setInsetRect(kRectZero);
        return;
    }
    // The insets are measured on the upright image for rotated frames too: the parts are cut in
    // upright coordinates and only then turned into the texture.
    const float width = m_spriteRect.size.width;
    const float height = m_spriteRect.size.height;
    // For a 100 x 60 image with left 10, top 5, right 20 and bottom 15, the centre cell is (10, 5,
    // 70, 40).
    setInsetRect(GxRect(m_insetLeft, m_insetTop, width - m_insetLeft - m_insetRight,
                        height - m_insetTop - m_insetBottom));
}

// Like the other three inset setters, this cuts the grid again at once, using the current values
// of the other sides. Values stored before there is an image are not read when one is loaded; they
// count from the next setter call after that.
void GxScale9Sprite::setInsetLeft(float inset)
{
    m_insetLeft = inset;
    applyInsetValues();
}

void GxScale9Sprite::setInsetTop(float inset)
{
    m_insetTop = inset;
    applyInsetValues();
}

void GxScale9Sprite::setInsetRight(float inset)
{
    m_insetRight = inset;
    applyInsetValues();
}

void GxScale9Sprite::setInsetBottom(float inset)
{
    m_insetBottom = inset;
    applyInsetValues();
}

// ---- size and layout ----

void GxScale9Sprite::setPreferredSize(const GxSize& size)
{
    // A later plain setContentSize leaves the preferred size alone, while a rebuild resets it to
    // the image's size.
    setContentSize(size);
    m_preferredSize = size;
}

void GxScale9Sprite::setContentSize(const GxSize& size)
{
    GxNodeRGBA::setContentSize(size);
    m_positionsDirty = true;
}

void GxScale9Sprite::visit()
{
    // Must come before the base visit, which draws the children. Several size changes between two
    // visits cost a single layout.
    if (m_positionsDirty) {
        layoutParts();
        m_positionsDirty = false;
    }
    GxNodeRGBA::visit();
}

void GxScale9Sprite::layoutParts()
{
    GxSprite* topLeft = m_parts[kTopLeft];
    GxSprite* topRight = m_parts[kTopRight];
    GxSprite* bottomLeft = m_parts[kBottomLeft];
    GxSprite* bottomRight = m_parts[kBottomRight];
    GxSprite* centre = m_parts[kCentre];
    // The corners and the centre supply all the measurements, so without one of them nothing is
    // moved. A missing edge is merely skipped further down.
    if (topLeft == nullptr || topRight == nullptr || bottomLeft == nullptr || bottomRight == nullptr ||
        centre == nullptr) {
        return;
    }
    const GxSize size = getContentSize();
    // The part's unscaled size, so repeated layouts do not build on the previous scale.
    const GxSize centreSize = centre->getContentSize();
    // Negative when the node is smaller than its corners: the middle row and column then flip.
    const float scaleX =
        (size.width - topLeft->getContentSize().width - topRight->getContentSize().width) / centreSize.width;
    const float scaleY =
        (size.height - topLeft->getContentSize().height - bottomRight->getContentSize().height) / centreSize.height;
    centre->setScaleX(scaleX);
    centre->setScaleY(scaleY);
    // With a bottom-left anchor, each position below is the part's lower left corner. Here y runs
    // upward, while the grid was cut with y downward.
    for (GxSprite* part : m_parts) {
        if (part != nullptr) {
            part->setAnchorPoint(kPointZero);
        }
    }
    const float left = bottomLeft->getContentSize().width;
    const float bottom = bottomLeft->getContentSize().height;
    // With 30 x 20 cells and a 180 x 100 node, the scales are (180 - 60) / 30 = 4 and (100 - 40) /
    // 20 = 3, so the middle is 120 x 60 and the top right corner goes to (150, 80). With a width
    // of 40 the middle is -20 wide and the right column starts at 10, still ending at the node's
    // edge.
    const float middleWidth = centreSize.width * scaleX;
    const float middleHeight = centreSize.height * scaleY;
    bottomLeft->setPosition(GxPoint(0.0f, 0.0f));
    bottomRight->setPosition(GxPoint(left + middleWidth, 0.0f));
    topLeft->setPosition(GxPoint(0.0f, bottom + middleHeight));
    topRight->setPosition(GxPoint(left + middleWidth, bottom + middleHeight));
    // Edges scale along one axis only, which keeps the border's thickness.
    if (GxSprite* leftEdge = m_parts[kLeft]) {
        leftEdge->setPosition(GxPoint(0.0f, bottom));
        leftEdge->setScaleY(scaleY);
    }
    if (GxSprite* rightEdge = m_parts[kRight]) {
        rightEdge->setPosition(GxPoint(left + middleWidth, bottom));
        rightEdge->setScaleY(scaleY);
    }
    if (GxSprite* bottomEdge = m_parts[kBottom]) {
        bottomEdge->setPosition(GxPoint(left, 0.0f));
        bottomEdge->setScaleX(scaleX);
    }
    if (GxSprite* topEdge = m_parts[kTop]) {
        topEdge->setPosition(GxPoint(left, bottom + middleHeight));
        topEdge->setScaleX(scaleX);
    }
    centre->setPosition(GxPoint(left, bottom));
}

// ---- colour ----

template <class Step>
void GxScale9Sprite::forEachPart(Step step) const
{
    // Walks the batch's children instead of m_parts, so slots that stayed null need no check.
    // Without a batch or a child list no step runs.
    GxArray* parts = m_batch != nullptr ? m_batch->getChildren() : nullptr;
    if (parts == nullptr) {
        return;
    }
    for (GxObject* part : *parts) {
        if (auto* rgba = dynamic_cast<GxRGBAProtocol*>(part)) {
            step(rgba);
        }
    }
}

void GxScale9Sprite::setOpacity(uint8_t opacity)
{
    // Stored before the parts are touched, so the getter answers without an image and a rebuild
    // can read the value back.
    m_partsOpacity = opacity;
    forEachPart([opacity](GxRGBAProtocol* part) { part->setOpacity(opacity); });
}

void GxScale9Sprite::setColor(const gxColor3B& color)
{
    m_partsColor = color;
    // Capturing by reference is enough because each step has run by the time forEachPart returns.
    forEachPart([&color](GxRGBAProtocol* part) { part->setColor(color); });
}

void GxScale9Sprite::setOpacityModifiesColor(bool modifies)
{
    m_partsOpacityModifiesColor = modifies;
    forEachPart([modifies](GxRGBAProtocol* part) { part->setOpacityModifiesColor(modifies); });
}

}  // namespace gx::extension
