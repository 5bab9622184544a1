/*
 * Creates GxScrollView nodes and translates scene-file properties into calls on the view: its
 * visible size, clipping, bouncing, content node, scale and direction. The apply methods share one
 * pattern: check the node's type and the property name, call the setter and return, or else pass
 * everything on to GxNodeLoader.
 */
#include "engine/extensions/GxScrollViewLoader.h"

#include "engine/extensions/GxScrollView.h"
#include "engine/extensions/gxLoaderProperties.h"

namespace gx::extension {

GxScrollViewLoader* GxScrollViewLoader::create()
{
    return gxFinishCreate(new GxScrollViewLoader(), true);
}

GxNode* GxScrollViewLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxScrollView::create();
}

void GxScrollViewLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    auto* view = dynamic_cast<GxScrollView*>(node);
    // For a scroll view this property sets the size of the view itself through setViewSize, not
    // the size of what it scrolls, so it must not reach the base loader.
    if (view != nullptr && isProperty(name, "contentSize")) {
        view->setViewSize(size);
        return;
    }
    GxNodeLoader::applySize(node, parent, name, size, reader);
}

void GxScrollViewLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    if (auto* view = dynamic_cast<GxScrollView*>(node)) {
        if (isProperty(name, "clipsToBounds")) {
            view->setClippingToBounds(value);
            return;
        }
        if (isProperty(name, "bounces")) {
            view->setBounceable(value);
            return;
        }
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

void GxScrollViewLoader::applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
    GxBReader* reader)
{
    auto* view = dynamic_cast<GxScrollView*>(node);
    if (view != nullptr && isProperty(name, "container")) {
        // Without a scene root the view keeps the container it has, and the property still counts
        // as handled.
        if (sceneRoot != nullptr) {
            view->setContainer(sceneRoot);
            // Comes after setContainer so that the limits are worked out with the new container in
            // place.
            view->updateBounceLimits();
        }
        return;
    }
    GxNodeLoader::applySceneFile(node, parent, name, sceneRoot, reader);
}

void GxScrollViewLoader::applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader)
{
    auto* view = dynamic_cast<GxScrollView*>(node);
    if (view != nullptr && isProperty(name, "scale")) {
        view->setScale(value);
        return;
    }
    GxNodeLoader::applyFloat(node, parent, name, value, reader);
}

void GxScrollViewLoader::applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    auto* view = dynamic_cast<GxScrollView*>(node);
    if (view != nullptr && isProperty(name, "direction")) {
        // The number from the file is passed on as it is, with no range check here.
        view->setDirection(value);
        return;
    }
    GxNodeLoader::applyIntegerChoice(node, parent, name, value, reader);
}

}  // namespace gx::extension
