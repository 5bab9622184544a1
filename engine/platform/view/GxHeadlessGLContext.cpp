/*
 * Gives GL a place to draw without a window: a pbuffer and an OpenGL ES 2 context on Mesa's
 * surfaceless EGL display. init builds display, configuration, surface and context in that order,
 * and its failures after the display is open go through destroy, which copes with a half-built
 * state. Drawing can move to a small scratch surface and back; m_drawn remembers which surface is
 * in use, and makeCurrent and swapBuffers follow it. The display is shared by the contexts of the
 * process, so a count of its users decides when it is terminated.
 */
#include "engine/platform/view/GxHeadlessGLContext.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/core/base/GxLog.h"
#include "engine/platform/view/GxGLDriverPin.h"

namespace gx {

namespace {

EGLDisplay openSurfacelessDisplay()
{
    // The call belongs to an EGL extension, so its address is looked up at run time. Without it
    // the result is EGL_NO_DISPLAY, which init reports as a failure.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

struct ChannelSizes {
    EGLint red;
    EGLint green;
    EGLint blue;
    EGLint alpha;
};

ChannelSizes channelSizesOf(GxColorFormat format)
{
    // A format other than RGB565 gets eight bits in each channel, alpha included.
    return format == kColorFormatRGB565 ? ChannelSizes{5, 6, 5, 0} : ChannelSizes{8, 8, 8, 8};
}

// The pbuffer configuration whose colour channels are exactly those of the format (EGL sorts
// deeper colour first, so the first match of the minimum sizes may be deeper than asked).
bool chooseConfig(EGLDisplay display, GxColorFormat format, EGLConfig* out)
{
    const ChannelSizes sizes = channelSizesOf(format);
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, sizes.red, EGL_GREEN_SIZE, sizes.green, EGL_BLUE_SIZE, sizes.blue, EGL_ALPHA_SIZE, sizes.alpha,
        EGL_DEPTH_SIZE, 16, EGL_NONE,
    };
    // At most this many matches are returned and compared.
    constexpr EGLint kMaxConfigs = 64;
    EGLConfig configs[kMaxConfigs] = {};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, configs, kMaxConfigs, &count)) {
        return false;
    }
    for (EGLint i = 0; i < count; ++i) {
        ChannelSizes found{};
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &found.red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &found.green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &found.blue);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &found.alpha);
        // The sizes asked for are minimums: a request for 5, 6, 5, 0 is also met by 8, 8, 8, 8,
        // which sorts first and has to be passed over here.
        if (found.red == sizes.red && found.green == sizes.green && found.blue == sizes.blue
            && found.alpha == sizes.alpha) {
            *out = configs[i];
            return true;
        }
    }
    return false;
}

// Every context of the process opens the same surfaceless display, and terminating a display
// destroys every context on it: only the last context still open terminates it.
int s_displayUsers = 0;

// The side of the scratch surface, in pixels.
constexpr EGLint kScratchPixels = 8;

const char* nameOf(GxColorFormat format)
{
    return format == kColorFormatRGB565 ? "RGB565" : "RGBA8888";
}

}  // namespace

GxHeadlessGLContext::~GxHeadlessGLContext()
{
    destroy();
}

bool GxHeadlessGLContext::init(int width, int height, GxColorFormat format)
{
    // Makes init repeatable. The former context is gone even if the new size is then refused.
    destroy();
    if (width <= 0 || height <= 0) {
        engineLog("headless GL: refused surface size %dx%d", width, height);
        return false;
    }
    m_display = openSurfacelessDisplay();
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) {
        engineLog("headless GL: no surfaceless EGL display (error 0x%x)", eglGetError());
        // The user count has not been raised yet, so the display is forgotten here; a later
        // destroy then returns early instead of lowering the count for it.
        m_display = EGL_NO_DISPLAY;
        return false;
    }
    // From here on destroy undoes this step, so the failures below call it rather than clean up by
    // themselves.
    ++s_displayUsers;
    EGLConfig config = nullptr;
    if (!chooseConfig(m_display, format, &config)) {
        engineLog("headless GL: no %s pbuffer configuration", nameOf(format));
        destroy();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttributes);
    m_drawn = m_surface;
    m_config = config;
    // eglCreateContext makes a context for the API bound on the calling thread, so the binding has
    // to come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
    // makeCurrent is tried only when both the surface and the context exist.
    if (m_surface == EGL_NO_SURFACE || m_context == EGL_NO_CONTEXT || !makeCurrent()) {
        engineLog("headless GL: cannot create a %dx%d context (error 0x%x)", width, height, eglGetError());
        destroy();
        return false;
    }
    // Done once the context is current, because the driver must already be mapped to be found and
    // pinned.
    keepGLDriverLoaded();
    m_width = width;
    m_height = height;
    m_format = format;
    return true;
}

