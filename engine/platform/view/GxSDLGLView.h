// The platform GL view of the desktop: an SDL window for a screen mode with an OpenGL ES 2.0
// context (8-bit RGBA or 16-bit RGB 5-6-5 colour, 16-bit depth). The frame the engine draws is
// always the mode's size; a window that would not fit the desktop is opened smaller, keeping the
// mode's shape, and the frame is then drawn into an offscreen framebuffer of the mode's size and
// scaled into the window at each present. It presents in step with the display when the driver
// allows (vsync) and counts the display's refreshes for the frame loop, pacing by a 60 Hz clock
// where presenting does not wait; as the frame loop's event pump it ends the program when the
// window is closed, hands fingers and the left mouse button to the GL view as touches (in frame
// pixels), and reports the window being minimised or hidden (background) and restored
// (foreground): to its lifecycle handler when one is set, else to the application object.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxFrameLoop.h"
#include "engine/platform/view/GxPlatformGLView.h"
#include "engine/platform/view/GxRefreshClock.h"
#include "engine/platform/view/GxRefreshSource.h"
#include "engine/platform/app/GxSDLLifecycle.h"
#include "engine/platform/view/GxSDLTouchInput.h"

namespace gx {

class GxEGLViewProtocol;

// A window size that fits an area (the desktop's usable part) and keeps the frame's shape: the
// frame's own size when it fits, else the frame scaled down uniformly (each side rounded, at least
// one pixel).
struct GxWindowFit {
    int width;
    int height;
};
GxWindowFit fitWindowToArea(int frameWidth, int frameHeight, int areaWidth, int areaHeight);

class GxSDLGLView : public GxPlatformGLView, public GxRefreshSource, public GxEventPump {
public:
    static constexpr int kDepthBits = 16;

    // Receives the background and foreground transitions of the window.
    using LifecycleHandler = std::function<void(GxLifecycleChange)>;

    GxSDLGLView() = default;
    // Closes the offscreen frame, the context, the window and SDL's video.
    ~GxSDLGLView() override;

    // Opens SDL's video, the window (fitted to the desktop) and its context in the colour format,
    // makes the context current and registers as the platform view; the mode's scale becomes the
    // screen scale. False (with one log line) when SDL, the window or the context cannot start;
    // nothing is left open then. A window that cannot be scaled (no framebuffer blit in the
    // driver) opens at the mode's full size, with a log line.
    bool init(const GxScreenMode& mode, const char* title, GxColorFormat format = kColorFormatRGBA8);

    // GxPlatformGLView: the frame's size, the mode's.
    int pixelWidth() const override { return m_frameWidth; }
    int pixelHeight() const override { return m_frameHeight; }
    // Scales the offscreen frame into the window when there is one, then swaps.
    void present() override;
    // Reads the window's sizes again and tells the touch input.
    void layOut() override;
    void setKeyboardFocus(bool focused) override;
    // Hides the window.
    void removeFromWindow() override;

    // GxRefreshSource
    int waitForRefreshes() override;
    // GxEventPump: false once the window has been closed (also by SIGINT or SIGTERM, which SDL
    // turns into a close).
    bool pumpEvents() override;

    // The view the touches go to (the engine's GL view); not owned. Null drops the touches.
    void setTouchTarget(GxEGLViewProtocol* view) { m_touchTarget = view; }
    // Where the lifecycle transitions go instead of the application object; empty goes back to it.
    void setLifecycleHandler(LifecycleHandler handler) { m_lifecycleHandler = std::move(handler); }
    // True when presenting waits for the display's vertical blank.
    bool hasVsync() const { return m_vsync; }
    // True when the frame is drawn offscreen and scaled into a smaller window.
    bool isScaled() const { return m_framebuffer != 0; }
    // The window's drawable size in pixels.
    int windowPixelWidth() const { return m_windowPixelWidth; }
    int windowPixelHeight() const { return m_windowPixelHeight; }
    GxColorFormat colorFormat() const { return m_format; }
    // Copies the offscreen frame into the window's framebuffer (present's first step; nothing
    // without an offscreen frame). The offscreen frame is bound again afterwards.
    void copyFrameToWindow();

private:
    void close();
    // The window size for the mode on the display the window opens on.
    GxWindowFit windowSizeFor(const GxScreenMode& mode) const;
    // The offscreen framebuffer of the frame's size; false (nothing left made) when it cannot be.
    bool makeOffscreenFrame();
    void deleteOffscreenFrame();

    bool m_videoStarted = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GxColorFormat m_format = kColorFormatRGBA8;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_windowPixelWidth = 0;
    int m_windowPixelHeight = 0;
    // The offscreen frame, when the window is smaller than the frame.
    unsigned m_framebuffer = 0;
    unsigned m_colourTexture = 0;
    unsigned m_depthBuffer = 0;
    void (*m_blitFramebuffer)(int, int, int, int, int, int, int, int, unsigned, unsigned) = nullptr;
    bool m_vsync = false;
    GxRefreshClock m_refreshClock;
    GxSDLTouchInput m_touchInput;
    GxSDLLifecycle m_lifecycle;
    LifecycleHandler m_lifecycleHandler;
    GxEGLViewProtocol* m_touchTarget = nullptr;
};

}  // namespace gx
