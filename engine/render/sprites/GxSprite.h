// GxSprite is the node that shows one rectangle of a texture; almost everything on screen is a
// sprite or is built from sprites (labels, menu images, nine-slice sprites, the frame-animation
// player). It keeps its own textured quad and works in one of two modes:
// - standalone: the quad is in the sprite's own space and the sprite draws it with one call under
//   the model-view matrix the node tree set up;
// - batched: the sprite is a descendant of a GxSpriteBatchNode. Its quad then lives, in the batch
//   node's space, in the batch's texture atlas at the sprite's atlas index, and the batch draws
//   all of its sprites in one call. The sprite recomputes its quad only when something marked it
//   dirty, at the batch's next draw.
// The rectangle comes from a whole texture, an explicit rectangle or a sprite frame, which may be
// trimmed (an offset and the untrimmed, original size) and stored turned by 90 degrees clockwise.
// A batched sprite's children must be sprites too: anything else is refused with a log line.
#pragma once

#include <cstdint>

#include "engine/core/math/GxAffineTransform.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/gl/GxQuadSource.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/textures/GxTextureProtocol.h"

namespace gx {

class GxSpriteBatchNode;
class GxSpriteFrame;
class GxTexture2D;

// The atlas index of a sprite that has none.
constexpr uint32_t kSpriteIndexNotInitialized = 0xFFFFFFFF;
// The texture-cache key of the 2 x 2 white texture of sprites made without a texture.
constexpr const char* kWhiteTextureKey = "gx_2x2_white_image";

class GxSprite : public GxNodeRGBA, public GxTextureProtocol, public GxQuadSource {
public:
    // Creation. Factories return an autoreleased sprite, or null when the initialiser fails.
    // The constructor is for subclasses: no texture, zero rectangle and offsets.
    GxSprite() = default;
    ~GxSprite() override;
    static GxSprite* create();
    static GxSprite* createWithTexture(GxTexture2D* texture);
    static GxSprite* createWithFile(const char* path);
    static GxSprite* createWithFrame(GxSpriteFrame* frame);
    // The 2 x 2 white texture with an empty rectangle.
    bool init() override;
    // The whole texture. False, with a log line, for no texture.
    virtual bool initWithTexture(GxTexture2D* texture);
    virtual bool initWithTextureRect(GxTexture2D* texture, const GxRect& rect);
    // Every initialiser ends here: the defaults, the texture (the white one for null) and the
    // rectangle in points, stored turned when `rotated`.
    virtual bool initWithTextureRectRotated(GxTexture2D* texture, const GxRect& rect, bool rotated);
    // Shows the frame. False, with a log line, for no frame.
    virtual bool initWithFrame(GxSpriteFrame* frame);
    // The frame cache's frame of the name; false, with a log line, when it has none.
    virtual bool initWithFrameName(const char* name);
    // The texture cache's texture of the file; false when it cannot be loaded.
    virtual bool initWithFile(const char* path);
    virtual bool initWithFileRect(const char* path, const GxRect& rect);

    // Texture and rectangle
    // Null means the white texture. Ignored while batched: the batch's texture is drawn.
    void setTexture(GxTexture2D* texture) override;
    GxTexture2D* getTexture() override { return m_texture; }
    void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    gxBlendFunc getBlendFunc() override { return m_blendFunc; }
    // Premultiplied textures blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) with opacity modifying the
    // colour; others (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) without.
    virtual void updateBlendFunc();
    virtual void setTextureRect(const GxRect& rect);
    // The rectangle in points (turned in the texture when `rotated`) inside an untrimmed box of
    // `untrimmedSize`, which becomes the content size; the frame offset moves it off the centre.
    virtual void setTextureRectRotated(const GxRect& rect, bool rotated, const GxSize& untrimmedSize);
    // Stores the rectangle only.
    virtual void setVertexRect(const GxRect& rect);
    // Texture coordinates of the rectangle (in points) in the drawn texture, with the flips.
    virtual void updateTextureCoords(const GxRect& rect);
    const GxRect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Bottom-left corner of the drawn rectangle in the sprite's space.
    const GxPoint& getOffsetPosition() const { return m_offsetPosition; }
    void setFlipX(bool flip);
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flip);
    bool isFlipY() const { return m_flipY; }
    const gxSpriteQuad& getQuad() const { return m_quad; }

