// GxAtlasNode draws the quads of a texture atlas whose texture is a grid of equal cells, all in
// one draw, tinted by one colour uniform: its displayed colour and opacity reach the quads at
// draw time, so changing them rewrites nothing. Subclasses fill the quads from the grid
// (GxLabelAtlas, the character-map label of the statistics display).
#pragma once

#include <cstdint>

#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/textures/GxTextureProtocol.h"

namespace gx {

class GxTexture2D;
class GxTextureAtlas;

class GxAtlasNode : public GxNodeRGBA, public GxTextureProtocol {
public:
    // Creation
    GxAtlasNode() = default;
    // Releases the texture atlas.
    ~GxAtlasNode() override;
    // Cells of itemWidth x itemHeight (points, or pixels when measured in pixels) across the
    // texture, an atlas of `capacity` quads and the "ShaderPositionTexture_uColor" program.
    // False, with a log line, without a texture, for an empty cell, a cell wider than the
    // texture, or an atlas that cannot be made.
    virtual bool initWithTexture(GxTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight, uint32_t capacity);
    // Cells and texture are measured in pixels, whatever the content scale factor; set before
    // initWithTexture.
    void setMeasureInPixels(bool inPixels) { m_measureInPixels = inPixels; }
    bool isMeasureInPixels() const { return m_measureInPixels; }

    // Properties
    virtual GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
    // Retains the new atlas and releases the old one.
    virtual void setTextureAtlas(GxTextureAtlas* atlas);
    gxBlendFunc getBlendFunc() override { return m_blendFunc; }
    void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    // How many quads, from the first, draw draws.
    virtual uint32_t getQuadsToDraw() const { return m_quadsToDraw; }
    virtual void setQuadsToDraw(uint32_t count) { m_quadsToDraw = count; }
    GxTexture2D* getTexture() override;
    // The atlas draws the texture; the blending and the premultiplying follow its alpha.
    void setTexture(GxTexture2D* texture) override;
    int32_t getItemsPerRow() const { return m_itemsPerRow; }
    int32_t getItemsPerColumn() const { return m_itemsPerColumn; }
    uint32_t getItemWidth() const { return m_itemWidth; }
    uint32_t getItemHeight() const { return m_itemHeight; }

    // Colour. While opacity modifies colour, the colour drawn is premultiplied by the displayed
    // opacity and getColor answers the colour as it was set.
    void setColor(const gxColor3B& color) override;
    const gxColor3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifiesColor(bool modifies) override;
    bool getOpacityModifiesColor() const override { return m_opacityModifiesColor; }

    // Drawing
    // Fills the quads from the grid; nothing here.
    virtual void updateAtlasValues();
    // The quads to draw in one call, tinted by the displayed colour and opacity.
    void draw() override;

private:
    // The straight pair for a texture without premultiplied alpha.
    void updateBlendFunc();
    // Whole cells across and down the texture; false when not even one fits across.
    bool computeItemsPerRowAndColumn(const GxTexture2D* texture);

    int32_t m_itemsPerRow = 0;
    int32_t m_itemsPerColumn = 0;
    uint32_t m_itemWidth = 0;
    uint32_t m_itemHeight = 0;
    gxColor3B m_plainColor = kColorWhite;
    GxTextureAtlas* m_textureAtlas = nullptr;
    bool m_opacityModifiesColor = false;
    gxBlendFunc m_blendFunc = kBlendFuncPremultiplied;
    uint32_t m_quadsToDraw = 0;
    int32_t m_colorUniform = -1;
    bool m_measureInPixels = false;
};

}  // namespace gx
