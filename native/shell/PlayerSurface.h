// PlayerSurface: the platform side of one run of a program (the game or the engine demo): the GL
// surface the command line asks for, either the SDL window or the headless EGL pbuffer, with the
// source of display refreshes that paces the frame loop and the pump of input and window events.
// The window pumps its own events (closing it, Ctrl-C or SIGTERM end the run); without a window,
// SIGINT and SIGTERM end the run between frames. A counted headless run draws its frames as fast as
// they come, each a sixtieth of a second of the director's time. The shell opens the surface before launching the application and keeps it until the
// engine has shut down.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/view/GxFrameLoop.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "engine/platform/view/GxPlatformGLView.h"
#include "engine/platform/view/GxRefreshClock.h"
#include "engine/platform/view/GxRefreshSource.h"
#include "engine/platform/view/GxSDLGLView.h"
#include "native/shell/PlayOptions.h"

namespace native {

class PlayerSurface {
public:
    PlayerSurface();
    ~PlayerSurface();
    PlayerSurface(const PlayerSurface&) = delete;
    PlayerSurface& operator=(const PlayerSurface&) = delete;

    // Opens the window (titled) or the headless surface of the options' mode in the colour format.
    // False (with one log line) when it cannot be opened.
    bool open(const PlayOptions& options, gx::GxColorFormat format, const char* title);

    // What the frame loop runs on; null before open.
    gx::GxRefreshSource* refreshSource() { return m_source; }
    gx::GxEventPump* eventPump() { return m_pump; }
    // The window, or null when headless.
    gx::GxSDLGLView* window() { return m_window.get(); }
    bool isHeadless() const { return m_headless != nullptr; }

    // Headless only: writes the last frame drawn as a PNG. False with one log line otherwise.
    bool writeScreenshot(const std::string& path);

private:
    class StopSignalPump;

    std::unique_ptr<gx::GxSDLGLView> m_window;
    std::unique_ptr<gx::GxHeadlessGLView> m_headless;
    std::unique_ptr<StopSignalPump> m_stopSignals;
    gx::GxImmediateRefreshSource m_immediate;
    gx::GxRefreshClock m_clock;
    gx::GxRefreshSource* m_source = nullptr;
    gx::GxEventPump* m_pump = nullptr;
};

// Shuts the director down; it closes the view and tears down the autorelease pools.
void shutDownEngine();

}  // namespace native
