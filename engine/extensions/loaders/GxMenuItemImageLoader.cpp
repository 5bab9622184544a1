/*
 * Makes image menu items and sets their images from sprite frames. A table ties each property name
 * to its setter, and names outside the table go to the menu item loader.
 */
#include "engine/extensions/loaders/GxMenuItemImageLoader.h"

#include "engine/extensions/loaders/gxLoaderProperties.h"
#include "engine/render/layers/GxMenuItemImage.h"

namespace gx::extension {

namespace {

using FrameSetter = void (GxMenuItemImage::*)(GxSpriteFrame*);

// One row of the table: a property name and the member function that receives its frame.
struct FrameProperty {
    const char* name;
    FrameSetter setter;
};

constexpr FrameProperty kFrameProperties[] = {
    {"normalSpriteFrame", &GxMenuItemImage::setNormalSpriteFrame},
    {"selectedSpriteFrame", &GxMenuItemImage::setSelectedSpriteFrame},
    {"disabledSpriteFrame", &GxMenuItemImage::setDisabledSpriteFrame},
};

}  // namespace

GxMenuItemImageLoader* GxMenuItemImageLoader::create()
{
    return gxFinishCreate(new GxMenuItemImageLoader(), true);
}

GxNode* GxMenuItemImageLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxMenuItemImage::create();
}

void GxMenuItemImageLoader::applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
    GxBReader* reader)
{
    const bool taken = takeTableProperty<GxMenuItemImage>(node, name, kFrameProperties,
        [&](GxMenuItemImage* item, const FrameProperty& property) {
            // The frame is null when reading it gave none. The property still counts as taken
            // then, so it is not reported as unexpected.
            if (frame != nullptr) {
                (item->*property.setter)(frame);
            }
        });
    if (!taken) {
        GxMenuItemLoader::applySpriteFrame(node, parent, name, frame, reader);
    }
}

}  // namespace gx::extension
