/*
 * Describes a rectangle of a texture, keeping its geometry both in pixels and divided by the
 * director's content scale factor. The initialisers all end in initWithPixels, which derives the
 * scaled values once, so a later change of the factor does not alter an existing frame. The
 * texture is either held directly or looked up by file name when getTexture is called.
 */
#include "engine/render/sprites/GxSpriteFrame.h"

#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx {

GxSpriteFrame::~GxSpriteFrame()
{
    gxSafeRelease(m_texture);
}

GxSpriteFrame* GxSpriteFrame::create(GxTexture2D* texture, const GxRect& rect)
{
    auto* frame = new GxSpriteFrame();
    return gxFinishCreate(frame, frame->initWithTexture(texture, rect));
}

GxSpriteFrame* GxSpriteFrame::createWithPixels(GxTexture2D* texture, const GxRect& rectInPixels, bool rotated,
    const GxPoint& offsetInPixels, const GxSize& originalSizeInPixels)
{
    auto* frame = new GxSpriteFrame();
    return gxFinishCreate(
        frame, frame->initWithPixels(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels));
}

bool GxSpriteFrame::initWithTexture(GxTexture2D* texture, const GxRect& rect)
{
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    // Scaled up here and divided again in initWithPixels: at a factor of 2, a width of 30 becomes
    // 60 pixels and is stored as 30. The frame is untrimmed, so its original size is the
    // rectangle's own.
    const GxRect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
        rect.size.height * scale);
    return initWithPixels(texture, pixels, false, kPointZero, pixels.size);
}

bool GxSpriteFrame::initWithPixels(GxTexture2D* texture, const GxRect& rectInPixels, bool rotated,
    const GxPoint& offsetInPixels, const GxSize& originalSizeInPixels)
{
    setTexture(texture);
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    m_rectInPixels = rectInPixels;
    m_offsetInPixels = offsetInPixels;
    m_originalSizeInPixels = originalSizeInPixels;
    // The factor must not be zero, as it divides every value here.
    m_rect = GxRect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
        rectInPixels.size.height / scale);
    m_offset = offsetInPixels / scale;
    m_originalSize = GxSize(originalSizeInPixels.width / scale, originalSizeInPixels.height / scale);
    m_rotated = rotated;
    return true;
}

bool GxSpriteFrame::initWithTextureFile(const char* textureFileName, const GxRect& rectInPixels, bool rotated,
    const GxPoint& offsetInPixels, const GxSize& originalSizeInPixels)
{
    // A null name becomes an empty string, since a string cannot be assigned from a null pointer;
    // getTexture treats empty as having no file. The null texture passed below postpones loading
    // until then.
    m_textureFileName = textureFileName != nullptr ? textureFileName : "";
    return initWithPixels(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

GxObject* GxSpriteFrame::makeCopy(GxCopyZone* /*zone*/)
{
    auto* copy = new GxSpriteFrame();
    // Carries the file name over but sets a null texture, so the shared texture has to be assigned
    // afterwards. The scaled values are derived anew from the pixels with the current factor.
    copy->initWithTextureFile(m_textureFileName.c_str(), m_rectInPixels, m_rotated, m_offsetInPixels,
        m_originalSizeInPixels);
    copy->setTexture(m_texture);
    // Not autoreleased, so the caller receives the reference made by new and must release it.
    return copy;
}

void GxSpriteFrame::setTexture(GxTexture2D* texture)
{
    gxReplaceRetained(&m_texture, texture);
}

GxTexture2D* GxSpriteFrame::getTexture()
{
    // A held texture takes precedence over the name. One loaded by name is not stored in the
    // frame, so the next call asks the cache again, and the result can be null when loading fails.
    if (m_texture != nullptr) {
        return m_texture;
    }
    if (!m_textureFileName.empty()) {
        return GxTextureCache::getInstance()->loadTexture(m_textureFileName.c_str());
    }
    return nullptr;
}

}  // namespace gx
