// DesktopReview: the review prompt and the store's review page on the desktop. The prompt is the
// three-button alert drawn in the game ("REVIEW_TITLE", "REVIEW_MESSAGE"; buttons "REVIEW_BT_LATER",
// "REVIEW_BT_RUN", "REVIEW_BT_NEVER"): run and never mark the game-state database so that the
// player is not asked again ("update common set boot = -1;", flushed with the next background
// flush), and run then opens the review page; later only closes the alert. The review page is the
// store's web page of "APP_ID", opened in the user's browser; the desktop edition is in no store,
// so its store host is by default the host of the game's own pages, where the review path leads
// to the game's review page among its resources (see housePages.h). Installed in
// NativeAccessObjC by the desktop services; main thread only.
#pragma once

#include <string>

#include "native/desktop/DesktopSettings.h"
#include "native/services/NativeReview.h"

class DesktopReview : public NativeReview {
public:
    // The prompt's buttons, in the order they are shown.
    enum Button : int {
        kButtonLater = 0,
        kButtonRun = 1,
        kButtonNever = 2,
    };
    static constexpr const char* kReviewPath = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=";
    static constexpr const char* kReviewQueryEnd = "&mt=8&type=Purple+Software";

    DesktopReview(NativeRequestLog* log, const DesktopSettings& settings);

    void showPrompt() override;
    void openReviewPage(const std::string& applicationId) override;

    // What the prompt's answer does.
    static void answer(int button);
    // The review page of an application id.
    std::string reviewAddress(const std::string& applicationId) const;

private:
    DesktopSettings m_settings;
};
