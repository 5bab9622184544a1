// NativeReview: the review prompt (three buttons whose answers the platform side writes to the
// database itself) and the store's review page of the application. The desktop stub records the
// requests with the application id the page is opened for.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeReview : public NativeService {
public:
    explicit NativeReview(NativeRequestLog* log)
        : NativeService("review", log)
    {
    }

    virtual void showPrompt() { record("showPrompt"); }
    virtual void openReviewPage(const std::string& applicationId) { record("openReviewPage", applicationId); }
};
