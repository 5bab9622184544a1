// DesktopAnalytics: usage analytics on the desktop, kept as JSON lines in "analytics.log" in the
// data directory. Starting the tracker (once, at launch, with the game's tracking id) writes a
// "start" hit and reports uncaught exceptions from then on as "exception" hits; each screen the
// player enters is a "screenview" hit with the screen's name. Every hit carries the time and the
// tracking id. Before the tracker is started (the master data failed to parse, or a test never
// started it) screen views are dropped. Installed in NativeAccessObjC by the desktop services;
// main thread only.
#pragma once

#include <string>

#include "native/desktop/storage/JsonLinesLog.h"
#include "game/platform/NativeAnalytics.h"

class DesktopAnalytics : public NativeAnalytics {
public:
    static constexpr const char* kLogFileName = "analytics.log";

    explicit DesktopAnalytics(NativeRequestLog* log);
    ~DesktopAnalytics() override;

    void start(const std::string& trackingId) override;
    void sendScreenView(const std::string& screenName) override;

    bool isStarted() const { return m_started; }

private:
    bool send(const char* hit, const char* field, const std::string& value) const;
    static void reportUncaughtException();

    JsonLinesLog m_log;
    std::string m_trackingId;
    bool m_started = false;
};
