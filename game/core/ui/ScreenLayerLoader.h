// ScreenLayerLoader: the scene-file loader of one game screen class. Start-up registers one under
// the class name that scene files give the screen's root node ("TopLayer", "MenuLayer", ...), so
// the reader makes that node through the screen's own create and binds the file's members and
// handlers to it; everything else of the node (position, size, touch switch) is read like any
// layer's. Each screen names its loader in namespace layer_loaders after itself, for example
// `using TopLayerLoader = ScreenLayerLoader<TopLayer>;`.
#pragma once

#include "engine/extensions/loaders/GxLayerLoader.h"

namespace layer_loaders {

template <class Screen>
class ScreenLayerLoader : public gx::extension::GxLayerLoader {
public:
    // Creation: a new loader, autoreleased.
    static ScreenLayerLoader* create() { return gx::gxFinishCreate(new ScreenLayerLoader(), true); }

    // The screen, autoreleased; null when it cannot be made. Parent and reader are not needed.
    gx::GxNode* createNode(gx::GxNode* /*parent*/, gx::extension::GxBReader* /*reader*/) override
    {
        return Screen::create();
    }
};

}  // namespace layer_loaders
