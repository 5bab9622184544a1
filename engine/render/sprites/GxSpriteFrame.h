// GxSpriteFrame names one picture inside a texture: a rectangle of it, possibly stored turned by 90
// degrees clockwise, possibly trimmed of its transparent border (it then carries the offset of the
// trimmed rectangle's centre from the untrimmed centre, and the untrimmed, original size). Sprites
// show frames, animations list them, and the frame cache reads them from sprite sheets.
//
// All geometry is kept twice: in pixels of the texture, as sheets give it, and in points, the
// pixels divided by the content scale factor when the frame is made, so sprites never divide.
#pragma once

#include <string>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"

namespace gx {

class GxTexture2D;

class GxSpriteFrame : public GxObject {
public:
    // Creation. Factories return an autoreleased frame.
    GxSpriteFrame() = default;
    // Releases the texture.
    ~GxSpriteFrame() override;
    // The rectangle in points, untrimmed and upright.
    static GxSpriteFrame* create(GxTexture2D* texture, const GxRect& rect);
    static GxSpriteFrame* createWithPixels(GxTexture2D* texture, const GxRect& rectInPixels, bool rotated,
        const GxPoint& offsetInPixels, const GxSize& originalSizeInPixels);
    bool initWithTexture(GxTexture2D* texture, const GxRect& rect);
    // The texture is retained (null is allowed). For a rotated frame the rectangle's size is the
    // upright, displayed size.
    bool initWithPixels(GxTexture2D* texture, const GxRect& rectInPixels, bool rotated, const GxPoint& offsetInPixels,
        const GxSize& originalSizeInPixels);
    // No texture; it is loaded from the file name when asked for.
    bool initWithTextureFile(const char* textureFileName, const GxRect& rectInPixels, bool rotated,
        const GxPoint& offsetInPixels, const GxSize& originalSizeInPixels);
    // A new frame, owned by the caller, with the same values, file name and texture.
    GxObject* makeCopy(GxCopyZone* zone) override;

    // Properties
    // Retains the new texture and releases the old one.
    void setTexture(GxTexture2D* texture);
    // The texture; without one, the texture cache's texture of the file name (not kept), or null.
    GxTexture2D* getTexture();
    const GxPoint& getOffset() const { return m_offset; }
    const GxPoint& getOffsetInPixels() const { return m_offsetInPixels; }
    const GxSize& getOriginalSize() const { return m_originalSize; }
    const GxSize& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    const GxRect& getRect() const { return m_rect; }
    const GxRect& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const std::string& getTextureFileName() const { return m_textureFileName; }

private:
    GxPoint m_offset;
    GxSize m_originalSize;
    GxRect m_rectInPixels;
    bool m_rotated = false;
    GxRect m_rect;
    GxPoint m_offsetInPixels;
    GxSize m_originalSizeInPixels;
    GxTexture2D* m_texture = nullptr;
    std::string m_textureFileName;
};

}  // namespace gx
