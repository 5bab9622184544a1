/*
 * Opens an SDL window with an OpenGL ES context and carries frames, refreshes and events between
 * it and the engine. init builds up in a fixed order: video, attributes, window, context, then an
 * offscreen frame if the drawable is smaller than the mode. Whether m_framebuffer is zero then
 * decides where the frame size comes from in layOut and whether present has anything to copy.
 * present notes vsynced swaps on m_refreshClock, the clock waitForRefreshes counts on. close tears
 * everything down and serves a failed init, a repeated init and the destructor alike.
 */
#include "engine/platform/view/GxSDLGLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/base/GxLog.h"
#include "engine/platform/app/GxApplication.h"
#include "engine/platform/view/GxGLDriverPin.h"

namespace gx {

namespace {

// The framebuffer targets of a blit (OpenGL ES 3.0, and the blit extensions of ES 2.0).
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
// The names the framebuffer blit goes by, core first.
constexpr const char* kBlitFunctionNames[] = {"glBlitFramebuffer", "glBlitFramebufferANGLE", "glBlitFramebufferNV"};

struct GLAttribute {
    SDL_GLattr attribute;
    int value;
};

struct ChannelSizes {
    int red;
    int green;
    int blue;
    int alpha;
};

// Any format other than RGB 5-6-5 gets four 8-bit channels.
ChannelSizes channelSizesOf(GxColorFormat format)
{
    return format == kColorFormatRGB565 ? ChannelSizes{5, 6, 5, 0} : ChannelSizes{8, 8, 8, 8};
}

// Has to run before SDL_CreateWindow, because SDL chooses the window's pixel format from these
// attributes. SDL takes the channel and depth sizes as minimums, so the driver may give more bits.
void setContextAttributes(GxColorFormat format)
{
    const ChannelSizes sizes = channelSizesOf(format);
    const GLAttribute attributes[] = {
        {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES},
        {SDL_GL_CONTEXT_MAJOR_VERSION, 2},
        {SDL_GL_CONTEXT_MINOR_VERSION, 0},
        {SDL_GL_RED_SIZE, sizes.red},
        {SDL_GL_GREEN_SIZE, sizes.green},
        {SDL_GL_BLUE_SIZE, sizes.blue},
        {SDL_GL_ALPHA_SIZE, sizes.alpha},
        {SDL_GL_DEPTH_SIZE, GxSDLGLView::kDepthBits},
        {SDL_GL_DOUBLEBUFFER, 1},
    };
    for (const GLAttribute& attribute : attributes) {
        SDL_GL_SetAttribute(attribute.attribute, attribute.value);
    }
}

}  // namespace

// The smaller of the two side ratios wins, so both sides fit. A 2048x1536 frame in a 1920x1040
// area has ratios 0.9375 and 0.677; the second gives a 1387x1040 window.
GxWindowFit fitWindowToArea(int frameWidth, int frameHeight, int areaWidth, int areaHeight)
{
    // Sizes of zero or less come back unchanged, which also keeps the divisions below away from a
    // zero frame side.
    if (frameWidth <= 0 || frameHeight <= 0 || areaWidth <= 0 || areaHeight <= 0
        || (frameWidth <= areaWidth && frameHeight <= areaHeight)) {
        return GxWindowFit{frameWidth, frameHeight};
    }
    const double scale = std::min(static_cast<double>(areaWidth) / frameWidth,
        static_cast<double>(areaHeight) / frameHeight);
    // A very flat frame could round to nothing: 4000x1 in a 100x100 area scales by 0.025, and its
    // height of 0.025 is raised from 0 to 1.
    const int width = std::max(1, static_cast<int>(std::lround(frameWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(frameHeight * scale)));
    return GxWindowFit{std::min(width, areaWidth), std::min(height, areaHeight)};
}

GxSDLGLView::~GxSDLGLView()
{
    close();
}

// Measures display 0, and needs SDL's video running. When SDL cannot tell the usable area, the
// mode's own size is used unfitted.
GxWindowFit GxSDLGLView::windowSizeFor(const GxScreenMode& mode) const
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return GxWindowFit{mode.width, mode.height};
    }
    return fitWindowToArea(mode.width, mode.height, usable.w, usable.h);
}

