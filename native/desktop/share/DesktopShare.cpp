/*
 * Shares a text by opening the network's own web page with the text in its query. The two public
 * share methods differ only in the address they build; both then go through share(), which opens
 * the browser, copies the text to the clipboard and appends a record to the share log.
 */
#include "native/desktop/share/DesktopShare.h"

#include <SDL.h>

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/webAddress.h"

namespace {

constexpr const char* kShareUrlSetting = "FACEBOOK_SHARE_URL";
constexpr const char* kSecureShareUrlSetting = "FACEBOOK_SHARE_URL_S";
constexpr const char* kFacebookAppIdSetting = "FACEBOOK_APP_ID";

}  // namespace

DesktopShare::DesktopShare(NativeRequestLog* log, const DesktopSettings& settings)
    : NativeShare(log)
    , m_settings(settings)
    , m_shareLog(kLogFileName)
{
}

std::string DesktopShare::facebookAddress(const std::string& text) const
{
    const Common* common = Common::getInstance();
    const std::string shareUrl = common->getConfigString(kShareUrlSetting, std::string());
    // The plain setting wins when it is filled in; otherwise the secure one is used. The scheme is
    // added here, so neither setting may contain one.
    const std::string link =
        shareUrl.empty() ? "https://" + common->getConfigString(kSecureShareUrlSetting) : "http://" + shareUrl;
    // The link is escaped as a whole, so an "&" inside it becomes "%26" and does not end the link
    // parameter early.
    return "https://" + m_settings.facebookHost + kFacebookDialogPath +
           "?app_id=" + percentEscape(common->getConfigString(kFacebookAppIdSetting)) +
           "&description=" + percentEscape(text) + "&link=" + percentEscape(link);
}

std::string DesktopShare::twitterAddress(const std::string& text) const
{
    return "http://" + m_settings.twitterHost + "/?status=" + percentEscape(text);
}

void DesktopShare::shareFacebook(const std::string& text)
{
    remember("shareFacebook", text);
    share("facebook", text, facebookAddress(text));
}

void DesktopShare::shareTwitter(const std::string& text)
{
    remember("shareTwitter", text);
    share("twitter", text, twitterAddress(text));
}

void DesktopShare::share(const char* network, const std::string& text, const std::string& address)
{
    // No step looks at the result of the one before, so a text that could not be copied is still
    // logged.
    Browser::open(address);
    copyToClipboard(text);
    picojson::object post;
    post["network"] = picojson::value(network);
    post["text"] = picojson::value(text);
    post["address"] = picojson::value(address);
    m_shareLog.append(std::move(post));
}

void DesktopShare::copyToClipboard(const std::string& text)
{
    // The clipboard belongs to the window system: without a window there is none.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        gx::engineLog("share: no window, so the text is not copied to the clipboard");
        return;
    }
    // SDL returns 0 on success. A failure is only logged, and the share carries on.
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        gx::engineLog("share: the text cannot be copied to the clipboard: %s", SDL_GetError());
    }
}
