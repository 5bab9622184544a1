// TextADAlertView: the daily recommendation alert. Each time the application becomes active the
// desktop services make one and send it `notify`: at most once per local calendar day it downloads
// the list of recommended applications from the recommendation service (on a thread of its own,
// see HttpDownload; off when the service's host is empty), keeps it in the user defaults, and
// offers one due entry of the stored list in an alert drawn in the game with two buttons, the
// second opening the entry's link in the browser. An entry is due when at least its interval in
// days has passed since the last alert, or the clock is before it; the first time a list is found
// only the time is noted. The time of an alert is kept in the user defaults before it opens, and an
// alert whose time cannot be kept (a full disk) is not shown. A downloaded list that breaks the rules of recommendList.h is dropped
// with one log line and changes nothing stored. The work runs on the main thread in the frame
// loop's updates (the scheduler keeps the object alive until its queued steps have run); the
// alert keeps nothing of this object, so the object may go while its alert is still up.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/GxObject.h"
#include "native/desktop/DesktopSettings.h"
#include "native/desktop/net/HttpDownload.h"
#include "native/desktop/recommend/recommendList.h"

class UserDefaults;

class TextADAlertView : public gx::GxObject {
public:
    // The user-defaults keys.
    static constexpr const char* kListKey = "NotifyPlugin_recommend_list";
    static constexpr const char* kLastDownloadKey = "NotifyPlugin_last_download";
    static constexpr const char* kLastRecommendKey = "NotifyPlugin_last_recommend";
    static constexpr double kSecondsPerDay = 86400.0;

    // What the alert depends on besides the settings, replaceable by tests.
    struct Environment {
        // The current time; the system clock when empty.
        std::function<std::time_t()> now;
        // An index below the count of due entries; a non-repeatable random one when empty.
        std::function<size_t(size_t count)> choose;
        HttpDownload::Limits limits;
    };

    // Creation. The defaults are not owned and must outlive the object.
    static TextADAlertView* create(const DesktopSettings& settings, UserDefaults* defaults, Environment environment);

    // Behaviour
    // Starts the day's download when none succeeded today, and queues the showing step.
    void notify();
    void update(float dt) override;

    // Properties
    // True while the download runs.
    bool isDownloading() const { return m_download != nullptr; }
    // True while a step is queued or the download runs.
    bool hasPendingWork() const { return m_download != nullptr || m_queuedShows > 0; }
    // The entry shown last by this object.
    const std::optional<Recommendation>& recommend() const { return m_recommend; }
    // The address the list is downloaded from; empty when downloads are off.
    std::string listAddress() const;

    // "yyyy-MM-dd" of the local calendar day of a time.
    static std::string dayText(std::time_t time);

private:
    TextADAlertView(const DesktopSettings& settings, UserDefaults* defaults, Environment environment);
    ~TextADAlertView() override;

    std::time_t now() const;
    void startDownload();
    void finishDownload();
    // Queues the showing step for the next update.
    void showRecommend();
    void show();
    void keepWorking();

    DesktopSettings m_settings;
    UserDefaults* m_defaults;
    Environment m_environment;
    std::unique_ptr<HttpDownload> m_download;
    int m_queuedShows = 0;
    bool m_scheduled = false;
    std::optional<Recommendation> m_recommend;
};
