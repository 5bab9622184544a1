// GxBFileLoader: the scene-file loader of "GxBFile" nodes, the places where a document embeds
// another scene file. It reads the nested file into the file node; the scene-file reader then
// puts the nested root in the file node's place.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxBFileLoader : public GxNodeLoader {
public:
    // Creation
    static GxBFileLoader* create();

    // Behaviour
    // An autoreleased GxBFile without an embedded node.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "gxbFile": the nested file's root becomes the embedded node (none when the file gave none).
    void applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
        GxBReader* reader) override;
};

}  // namespace gx::extension
