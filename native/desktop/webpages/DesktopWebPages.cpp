/*
 * Passes each page request to remember first, then acts on it: the strip ends in a log line, the
 * page file in the browser, and the daily notice in a new TextADAlertView. The page name and
 * address come from settings, so they go through printableForLog before they are logged. The
 * object made for the daily notice is kept until the next one replaces it or releaseRecommendation
 * drops it.
 */
#include "native/desktop/webpages/DesktopWebPages.h"

#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "game/core/services/Common.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/webAddress.h"
#include "native/desktop/recommend/TextADAlertView.h"

namespace {

constexpr const char* kStripPageSetting = "INTRO_APPLI_URL";
constexpr const char* kPageFileSetting = "OSSM_FILE_NAME";

}  // namespace

DesktopWebPages::DesktopWebPages(NativeRequestLog* log, const DesktopSettings& settings, UserDefaults* defaults)
    : NativeWebPages(log)
    , m_settings(settings)
    , m_defaults(defaults)
{
}

// Defined here because the header only declares TextADAlertView, and destroying the member that
// holds it needs the full type.
DesktopWebPages::~DesktopWebPages() = default;

void DesktopWebPages::showWebApp(bool show)
{
    remember("showWebApp", show ? "1" : "0");
    if (!show) {
        return;
    }
    const std::string page = "http://" + Common::getInstance()->getConfigString(kStripPageSetting);
    gx::engineLog("web: the strip of %s shows nothing: no web page can be drawn in the game",
        printableForLog(page).c_str());
}

void DesktopWebPages::showWebOssm()
{
    remember("showWebOssm");
    const std::string name = Common::getInstance()->getConfigString(kPageFileSetting);
    // The name comes from the master data: it is looked up only inside the resource directories.
    const std::string path = gx::GxFileUtils::getInstance()->resolveDataPath(name.c_str());
    if (path.empty()) {
        gx::engineLog("web: no page \"%s\" among the resources", printableForLog(name).c_str());
        return;
    }
    Browser::open(fileAddress(path));
}

void DesktopWebPages::notifyDailyRecommendation()
{
    remember("notifyDailyRecommendation");
    TextADAlertView* recommendation =
        TextADAlertView::create(m_settings, m_defaults, TextADAlertView::Environment());
    // Stored before notify, so the member already holds it while notify runs.
    m_recommendation = recommendation;
    recommendation->notify();
}

void DesktopWebPages::releaseRecommendation()
{
    m_recommendation = nullptr;
}
