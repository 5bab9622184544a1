// Creation, texture, rectangle, colour and the standalone draw of GxSprite. What the sprite does
// inside a batch (dirty marking, children, the refresh of its atlas quad) is in GxSpriteBatched.cpp.
#include "engine/render/sprites/GxSprite.h"

#include <GLES2/gl2.h>

#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/sprites/GxAnimation.h"
#include "engine/render/sprites/GxAnimationCache.h"
#include "engine/render/sprites/GxAnimationFrame.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxQuadBatcher.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

namespace {

constexpr gxColor4B kOpaqueWhite = {255, 255, 255, 255};
constexpr GLsizei kVertexStride = sizeof(gxTexturedVertex);
// Four opaque white RGBA8888 pixels.
constexpr int kWhiteTextureSide = 2;
// 2 x 2 pixels of 4 bytes make the 16 bytes; a change of kWhiteTextureSide needs a table of
// matching length.
constexpr uint8_t kWhitePixels[16] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

// The white texture, made on first need and then found in the texture cache.
GxTexture2D* whiteTexture()
{
    GxTextureCache* cache = GxTextureCache::getInstance();
    if (GxTexture2D* texture = cache->findTextureByKey(kWhiteTextureKey)) {
        return texture;
    }
    // The image only carries the pixels to the texture cache, so it is released on both paths.
    // When it cannot be initialised the result is null, and callers have to cope with having no
    // texture.
    auto* image = new GxImage();
    GxTexture2D* texture = nullptr;
    if (image->initWithMemory(kWhitePixels, sizeof(kWhitePixels), kGxImageFormatRawData, kWhiteTextureSide,
            kWhiteTextureSide, 8)) {
        texture = cache->addImageForKey(image, kWhiteTextureKey);
    }
    image->release();
    return texture;
}

float contentScaleFactor()
{
    return GxDirector::getInstance()->getContentScaleFactor();
}

// Converts points to texture pixels: at a content scale of 2, origin (10, 5) and size 32 x 16
// become (20, 10) and 64 x 32.
GxRect rectInPixels(const GxRect& rect)
{
    const float scale = contentScaleFactor();
    return GxRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
}

}  // namespace

// ---- creation ----

GxSprite::~GxSprite()
{
    setGLProgram(nullptr);
    gxSafeRelease(m_texture);
}

GxSprite* GxSprite::create()
{
    auto* sprite = new GxSprite();
    return gxFinishCreate(sprite, sprite->init());
}

GxSprite* GxSprite::createWithTexture(GxTexture2D* texture)
{
    auto* sprite = new GxSprite();
    return gxFinishCreate(sprite, sprite->initWithTexture(texture));
}

GxSprite* GxSprite::createWithFile(const char* path)
{
    auto* sprite = new GxSprite();
    return gxFinishCreate(sprite, sprite->initWithFile(path));
}

GxSprite* GxSprite::createWithFrame(GxSpriteFrame* frame)
{
    // Refused before anything is allocated, and so without the log line that initWithFrame would
    // write.
    if (frame == nullptr) {
        return nullptr;
    }
    auto* sprite = new GxSprite();
    return gxFinishCreate(sprite, sprite->initWithFrame(frame));
}

bool GxSprite::init()
{
    return initWithTextureRect(nullptr, kRectZero);
}

bool GxSprite::initWithTexture(GxTexture2D* texture)
{
    if (texture == nullptr) {
        engineLog("sprite: no texture to show");
        return false;
    }
    const GxSize size = texture->getContentSize();
    return initWithTextureRect(texture, GxRect(0, 0, size.width, size.height));
}

bool GxSprite::initWithTextureRect(GxTexture2D* texture, const GxRect& rect)
{
    return initWithTextureRectRotated(texture, rect, false);
}

bool GxSprite::initWithTextureRectRotated(GxTexture2D* texture, const GxRect& rect, bool rotated)
{
    if (!GxNodeRGBA::init()) {
        return false;
    }
    // Cleared before setTexture runs, which ignores its argument as long as a batch node is set.
    m_batchNode = nullptr;
    m_recursiveDirty = false;
    setQuadDirty(false);
    m_opacityModifiesColor = true;
    m_blendFunc = kBlendFuncPremultiplied;
    m_flipX = false;
    m_flipY = false;
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    m_offsetPosition = kPointZero;
    m_hasChildren = false;
    m_quad = gxSpriteQuad();
    // The corners need a colour here: for a premultiplied texture the opacity flag stays true,
    // setOpacityModifiesColor returns early and updateColor does not run.
    for (gxTexturedVertex* vertex : {&m_quad.tl, &m_quad.bl, &m_quad.tr, &m_quad.br}) {
        vertex->color = kOpaqueWhite;
    }
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    // The texture has to come before the rectangle, because the texture coordinates are fractions
    // of its pixel size.
    setTexture(texture);
    setTextureRectRotated(rect, rotated, rect.size);
    // Comes last, since putting the quad back in the sprite's own space needs the rectangle and
    // offset set just above.
    setBatchNode(nullptr);
    return true;
}

