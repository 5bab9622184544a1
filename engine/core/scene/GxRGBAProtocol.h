// The colour interface of tinted nodes: an own colour and opacity, the displayed values that
// combine them with what the parent cascades down, and the cascade switches. Colour nodes, colour
// layers and bitmap-font labels implement it, so a parent passes its colour to any child that has
// it, whatever the child's class.
#pragma once

#include <cstdint>

#include "engine/core/math/gxColor.h"

namespace gx {

class GxRGBAProtocol {
public:
    virtual ~GxRGBAProtocol() = default;

    virtual void setColor(const gxColor3B& color) = 0;
    virtual const gxColor3B& getColor() const = 0;
    virtual const gxColor3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    // Whether opacity is premultiplied into the colour when drawing.
    virtual void setOpacityModifiesColor(bool modifies) = 0;
    virtual bool getOpacityModifiesColor() const = 0;
    virtual bool isColorCascading() const = 0;
    virtual void setColorCascading(bool cascading) = 0;
    // Combines the parent's displayed colour with the own colour and passes the result down.
    virtual void propagateColor(const gxColor3B& parentColor) = 0;
    virtual bool isOpacityCascading() const = 0;
    virtual void setOpacityCascading(bool cascading) = 0;
    virtual void propagateOpacity(uint8_t parentOpacity) = 0;
};

}  // namespace gx
