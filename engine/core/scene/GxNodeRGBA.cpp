/*
 * Creates the node in two steps, with init resetting its colour state and reporting success.
 */
#include "engine/core/scene/GxNodeRGBA.h"

namespace gx {

GxNodeRGBA* GxNodeRGBA::create()
{
    auto* node = new GxNodeRGBA();
    return gxFinishCreate(node, node->init());
}

bool GxNodeRGBA::init()
{
    resetColorAndOpacity();
    return true;
}

}  // namespace gx