bool GxSprite::initWithFrame(GxSpriteFrame* frame)
{
    if (frame == nullptr) {
        engineLog("sprite: no frame to show");
        return false;
    }
    // This pass sets the defaults with an unturned, untrimmed rectangle; showFrame then applies
    // the frame's offset, rotation and original size. It must not run after showFrame, or it would
    // undo them.
    const bool initialised = initWithTextureRect(frame->getTexture(), frame->getRect());
    showFrame(frame);
    return initialised;
}

bool GxSprite::initWithFrameName(const char* name)
{
    GxSpriteFrame* frame = GxSpriteFrameCache::getInstance()->findFrame(name);
    if (frame == nullptr) {
        engineLog("sprite: no sprite frame \"%s\"", name != nullptr ? name : "");
        return false;
    }
    return initWithFrame(frame);
}

bool GxSprite::initWithFile(const char* path)
{
    GxTexture2D* texture = GxTextureCache::getInstance()->loadTexture(path);
    return texture != nullptr && initWithTexture(texture);
}

bool GxSprite::initWithFileRect(const char* path, const GxRect& rect)
{
    GxTexture2D* texture = GxTextureCache::getInstance()->loadTexture(path);
    return texture != nullptr && initWithTextureRect(texture, rect);
}

// ---- texture and rectangle ----

void GxSprite::setTexture(GxTexture2D* texture)
{
    // Replaced before the comparison below, so passing null to a sprite that already shows the
    // white texture changes nothing.
    if (texture == nullptr) {
        texture = whiteTexture();
    }
    if (m_batchNode != nullptr || texture == m_texture) {
        return;
    }
    gxReplaceRetained(&m_texture, texture);
    // The blend function follows the texture: one chosen with setBlendFunc is overwritten when the
    // texture changes, and has to be set again afterwards.
    updateBlendFunc();
}

void GxSprite::updateBlendFunc()
{
    const bool premultiplied = m_texture != nullptr && m_texture->hasPremultipliedAlpha();
    m_blendFunc = premultiplied ? kBlendFuncPremultiplied : kBlendFuncStraight;
    setOpacityModifiesColor(premultiplied);
}

void GxSprite::setTextureRect(const GxRect& rect)
{
    setTextureRectRotated(rect, false, rect.size);
}

void GxSprite::setTextureRectRotated(const GxRect& rect, bool rotated, const GxSize& untrimmedSize)
{
    // Compared before setContentSize overwrites the old size; the batched branch below depends on
    // the answer.
    const bool resized = !untrimmedSize.equals(getContentSize());
    // Stored before updateTextureCoords, which reads the member to choose between the turned and
    // the upright layout.
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    updateTextureCoords(rect);

    GxPoint relative = m_frameOffset;
    if (m_flipX) {
        relative.x = -relative.x;
    }
    if (m_flipY) {
        relative.y = -relative.y;
    }
    const GxSize& content = getContentSize();
    // Centres the trimmed rectangle in the untrimmed box, then shifts it by the offset. A 60 x 40
    // rectangle in a 100 x 80 box with offset (5, -10) starts at x = 5 + 20 = 25 and y = -10 + 20
    // = 10; flipped in x, it starts at -5 + 20 = 15. The size is read from m_rect because
    // setVertexRect is virtual and an override may store another rectangle.
    m_offsetPosition.x = relative.x + (content.width - m_rect.size.width) * 0.5f;
    m_offsetPosition.y = relative.y + (content.height - m_rect.size.height) * 0.5f;

    if (m_batchNode == nullptr) {
        placeQuadInOwnSpace();
    } else if (resized) {
        // The anchor moved with the size, and with it every sprite child's place in the batch.
        markTransformChanged();
    } else {
        // With the size unchanged the sprite children stay where they are, so only this sprite's
        // own quad has to be recomputed.
        setQuadDirty(true);
    }
}

void GxSprite::setVertexRect(const GxRect& rect)
{
    m_rect = rect;
}

