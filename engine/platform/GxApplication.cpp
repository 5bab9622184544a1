/*
 * Registers the application object, starts the frame loop once didFinishLaunching agrees, and
 * turns a frame interval in seconds into whole display refreshes for the installed display-link
 * driver. Without a driver, launch only logs and setAnimationInterval does nothing.
 */
#include "engine/platform/GxApplication.h"

#include <climits>

#include "engine/core/GxLog.h"
#include "engine/platform/GxDisplayLinkDriver.h"

namespace gx {

namespace {
GxApplication* s_application = nullptr;
}  // namespace

GxApplication::GxApplication()
{
    s_application = this;
}

GxApplication::~GxApplication()
{
    // A later instance may have taken the slot, and it must stay registered.
    if (s_application == this) {
        s_application = nullptr;
    }
}

GxApplication* GxApplication::getInstance()
{
    return s_application;
}

int GxApplication::launch()
{
    if (!didFinishLaunching()) {
        return 0;
    }
    GxDisplayLinkDriver* driver = installedDisplayLinkDriver();
    if (driver == nullptr) {
        engineLog("application: no display-link driver is installed; the frame loop does not start");
        return 0;
    }
    driver->startFrameLoop();
    return 0;
}

int GxApplication::refreshesPerFrame(double seconds)
{
    const double refreshes = seconds * kDisplayRefreshRate;
    // Also refuses NaN, which fails every comparison.
    if (!(refreshes >= 1.0)) {
        return 1;
    }
    if (refreshes >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    // Truncates, so an interval worth 2.5 refreshes gives 2, and the loop runs slightly faster
    // than asked.
    return static_cast<int>(refreshes);
}

void GxApplication::setAnimationInterval(double seconds)
{
    GxDisplayLinkDriver* driver = installedDisplayLinkDriver();
    if (driver != nullptr) {
        driver->setFrameInterval(refreshesPerFrame(seconds));
    }
}

}  // namespace gx
