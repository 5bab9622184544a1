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
    // Makes the context current on the surface it draws on (the pbuffer, or the scratch one).
    bool makeCurrent() const;
    // Presents like a window and waits until the frame is finished, so that a headless run
    // never has more than one frame in flight.
    void swapBuffers() const;

    // Draws on a second pbuffer of a few pixels (true) or on the pbuffer again (false), with the
    // same context, so its textures and buffers stay: for frames whose pixels nobody reads, since
    // filling a whole pbuffer in software is most of a frame's time. Every draw call still runs;
    // only the pixels outside the small one are left out. The pbuffer keeps the last frame drawn
    // on it. False (with one log line) when there is no context or EGL cannot make or bind the
    // small one; what it draws on is unchanged then.
    bool drawOnScratch(bool scratch);
    bool isDrawingOnScratch() const { return m_drawn != m_surface; }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // The pixels of the bound framebuffer as RGBA rows, bottom row first (GL's order).
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

    GxColorFormat colorFormat() const { return m_format; }

private:
    void destroy();

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    // The small pbuffer of drawOnScratch, made the first time it is asked for.
    EGLSurface m_scratch = EGL_NO_SURFACE;
    // The surface drawn on: m_surface or m_scratch.
    EGLSurface m_drawn = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    int m_width = 0;
    int m_height = 0;
    GxColorFormat m_format = kColorFormatRGBA8;
};

}  // namespace gx
