// GardenHarness: the garden played without a display, for the programs that drive it from outside
// the game's own start-up (the garden benchmark and the garden player of the kill test). It opens
// a 640 x 960 headless GL surface showing the 320 x 480 design at scale 2, runs the director on
// fixed frames of a sixtieth of a second, reads pictures, animations and scene files from a
// resource root, keeps the game state in a documents directory, reads the master data from a
// file, makes the game's tables and registers its screens, then opens the scene "Main" as the
// game does. Touches go through the GL view as the window would deliver them.
#pragma once

#include <string>

#include "engine/core/math/GxGeometry.h"

class MainLayer;

namespace gx {
class GxDirector;
class GxEGLViewProtocol;
class GxHeadlessGLContext;
}  // namespace gx

class GardenHarness {
public:
    struct Options {
        // The folder the game's resources are read from.
        std::string resources;
        // The documents folder that holds "sqlite.db".
        std::string data;
        // The master-data file.
        std::string config;
    };

    GardenHarness() = default;
    // Shuts the director down.
    ~GardenHarness();
    GardenHarness(const GardenHarness&) = delete;
    GardenHarness& operator=(const GardenHarness&) = delete;

    // Everything up to an empty screen; false, with a line on standard error, when the surface,
    // the master data or the database cannot be made.
    bool start(const Options& options);
    // Opens the scene "Main" in place of the running one and runs the frame that enters it; the
    // new garden, or null when the scene file yields none.
    MainLayer* openGarden();
    // The garden on screen, or null.
    MainLayer* garden() const;
    // One frame of a sixtieth of a second.
    void frame();

    // One finger, in the garden's points (origin bottom left).
    void fingerDown(gx::GxPoint point);
    void fingerMove(gx::GxPoint point);
    void fingerUp(gx::GxPoint point);

private:
    void report(int kind, gx::GxPoint point);

    gx::GxHeadlessGLContext* m_context = nullptr;
    gx::GxEGLViewProtocol* m_view = nullptr;
    gx::GxDirector* m_director = nullptr;
};
