// GxMoveTo moves a node to a position: at its start it becomes a move by the distance from the
// node's position to the end, and runs additively like GxMoveBy from there.
#pragma once

#include "engine/core/actions/interval/GxMoveBy.h"

namespace gx {

class GxMoveTo : public GxMoveBy {
public:
    GxMoveTo() = default;
    static GxMoveTo* create(float duration, const GxPoint& endPosition);
    bool initMoveTo(float duration, const GxPoint& endPosition);

    // Carries the distance of the last start along with the end position.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    // Inherited: a move back by the distance of the last start (no move before the first start).

private:
    GxPoint m_endPosition;
};

}  // namespace gx
