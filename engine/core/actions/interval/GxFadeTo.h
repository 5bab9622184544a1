// GxFadeTo changes a node's opacity to a given value, from the opacity it has when the action
// starts, through its colour interface; a node without one is left alone.
#pragma once

#include <cstdint>

#include "engine/core/actions/GxActionInterval.h"

namespace gx {

class GxFadeTo : public GxActionInterval {
public:
    GxFadeTo() = default;
    static GxFadeTo* create(float duration, uint8_t opacity);
    bool initFade(float duration, uint8_t opacity);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void update(float t) override;
    // Inherited: none (null).

private:
    uint8_t m_toOpacity = 0;
    uint8_t m_fromOpacity = 0;
};

}  // namespace gx
