#include "engine/platform/view/GxSDLGLView.h"

#include "engine/core/base/GxLog.h"
#include "engine/platform/app/GxApplication.h"
#include "engine/platform/view/GxGLDriverPin.h"

namespace gx {

namespace {

constexpr int kColourBits = 8;

struct GLAttribute {
    SDL_GLattr attribute;
    int value;
};
constexpr GLAttribute kContextAttributes[] = {
    {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES},
    {SDL_GL_CONTEXT_MAJOR_VERSION, 2},
    {SDL_GL_CONTEXT_MINOR_VERSION, 0},
    {SDL_GL_RED_SIZE, kColourBits},
    {SDL_GL_GREEN_SIZE, kColourBits},
    {SDL_GL_BLUE_SIZE, kColourBits},
    {SDL_GL_ALPHA_SIZE, kColourBits},
    {SDL_GL_DEPTH_SIZE, GxSDLGLView::kDepthBits},
    {SDL_GL_DOUBLEBUFFER, 1},
};

}  // namespace

GxSDLGLView::~GxSDLGLView()
{
    close();
}

bool GxSDLGLView::init(const GxScreenMode& mode, const char* title)
{
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engineLog("window: SDL cannot start its video (%s)", SDL_GetError());
        return false;
    }
    m_videoStarted = true;
    for (const GLAttribute& attribute : kContextAttributes) {
        SDL_GL_SetAttribute(attribute.attribute, attribute.value);
    }
    m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                mode.width, mode.height, SDL_WINDOW_OPENGL);
    if (m_window == nullptr) {
        engineLog("window: SDL cannot open a %dx%d OpenGL ES window (%s)", mode.width, mode.height, SDL_GetError());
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
    m_vsync = SDL_GL_SetSwapInterval(1) == 0;
    // The keyboard shows only when a text field asks for it.
    SDL_StopTextInput();
    layOut();
    setScreenScale(mode.scale);
    registerAsCurrent();
    return true;
}

void GxSDLGLView::close()
{
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        // Only the video this view started: other parts of the program may hold SDL's audio.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
    m_pixelWidth = 0;
    m_pixelHeight = 0;
    m_vsync = false;
}

void GxSDLGLView::present()
{
    if (m_window == nullptr) {
        return;
    }
    SDL_GL_SwapWindow(m_window);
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
    SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight);
    m_touchInput.setSurfaceSize(m_pixelWidth, m_pixelHeight, windowWidth, windowHeight);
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
            layOut();
        }
        deliverLifecycleChange(m_lifecycle.collect(event), GxApplication::getInstance());
        GxTouchReport report;
        if (m_touchInput.collect(event, &report) && m_touchTarget != nullptr) {
            deliverTouchReport(report, m_touchTarget);
        }
    }
    return open;
}

}  // namespace gx
