// GameSession: the whole game, as the player meets it, driven from a program without a display.
// It launches the game's own application object over the built resources as on a phone's screen
// (the tall phone's 640 x 1136, the 320 x 568 design at scale 2, unless told otherwise; the frames
// land on a few pixels unless they are to be looked at, see SessionGLView), in the device
// language the session asks for, with the desktop's platform
// services as the shell installs them (the browser a recorder), runs the frame loop on fixed
// frames of a sixtieth of a second, keeps the database's clock where the session puts it (so
// waits on the wall clock take no real time), and delivers the finger through the GL view as the
// window does. Points are the design's, origin at
// the bottom left, as the scene files place their nodes.
//
// The game keeps process-wide state (the database connection, the master data), so a session
// launches once per process: starting again is a new process on the same data directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNode.h"
#include "engine/platform/view/GxRefreshSource.h"

class AppDelegate;
class SessionGLView;

namespace gx {
class GxMenuItem;
class GxNode;
}  // namespace gx

class GameSession {
public:
    struct Options {
        // The folder the game's resources are read from (the build's assets/).
        std::string resources;
        // The documents folder that holds "sqlite.db".
        std::string data;
        // The device's preferred locale, as the shell's --language takes it ("ja", "en_US"): it
        // picks the master data and the pictures the game reads.
        std::string language = "ja";
        // The database's "now" at launch, as a Julian day.
        double julianDay = 2456445.0;
        // The phone's screen in pixels: 640 x 1136 (the tall phone), 640 x 960 or 320 x 480.
        int screenWidth = 640;
        int screenHeight = 1136;
        // The frames drawn at the screen's whole size, for a look at them (a tour's pictures, the
        // backdrops the text-fit test reads); otherwise they land on a few pixels.
        bool drawWholeScreen = false;
        // With drawWholeScreen, for a session that reads back only some frames: only those of
        // runFramesToRead land on the whole screen, the others on a few pixels (their draw calls
        // all run). Filling the whole screen in software is most of a frame's time.
        bool drawWholeScreenOnlyToRead = false;
    };
    // Frames per second of the session's fixed frames.
    static constexpr int kFramesPerSecond = gx::GxImmediateRefreshSource::kRefreshesPerSecond;

    GameSession();
    // Quits (when launched and not yet quit).
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The game's start-up up to its first frame; false, with a line on standard error, when the
    // surface or the game cannot start or the device does not report the language asked for.
    bool launch(const Options& options);
    // Going to the background (the game saves), the database flush of a quitting application, and
    // the engine's shutdown.
    void quit();

    void runFrames(int frames);
    // Frames whose pixels are read back afterwards: drawn at the screen's whole size whenever
    // the session draws it (see drawWholeScreenOnlyToRead); the last one stays readable until the
    // next frame is run.
    void runFramesToRead(int frames);
    // Frames of the game's time with nothing drawn (the running scene and the overlay hidden
    // while they run): a wait no one looks at costs no drawing.
    void runFramesUnseen(int frames);
    // Every frame run since the launch.
    long framesRun() const { return m_framesRun; }
    void runSeconds(double seconds);
    // Moves the database's clock (and with it every wait the game measures against the wall
    // clock) forward, then runs a frame.
    void passTime(double seconds);

    // The lifecycle of the window being hidden and shown again.
    void goToBackground();
    void returnToForeground();

    // The finger, in design points. A tap holds the finger down for a quick click's few frames; a
    // drag moves over the given frames (a flick is a short, fast drag).
    void tap(gx::GxPoint point);
    void drag(gx::GxPoint from, gx::GxPoint to, int frames);
    // The finger's single moves, with no frame run between them (a flick is several moves in
    // one frame).
    void fingerDown(gx::GxPoint point);
    void fingerMove(gx::GxPoint point);
    void fingerUp(gx::GxPoint point);
    // Taps the middle of a node as it shows on screen, or of a rectangle in design points.
    void tapNode(gx::GxNode* node);
    void tapRect(const gx::GxRect& rect);
    // Where a node's content shows on screen, in design points.
    static gx::GxRect worldRect(gx::GxNode* node);
    // The menu items under a node that a finger can use (running, visible up to the root,
    // enabled), in the order of the tree.
    static std::vector<gx::GxMenuItem*> usableMenuItems(gx::GxNode* root);

    // The last node of the class in the tree below the node (the one shown on top), or null.
    template <class T>
    static T* lastInTree(gx::GxNode* node)
    {
        T* found = nullptr;
        forEachInTree(node, [&found](gx::GxNode* each) {
            if (auto* match = dynamic_cast<T*>(each)) {
                found = match;
            }
        });
        return found;
    }
    static void forEachInTree(gx::GxNode* node, const std::function<void(gx::GxNode*)>& visit);

    // Closes the full-screen ad with its close button when one is shown, as a player does before
    // anything else; true when there was one.
    bool closeFullScreenAd();

    // The design's size in points.
    gx::GxSize designSize() const;
    // Writes the last frame drawn as a PNG file; false, with a log line, when it cannot.
    bool writeScreenshot(const std::string& path) const;
    // The running screen (the running scene's first child), or null during a transition.
    gx::GxNode* runningScreen() const;
    // The running screen's class, e.g. "MainLayer"; "" during a transition or with no scene.
    std::string screenName() const;
    // Runs frames until the screen of that class is running; false after `seconds` without it.
    bool waitForScreen(const std::string& name, double seconds = 3.0);

    // A whole-number query of the game's database; -1 when it yields no row.
    static long long queryNumber(const std::string& sql);
    // SQLite's integrity check of the game's database passes.
    static bool isDatabaseWhole();

private:
    void runEachFrame(int frames);
    gx::GxPoint toFrame(gx::GxPoint point) const;
    void touch(int phase, gx::GxPoint point);

    std::unique_ptr<SessionGLView> m_surface;
    // Only the frames of runFramesToRead land on the whole screen.
    bool m_wholeScreenOnlyToRead = false;
    std::unique_ptr<AppDelegate> m_application;
    // The director's clock: one frame later each time the session runs one.
    gx::GxImmediateRefreshSource m_clock;
    double m_julianDay = 0.0;
    bool m_launched = false;
    long m_framesRun = 0;
};
