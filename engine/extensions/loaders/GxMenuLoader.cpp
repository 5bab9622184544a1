/*
 * Makes empty menus and leaves all their properties to the inherited layer loader's readers and
 * appliers.
 */
#include "engine/extensions/loaders/GxMenuLoader.h"

#include "engine/render/layers/GxMenu.h"

namespace gx::extension {

GxMenuLoader* GxMenuLoader::create()
{
    return gxFinishCreate(new GxMenuLoader(), true);
}

GxNode* GxMenuLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxMenu::create();
}

}  // namespace gx::extension
