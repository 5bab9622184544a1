/*
 * Runs the scene change in which the outgoing picture shrinks away over the still incoming one.
 * Entering captures both scenes with the old one opaque, then fades, moves and scales its sprite
 * together. The capture also decides what draw does, and it lasts until the exit.
 */
#include "game/core/transitions/GxTransitionZoomOut.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/actions/interval/GxMoveBy.h"
#include "engine/core/actions/interval/GxScaleBy.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/transitions/gxZoomTransition.h"

namespace gx {

GxTransitionZoomOut::GxTransitionZoomOut(const GxPoint& zoomPoint)
    : m_zoomPoint(zoomPoint)
{
}

GxTransitionZoomOut* GxTransitionZoomOut::create(float duration, const GxPoint& zoomPoint, GxScene* incoming)
{
    auto* transition = new GxTransitionZoomOut(zoomPoint);
    return gxFinishCreate(transition, transition->initWithDuration(duration, incoming));
}

void GxTransitionZoomOut::onEnterScene()
{
    GxTransitionScene::onEnterScene();
    GxZoomPictures pictures;
    if (!captureZoomPictures(this, false, kOpacityOpaque, &pictures)) {
        return;
    }
    const GxSize& window = GxDirector::getInstance()->getWinSize();
    // At scale 1 the sprite's points equal window points, so the offset below needs no factor of
    // 10 as the zoom-in's target does.
    pictures.animated->setScale(1.0f);
    // Brings the picture's centre from the window's centre to the zoom point on screen.
    const GxPoint towardZoomPoint(m_zoomPoint.x - window.width / 2.0f, window.height / 2.0f - m_zoomPoint.y);
    const float duration = getDuration();
    // With a window 960 high and a zoom y of 700, the move is 480 - 700 = -220, which takes the
    // centre from 480 to 260, the same as 960 - 700.
    pictures.animated->getSprite()->runAction(animationThenHandOver(this,
        GxSpawn::create(GxFadeTo::create(duration, 0), GxMoveBy::create(duration, towardZoomPoint),
            GxScaleBy::create(duration, kZoomSmallScale), nullptr)));
}

void GxTransitionZoomOut::onExitScene()
{
    removeTransitionCapture(this);
    GxTransitionScene::onExitScene();
}

void GxTransitionZoomOut::draw()
{
    if (!hasTransitionCapture(this)) {
        GxTransitionScene::draw();
    }
}

}  // namespace gx
