// The frame of a node visit for nodes that draw their own way instead of visiting their children
// in z-order (sprite batches, render textures): nothing for an invisible node; otherwise the
// model-view push, the grid capture (from the root, with the ancestors' transforms) when the
// node's grid effect is active, the node's transform, the node's own drawing, the end of the
// capture, the pop and the arrival order reset that a plain visit makes too, all inside the quad
// batcher's visit scope.
#pragma once

#include "engine/core/scene/GxGridEffect.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/scene/GxNode.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

template <class DrawSteps>
void visitOwnWay(GxNode& node, DrawSteps drawSteps)
{
    if (!node.isVisible()) {
        return;
    }
    GxQuadBatcher::enterVisit();
    matrixStackPushCurrent();
    // Held, so the capture that begins here also ends here, whatever the drawing does meanwhile.
    GxGridEffect* grid =
        node.getGridEffect() != nullptr && node.getGridEffect()->isActive() ? node.getGridEffect() : nullptr;
    if (grid != nullptr) {
        grid->retain();
        grid->beginCapture();
        node.applyAncestorTransforms();
    }
    drawSteps();
    if (grid != nullptr) {
        grid->endCaptureAndBlit(&node);
        grid->release();
    }
    matrixStackPopCurrent();
    node.setArrivalOrder(0);
    GxQuadBatcher::leaveVisit();
}

}  // namespace gx
