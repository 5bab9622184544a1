/*
 * Makes flat-coloured layer nodes and leaves the reading and applying of their properties wholly
 * to the inherited loaders.
 */
#include "engine/extensions/loaders/GxLayerColorLoader.h"

#include "engine/render/layers/GxLayerColor.h"

namespace gx::extension {

GxLayerColorLoader* GxLayerColorLoader::create()
{
    return gxFinishCreate(new GxLayerColorLoader(), true);
}

GxNode* GxLayerColorLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLayerColor::create();
}

}  // namespace gx::extension