bool GxHeadlessGLContext::makeCurrent() const
{
    // The same surface serves for drawing and reading, so readPixels sees what was drawn last, on
    // the scratch surface as well.
    return eglMakeCurrent(m_display, m_drawn, m_drawn, m_context) == EGL_TRUE;
}

void GxHeadlessGLContext::swapBuffers() const
{
    if (m_drawn != EGL_NO_SURFACE) {
        eglSwapBuffers(m_display, m_drawn);
        // Nothing else paces a surface without a display: frames not waited for pile up in the
        // driver, with their deferred frees, and the process grows with every frame.
        glFinish();
    }
}

bool GxHeadlessGLContext::drawOnScratch(bool scratch)
{
    if (!isReady()) {
        engineLog("headless GL: no context to draw with");
        return false;
    }
    if (scratch == isDrawingOnScratch()) {
        return true;
    }
    // Made on first use and then kept until destroy. It uses the configuration saved by init, so
    // it is compatible with the context.
    if (scratch && m_scratch == EGL_NO_SURFACE) {
        const EGLint attributes[] = {EGL_WIDTH, kScratchPixels, EGL_HEIGHT, kScratchPixels, EGL_NONE};
        m_scratch = eglCreatePbufferSurface(m_display, m_config, attributes);
        if (m_scratch == EGL_NO_SURFACE) {
            engineLog("headless GL: cannot create the scratch surface (error 0x%x)", eglGetError());
            return false;
        }
    }
    EGLSurface drawn = scratch ? m_scratch : m_surface;
    if (eglMakeCurrent(m_display, drawn, drawn, m_context) != EGL_TRUE) {
        engineLog("headless GL: cannot draw on the %s surface (error 0x%x)", scratch ? "scratch" : "main",
            eglGetError());
        // m_drawn still names the former surface, so this goes back to it. The error is logged
        // first because a further EGL call would replace it.
        makeCurrent();
        return false;
    }
    m_drawn = drawn;
    return true;
}

std::vector<uint8_t> GxHeadlessGLContext::readPixels(int x, int y, int width, int height) const
{
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Four bytes per pixel without gaps between rows, so 3x2 pixels take 24 bytes. GL delivers the
    // bottom row first. The factors are widened before multiplying so that the product is not
    // formed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GxHeadlessGLContext::destroy()
{
    if (m_display == EGL_NO_DISPLAY) {
        return;
    }
    // Another context that is current stays current.
    if (m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context) {
        // EGL puts off destroying a context while it is current, so it is released first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (m_context != EGL_NO_CONTEXT) {
        eglDestroyContext(m_display, m_context);
    }
    for (EGLSurface surface : {m_surface, m_scratch}) {
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(m_display, surface);
        }
    }
    // With two contexts open, the first destroy brings the count to 1 and leaves the display
    // alone; the second brings it to 0 and terminates it.
    if (--s_displayUsers == 0) {
        eglTerminate(m_display);
        eglReleaseThread();
    }
    // With the display reset, another destroy, such as the destructor's, returns at once and does
    // not lower the count again.
    m_display = EGL_NO_DISPLAY;
    m_surface = EGL_NO_SURFACE;
    m_scratch = EGL_NO_SURFACE;
    m_drawn = EGL_NO_SURFACE;
    m_config = nullptr;
    m_context = EGL_NO_CONTEXT;
    m_width = 0;
    m_height = 0;
}

}  // namespace gx
