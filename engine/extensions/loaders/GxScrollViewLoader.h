// GxScrollViewLoader: the scene-file loader of "GxScrollView" nodes, the scrolling lists of the
// screens. Its container is a nested scene file; it also takes the view size (as "contentSize"),
// clipping, bouncing, direction and a plain "scale".
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxScrollViewLoader : public GxNodeLoader {
public:
    // Creation
    static GxScrollViewLoader* create();

    // Behaviour
    // An autoreleased GxScrollView.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "contentSize" is the view size.
    void applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size, GxBReader* reader) override;
    // "clipsToBounds", "bounces"
    void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader) override;
    // "container": the root of the nested file scrolls in the view; a file that gave no root
    // leaves the view without a container.
    void applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
        GxBReader* reader) override;
    // "scale", one factor for both axes.
    void applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader) override;
    // "direction"
    void applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader) override;
};

}  // namespace gx::extension
