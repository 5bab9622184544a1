/*
 * Replaces the two live scenes with still pictures for the length of a cross-fade. On entering,
 * each scene is visited once into a texture, both textures go into one tagged layer, and an action
 * fades the outgoing picture to nothing before it reveals the incoming scene and finishes. The
 * layer's presence is the shared state: while it is a child, draw leaves the base class's drawing
 * out, and leaving the transition removes it by the same tag.
 */
#include "engine/render/GxTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "engine/core/GxCallFunc.h"
#include "engine/core/GxDirector.h"
#include "engine/core/GxFadeTo.h"
#include "engine/core/GxSequence.h"
#include "engine/core/gxColor.h"
#include "engine/render/GxLayerColor.h"
#include "engine/render/GxRenderTexture.h"
#include "engine/render/GxSprite.h"

namespace gx {

namespace {

constexpr gxColor4B kClearLayerColor = {0, 0, 0, 0};
// The incoming snapshot is added to the outgoing one's light; the outgoing one fades over it.
constexpr gxBlendFunc kInBlend = {GL_ONE, GL_ONE};
// A source alpha of 0.25 gives a quarter of the outgoing picture plus three quarters of what lies
// under it.
constexpr gxBlendFunc kOutBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const GxPoint kCentreAnchor(0.5f, 0.5f);

}  // namespace

GxTransitionCrossFade* GxTransitionCrossFade::create(float duration, GxScene* incoming)
{
    auto* transition = new GxTransitionCrossFade();
    return gxFinishCreate(transition, transition->initWithDuration(duration, incoming));
}

GxRenderTexture* GxTransitionCrossFade::snapshotOf(GxScene* scene, const GxSize& window)
{
    // Fractions of the window size are cut off, as the texture takes whole numbers.
    GxRenderTexture* snapshot = GxRenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (snapshot == nullptr) {
        return nullptr;
    }
    snapshot->getSprite()->setAnchorPoint(kCentreAnchor);
    snapshot->setPosition(GxPoint(window.width / 2.0f, window.height / 2.0f));
    snapshot->setAnchorPoint(kCentreAnchor);
    snapshot->beginCapture();
    scene->visit();
    snapshot->endCapture();
    return snapshot;
}

void GxTransitionCrossFade::onEnterScene()
{
    GxTransitionScene::onEnterScene();
    const GxSize& window = GxDirector::getInstance()->getWinSize();
    GxLayerColor* layer = GxLayerColor::createWithColor(kClearLayerColor);
    GxRenderTexture* inTexture = snapshotOf(getInScene(), window);
    // The second snapshot is tried only after the first succeeded, so testing outTexture alone
    // below covers both.
    GxRenderTexture* outTexture = inTexture != nullptr ? snapshotOf(getOutScene(), window) : nullptr;
    if (layer == nullptr || outTexture == nullptr) {
        // Without pictures the transition ends at once, and no layer is added.
        finish();
        return;
    }
    layer->setContentSize(window);
    inTexture->getSprite()->setBlendFunc(kInBlend);
    outTexture->getSprite()->setBlendFunc(kOutBlend);
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(kOpacityOpaque);
    outTexture->getSprite()->setOpacity(kOpacityOpaque);
    outTexture->getSprite()->runAction(GxSequence::create(GxFadeTo::create(getDuration(), 0),
        GxCallFunc::create(this, static_cast<GxCallFuncSelector>(&GxTransitionScene::showInHideOut)),
        GxCallFunc::create(this, static_cast<GxCallFuncSelector>(&GxTransitionScene::finish)), nullptr));
    addChildAtZWithTag(layer, kFadeLayerZ, kFadeLayerTag);
}

void GxTransitionCrossFade::onExitScene()
{
    // With cleanup: a fade cut short by another scene change would otherwise keep its action,
    // which holds this transition and with it both scenes.
    removeChildByTagWithCleanup(kFadeLayerTag, true);
    GxTransitionScene::onExitScene();
}

void GxTransitionCrossFade::draw()
{
    // With no layer, as after a failed snapshot, the base class draws instead.
    if (getChildByTag(kFadeLayerTag) == nullptr) {
        GxTransitionScene::draw();
    }
}

}  // namespace gx
