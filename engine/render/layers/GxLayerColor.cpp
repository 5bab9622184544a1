/*
 * Draws a rectangle from two arrays held in the layer, corner positions and corner colours.
 * Changing the content size rewrites the positions; changing the colour or opacity, directly or
 * through a parent, runs the virtual updateColor, which rewrites the colours. draw() only hands
 * both arrays to GL, so a new source of colour change must call updateColor to become visible.
 */
#include "engine/render/layers/GxLayerColor.h"

#include "engine/core/director/GxDirector.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxNodeDraw.h"

namespace gx {

namespace {

constexpr gxColor4B kTransparentBlack = {0, 0, 0, 0};

}  // namespace

GxLayerColor* GxLayerColor::create()
{
    auto* layer = new GxLayerColor();
    return gxFinishCreate(layer, layer->init());
}

GxLayerColor* GxLayerColor::createWithColor(const gxColor4B& color)
{
    auto* layer = new GxLayerColor();
    return gxFinishCreate(layer, layer->initWithColor(color));
}

bool GxLayerColor::init()
{
    return initWithColor(kTransparentBlack);
}

bool GxLayerColor::initWithColor(const gxColor4B& color)
{
    const GxSize& window = GxDirector::getInstance()->getWinSize();
    return initWithColorAndSize(color, window.width, window.height);
}

bool GxLayerColor::initWithColorAndSize(const gxColor4B& color, float width, float height)
{
    // Qualified on purpose: the virtual init() leads back to this method and would recurse without
    // end.
    if (!GxLayer::init()) {
        return false;
    }
    m_blendFunc = kBlendFuncStraight;
    storeColorAndOpacity({color.r, color.g, color.b}, color.a);
    // Has to come before setContentSize below, which fills corners 1 to 3 and leaves corner 0 at
    // the origin.
    for (gxVertex2F& vertex : m_squareVertices) {
        vertex = {0.0f, 0.0f};
    }
    updateColor();
    setContentSize(GxSize(width, height));
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionColor));
    return true;
}

float GxLayerColor::unitChannel(uint8_t channel)
{
    return channel / kFullChannel;
}

gxColor4F GxLayerColor::unitColor(const gxColor3B& color, float opacity)
{
    return {unitChannel(color.r), unitChannel(color.g), unitChannel(color.b), opacity};
}

gxBlendFunc GxLayerColor::getBlendFunc()
{
    return m_blendFunc;
}

void GxLayerColor::setBlendFunc(gxBlendFunc blendFunc)
{
    m_blendFunc = blendFunc;
}

// For a size of 200 by 100 the corners become (0, 0), (200, 0), (0, 100) and (200, 100).
void GxLayerColor::setContentSize(const GxSize& size)
{
    m_squareVertices[1] = {size.width, 0.0f};
    m_squareVertices[2] = {0.0f, size.height};
    m_squareVertices[3] = {size.width, size.height};
    GxLayerRGBA::setContentSize(size);
}

void GxLayerColor::setColor(const gxColor3B& color)
{
    GxLayerRGBA::setColor(color);
    // After the base call, because updateColor reads the displayed colour, not the argument.
    updateColor();
}

void GxLayerColor::setOpacity(uint8_t opacity)
{
    GxLayerRGBA::setOpacity(opacity);
    updateColor();
}

void GxLayerColor::propagateColor(const gxColor3B& parentColor)
{
    GxLayerRGBA::propagateColor(parentColor);
    updateColor();
}

void GxLayerColor::propagateOpacity(uint8_t parentOpacity)
{
    GxLayerRGBA::propagateOpacity(parentOpacity);
    updateColor();
}

void GxLayerColor::updateColor()
{
    const gxColor4F corner = unitColor(getDisplayedColor(), unitChannel(getDisplayedOpacity()));
    for (gxColor4F& squareColor : m_squareColors) {
        squareColor = corner;
    }
}

void GxLayerColor::draw()
{
    if (beginNodeDraw(*this) == nullptr) {
        return;
    }
    // Comes before the pointers: it unbinds any vertex-array object, which would otherwise record
    // them as its own.
    glCacheEnableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // Stride 0 means tightly packed, so the corner structs must hold nothing but their floats.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, m_squareVertices);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, m_squareColors);
    glCacheBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    // The strip makes two triangles, corners 0, 1, 2 and corners 1, 2, 3, which share the
    // diagonal.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kCornerCount);
    ++gxDrawCallCount;
}

}  // namespace gx
