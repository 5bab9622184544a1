// GxLayerGradient is a colour layer whose corners blend from a start colour and opacity to an end
// colour and opacity along a direction vector: the start colour lies where the vector comes from,
// the end colour where it points to. The start colour is the layer's own colour, so tint actions
// and cascading change it; the end colour is fixed. With compressed interpolation a diagonal
// vector reaches the corners, and an axis-aligned one gives the pure colours at the two edges.
#pragma once

#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayerColor.h"

namespace gx {

class GxLayerGradient : public GxLayerColor {
public:
    // Creation. A new gradient is all zero: black, transparent, no direction.
    GxLayerGradient() = default;
    // Opaque black to opaque black, downwards, over the window.
    static GxLayerGradient* create();
    bool init() override;
    // Downwards: the start colour along the top edge, the end colour along the bottom edge.
    virtual bool initWithColors(const gxColor4B& start, const gxColor4B& end);
    // Compressed interpolation on; the start colour's opacity byte is the start opacity.
    virtual bool initWithColorsAndVector(const gxColor4B& start, const gxColor4B& end, const GxPoint& vector);

    // Properties. Every setter recolours the corners.
    virtual const gxColor3B& getStartColor() const;
    // The layer's colour (setColor).
    virtual void setStartColor(const gxColor3B& color);
    virtual const gxColor3B& getEndColor() const;
    virtual void setEndColor(const gxColor3B& color);
    virtual uint8_t getStartOpacity() const;
    virtual void setStartOpacity(uint8_t opacity);
    virtual uint8_t getEndOpacity() const;
    virtual void setEndOpacity(uint8_t opacity);
    virtual const GxPoint& getVector() const;
    // A zero vector draws the plain colour of the colour layer.
    virtual void setVector(const GxPoint& vector);
    virtual void setCompressedInterpolation(bool compressed);
    virtual bool isCompressedInterpolation() const;

protected:
    // The plain colour first; then, when the vector has a length, each corner's blend.
    void updateColor() override;

private:
    gxColor3B m_endColor;
    uint8_t m_startOpacity = 0;
    uint8_t m_endOpacity = 0;
    GxPoint m_vector;
    bool m_compressedInterpolation = false;
};

}  // namespace gx
