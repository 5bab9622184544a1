/*
 * Turns two live scenes into pictures and ties the animation of a picture to the end of the
 * transition. captureTransitionScenes makes the layer and both snapshots, the calling transition
 * puts the snapshots into the layer, and addTransitionCapture attaches it. From then on the layer
 * is found by its tag, so a transition holds one capture at a time and needs no pointer to it.
 */
#include "engine/render/transitions/gxTransitionCapture.h"

#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/transitions/GxTransitionScene.h"

namespace gx {

namespace {

constexpr gxColor4B kClearLayerColor = {0, 0, 0, 0};
const GxPoint kCentreAnchor(0.5f, 0.5f);

// A render texture of the window's size holding one capture of the scene; null when none can be
// made.
GxRenderTexture* snapshotOf(GxScene* scene, const GxSize& window)
{
    // The size is in points and loses any fraction; create scales it to pixels.
    GxRenderTexture* snapshot = GxRenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (snapshot == nullptr) {
        return nullptr;
    }
    snapshot->getSprite()->setAnchorPoint(kCentreAnchor);
    // Half the window puts the picture in the middle: (240, 160) for 480x320. The sprite's centred
    // anchor makes it scale and turn about that point.
    snapshot->setPosition(GxPoint(window.width / 2.0f, window.height / 2.0f));
    snapshot->setAnchorPoint(kCentreAnchor);
    snapshot->beginCapture();
    // Visited between begin and end, so the scene's drawing goes into the texture.
    scene->visit();
    snapshot->endCapture();
    return snapshot;
}

}  // namespace

bool captureTransitionScenes(GxScene* incoming, GxScene* outgoing, const GxSize& window, GxTransitionCapture* capture)
{
    *capture = GxTransitionCapture();
    GxLayerColor* layer = GxLayerColor::createWithColor(kClearLayerColor);
    GxRenderTexture* inTexture = snapshotOf(incoming, window);
    // A failed incoming snapshot skips the outgoing one and leaves outTexture null, so the test
    // below covers both. On failure the caller's struct keeps its null pointers.
    GxRenderTexture* outTexture = inTexture != nullptr ? snapshotOf(outgoing, window) : nullptr;
    if (layer == nullptr || outTexture == nullptr) {
        return false;
    }
    layer->setContentSize(window);
    capture->layer = layer;
    capture->inTexture = inTexture;
    capture->outTexture = outTexture;
    return true;
}

void addTransitionCapture(GxTransitionScene* transition, const GxTransitionCapture& capture)
{
    transition->addChildAtZWithTag(capture.layer, kTransitionCaptureZ, kTransitionCaptureTag);
}

void removeTransitionCapture(GxTransitionScene* transition)
{
    transition->removeChildByTagWithCleanup(kTransitionCaptureTag, true);
}

bool hasTransitionCapture(GxTransitionScene* transition)
{
    return transition->getChildByTag(kTransitionCaptureTag) != nullptr;
}

GxFiniteTimeAction* animationThenHandOver(GxTransitionScene* transition, GxFiniteTimeAction* animation)
{
    // The steps run in order, so finish comes last and schedules the hand-over once the picture's
    // animation is over. The closing nullptr ends the argument list.
    return GxSequence::create(animation,
        GxCallFunc::create(transition, static_cast<GxCallFuncSelector>(&GxTransitionScene::showInHideOut)),
        GxCallFunc::create(transition, static_cast<GxCallFuncSelector>(&GxTransitionScene::finish)), nullptr);
}

}  // namespace gx
