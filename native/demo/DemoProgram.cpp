/*
 * Runs the demo from opening the surface to the exit code. The order matters: the frame loop needs
 * the surface, the launch needs the installed loop, and the screenshot needs the engine still up.
 */
#include "native/demo/DemoProgram.h"

#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxFrameLoop.h"
#include "native/demo/DemoAppDelegate.h"
#include "native/shell/PlayerSurface.h"

namespace native {

using namespace gx;

namespace {

constexpr const char* kWindowTitle = "gx demo";

}  // namespace

DemoProgram::DemoProgram(const PlayOptions& options)
    : m_options(options)
{
}

int DemoProgram::run()
{
    if (!m_options.locale.empty()) {
        setPreferredLocaleOverride(m_options.locale.c_str());
    }
    PlayerSurface surface;
    if (!surface.open(m_options, kColorFormatRGBA8, kWindowTitle)) {
        return kExitFailure;
    }
    if (GxSDLGLView* window = surface.window()) {
        window->setTouchTarget(GxEGLView::getInstance());
    }
    GxFrameLoop loop(surface.refreshSource());
    installDisplayLinkDriver(&loop);
    bool started = false;
    {
        DemoAppDelegate application;
        application.launch();
        // The launch's outcome is read from the loop: if it is not running, the run and the
        // screenshot are skipped and the exit code is failure.
        started = loop.isRunning();
        if (started) {
            loop.run(surface.eventPump(), m_options.frames);
        }
    }
    // The loop is a local object, so the driver pointer is cleared before it goes out of scope.
    installDisplayLinkDriver(nullptr);
    // The surface still holds the last frame: the director has not shut down yet.
    bool screenshotWritten = true;
    if (started && !m_options.screenshotPath.empty()) {
        screenshotWritten = surface.writeScreenshot(m_options.screenshotPath);
    }
    shutDownEngine();
    return started && screenshotWritten ? kExitSuccess : kExitFailure;
}

}  // namespace native
