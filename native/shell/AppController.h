// AppController: the game's application shell, the top of the process. It makes the game's
// application object (which loads the master data), opens the window or the headless surface in
// the colour format the master data asks for, prepares the platform services (the in-window
// overlay for alerts, the banner host, analytics), launches the game on the frame loop and runs it. The
// window being minimised or hidden is `pause` (the game saves and stops drawing), its restoring
// `resume`, each told to the game once; closing the window, Ctrl-C, SIGTERM and the end of a
// counted run all go through `pause` and then `terminate` (the database flush), so quitting never
// loses what the player did; a save problem that passes and has passed by then is found over by
// one write, so that the exit code says the game saved. Master data that did not parse starts no game: its alert is shown
// (in the window, or as one log line headless) and the exit code says so; so does it when the game
// could not save what the player did.
#pragma once

#include "engine/platform/view/GxPlatformGLView.h"
#include "engine/render/textures/gxTexturePixels.h"
#include "native/shell/PlayOptions.h"

class Common;

namespace gx {
class GxFrameLoop;
}

namespace native {

class PlayerSurface;

// The GL surface's colour format and the default format of textures with alpha.
struct SurfaceFormat {
    gx::GxColorFormat color;
    gx::GxTexturePixelFormat texture;
};

// 16-bit colour (RGB565, with RGBA4444 textures) when the master data parsed and its number
// "USE_16BIT_TEXTURE" is not 0; 32-bit colour (RGBA8888 textures) otherwise, without reading the
// key from master data that did not parse.
SurfaceFormat chooseSurfaceFormat(const Common& common);

// The desktop's platform services in place of the facade's recording stubs (movie, share,
// review, analytics, web pages, the ads, the store in the given mode), and their release before
// the engine shuts down. The shell's run does both; programs that drive the game without the
// shell's loop do the same. The store side observes the store from then on and has the game
// credit each purchase (GoldCredits): purchases an earlier run did not finish are reported (and
// credited) on the first frames.
void installDesktopPlatform(LocalStore::Mode storeMode = LocalStore::Mode::Ask);
void releaseDesktopPlatform();

class AppController {
public:
    static constexpr const char* kWindowTitle = "gx";
    // The site id setting of the offer wall, read each time the application becomes active.
    static constexpr const char* kOfferWallSetting = "GAME_FEAT_ID";

    explicit AppController(const PlayOptions& options);

    // The whole run; the process's exit code.
    int run();

    // Lifecycle. Each is told to the game once: a second pause without a resume, or a resume
    // without a pause, does nothing.
    void pause();
    void resume();
    // The window's going to the background and coming back, as the phone's notifications: the game
    // pauses or resumes (once each, as above), then the ads hear of it (the offer wall's background
    // work, a promotion wall dismissed).
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The database flush of a quitting application.
    void terminate();
    // The platform's memory pressure (none on the desktop): the director's caches are purged and
    // the running screen releases its own.
    void didReceiveMemoryWarning();
    // The ad networks' activation and the daily recommendation, each time the application becomes
    // active (after launch and after every return to the foreground).
    void becomeActive();

    bool isBackground() const { return m_isBackground; }

private:
    // The platform's alerts are drawn over whatever the game shows, also when the game does not
    // start: the director draws through the view from the start, at the frame's size in points.
    static void attachViewForAlerts();
    // Runs the window, with nothing of the game, until the alerts raised at launch are dismissed or
    // the window is closed.
    static void showLaunchAlerts(PlayerSurface& surface, gx::GxFrameLoop& loop);

    PlayOptions m_options;
    bool m_isBackground = false;
};

}  // namespace native
