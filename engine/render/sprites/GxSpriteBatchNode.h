// GxSpriteBatchNode draws any number of sprites that share one texture with a single GL draw call.
// It owns a texture atlas with one quad per sprite of its subtree and keeps those sprites (its
// children, their children, and so on) in a flat list, the descendants, whose order is the atlas
// order: descendant i owns quad i. The atlas order is the painter's order, and before each draw
// the batch brings it back in line with the order in which visiting the same tree would draw.
// The bitmap-font label derives from it; the frame-animation player, the nine-slice sprite and the
// game's number display use it directly.
//
// Every node of the subtree must be a sprite: anything else is refused with a log line, as is a
// subtree that would take the atlas past the quads its 16-bit indices reach.
#pragma once

#include <cstdint>

#include "engine/core/scene/GxNode.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/gl/GxQuadSource.h"
#include "engine/render/textures/GxTextureProtocol.h"

namespace gx {

class GxArray;
class GxSprite;
class GxTexture2D;
class GxTextureAtlas;

class GxSpriteBatchNode : public GxNode, public GxTextureProtocol, public GxQuadSource {
public:
    // The capacity of a batch made with capacity 0.
    static constexpr uint32_t kDefaultCapacity = 29;

    // Creation. Factories return an autoreleased batch, or null when the initialiser fails.
    // The constructor is for subclasses that initialise the node themselves.
    GxSpriteBatchNode() = default;
    // Makes every remaining descendant standalone, then releases the atlas and the descendants.
    ~GxSpriteBatchNode() override;
    static GxSpriteBatchNode* createWithTexture(GxTexture2D* texture, uint32_t capacity);
    static GxSpriteBatchNode* createWithFile(const char* path, uint32_t capacity);
    // An empty texture and the default capacity.
    bool init() override;
    // An atlas over the texture with room for `capacity` quads (0 means kDefaultCapacity), the
    // children and descendants arrays of the same room, the vertex-colour texture program.
    // False, with a log line, when the atlas cannot be made.
    bool initWithTexture(GxTexture2D* texture, uint32_t capacity);
    // The texture cache's texture of the file; false when it cannot be loaded.
    bool initWithFile(const char* path, uint32_t capacity);

    // Texture and blending
    GxTexture2D* getTexture() override;
    void setTexture(GxTexture2D* texture) override;
    void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    gxBlendFunc getBlendFunc() override { return m_blendFunc; }
    GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
    // Every sprite of the subtree, in atlas order.
    GxArray* getDescendants() const { return m_descendants; }

    // Children (each must be a sprite)
    void addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag) override;
    void reorderChild(GxNode* child, int32_t z) override;
    void removeChildWithCleanup(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Sorts the children and brings the atlas back to the draw order of the tree.
    void sortChildrenIfNeeded() override;
    // A sprite below calls it when one of its own children is reordered.
    void setReorderDirty(bool dirty) { setReorderChildDirty(dirty); }

    // Atlas maintenance, called by this node and by its sprites.
    // Checks that the subtree is all sprites and grows the atlas to hold it. False, with a log
    // line, when it is not or the atlas cannot grow that far. A null subtree is left to the node
    // tree's own refusal.
    bool reserveAtlasFor(GxNode* subtree);
    // Puts the sprite and its sprite children, recursively, at the end of the atlas and the
    // descendants; the next visit moves them to their place. False, with a log line, when the
    // atlas cannot grow (the sprites not appended stay standalone).
    bool appendSpriteToAtlas(GxSprite* sprite);
    // Takes the sprite and its sprite children out of the atlas and makes them standalone. A
    // sprite that is not among the descendants is refused with a log line.
    void removeSpriteFromAtlas(GxSprite* sprite);
    // Gives the sprite and its subtree their atlas slots from *runningIndex on, in draw order.
    void updateAtlasIndexes(GxSprite* sprite, uint32_t* runningIndex);

    // Drawing
    // Nothing for an invisible batch; otherwise the batch's transform and one draw of all quads.
    // The children are not visited: the draw covers them.
    void visit() override;
    // Refreshes every dirty sprite's quad, then draws the atlas: a small batch through the quad
    // batcher, which joins it with the quads drawn next to it on the same texture or has the batch
    // draw it alone.
    void draw() override;
    // The atlas in one call under the current matrices.
    void drawQuadsAlone() override;

private:
    // Without premultiplied alpha the batch blends (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();
    // Grows the atlas by about a third at a time until `needed` quads fit. False, with a log
    // line, past what 16-bit indices reach.
    bool growAtlasFor(uint32_t needed);
    void placeInAtlas(GxSprite* sprite, uint32_t* runningIndex);
    // Exchanges the descendants and quads at two atlas positions.
    void swapAtlasSlots(uint32_t first, uint32_t second);
    // Each child sprite refreshes its quad when dirty and passes the call on to its own sprites.
    void refreshQuads();

    GxTextureAtlas* m_textureAtlas = nullptr;
    gxBlendFunc m_blendFunc = kBlendFuncPremultiplied;
    GxArray* m_descendants = nullptr;
};

}  // namespace gx