bool GxSDLGLView::init(const GxScreenMode& mode, const char* title, GxColorFormat format)
{
    // A repeated init starts from the closed state, so the earlier window and context are not
    // leaked.
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engineLog("window: SDL cannot start its video (%s)", SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so that the close() on the failure paths below also stops
    // the video.
    m_videoStarted = true;
    setContextAttributes(format);
    const GxWindowFit size = windowSizeFor(mode);
    m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.width, size.height, SDL_WINDOW_OPENGL);
    if (m_window == nullptr) {
        engineLog("window: SDL cannot open a %dx%d OpenGL ES window (%s)", size.width, size.height, SDL_GetError());
        close();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        engineLog("window: SDL cannot create an OpenGL ES 2.0 context (%s)", SDL_GetError());
        close();
        return false;
    }
    keepGLDriverLoaded();
    m_format = format;
    // SDL returns 0 when the driver accepts the swap interval. Otherwise presents are not noted on
    // the refresh clock and its own timing paces the loop.
    m_vsync = SDL_GL_SetSwapInterval(1) == 0;
    // The keyboard shows only when a text field asks for it.
    SDL_StopTextInput();
    // No offscreen frame exists yet, so this call fetches the real drawable size, which the test
    // below compares with the mode.
    layOut();
    if (m_windowPixelWidth < mode.width || m_windowPixelHeight < mode.height) {
        // makeOffscreenFrame sizes its texture and depth buffer from these two fields, so they are
        // set before it runs.
        m_frameWidth = mode.width;
        m_frameHeight = mode.height;
        if (!makeOffscreenFrame()) {
            engineLog("window: the %dx%d frame cannot be scaled into a %dx%d window; it opens at its full size",
                      mode.width, mode.height, m_windowPixelWidth, m_windowPixelHeight);
            SDL_SetWindowSize(m_window, mode.width, mode.height);
        }
        // Run again because the situation has changed. With an offscreen frame, the frame keeps
        // the mode's size and the touch input learns the new scale; without one, the resized
        // window's drawable becomes the frame.
        layOut();
    }
    setScreenScale(mode.scale);
    registerAsCurrent();
    return true;
}

// Needs the context current and the frame size set. The blit function is looked up first, so a
// driver without one fails before any GL object is made.
bool GxSDLGLView::makeOffscreenFrame()
{
    for (const char* name : kBlitFunctionNames) {
        m_blitFramebuffer =
            reinterpret_cast<decltype(m_blitFramebuffer)>(SDL_GL_GetProcAddress(name));
        if (m_blitFramebuffer != nullptr) {
            break;
        }
    }
    if (m_blitFramebuffer == nullptr) {
        return false;
    }
    const bool rgb565 = m_format == kColorFormatRGB565;
    glGenTextures(1, &m_colourTexture);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2.0 wants the internal format equal to the format, so the 16-bit layout is
    // selected by the type argument instead.
    glTexImage2D(GL_TEXTURE_2D, 0, rgb565 ? GL_RGB : GL_RGBA, m_frameWidth, m_frameHeight, 0,
                 rgb565 ? GL_RGB : GL_RGBA, rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, m_frameWidth, m_frameHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colourTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // This also binds framebuffer 0 again, so after a failure the engine draws straight into
        // the window.
        deleteOffscreenFrame();
        return false;
    }
    // The engine draws into the offscreen frame as into the window: it stays bound, and every
    // offscreen target of the engine binds back whatever was bound before it.
    return true;
}

// Needs the context current. Clearing the names makes isScaled() false and turns copyFrameToWindow
// into a no-op, and a second call deletes nothing.
void GxSDLGLView::deleteOffscreenFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_depthBuffer != 0) {
        glDeleteRenderbuffers(1, &m_depthBuffer);
    }
    if (m_colourTexture != 0) {
        glDeleteTextures(1, &m_colourTexture);
    }
    m_framebuffer = 0;
    m_depthBuffer = 0;
    m_colourTexture = 0;
    m_blitFramebuffer = nullptr;
}

