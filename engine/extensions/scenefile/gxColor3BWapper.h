// gxColor3BWapper: a colour boxed as an object, so that the keyframes and remembered base values
// of "color" properties can hold it.
#pragma once

#include "engine/core/base/GxObject.h"
#include "engine/core/math/gxColor.h"

namespace gx::extension {

class gxColor3BWapper : public GxObject {
public:
    // Creation: an autoreleased wrapper holding a copy of the colour.
    static gxColor3BWapper* create(const gxColor3B& color);

    // Properties
    const gxColor3B& color() const { return m_color; }

private:
    explicit gxColor3BWapper(const gxColor3B& color)
        : m_color(color)
    {
    }

    gxColor3B m_color;
};

}  // namespace gx::extension
