// GxApplication is the engine's application object. The game's application delegate derives
// from it and supplies the launch and background/foreground handlers; the platform shell calls
// launch once the window and the GL view exist. It is registered process-wide from construction
// to destruction, it hands the director's animation interval to the display-link driver, and it
// answers the game's questions on language and device from the device information.
#pragma once

#include <string>

#include "engine/platform/app/GxApplicationProtocol.h"

namespace gx {

// The display refreshes per second the frame interval is counted in.
constexpr double kDisplayRefreshRate = 60.0;

class GxApplication : public GxApplicationProtocol {
public:
    GxApplication();
    ~GxApplication() override;
    GxApplication(const GxApplication&) = delete;
    GxApplication& operator=(const GxApplication&) = delete;

    // The registered application, or null before one is made.
    static GxApplication* getInstance();

    // didFinishLaunching, then, when it agrees, the display-link driver's frame loop. Returns 0.
    int launch();
    // Retimes the driver to fire every (int)(seconds x 60) refreshes, at least every refresh.
    void setAnimationInterval(double seconds) override;
    // The whole refreshes between frames for an interval: (int)(seconds x 60), at least 1.
    static int refreshesPerFrame(double seconds);
    // The language of the preferred locale (see GxDevice.h).
    LanguageType currentLanguage() override;
    // A pad answers 5; every other idiom, this desktop's phone included, 4.
    TargetPlatform targetPlatform() override;
    // The language of a locale identifier such as "pt_BR.UTF-8", "zh-Hans" or "sv": its language
    // component before any '_', '-', '.' or '@', compared without regard to case.
    static LanguageType languageOfLocale(const std::string& locale);
};

}  // namespace gx
