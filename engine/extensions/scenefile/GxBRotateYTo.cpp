/*
 * Points the inherited start and update steps at the node's y rotation; create and makeCopy pass
 * this class to the shared templates so that a copy keeps the axis.
 */
#include "engine/extensions/scenefile/GxBRotateYTo.h"

#include "engine/core/scene/GxNode.h"

namespace gx::extension {

GxBRotateYTo* GxBRotateYTo::create(float duration, float angle)
{
    return createRotation<GxBRotateYTo>(duration, angle);
}

GxObject* GxBRotateYTo::makeCopy(GxCopyZone* zone)
{
    return copyRotation<GxBRotateYTo>(zone);
}

float GxBRotateYTo::angleOf(const GxNode& node) const
{
    return node.getRotationY();
}

void GxBRotateYTo::setAngleOf(GxNode& node, float angle) const
{
    node.setRotationY(angle);
}

}  // namespace gx::extension
