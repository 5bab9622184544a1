/*
 * Keeps one lazily created engine view that passes its requests to whichever platform view is
 * current. The platform view is looked up on every call rather than stored, and without one these
 * requests do nothing.
 */
#include "engine/platform/view/GxEGLView.h"

#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "engine/platform/view/GxPlatformGLView.h"

namespace gx {

namespace {

GxEGLView* s_instance = nullptr;

}  // namespace

GxEGLView* GxEGLView::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxEGLView();
    }
    return s_instance;
}

void GxEGLView::destroyInstance()
{
    delete s_instance;
    // Cleared so that the next getInstance builds a new view instead of returning a dangling
    // pointer.
    s_instance = nullptr;
}

GxEGLView::GxEGLView()
{
    // The size is taken here only once; a platform view that appears later does not set it through
    // this constructor.
    if (const GxPlatformGLView* platformView = GxPlatformGLView::current()) {
        setFrameSize(static_cast<float>(platformView->pixelWidth()), static_cast<float>(platformView->pixelHeight()));
    }
}

void GxEGLView::closeView()
{
    // The frame loop stops before its view is removed.
    if (GxDisplayLinkDriver* driver = installedDisplayLinkDriver()) {
        driver->stopFrameLoop();
    }
    if (GxPlatformGLView* platformView = GxPlatformGLView::current()) {
        platformView->removeFromWindow();
    }
}

bool GxEGLView::isReady()
{
    return GxPlatformGLView::current() != nullptr;
}

void GxEGLView::swapBuffers()
{
    if (GxPlatformGLView* platformView = GxPlatformGLView::current()) {
        platformView->present();
    }
}

void GxEGLView::setKeyboardVisible(bool visible)
{
    if (GxPlatformGLView* platformView = GxPlatformGLView::current()) {
        platformView->setKeyboardFocus(visible);
    }
}

bool GxEGLView::setContentScale(float factor)
{
    m_scaleX = factor;
    m_scaleY = factor;
    if (GxPlatformGLView* platformView = GxPlatformGLView::current()) {
        platformView->layOut();
    }
    return true;
}

}  // namespace gx
