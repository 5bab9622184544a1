// GxBRotateYTo turns a node about its y-axis to an absolute angle for a scene-file
// timeline, by the plain difference of the angles, as GxBRotateTo does.
#pragma once

#include "engine/extensions/scenefile/GxBRotateTo.h"

namespace gx::extension {

class GxBRotateYTo : public GxBRotateTo {
public:
    GxBRotateYTo() = default;
    static GxBRotateYTo* create(float duration, float angle);

    GxObject* makeCopy(GxCopyZone* zone) override;

protected:
    float angleOf(const GxNode& node) const override;
    void setAngleOf(GxNode& node, float angle) const override;
};

}  // namespace gx::extension
