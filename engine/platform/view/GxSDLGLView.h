// The platform GL view of the desktop: an SDL window the size of a screen mode with an OpenGL ES
// 2.0 context (8-bit RGBA, 16-bit depth). It presents in step with the display when the driver
// allows (vsync) and counts the display's refreshes for the frame loop, pacing by a 60 Hz clock
// where presenting does not wait; as the frame loop's event pump it ends the program when the
// window is closed, hands fingers and the left mouse button to the GL view as touches, and tells
// the application when the window is minimised or hidden (background) and restored (foreground).
#pragma once

#include <SDL.h>

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxFrameLoop.h"
#include "engine/platform/view/GxPlatformGLView.h"
#include "engine/platform/view/GxRefreshClock.h"
#include "engine/platform/view/GxRefreshSource.h"
#include "engine/platform/app/GxSDLLifecycle.h"
#include "engine/platform/view/GxSDLTouchInput.h"

namespace gx {

class GxEGLViewProtocol;

class GxSDLGLView : public GxPlatformGLView, public GxRefreshSource, public GxEventPump {
public:
    static constexpr int kDepthBits = 16;

    GxSDLGLView() = default;
    // Closes the context, the window and SDL's video.
    ~GxSDLGLView() override;

    // Opens SDL's video, the window and its context, makes the context current and registers as
    // the platform view; the mode's scale becomes the screen scale. False (with one log line)
    // when SDL, the window or the context cannot start; nothing is left open then.
    bool init(const GxScreenMode& mode, const char* title);

    // GxPlatformGLView
    int pixelWidth() const override { return m_pixelWidth; }
    int pixelHeight() const override { return m_pixelHeight; }
    void present() override;
    // Reads the drawable's size again and tells the touch input.
    void layOut() override;
    void setKeyboardFocus(bool focused) override;
    // Hides the window.
    void removeFromWindow() override;

    // GxRefreshSource
    int waitForRefreshes() override;
    // GxEventPump: false once the window has been closed.
    bool pumpEvents() override;

    // The view the touches go to (the engine's GL view); not owned. Null drops them.
    void setTouchTarget(GxEGLViewProtocol* view) { m_touchTarget = view; }
    // True when presenting waits for the display's vertical blank.
    bool hasVsync() const { return m_vsync; }
    // True while the window is minimised or hidden (the application is in the background).
    bool isInBackground() const { return m_lifecycle.inBackground(); }

private:
    void close();

    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    bool m_vsync = false;
    GxRefreshClock m_refreshClock;
    GxSDLTouchInput m_touchInput;
    GxSDLLifecycle m_lifecycle;
    GxEGLViewProtocol* m_touchTarget = nullptr;
};

}  // namespace gx
