// The platform's GL view: the surface the engine's GxEGLView draws through. A backend (the SDL
// window or the headless EGL pbuffer) opens the surface with its GL context current, then
// registers itself as the process's one platform view until it is destroyed; GxEGLView reads its
// pixel size and forwards presenting, re-layout, keyboard focus and closing to it.
#pragma once

namespace gx {

// The colour buffer of a GL surface: 8 bits per channel with alpha, or 16-bit RGB 5-6-5 (the
// game's choice for devices that asked for 16-bit textures).
enum GxColorFormat : int {
    kColorFormatRGBA8 = 0,
    kColorFormatRGB565 = 1,
};

class GxPlatformGLView {
public:
    GxPlatformGLView() = default;
    // Unregisters the view when it is the current one.
    virtual ~GxPlatformGLView();
    GxPlatformGLView(const GxPlatformGLView&) = delete;
    GxPlatformGLView& operator=(const GxPlatformGLView&) = delete;

    // The registered view, or null when no surface is open.
    static GxPlatformGLView* current();

    // The drawable size in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Fits the drawable to the window again.
    virtual void layOut() = 0;
    // Taking the keyboard focus starts text input; resigning it ends it.
    virtual void setKeyboardFocus(bool focused) = 0;
    // Takes the surface off the screen; the GL context stays usable until the view is destroyed.
    virtual void removeFromWindow() = 0;

protected:
    // Called by a backend once its surface is open.
    void registerAsCurrent();
};

}  // namespace gx
