// An OpenGL ES 2.0 context with no display: EGL on Mesa's surfaceless platform with an offscreen
// pbuffer as its framebuffer. The headless mode of the program and every test that draws use it;
// Mesa's software rasteriser renders into it and pixels are read back with glReadPixels.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

#include "engine/platform/view/GxPlatformGLView.h"

namespace gx {

class GxHeadlessGLContext {
public:
    GxHeadlessGLContext() = default;
    ~GxHeadlessGLContext();
    GxHeadlessGLContext(const GxHeadlessGLContext&) = delete;
    GxHeadlessGLContext& operator=(const GxHeadlessGLContext&) = delete;

    // Creates the display, a pbuffer of the given size in pixels and colour format (with a 16-bit
    // depth buffer) and the context, and makes them current. False (with one log line) when any
    // step fails; nothing is left behind then.
    bool init(int width, int height, GxColorFormat format = kColorFormatRGBA8);
    bool isReady() const { return m_context != EGL_NO_CONTEXT; }
    bool makeCurrent() const;
    // Presenting a pbuffer has no visible effect; kept so the headless view presents like a window.
    void swapBuffers() const;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // The pixels of the bound framebuffer as RGBA rows, bottom row first (GL's order).
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

    GxColorFormat colorFormat() const { return m_format; }

private:
    void destroy();

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    int m_width = 0;
    int m_height = 0;
    GxColorFormat m_format = kColorFormatRGBA8;
};

}  // namespace gx
