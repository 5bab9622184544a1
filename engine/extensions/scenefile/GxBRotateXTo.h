// GxBRotateXTo turns a node about its x-axis to an absolute angle for a scene-file
// timeline, by the plain difference of the angles, as GxBRotateTo does.
#pragma once

#include "engine/extensions/scenefile/GxBRotateTo.h"

namespace gx::extension {

class GxBRotateXTo : public GxBRotateTo {
public:
    GxBRotateXTo() = default;
    static GxBRotateXTo* create(float duration, float angle);

    GxObject* makeCopy(GxCopyZone* zone) override;

protected:
    float angleOf(const GxNode& node) const override;
    void setAngleOf(GxNode& node, float angle) const override;
};

}  // namespace gx::extension
