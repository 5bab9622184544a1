/*
 * Places a picture in a frame of the overlay and turns a press and lift inside that frame into a
 * call of the handler. The screen frame is converted to overlay points once, in create, and both
 * layout and hit tests use the result. Loading may fail without undoing the view, so the touch
 * methods look at visibility and frame but not at the picture.
 */
#include "native/ads/AdPictureView.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTextureCache.h"
#include "native/ads/adScreen.h"
#include "game/platform/views/NativeOverlay.h"

AdPictureView::AdPictureView(std::string picture, const gx::GxRect& frame, Handler onTap)
    : m_pictureName(std::move(picture))
    , m_frame(frame)
    , m_onTap(std::move(onTap))
{
}

AdPictureView* AdPictureView::create(const std::string& picture, const gx::GxRect& screenFrame, int z, Handler onTap)
{
    auto* view = new AdPictureView(picture, overlayRectOf(screenFrame), std::move(onTap));
    if (!gx::gxFinishCreate(view, view->init())) {
        return nullptr;
    }
    view->setPosition(view->m_frame.origin);
    view->setContentSize(view->m_frame.size);
    view->load();
    view->setTouchEnabled(true);
    NativeOverlay::addView(view, z);
    return view;
}

bool AdPictureView::load()
{
    // Counts attempts, so a failed load raises the number too.
    ++m_loads;
    if (m_picture != nullptr) {
        // The old picture goes first: if the load then fails, the frame is empty and isLoadFinish
        // is false, instead of a stale picture staying up.
        m_picture->removeFromParent();
        m_picture = nullptr;
    }
    gx::GxSprite* picture = adPictureSprite(m_pictureName);
    if (picture == nullptr) {
        return false;
    }
    const gx::GxSize size = picture->getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return false;
    }
    // The sprite becomes a child of the view, which already stands at the frame's origin, so the
    // target starts at 0, 0.
    fitSpriteInto(picture, gx::GxRect(0.0f, 0.0f, m_frame.size.width, m_frame.size.height));
    addChild(picture);
    m_picture = picture;
    return true;
}

void AdPictureView::reload()
{
    // The cache would hand back the picture as it was read: the reload reads the file again.
    if (m_picture != nullptr) {
        // The texture is reached through the sprite, so this has to happen before load drops the
        // sprite.
        gx::GxTextureCache::getInstance()->removeTexture(m_picture->getTexture());
    }
    load();
}

void AdPictureView::setHidden(bool hidden)
{
    setVisible(!hidden);
    if (hidden) {
        // Otherwise a press begun before hiding could still become a tap if the view were shown
        // again before the finger lifts.
        m_pressed = false;
    }
}

void AdPictureView::tap()
{
    if (m_onTap) {
        m_onTap();
    }
}

void AdPictureView::remove()
{
    setTouchEnabled(false);
    removeFromParent();
}

bool AdPictureView::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    if (!isVisible() || getParent() == nullptr || !m_frame.containsPoint(touch->location())) {
        return false;
    }
    m_pressed = true;
    return true;
}

void AdPictureView::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    const bool pressed = m_pressed;
    // Cleared before the handler runs, so no press is left over whatever the handler does to the
    // view.
    m_pressed = false;
    if (pressed && isVisible() && m_frame.containsPoint(touch->location())) {
        tap();
    }
}

void AdPictureView::touchCancelled(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    m_pressed = false;
}

void AdPictureView::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
