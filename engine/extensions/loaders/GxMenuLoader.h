// GxMenuLoader: the scene-file loader of "GxMenu" nodes, the containers of the screens' menu
// items. A menu takes only the layer's properties.
#pragma once

#include "engine/extensions/loaders/GxLayerLoader.h"

namespace gx::extension {

class GxMenuLoader : public GxLayerLoader {
public:
    // Creation
    static GxMenuLoader* create();

    // Behaviour
    // An autoreleased, empty GxMenu; its items are the record's children.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
};

}  // namespace gx::extension