// Works from any half-opened state, since each resource is tested before it is released. The order
// matters: GL objects go while their context lives, the context before its window, and the window
// before SDL's video.
void GxSDLGLView::close()
{
    if (m_context != nullptr) {
        if (m_window != nullptr && SDL_GL_MakeCurrent(m_window, m_context) == 0) {
            deleteOffscreenFrame();
        }
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    // If the context could not be made current, the deletion above was skipped; the names died
    // with the context and must not be carried into the next one.
    m_framebuffer = 0;
    m_depthBuffer = 0;
    m_colourTexture = 0;
    m_blitFramebuffer = nullptr;
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        // Only the video this view started: other parts of the program may hold SDL's audio.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
    m_frameWidth = 0;
    m_frameHeight = 0;
    m_windowPixelWidth = 0;
    m_windowPixelHeight = 0;
    m_vsync = false;
}

void GxSDLGLView::copyFrameToWindow()
{
    if (m_framebuffer == 0 || m_blitFramebuffer == nullptr) {
        return;
    }
    // The blit is clipped by the scissor box like any drawing.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Reading and drawing are bound separately for the blit. Binding GL_FRAMEBUFFER afterwards
    // sets both again, so the engine's next frame lands offscreen.
    glBindFramebuffer(kReadFramebuffer, m_framebuffer);
    glBindFramebuffer(kDrawFramebuffer, 0);
    m_blitFramebuffer(0, 0, m_frameWidth, m_frameHeight, 0, 0, m_windowPixelWidth, m_windowPixelHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (scissored == GL_TRUE) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void GxSDLGLView::present()
{
    if (m_window == nullptr) {
        return;
    }
    copyFrameToWindow();
    SDL_GL_SwapWindow(m_window);
    // Noted right after the swap returns, because the clock takes the current time as the moment
    // of the vertical blank.
    if (m_vsync) {
        m_refreshClock.notePresentInStepWithDisplay();
    }
}

void GxSDLGLView::layOut()
{
    if (m_window == nullptr) {
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    // Window size and drawable size can differ in SDL, and mouse events arrive in window units, so
    // the touch input is given both.
    SDL_GL_GetDrawableSize(m_window, &m_windowPixelWidth, &m_windowPixelHeight);
    // Without an offscreen frame the frame is the window's drawable.
    if (m_framebuffer == 0) {
        m_frameWidth = m_windowPixelWidth;
        m_frameHeight = m_windowPixelHeight;
    }
    m_touchInput.setSurfaceSize(m_frameWidth, m_frameHeight, windowWidth, windowHeight);
}

void GxSDLGLView::setKeyboardFocus(bool focused)
{
    if (focused) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void GxSDLGLView::removeFromWindow()
{
    if (m_window != nullptr) {
        SDL_HideWindow(m_window);
    }
}

int GxSDLGLView::waitForRefreshes()
{
    return m_refreshClock.waitForRefreshes();
}

// Empties the queue before returning, so events queued behind a quit are still handled in this
// call. One event may feed both the lifecycle and the touches.
bool GxSDLGLView::pumpEvents()
{
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            open = false;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Done before the touch input sees this or later events, so their positions are scaled
            // with the new size.
            layOut();
        }
        const GxLifecycleChange change = m_lifecycle.collect(event);
        if (m_lifecycleHandler) {
            if (change != GxLifecycleChange::kNone) {
                m_lifecycleHandler(change);
            }
        } else {
            deliverLifecycleChange(change, GxApplication::getInstance());
        }
        GxTouchReport report;
        // collect runs before the target is tested, so the set of active touches stays right even
        // while no target is set.
        if (m_touchInput.collect(event, &report) && m_touchTarget != nullptr) {
            deliverTouchReport(report, m_touchTarget);
        }
    }
    return open;
}

}  // namespace gx
