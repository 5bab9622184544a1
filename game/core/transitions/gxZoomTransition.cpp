/*
 * Prepares the two pictures a zoom transition works with. It captures both scenes, sorts the
 * textures into still and animated by the caller's flag, sets their blends and opacities, and
 * attaches the filled layer to the transition.
 */
#include "game/core/transitions/gxZoomTransition.h"

#include <GLES2/gl2.h>

#include "engine/core/director/GxDirector.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/transitions/GxTransitionScene.h"

namespace gx {

namespace {

// Adds the picture's colours to what is already drawn: over black they come out unchanged, over
// anything else brighter.
constexpr gxBlendFunc kStillBlend = {GL_ONE, GL_ONE};
constexpr gxBlendFunc kAnimatedBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

}  // namespace

bool captureZoomPictures(GxTransitionScene* transition, bool incomingAnimated, uint8_t animatedOpacity,
    GxZoomPictures* pictures)
{
    GxTransitionCapture capture;
    if (!captureTransitionScenes(transition->getInScene(), transition->getOutScene(),
            GxDirector::getInstance()->getWinSize(), &capture)) {
        // The caller must simply return after this: the pictures are not filled in, so both
        // callers' pointers are still null.
        transition->finish();
        return false;
    }
    pictures->animated = incomingAnimated ? capture.inTexture : capture.outTexture;
    pictures->still = incomingAnimated ? capture.outTexture : capture.inTexture;
    pictures->still->getSprite()->setBlendFunc(kStillBlend);
    pictures->still->getSprite()->setOpacity(kOpacityOpaque);
    pictures->animated->getSprite()->setBlendFunc(kAnimatedBlend);
    pictures->animated->getSprite()->setOpacity(animatedOpacity);
    capture.layer->addChild(pictures->still);
    capture.layer->addChild(pictures->animated);
    addTransitionCapture(transition, capture);
    return true;
}

}  // namespace gx
