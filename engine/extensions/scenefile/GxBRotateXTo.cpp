/*
 * Points the inherited start and update steps at the node's x rotation; create and makeCopy pass
 * this class to the shared templates so that a copy keeps the axis.
 */
#include "engine/extensions/scenefile/GxBRotateXTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx::extension {

GxBRotateXTo* GxBRotateXTo::create(float duration, float angle)
{
    return createRotation<GxBRotateXTo>(duration, angle);
}

GxObject* GxBRotateXTo::makeCopy(GxCopyZone* zone)
{
    return copyRotation<GxBRotateXTo>(zone);
}

float GxBRotateXTo::angleOf(const GxNode& node) const
{
    return node.getRotationX();
}

void GxBRotateXTo::setAngleOf(GxNode& node, float angle) const
{
    node.setRotationX(angle);
}

}  // namespace gx::extension
