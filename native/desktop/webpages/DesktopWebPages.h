// DesktopWebPages: the game's web pages on the desktop, which has no web views. The page of
// recommended applications ("OSSM_FILE_NAME", an HTML file among the game's resources) opens in
// the user's browser as a file: address inside the resource root. The title screen's strip of a
// remote page ("http://" + "INTRO_APPLI_URL") cannot be drawn in the game, so it shows nothing:
// each request to show it writes one log line and nothing else. Each time the application becomes
// active the shell asks for the daily recommendation: a new TextADAlertView is made and notified,
// and the one before is let go (its queued work still runs). Installed in NativeAccessObjC by the
// desktop services; main thread only.
#pragma once

#include "engine/core/base/RetainRef.h"
#include "native/desktop/DesktopSettings.h"
#include "game/platform/NativeWebPages.h"

class TextADAlertView;
class UserDefaults;

class DesktopWebPages : public NativeWebPages {
public:
    // The defaults keep the recommendation's list; not owned, they outlive the service.
    DesktopWebPages(NativeRequestLog* log, const DesktopSettings& settings, UserDefaults* defaults);
    ~DesktopWebPages() override;

    void showWebApp(bool show) override;
    void showWebOssm() override;
    void notifyDailyRecommendation() override;

    // The recommendation of the last activation; null before one and after the release.
    TextADAlertView* recommendation() const { return m_recommendation.get(); }
    // Lets the recommendation go (before the engine shuts down).
    void releaseRecommendation();

private:
    DesktopSettings m_settings;
    UserDefaults* m_defaults;
    gx::RetainRef<TextADAlertView> m_recommendation;
};
