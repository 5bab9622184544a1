// DesktopShare: sharing on the desktop, which has no share composers. A share opens the network's
// public share page for the text in the user's browser, copies the text to the clipboard (so it
// can be pasted where the page does not take it) and appends the post to the share log
// "share.log" in the data directory. The text is escaped as UTF-8 percent codes in the address.
// Facebook's page is its feed dialog, with the application id of "FACEBOOK_APP_ID", the text as
// the description and the game's link ("http://" + "FACEBOOK_SHARE_URL", or "https://" +
// "FACEBOOK_SHARE_URL_S" when that is empty); Twitter's page is the site's root with the text as
// "status". Installed in NativeAccessObjC by the desktop services; main thread only.
#pragma once

#include <string>

#include "native/desktop/DesktopSettings.h"
#include "native/desktop/storage/JsonLinesLog.h"
#include "game/platform/NativeShare.h"

class DesktopShare : public NativeShare {
public:
    static constexpr const char* kLogFileName = "share.log";
    static constexpr const char* kFacebookDialogPath = "/dialog/feed";

    DesktopShare(NativeRequestLog* log, const DesktopSettings& settings);

    void shareFacebook(const std::string& text) override;
    void shareTwitter(const std::string& text) override;

    // The share pages' addresses for a text.
    std::string facebookAddress(const std::string& text) const;
    std::string twitterAddress(const std::string& text) const;

private:
    void share(const char* network, const std::string& text, const std::string& address);
    static void copyToClipboard(const std::string& text);

    DesktopSettings m_settings;
    JsonLinesLog m_shareLog;
};
