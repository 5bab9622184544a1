#include "native/desktop/DesktopServices.h"

#include <memory>

#include "engine/core/base/RetainRef.h"
#include "native/desktop/analytics/DesktopAnalytics.h"
#include "native/desktop/device/DesktopDevice.h"
#include "native/desktop/movie/DesktopMovie.h"
#include "native/desktop/recommend/TextADAlertView.h"
#include "native/desktop/review/DesktopReview.h"
#include "native/desktop/share/DesktopShare.h"
#include "native/desktop/storage/UserDefaults.h"
#include "native/desktop/webpages/DesktopWebPages.h"
#include "native/services/NativeAccessObjC.h"

namespace {

struct Installed {
    DesktopSettings settings;
    gx::RetainRef<TextADAlertView> recommendation;
};

Installed& installed()
{
    static Installed state;
    return state;
}

}  // namespace

void DesktopServices::install(const DesktopSettings& settings)
{
    installed().settings = settings;
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    NativeRequestLog* log = &platform->requestLog();
    platform->installDevice(std::make_unique<DesktopDevice>(log, UserDefaults::standard()));
    platform->installMovie(std::make_unique<DesktopMovie>(log));
    platform->installShare(std::make_unique<DesktopShare>(log, settings));
    platform->installReview(std::make_unique<DesktopReview>(log, settings));
    platform->installAnalytics(std::make_unique<DesktopAnalytics>(log));
    platform->installWebPages(std::make_unique<DesktopWebPages>(log));
}

void DesktopServices::applicationDidBecomeActive()
{
    TextADAlertView* recommendation =
        TextADAlertView::create(installed().settings, UserDefaults::standard(), TextADAlertView::Environment());
    installed().recommendation = recommendation;
    recommendation->notify();
}

void DesktopServices::shutDown()
{
    installed().recommendation = nullptr;
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    if (platform->movie().isLoaded()) {
        platform->movie().remove();
    }
}

TextADAlertView* DesktopServices::currentRecommendation()
{
    return installed().recommendation.get();
}
