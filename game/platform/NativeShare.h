// NativeShare: posting a text to a social network, asked for by the share dialog. The desktop
// stub records the text it was given for each network.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeShare : public NativeService {
public:
    explicit NativeShare(NativeRequestLog* log)
        : NativeService("share", log)
    {
    }

    virtual void shareFacebook(const std::string& text) { record("shareFacebook", text); }
    virtual void shareTwitter(const std::string& text) { record("shareTwitter", text); }
};
