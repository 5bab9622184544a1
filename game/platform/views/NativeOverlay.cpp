/*
 * Gives access to the director's overlay node, making it on first demand, and hangs views under it
 * or tells whether one hangs there.
 */
#include "game/platform/views/NativeOverlay.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"

gx::GxNode* NativeOverlay::root()
{
    gx::GxDirector* director = gx::GxDirector::getInstance();
    if (director->getOverlayNode() == nullptr) {
        gx::GxNode* overlay = gx::GxNode::create();
        overlay->setContentSize(director->getWinSize());
        director->setOverlayNode(overlay);
    }
    return director->getOverlayNode();
}

void NativeOverlay::addView(gx::GxNode* view, int z)
{
    root()->addChildAtZ(view, z);
}

// Looks the node up without root(), so asking never installs an overlay; only direct children
// count, not nodes deeper down.
bool NativeOverlay::contains(const gx::GxNode* view)
{
    const gx::GxNode* overlay = gx::GxDirector::getInstance()->getOverlayNode();
    return overlay != nullptr && view != nullptr && view->getParent() == overlay;
}