// Width and height are those of the upright picture even for a turned rectangle, as only the
// texture coordinates turn. An offset position of (25, 10) with a 60 x 40 rectangle gives corners
// from (25, 10) to (85, 50).
void GxSprite::placeQuadInOwnSpace()
{
    const float x1 = m_offsetPosition.x;
    const float y1 = m_offsetPosition.y;
    const float x2 = x1 + m_rect.size.width;
    const float y2 = y1 + m_rect.size.height;
    m_quad.bl.position = {x1, y1, 0};
    m_quad.br.position = {x2, y1, 0};
    m_quad.tl.position = {x1, y2, 0};
    m_quad.tr.position = {x2, y2, 0};
}

void GxSprite::updateTextureCoords(const GxRect& rect)
{
    const GxTexture2D* texture = m_batchNode != nullptr ? m_textureAtlas->getTexture() : m_texture;
    // Without a texture, or with one of no size, the old coordinates stay, which also avoids
    // dividing by zero.
    if (texture == nullptr || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) {
        return;
    }
    const GxRect pixels = rectInPixels(rect);
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    float left = pixels.origin.x / wide;
    float top = pixels.origin.y / high;
    // For a 60 x 20 rectangle at (100, 40), scale 1 and a 256 x 256 texture, the stored area is 20
    // wide and 60 high: right is 120 / 256 and bottom is 100 / 256. The sprite's bottom-left
    // corner then reads texel (100, 40) and its bottom-right corner (100, 100).
    if (m_rectRotated) {
        // The rectangle lies turned clockwise: its height runs along the texture's x axis.
        float right = (pixels.origin.x + pixels.size.height) / wide;
        float bottom = (pixels.origin.y + pixels.size.width) / high;
        // The sprite's horizontal axis runs along the texture's y axis here, so a horizontal flip
        // swaps top and bottom, the reverse of the upright case.
        if (m_flipX) {
            std::swap(top, bottom);
        }
        if (m_flipY) {
            std::swap(left, right);
        }
        m_quad.bl.texCoords = {left, top};
        m_quad.br.texCoords = {left, bottom};
        m_quad.tl.texCoords = {right, top};
        m_quad.tr.texCoords = {right, bottom};
        return;
    }
    float right = (pixels.origin.x + pixels.size.width) / wide;
    float bottom = (pixels.origin.y + pixels.size.height) / high;
    if (m_flipX) {
        std::swap(left, right);
    }
    if (m_flipY) {
        std::swap(top, bottom);
    }
    // Smaller vertical coordinates belong to the top of the picture, so the lower corners take the
    // larger value.
    m_quad.bl.texCoords = {left, bottom};
    m_quad.br.texCoords = {right, bottom};
    m_quad.tl.texCoords = {left, top};
    m_quad.tr.texCoords = {right, top};
}

void GxSprite::setFlipX(bool flip)
{
    setFlip(&m_flipX, flip);
}

void GxSprite::setFlipY(bool flip)
{
    setFlip(&m_flipY, flip);
}

// Serves both flips through the address of the flag. The content size is handed on unchanged, so
// in a batch only this sprite is marked dirty and its children are not.
void GxSprite::setFlip(bool* field, bool flip)
{
    if (flip == *field) {
        return;
    }
    *field = flip;
    // The texture coordinates and the trimmed rectangle's offset both follow the flips.
    setTextureRectRotated(m_rect, m_rectRotated, getContentSize());
}

// ---- sprite frames ----

void GxSprite::showFrame(GxSpriteFrame* frame)
{
    if (frame == nullptr) {
        engineLog("sprite: no frame to show");
        return;
    }
    // Stored before setTextureRectRotated, which works out the offset position from it.
    m_frameOffset = frame->getOffset();
    GxTexture2D* texture = frame->getTexture();
    if (texture != m_texture) {
        setTexture(texture);
    }
    m_rectRotated = frame->isRotated();
    setTextureRectRotated(frame->getRect(), m_rectRotated, frame->getOriginalSize());
}

bool GxSprite::isShowingFrame(GxSpriteFrame* frame)
{
    if (frame == nullptr) {
        return false;
    }
    const GxTexture2D* texture = frame->getTexture();
    // Textures are compared by GL name, with 0 for none, so two texture objects sharing a name
    // count as the same.
    const GLuint frameName = texture != nullptr ? texture->getGLName() : 0;
    const GLuint ownName = m_texture != nullptr ? m_texture->getGLName() : 0;
    // m_frameOffset is the offset before flipping, so a flipped sprite still matches its frame.
    return frame->getRect().equals(m_rect) && frameName == ownName && frame->getOffset().equals(m_frameOffset);
}

GxSpriteFrame* GxSprite::currentFrame()
{
    // The sprite works in points while the new frame is built from pixels, so rectangle, offset
    // and size are all scaled. Flips are not carried over.
    const float scale = contentScaleFactor();
    const GxSize& size = getContentSize();
    return GxSpriteFrame::createWithPixels(m_texture, rectInPixels(m_rect), m_rectRotated, m_frameOffset * scale,
        GxSize(size.width * scale, size.height * scale));
}

