/*
 * Fills the platform object's service slots at start-up and lets go of engine-backed state at the
 * end. Both steps work on the one NativeAccessObjC instance, which takes ownership of each service
 * through a unique_ptr.
 */
#include "native/desktop/DesktopServices.h"

#include <memory>

#include "native/desktop/analytics/DesktopAnalytics.h"
#include "native/desktop/device/MusicPlayerDevice.h"
#include "native/desktop/movie/DesktopMovie.h"
#include "native/desktop/review/DesktopReview.h"
#include "native/desktop/share/DesktopShare.h"
#include "native/desktop/storage/UserDefaults.h"
#include "native/desktop/webpages/DesktopWebPages.h"
#include "game/platform/NativeAccessObjC.h"

void DesktopServices::install(const DesktopSettings& settings)
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    // One request log, owned by the platform object, is shared by the six services as a plain
    // pointer.
    NativeRequestLog* log = &platform->requestLog();
    UserDefaults* defaults = UserDefaults::standard();
    platform->installDevice(std::make_unique<MusicPlayerDevice>(log, defaults));
    platform->installMovie(std::make_unique<DesktopMovie>(log));
    platform->installShare(std::make_unique<DesktopShare>(log, settings));
    platform->installReview(std::make_unique<DesktopReview>(log, settings));
    platform->installAnalytics(std::make_unique<DesktopAnalytics>(log));
    platform->installWebPages(std::make_unique<DesktopWebPages>(log, settings, defaults));
}

void DesktopServices::shutDown()
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    if (platform->movie().isLoaded()) {
        platform->movie().remove();
    }
    // The slot may hold another kind of web pages service, such as a stub; the cast then gives
    // null and there is no recommendation to release.
    if (auto* pages = dynamic_cast<DesktopWebPages*>(&platform->webPages())) {
        pages->releaseRecommendation();
    }
}
