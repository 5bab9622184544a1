/*
 * Draws the first quads of a texture atlas with one colour uniform. initWithTexture measures the
 * cell grid, makes the atlas and then derives blending, colour mode and shader program from the
 * texture; the quads themselves are filled by subclasses. The colour is kept twice: as it was set,
 * in this class, and as it is drawn, in the base class, possibly scaled by the opacity. Colour and
 * opacity changes go through setColor, which rebuilds the drawn colour from the plain one, and
 * draw reads the displayed result.
 */
#include "engine/render/text/GxAtlasNode.h"

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxNodeDraw.h"

namespace gx {

namespace {

constexpr float kFullChannel = 255.0f;

}  // namespace

GxAtlasNode::~GxAtlasNode()
{
    gxSafeRelease(m_textureAtlas);
}

bool GxAtlasNode::initWithTexture(GxTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight, uint32_t capacity)
{
    if (texture == nullptr) {
        engineLog("atlas node: refused to start without a texture");
        return false;
    }
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    // The cell size must be stored before this call, which reads it from the members. Checking the
    // grid first avoids making an atlas for cells that cannot be used.
    if (!computeItemsPerRowAndColumn(texture)) {
        engineLog("atlas node: refused cells of %u x %u for a texture of %u x %u pixels: none fits across",
            itemWidth, itemHeight, texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    auto* atlas = new GxTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    setTextureAtlas(atlas);
    atlas->release();

    m_plainColor = kColorWhite;
    // The premultiplied pair is the starting value; updateBlendFunc replaces it for straight alpha
    // and finds the texture through the atlas, which therefore has to be set by now.
    m_blendFunc = kBlendFuncPremultiplied;
    updateBlendFunc();
    m_opacityModifiesColor = texture->hasPremultipliedAlpha();
    m_quadsToDraw = capacity;
    GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionTextureUColor);
    setGLProgram(program);
    // -1 is also what glGetUniformLocation answers for a uniform the program does not have.
    m_colorUniform = program != nullptr ? glGetUniformLocation(program->getProgram(), kUniformColor) : -1;
    return true;
}

bool GxAtlasNode::computeItemsPerRowAndColumn(const GxTexture2D* texture)
{
    // Rules out a division by zero below.
    if (m_itemWidth == 0 || m_itemHeight == 0) {
        return false;
    }
    const GxSize size = m_measureInPixels ? texture->contentSizeInPixels() : texture->getContentSize();
    // Both quotients are at most the texture's size: no cell is smaller than one unit.
    m_itemsPerColumn = static_cast<int32_t>(size.height / static_cast<float>(m_itemHeight));
    // The cast drops the fraction: a texture 100 wide with cells 16 wide holds 6 per row, and the
    // last 4 units stay unused.
    m_itemsPerRow = static_cast<int32_t>(size.width / static_cast<float>(m_itemWidth));
    // Cells are found row by row, so a row must hold one; a cell taller than the texture only
    // samples past its edge.
    return m_itemsPerRow > 0;
}

void GxAtlasNode::setTextureAtlas(GxTextureAtlas* atlas)
{
    // Retaining first matters when the same atlas is set again: releasing first could destroy it
    // before it is stored.
    gxSafeRetain(atlas);
    gxSafeRelease(m_textureAtlas);
    m_textureAtlas = atlas;
}

GxTexture2D* GxAtlasNode::getTexture()
{
    return m_textureAtlas != nullptr ? m_textureAtlas->getTexture() : nullptr;
}

void GxAtlasNode::setTexture(GxTexture2D* texture)
{
    if (m_textureAtlas == nullptr || texture == nullptr) {
        engineLog("atlas node: refused a missing texture, or a texture before initialisation");
        return;
    }
    // The atlas must have the new texture before updateBlendFunc runs, since that asks getTexture
    // for it.
    m_textureAtlas->setTexture(texture);
    updateBlendFunc();
    m_opacityModifiesColor = texture->hasPremultipliedAlpha();
}

void GxAtlasNode::updateBlendFunc()
{
    const GxTexture2D* texture = getTexture();
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        m_blendFunc = kBlendFuncStraight;
    }
}

// ---- colour ----

void GxAtlasNode::setColor(const gxColor3B& color)
{
    m_plainColor = color;
    gxColor3B drawn = color;
    if (m_opacityModifiesColor) {
        const uint8_t opacity = getDisplayedOpacity();
        // With a displayed opacity of 128, a channel of 200 is drawn as about 100.
        drawn = {cascadeChannel(opacity, color.r), cascadeChannel(opacity, color.g), cascadeChannel(opacity, color.b)};
    }
    GxNodeRGBA::setColor(drawn);
}

const gxColor3B& GxAtlasNode::getColor() const
{
    return m_opacityModifiesColor ? m_plainColor : GxNodeRGBA::getColor();
}

void GxAtlasNode::setOpacity(uint8_t opacity)
{
    // The base class must know the new opacity before setColor reads the displayed one. Starting
    // from the plain colour keeps repeated fades from adding up: 200 at half opacity stays about
    // 100 instead of sinking to 50.
    GxNodeRGBA::setOpacity(opacity);
    if (m_opacityModifiesColor) {
        setColor(m_plainColor);
    }
}

void GxAtlasNode::setOpacityModifiesColor(bool modifies)
{
    // Read before the flag changes, because the flag decides which of the two colours getColor
    // answers. It is a copy, since setColor overwrites the members that getColor refers to.
    const gxColor3B color = getColor();
    m_opacityModifiesColor = modifies;
    setColor(color);
}

// ---- drawing ----

void GxAtlasNode::updateAtlasValues() {}

void GxAtlasNode::draw()
{
    GxGLProgram* program = beginNodeDraw(*this);
    if (program == nullptr || m_textureAtlas == nullptr) {
        return;
    }
    glCacheBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    const gxColor3B& color = getDisplayedColor();
    program->setUniform4Floats(m_colorUniform, color.r / kFullChannel, color.g / kFullChannel,
        color.b / kFullChannel, getDisplayedOpacity() / kFullChannel);
    // A count set past the atlas draws what the atlas holds.
    m_textureAtlas->drawQuadRange(std::min(m_quadsToDraw, m_textureAtlas->getCapacity()), 0);
}

}  // namespace gx
