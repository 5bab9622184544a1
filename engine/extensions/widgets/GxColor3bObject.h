// GxColor3bObject boxes a colour so that it can live in the engine's containers. The control
// button keeps its per-state title colours in a dictionary of them.
#pragma once

#include "engine/core/base/GxObject.h"
#include "engine/core/math/gxColor.h"

namespace gx::extension {

class GxColor3bObject : public GxObject {
public:
    // Creation
    explicit GxColor3bObject(const gxColor3B& color);
    // An autoreleased box of the colour.
    static GxColor3bObject* create(const gxColor3B& color);

    // Properties
    const gxColor3B& color() const { return m_color; }

private:
    gxColor3B m_color;
};

}  // namespace gx::extension
