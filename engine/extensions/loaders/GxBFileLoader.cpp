/*
 * Makes an empty file node first and later gives it the root of the nested scene file, leaving
 * other names to the node loader.
 */
#include "engine/extensions/loaders/GxBFileLoader.h"

#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"

namespace gx::extension {

GxBFileLoader* GxBFileLoader::create()
{
    return gxFinishCreate(new GxBFileLoader(), true);
}

GxNode* GxBFileLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxBFile::create();
}

void GxBFileLoader::applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
    GxBReader* reader)
{
    // sceneRoot is handed over without a null test, so setEmbeddedNode must accept null.
    if (!takeProperty<GxBFile>(node, name, "gxbFile", [&](GxBFile* file) { file->setEmbeddedNode(sceneRoot); })) {
        GxNodeLoader::applySceneFile(node, parent, name, sceneRoot, reader);
    }
}

}  // namespace gx::extension
