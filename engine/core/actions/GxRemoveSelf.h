// GxRemoveSelf is the instant action that removes its node from the node's parent, cleaning the
// node up (its actions and timers stopped, this action included) when asked.
#pragma once

#include "engine/core/actions/GxActionInstant.h"

namespace gx {

class GxRemoveSelf : public GxActionInstant {
public:
    GxRemoveSelf() = default;
    static GxRemoveSelf* create(bool cleanup);
    bool init(bool cleanup);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;
    // Another GxRemoveSelf with the same cleanup flag.
    GxFiniteTimeAction* makeReverse() override;

    bool getCleanup() const { return m_cleanup; }

private:
    bool m_cleanup = false;
};

}  // namespace gx
