// GxLayerColor draws a solid, blended rectangle of its displayed colour and opacity over its
// content size, from its origin: the dimmed backdrops of dialogs, the game's plain backgrounds and
// fades. It keeps the rectangle as four corners with a colour each, so GxLayerGradient only has to
// colour the corners differently.
#pragma once

#include <GLES2/gl2.h>

#include "engine/core/math/gxColor.h"
#include "engine/render/gl/GxBlendProtocol.h"
#include "engine/render/layers/GxLayerRGBA.h"

namespace gx {

// One corner of a colour layer, as GL reads it: two floats, tightly packed.
struct gxVertex2F {
    GLfloat x = 0.0f;
    GLfloat y = 0.0f;
};

class GxLayerColor : public GxLayerRGBA, public GxBlendProtocol {
public:
    // The corners in drawing order: (0, 0), (width, 0), (0, height), (width, height).
    static constexpr int kCornerCount = 4;

    // Creation. The constructor's blend is premultiplied; initialisation makes it straight.
    GxLayerColor() = default;
    // Transparent black over the window.
    static GxLayerColor* create();
    // The colour over the window.
    static GxLayerColor* createWithColor(const gxColor4B& color);
    bool init() override;
    virtual bool initWithColorAndSize(const gxColor4B& color, float width, float height);
    virtual bool initWithColor(const gxColor4B& color);

    // Properties
    gxBlendFunc getBlendFunc() override;
    void setBlendFunc(gxBlendFunc blendFunc) override;
    // The rectangle follows the content size.
    void setContentSize(const GxSize& size) override;
    void setColor(const gxColor3B& color) override;
    void setOpacity(uint8_t opacity) override;
    // What a cascading parent passes down changes the drawn colours too.
    void propagateColor(const gxColor3B& parentColor) override;
    void propagateOpacity(uint8_t parentOpacity) override;
    const gxVertex2F* getSquareVertices() const { return m_squareVertices; }
    const gxColor4F* getSquareColors() const { return m_squareColors; }

    // Drawing
    void draw() override;

protected:
    // The full value of a colour or opacity byte.
    static constexpr float kFullChannel = 255.0f;
    // A byte as a value from 0 to 1.
    static float unitChannel(uint8_t channel);
    static gxColor4F unitColor(const gxColor3B& color, float opacity);
    // Every corner := the displayed colour and opacity, from 0 to 1.
    virtual void updateColor();
    gxColor4F* squareColors() { return m_squareColors; }

private:
    gxVertex2F m_squareVertices[kCornerCount];
    gxColor4F m_squareColors[kCornerCount];
    gxBlendFunc m_blendFunc = kBlendFuncPremultiplied;
};

}  // namespace gx