    // Sprite frames
    // The frame's texture (unless batched), rectangle, rotation, original size and offset.
    virtual void showFrame(GxSpriteFrame* frame);
    // The frame's rectangle, texture and offset are the ones shown.
    virtual bool isShowingFrame(GxSpriteFrame* frame);
    // A new autoreleased frame of what the sprite shows.
    virtual GxSpriteFrame* currentFrame();
    // The sprite frame of step `index` of the cached animation of the name. An unknown animation
    // or a step past its end is refused with a log line.
    virtual void showAnimationFrame(const char* animationName, uint32_t index);

    // Batch membership, kept by the batch node.
    virtual GxSpriteBatchNode* getBatchNode() const { return m_batchNode; }
    // A batch makes the sprite batched (its quad goes to the batch's atlas); null makes it
    // standalone again, with no atlas index and its quad back in its own space.
    virtual void setBatchNode(GxSpriteBatchNode* batchNode);
    virtual bool isQuadDirty() const { return m_quadDirty; }
    virtual void setQuadDirty(bool dirty) { m_quadDirty = dirty; }
    // The flag for this sprite; its sprite children are marked dirty whatever the flag.
    virtual void setQuadDirtyRecursively(bool dirty);
    // Marks this sprite's children, and each sprite ancestor's, for sorting before the next draw.
    virtual void markReorderDirtyUpward();
    uint32_t getAtlasIndex() const { return m_atlasIndex; }
    void setAtlasIndex(uint32_t index) { m_atlasIndex = index; }
    GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
    const GxAffineTransform& getTransformToBatch() const { return m_transformToBatch; }
    // The last refresh found the sprite or a sprite ancestor invisible.
    bool isHiddenInBatch() const { return m_hiddenInBatch; }

    // Colour. Each change rewrites the vertex colours (and a batched sprite's atlas quad).
    void setOpacity(uint8_t opacity) override;
    void propagateOpacity(uint8_t parentOpacity) override;
    void setColor(const gxColor3B& color) override;
    void propagateColor(const gxColor3B& parentColor) override;
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override { return m_opacityModifiesColor; }

    // Transform setters: a batched sprite is marked dirty (with its sprite children).
    void setPosition(const GxPoint& position) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setDepthZ(float z) override;
    void setAnchorPoint(const GxPoint& anchor) override;
    void setVisible(bool visible) override;

    // Children: while batched, added sprites join the batch and removed ones leave it.
    void addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag) override;
    void reorderChild(GxNode* child, int32_t z) override;
    void removeChildWithCleanup(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortChildrenIfNeeded() override;

    // Drawing
    // Standalone only: the quad, through the quad batcher, which joins it with the quads drawn
    // next to it on the same texture or has the sprite draw it alone.
    void draw() override;
    // One triangle strip of the quad under the current matrices.
    void drawQuadsAlone() override;
    // Batched only: a dirty sprite recomputes its quad in the batch's space and writes it to the
    // atlas; then its children are refreshed.
    void syncTransform() override;

private:
    void setFlip(bool* field, bool flip);
    // Marks a batched sprite (and its sprite children) dirty once per refresh.
    void markTransformChanged();
    void updateColor();
    // The quad's corners in the sprite's own space, from the offset position and the rectangle.
    void placeQuadInOwnSpace();
    // Marks the sprite ancestors between this sprite and the batch for sorting.
    void markAncestorsReorderDirty();

    GxTextureAtlas* m_textureAtlas = nullptr;
    uint32_t m_atlasIndex = kSpriteIndexNotInitialized;
    GxSpriteBatchNode* m_batchNode = nullptr;
    bool m_quadDirty = false;
    bool m_recursiveDirty = false;
    bool m_hasChildren = false;
    bool m_hiddenInBatch = false;
    GxAffineTransform m_transformToBatch = kAffineIdentity;
    gxBlendFunc m_blendFunc = kBlendFuncPremultiplied;
    GxTexture2D* m_texture = nullptr;
    GxRect m_rect;
    bool m_rectRotated = false;
    GxPoint m_offsetPosition;
    // The frame's offset of the trimmed rectangle from the untrimmed centre, before flipping.
    GxPoint m_frameOffset;
    gxSpriteQuad m_quad;
    bool m_opacityModifiesColor = true;
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace gx
