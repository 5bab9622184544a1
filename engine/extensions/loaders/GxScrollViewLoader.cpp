/*
 * Maps scene-file properties to setters of GxScrollView, offering each name to takeProperty and
 * passing it to GxNodeLoader when it was not taken. The lambdas run inside that call, so capturing
 * the arguments by reference is enough. The container arrives as a node, the root of a nested
 * scene file.
 */
#include "engine/extensions/loaders/GxScrollViewLoader.h"

#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"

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
    if (!takeProperty<GxScrollView>(node, name, "contentSize", [&](GxScrollView* view) { view->setViewSize(size); })) {
        GxNodeLoader::applySize(node, parent, name, size, reader);
    }
}

void GxScrollViewLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    // The || stops at the first match, so "bounces" is tried only after "clipsToBounds" was
    // refused.
    if (takeProperty<GxScrollView>(node, name, "clipsToBounds",
            [&](GxScrollView* view) { view->setClippingToBounds(value); })
        || takeProperty<GxScrollView>(node, name, "bounces", [&](GxScrollView* view) { view->setBounceable(value); })) {
        return;
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

void GxScrollViewLoader::applySceneFile(GxNode* node, GxNode* parent, const char* name, GxNode* sceneRoot,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxScrollView>(node, name, "container", [&](GxScrollView* view) {
        // A null root still counts as taken: the view is left as it was and the base is not asked
        // to handle "container".
        if (sceneRoot != nullptr) {
            view->setContainer(sceneRoot);
            // Comes after setContainer so that the limits are worked out with the new container in
            // place.
            view->updateBounceLimits();
        }
    });
    if (!taken) {
        GxNodeLoader::applySceneFile(node, parent, name, sceneRoot, reader);
    }
}

void GxScrollViewLoader::applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader)
{
    if (!takeProperty<GxScrollView>(node, name, "scale", [&](GxScrollView* view) { view->setScale(value); })) {
        GxNodeLoader::applyFloat(node, parent, name, value, reader);
    }
}

void GxScrollViewLoader::applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    if (!takeProperty<GxScrollView>(node, name, "direction", [&](GxScrollView* view) { view->setDirection(value); })) {
        GxNodeLoader::applyIntegerChoice(node, parent, name, value, reader);
    }
}

}  // namespace gx::extension
