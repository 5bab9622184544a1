// The registration of a targeted touch receiver: it sees touches one by one, claims those it
// wants when they begin and then gets their later phases until they end or are cancelled. A
// swallowing receiver hides the touches it claims from every receiver after it.
#pragma once

#include <cstdint>

#include "engine/core/input/GxTouchHandler.h"

namespace gx {

class GxSet;

class GxTargetedTouchHandler : public GxTouchHandler {
public:
    GxTargetedTouchHandler() = default;
    ~GxTargetedTouchHandler() override;
    // Null when the receiver is refused.
    static GxTargetedTouchHandler* create(GxTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
    // initHandler, an empty claimed set and the swallow flag.
    bool initTargeted(GxTouchDelegate* delegate, int32_t priority, bool swallowsTouches);

    bool swallowsTouches() const { return m_swallowsTouches; }
    // The touches this receiver claimed and that have not ended yet.
    GxSet* claimedTouches() const { return m_claimedTouches; }

private:
    bool m_swallowsTouches = false;
    GxSet* m_claimedTouches = nullptr;
};

}  // namespace gx
