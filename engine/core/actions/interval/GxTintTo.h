// GxTintTo changes a node's colour to a given colour, from the colour it has when the action
// starts, through its colour interface; a node without one is left alone.
#pragma once

#include <cstdint>

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/math/gxColor.h"

namespace gx {

class GxTintTo : public GxActionInterval {
public:
    GxTintTo() = default;
    static GxTintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initTint(float duration, const gxColor3B& color);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // Inherited: none (null).

private:
    gxColor3B m_toColor;
    gxColor3B m_fromColor;
};

}  // namespace gx
