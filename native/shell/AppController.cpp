#include "native/shell/AppController.h"

#include <csignal>

#include "engine/core/director/GxDirector.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxFrameLoop.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "engine/platform/view/GxRefreshClock.h"
#include "engine/platform/view/GxSDLGLView.h"
#include "native/demo/AppDelegate.h"
#include "native/desktop/DesktopServices.h"

namespace native {

using namespace gx;

namespace {

constexpr const char* kWindowTitle = "gx";

volatile std::sig_atomic_t s_stopRequested = 0;

void requestStop(int /*signal*/)
{
    s_stopRequested = 1;
}

// Without a window, SIGINT and SIGTERM end the run between frames, so the engine still shuts down.
class StopSignalPump : public GxEventPump {
public:
    StopSignalPump()
    {
        s_stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    bool pumpEvents() override { return s_stopRequested == 0; }
};

// The window's events; a window that comes back from the background makes the application active
// again, which the desktop services hear of.
class ActivationPump : public GxEventPump {
public:
    explicit ActivationPump(GxSDLGLView* window)
        : m_window(window)
    {
    }
    bool pumpEvents() override
    {
        const bool wasInBackground = m_window->isInBackground();
        const bool open = m_window->pumpEvents();
        if (wasInBackground && !m_window->isInBackground()) {
            DesktopServices::applicationDidBecomeActive();
        }
        return open;
    }

private:
    GxSDLGLView* m_window;
};

}  // namespace

AppController::AppController(const PlayOptions& options)
    : m_options(options)
{
}

int AppController::run()
{
    if (!m_options.locale.empty()) {
        setPreferredLocaleOverride(m_options.locale.c_str());
    }
    DesktopServices::install();
    return m_options.headless ? runHeadless() : runWindow();
}

int AppController::runWindow()
{
    GxSDLGLView window;
    if (!window.init(m_options.mode, kWindowTitle)) {
        return kExitFailure;
    }
    window.setTouchTarget(GxEGLView::getInstance());
    ActivationPump pump(&window);
    const bool ran = launchAndRun(&window, &pump);
    shutDownEngine();
    return ran ? kExitSuccess : kExitFailure;
}

int AppController::runHeadless()
{
    GxHeadlessGLView surface;
    if (!surface.init(m_options.mode)) {
        return kExitFailure;
    }
    StopSignalPump pump;
    // A counted run is a test's: its frames come as fast as they draw.
    GxImmediateRefreshSource immediate;
    GxRefreshClock clock;
    GxRefreshSource* source = m_options.frames > 0 ? static_cast<GxRefreshSource*>(&immediate) : &clock;
    const bool ran = launchAndRun(source, &pump);
    // The surface still holds the last frame: the director has not shut down yet.
    bool screenshotWritten = true;
    if (ran && !m_options.screenshotPath.empty()) {
        screenshotWritten = surface.writeScreenshot(m_options.screenshotPath.c_str());
    }
    shutDownEngine();
    return ran && screenshotWritten ? kExitSuccess : kExitFailure;
}

bool AppController::launchAndRun(GxRefreshSource* source, GxEventPump* pump)
{
    GxFrameLoop loop(source);
    installDisplayLinkDriver(&loop);
    bool started = false;
    {
        AppDelegate application;
        application.launch();
        started = loop.isRunning();
        if (started) {
            DesktopServices::applicationDidBecomeActive();
            loop.run(pump, m_options.frames);
        }
    }
    // What the services still hold of the engine goes before the engine does.
    DesktopServices::shutDown();
    installDisplayLinkDriver(nullptr);
    return started;
}

void AppController::shutDownEngine()
{
    GxDirector* director = GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
}

}  // namespace native
