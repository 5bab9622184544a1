// NativeAnalytics: usage analytics: a tracker started once at launch with the game's tracking
// id, and one screen-view hit per screen the player enters. The desktop stub sends nothing; it
// records the requests.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeAnalytics : public NativeService {
public:
    explicit NativeAnalytics(NativeRequestLog* log)
        : NativeService("analytics", log)
    {
    }

    virtual void start(const std::string& trackingId) { record("start", trackingId); }
    virtual void sendScreenView(const std::string& screenName) { record("sendScreenView", screenName); }
};
