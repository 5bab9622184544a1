/*
 * Cross-fades two scenes by animating still pictures of them. onEnterScene lets the base enter the
 * scenes, captures both, stacks the pictures in one layer and runs a fade on the outgoing one that
 * ends in the hand-over. The layer's presence in the transition is the state draw looks at, and
 * onExitScene takes it away.
 */
#include "engine/render/transitions/GxTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "engine/core/director/GxDirector.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/transitions/gxTransitionCapture.h"

namespace gx {

namespace {

// The incoming snapshot is added to the outgoing one's light; the outgoing one fades over it.
constexpr gxBlendFunc kInBlend = {GL_ONE, GL_ONE};
// The result is source x a + destination x (1 - a): at a source alpha of 0.25, a quarter of the
// outgoing picture over three quarters of the incoming one.
constexpr gxBlendFunc kOutBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

}  // namespace

GxTransitionCrossFade* GxTransitionCrossFade::create(float duration, GxScene* incoming)
{
    auto* transition = new GxTransitionCrossFade();
    return gxFinishCreate(transition, transition->initWithDuration(duration, incoming));
}

void GxTransitionCrossFade::onEnterScene()
{
    GxTransitionScene::onEnterScene();
    GxTransitionCapture capture;
    // On failure no layer is added, so draw falls back to the live scenes until the scheduled
    // hand-over.
    if (!captureTransitionScenes(getInScene(), getOutScene(), GxDirector::getInstance()->getWinSize(), &capture)) {
        finish();
        return;
    }
    GxRenderTexture* inTexture = capture.inTexture;
    GxRenderTexture* outTexture = capture.outTexture;
    inTexture->getSprite()->setBlendFunc(kInBlend);
    outTexture->getSprite()->setBlendFunc(kOutBlend);
    // Incoming first, so that the outgoing picture is blended over it.
    capture.layer->addChild(inTexture);
    capture.layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(kOpacityOpaque);
    outTexture->getSprite()->setOpacity(kOpacityOpaque);
    outTexture->getSprite()->runAction(animationThenHandOver(this, GxFadeTo::create(getDuration(), 0)));
    addTransitionCapture(this, capture);
}

void GxTransitionCrossFade::onExitScene()
{
    removeTransitionCapture(this);
    GxTransitionScene::onExitScene();
}

void GxTransitionCrossFade::draw()
{
    // The incoming picture is additive, so live scenes drawn beneath it would shine through.
    if (!hasTransitionCapture(this)) {
        GxTransitionScene::draw();
    }
}

}  // namespace gx
