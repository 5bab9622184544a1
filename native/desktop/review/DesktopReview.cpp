/*
 * Asks the player for a review and opens the review page in the browser. showPrompt() hands the
 * configured texts to the alert, whose button index comes back to answer(). That updates the
 * database for run and never, and for run goes on through NativeAccess to the review page.
 */
#include "native/desktop/review/DesktopReview.h"

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/webAddress.h"
#include "game/platform/views/AlertView.h"

namespace {

constexpr const char* kTitleSetting = "REVIEW_TITLE";
constexpr const char* kMessageSetting = "REVIEW_MESSAGE";
constexpr const char* kLaterSetting = "REVIEW_BT_LATER";
constexpr const char* kRunSetting = "REVIEW_BT_RUN";
constexpr const char* kNeverSetting = "REVIEW_BT_NEVER";

}  // namespace

DesktopReview::DesktopReview(NativeRequestLog* log, const DesktopSettings& settings)
    : NativeReview(log)
    , m_settings(settings)
{
}

void DesktopReview::showPrompt()
{
    // The alert writes its own log line.
    remember("showPrompt");
    const Common* common = Common::getInstance();
    // The titles must stay in the order of the Button enum, because answer() knows the button only
    // by its index.
    AlertView::show(common->getConfigString(kTitleSetting), common->getConfigString(kMessageSetting),
        {common->getConfigString(kLaterSetting), common->getConfigString(kRunSetting),
            common->getConfigString(kNeverSetting)},
        &DesktopReview::answer);
}

void DesktopReview::answer(int button)
{
    // Later, or an index outside the enum, writes nothing, so the question stays open.
    if (button != kButtonRun && button != kButtonNever) {
        return;
    }
    // Shared by run and never, and executed before the page is opened.
    SqlStatement never(sql::kNeverAskReview);
    never.execute();
    if (button == kButtonRun) {
        NativeAccess::getInstance()->openReviewPage();
    }
}

void DesktopReview::openReviewPage(const std::string& applicationId)
{
    remember("openReviewPage", applicationId);
    Browser::open(reviewAddress(applicationId));
}

std::string DesktopReview::reviewAddress(const std::string& applicationId) const
{
    // The id is escaped, so no character in it can start another query parameter.
    return "http://" + m_settings.storeHost + kReviewPath + percentEscape(applicationId) + kReviewQueryEnd;
}
