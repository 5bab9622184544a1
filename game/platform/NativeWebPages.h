// NativeWebPages: the web strip of the title screen (shown or hidden), the recommendation page,
// which shows itself once created, and the daily recommendation alert the shell asks for each
// time the application becomes active. The desktop stub records the requests.
#pragma once

#include "game/platform/NativeService.h"

class NativeWebPages : public NativeService {
public:
    explicit NativeWebPages(NativeRequestLog* log)
        : NativeService("web", log)
    {
    }

    virtual void showWebApp(bool show) { record("showWebApp", show ? "1" : "0"); }
    virtual void showWebOssm() { record("showWebOssm"); }
    virtual void notifyDailyRecommendation() { record("notifyDailyRecommendation"); }
};
