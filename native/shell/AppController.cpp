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
#include "native/services/NativeAccessObjC.h"
#include "native/store/StorePurchases.h"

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
    installStore(m_options.storeMode);
    return m_options.headless ? runHeadless() : runWindow();
}

int AppController::runWindow()
{
    GxSDLGLView window;
    if (!window.init(m_options.mode, kWindowTitle)) {
        return kExitFailure;
    }
    window.setTouchTarget(GxEGLView::getInstance());
    const bool ran = launchAndRun(&window, &window);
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
            loop.run(pump, m_options.frames);
        }
    }
    installDisplayLinkDriver(nullptr);
    return started;
}

void AppController::installStore(LocalStore::Mode mode)
{
    // The store side observes the store from now on: purchases an earlier run did not finish are
    // reported (and credited) on the first frames.
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    platform->installStore(std::make_unique<StorePurchases>(std::make_unique<LocalStore>(mode), &platform->requestLog()));
}

void AppController::shutDownEngine()
{
    GxDirector* director = GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
}

}  // namespace native
