/*
 * Runs the scene change in which the incoming picture grows out of the zoom point. Entering
 * captures both scenes, places the small picture and starts fade, move and scale together on its
 * sprite, wrapped by animationThenHandOver for this transition. As long as the capture exists,
 * draw skips the base's drawing; exiting removes it.
 */
#include "game/core/transitions/GxTransitionZoomIn.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/interval/GxScaleBy.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/render/transitions/GxRenderTexture.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/transitions/gxZoomTransition.h"

namespace gx {

GxTransitionZoomIn::GxTransitionZoomIn(const GxPoint& zoomPoint)
    : m_zoomPoint(zoomPoint)
{
}

GxTransitionZoomIn* GxTransitionZoomIn::create(float duration, const GxPoint& zoomPoint, GxScene* incoming)
{
    auto* transition = new GxTransitionZoomIn(zoomPoint);
    return gxFinishCreate(transition, transition->initWithDuration(duration, incoming));
}

void GxTransitionZoomIn::onEnterScene()
{
    GxTransitionScene::onEnterScene();
    GxZoomPictures pictures;
    if (!captureZoomPictures(this, true, 0, &pictures)) {
        return;
    }
    const GxSize& window = GxDirector::getInstance()->getWinSize();
    pictures.animated->setScale(kZoomSmallScale);
    pictures.animated->setPosition(GxPoint(m_zoomPoint.x, window.height - m_zoomPoint.y));
    // In the small picture's own points: the sprite's centre ends at the window's centre.
    const GxPoint centre(5.0f * window.width - kZoomLargeScale * m_zoomPoint.x,
        kZoomLargeScale * m_zoomPoint.y - 5.0f * window.height);
    const float duration = getDuration();
    // The move runs in points shrunk by 0.1: a window 640 wide and a zoom x of 100 give a target
    // of 3200 - 1000 = 2200, on screen 100 + 220 = 320, the middle. The sprite's factor of 10
    // cancels the picture's 0.1.
    pictures.animated->getSprite()->runAction(animationThenHandOver(this,
        GxSpawn::create(GxFadeTo::create(duration, kOpacityOpaque), GxMoveTo::create(duration, centre),
            GxScaleBy::create(duration, kZoomLargeScale), nullptr)));
}

void GxTransitionZoomIn::onExitScene()
{
    removeTransitionCapture(this);
    GxTransitionScene::onExitScene();
}

void GxTransitionZoomIn::draw()
{
    if (!hasTransitionCapture(this)) {
        GxTransitionScene::draw();
    }
}

}  // namespace gx
