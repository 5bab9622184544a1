// GxScale9Sprite draws one image (a file, a texture rectangle or a sprite frame) at any size
// without stretching its borders. Cap insets cut the image into a 3 x 3 grid: the corners keep
// their size, the top and bottom edges stretch across, the left and right edges stretch up and
// down, and the centre stretches both ways. The nine parts are sprites of one sprite batch node,
// the nine-slice sprite's only child, so the image draws in one batch. Scene files create
// nine-slice sprites, and the control button uses them as its per-state backgrounds.
//
// Every image or cap-inset change rebuilds the nine parts; a size change only marks the layout,
// which runs at the next visit.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/math/gxColor.h"

namespace gx {
class GxSprite;
class GxSpriteBatchNode;
class GxSpriteFrame;
}  // namespace gx

namespace gx::extension {

class GxScale9Sprite : public GxNodeRGBA {
public:
    // Creation. Each initialiser returns true on success.
    GxScale9Sprite() = default;
    ~GxScale9Sprite() override;
    // An empty nine-slice sprite that draws nothing until it is given an image.
    static GxScale9Sprite* create();
    static GxScale9Sprite* createWithFrame(GxSpriteFrame* frame);
    bool init() override;
    // With a batch node, the parts are cut from the rectangle of its texture (the whole texture
    // for a zero rectangle) and the anchor becomes the centre; without one nothing is built.
    virtual bool initWithBatchRotated(GxSpriteBatchNode* batch, const GxRect& rect, bool rotated,
                                      const GxRect& capInsets);
    virtual bool initWithBatch(GxSpriteBatchNode* batch, const GxRect& rect, const GxRect& capInsets);
    // False when the image cannot be loaded.
    virtual bool initWithFileRectInsets(const char* file, const GxRect& rect, const GxRect& capInsets);
    virtual bool initWithFileRect(const char* file, const GxRect& rect);
    // Note the argument order: insets first.
    virtual bool initWithFileInsets(const GxRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    // False for no frame.
    virtual bool initWithFrameInsets(GxSpriteFrame* frame, const GxRect& capInsets);
    virtual bool initWithFrame(GxSpriteFrame* frame);
    // The frame cache's frame of the name; false when the cache has none.
    virtual bool initWithFrameNameInsets(const char* name, const GxRect& capInsets);
    virtual bool initWithFrameName(const char* name);

    // The image and the grid
    // Cuts the nine parts anew from the batch's texture. A zero rectangle means the whole
    // texture, zero cap insets equal thirds. False, with a log line, for no batch node.
    virtual bool rebuildFromBatch(GxSpriteBatchNode* batch, const GxRect& rect, bool rotated,
                                  const GxRect& capInsets);
    // Shows the frame in thirds: the four inset values become 0 and the content size the
    // frame's. Nothing for null.
    virtual void replaceSpriteFrame(GxSpriteFrame* frame);
    // Cuts the image anew with these cap insets (relative to its top-left corner, y downward),
    // keeping the content size. Nothing without an image.
    virtual void setInsetRect(const GxRect& capInsets);
    // The cap insets as last given.
    virtual GxRect insetRect() const { return m_capInsets; }
    // Border widths in points; the grid follows them (all four 0 means thirds). Without an image
    // they are only stored.
    virtual float insetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float inset);
    virtual float insetTop() const { return m_insetTop; }
    virtual void setInsetTop(float inset);
    virtual float insetRight() const { return m_insetRight; }
    virtual void setInsetRight(float inset);
    virtual float insetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float inset);

    // Size
    // The image rectangle's size at the last rebuild.
    virtual GxSize sourceSize() const { return m_sourceSize; }
    virtual GxSize preferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(const GxSize& size);
    // Marks the parts for layout at the next visit.
    void setContentSize(const GxSize& size) override;
    void visit() override;

    // Colour, kept here and set on the nine parts (not on the node's own colour); only stored
    // while there is no image.
    uint8_t getOpacity() const override { return m_partsOpacity; }
    void setOpacity(uint8_t opacity) override;
    const gxColor3B& getColor() const override { return m_partsColor; }
    void setColor(const gxColor3B& color) override;
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override { return m_partsOpacityModifiesColor; }

    // Inspection
    GxSpriteBatchNode* batchNode() const { return m_batch; }
    // The cap insets the parts were cut with.
    const GxRect& capInsetsUsed() const { return m_capInsetsUsed; }

private:
    enum Part { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight, kPartCount };

    void releaseParts();
    // Cuts the part's rectangle (relative to the image's top-left corner) out of the texture.
    GxSprite* makePart(const GxRect& partRect, const GxRect& imageRect, bool rotated) const;
    void applyInsetValues();
    void layoutParts();
    // Calls step on every part that has the colour interface.
    template <class Step>
    void forEachPart(Step step) const;

    GxSize m_sourceSize;
    GxSize m_preferredSize;
    GxRect m_capInsets;
    float m_insetLeft = 0.0f;
    float m_insetTop = 0.0f;
    float m_insetRight = 0.0f;
    float m_insetBottom = 0.0f;
    bool m_spritesGenerated = false;
    GxRect m_spriteRect;
    bool m_spriteFrameRotated = false;
    GxRect m_capInsetsUsed;
    bool m_positionsDirty = false;
    GxSpriteBatchNode* m_batch = nullptr;
    // One reference each; the batch node holds another as its children.
    GxSprite* m_parts[kPartCount] = {};
    bool m_partsOpacityModifiesColor = false;
    uint8_t m_partsOpacity = 255;
    gxColor3B m_partsColor = kColorWhite;
};

}  // namespace gx::extension