void GxSprite::showAnimationFrame(const char* animationName, uint32_t index)
{
    const GxAnimation* animation = GxAnimationCache::getInstance()->findAnimation(animationName);
    const GxArray* steps = animation != nullptr ? animation->getFrames() : nullptr;
    // One test covers an unknown animation, one without a frame array and an index past the end;
    // with 4 steps, index 3 is the last accepted.
    if (steps == nullptr || index >= steps->count()) {
        engineLog("sprite: animation \"%s\" has no step %u", animationName != nullptr ? animationName : "", index);
        return;
    }
    showFrame(static_cast<GxAnimationFrame*>(steps->at(index))->getSpriteFrame());
}

// ---- colour ----

void GxSprite::setOpacity(uint8_t opacity)
{
    // The base class goes first, because updateColor reads the displayed opacity that it
    // maintains. The three setters below keep the same order.
    GxNodeRGBA::setOpacity(opacity);
    updateColor();
}

void GxSprite::propagateOpacity(uint8_t parentOpacity)
{
    GxNodeRGBA::propagateOpacity(parentOpacity);
    updateColor();
}

void GxSprite::setColor(const gxColor3B& color)
{
    GxNodeRGBA::setColor(color);
    updateColor();
}

void GxSprite::propagateColor(const gxColor3B& parentColor)
{
    GxNodeRGBA::propagateColor(parentColor);
    updateColor();
}

void GxSprite::setOpacityModifiesColor(bool modifies)
{
    if (modifies == m_opacityModifiesColor) {
        return;
    }
    m_opacityModifiesColor = modifies;
    updateColor();
}

void GxSprite::updateColor()
{
    const gxColor3B& displayed = getDisplayedColor();
    gxColor4B color = {displayed.r, displayed.g, displayed.b, getDisplayedOpacity()};
    if (m_opacityModifiesColor) {
        // The products are cut down to whole numbers: colour (200, 100, 50) at opacity 128 gives k
        // of about 0.502 and becomes (100, 50, 25), with alpha still 128.
        const float k = static_cast<float>(color.a) / 255.0f;
        color.r = static_cast<uint8_t>(static_cast<float>(color.r) * k);
        color.g = static_cast<uint8_t>(static_cast<float>(color.g) * k);
        color.b = static_cast<uint8_t>(static_cast<float>(color.b) * k);
    }
    m_quad.tl.color = color;
    m_quad.bl.color = color;
    m_quad.tr.color = color;
    m_quad.br.color = color;
    if (m_batchNode == nullptr) {
        return;
    }
    // A sprite without an atlas slot has nowhere to write yet, so the dirty flag leaves it to a
    // later refresh. With a slot, the new colours go to the atlas at once, along with the corners
    // already in m_quad.
    if (m_atlasIndex == kSpriteIndexNotInitialized) {
        setQuadDirty(true);
    } else {
        m_textureAtlas->updateQuad(m_quad, m_atlasIndex);
    }
}

// ---- drawing ----

void GxSprite::draw()
{
    GxGLProgram* program = getGLProgram();
    if (m_batchNode != nullptr || program == nullptr || m_texture == nullptr) {
        return;
    }
    // False means the batcher did not take the quad, so it is drawn right here.
    if (!GxQuadBatcher::getInstance()->add(this, this, program, m_texture, m_blendFunc, &m_quad, 1)) {
        drawQuadsAlone();
    }
}

void GxSprite::drawQuadsAlone()
{
    GxGLProgram* program = getGLProgram();
    // Checked again because this method can also be called through the GxQuadSource interface,
    // without passing through draw.
    if (program == nullptr || m_texture == nullptr) {
        return;
    }
    glCacheEnableServerState(static_cast<uint32_t>(getGLStateFlags()));
    program->use();
    // Has to follow use(), since GL uniform calls act on the program in use.
    program->setBuiltinUniforms();
    glCacheBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    glCacheBindTexture2D(m_texture->getGLName());
    glCacheEnableVertexAttribs(kVertexAttribFlagPosColorTex);
    // The three pointers are addresses in client memory, so no buffer may be bound to
    // GL_ARRAY_BUFFER, or GL would take them as offsets into it. Reading starts at tl and steps by
    // whole vertices, so tl must be the first vertex in gxSpriteQuad and the rest must follow in
    // strip order.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride, &m_quad.tl.position);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride, &m_quad.tl.texCoords);
    // GL_TRUE maps the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, &m_quad.tl.color);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++gxDrawCallCount;
}

}  // namespace gx
