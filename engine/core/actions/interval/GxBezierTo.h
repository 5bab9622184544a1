// GxBezierTo moves a node along a cubic Bezier curve given in absolute positions: at its start the
// points become relative to the node's position, and the path runs like GxBezierBy from there.
#pragma once

#include "engine/core/actions/interval/GxBezierBy.h"

namespace gx {

class GxBezierTo : public GxBezierBy {
public:
    GxBezierTo() = default;
    // Absolute points.
    static GxBezierTo* create(float duration, const gxBezierPoints& points);
    bool initBezier(float duration, const gxBezierPoints& points);

    // Carries the relative points of the last start along with the absolute ones.
    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    // Inherited: the reverse of the relative points of the last start (all zero before).

private:
    gxBezierPoints m_absolutePoints;
};

}  // namespace gx
