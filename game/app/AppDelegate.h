// AppDelegate: the game's application object, whose hooks the application shell drives. Made once
// by the shell before the window opens, it loads the master data (the shell picks the colour
// format from it). Launching sets up the display and resource lookup for the device's frame and
// language, creates the game-state tables and the first-launch rows, registers the screen loaders,
// runs the title scene "Top", runs the review check, starts the music and tells the player of a
// save that could not be read or cannot be written; with master data that did not parse it shows
// the error instead and starts nothing. Going to the background pauses the
// director, lets the running screen save, flushes the database and releases the audio engine;
// coming back restores them and runs the review check again.
#pragma once

#include "engine/platform/app/GxApplication.h"

class AppDelegate : public gx::GxApplication {
public:
    // The title scene run at launch.
    static constexpr const char* kFirstScene = "Top";
    // Frames per second of the game.
    static constexpr double kAnimationInterval = 1.0 / 60.0;

    // Creation: registers as the application, makes Common (which opens the database) and loads
    // the master data.
    AppDelegate();
    // A last flush of the database.
    ~AppDelegate() override;

    // Start-up; false (nothing started) when the master data did not parse, no GL view is open or
    // the title screen cannot be made.
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Volumes, the music (from its start) and the preloaded effects.
    void setUpSound();
};
