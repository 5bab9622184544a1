/*
 * Passes each request of the game on to one service of the platform object, which platform() looks
 * up anew at every call. Most methods are a single forwarded call with the arguments unchanged.
 * The others first work something out: showAlert takes its title from alertTitle, which leans on
 * isJapanese, while openReviewPage and startAnalytics take an id from the master data held by
 * Common.
 */
#include "game/core/services/NativeAccess.h"

#include "game/core/services/Common.h"
#include "game/platform/NativeAccessObjC.h"

namespace {

constexpr const char* kApplicationIdSetting = "APP_ID";
constexpr const char* kTrackingIdSetting = "GOOGLE_ANALYTICS_ID";

NativeAccessObjC& platform()
{
    return *NativeAccessObjC::getInstance();
}

}  // namespace

NativeAccess* NativeAccess::getInstance()
{
    static NativeAccess instance;
    return &instance;
}

bool NativeAccess::isJapanese()
{
    const std::vector<std::string> languages = platform().device().preferredLanguages();
    // The empty test must come first, since front() of an empty vector is undefined; a device that
    // reports no language counts as not Japanese. The list "en", "ja" gives false, as only its
    // first entry is compared.
    return !languages.empty() && languages.front() == kJapanese;
}

std::string NativeAccess::alertTitle()
{
    // The master data's title needs master data that parsed; the alert of master data that did
    // not is the one alert that cannot read it.
    const std::string gameName = isJapanese() ? kGameNameJapanese : kGameNameOther;
    const Common* common = Common::getInstance();
    return common->hasConfig() ? common->getConfigString(kAlertTitleSetting, gameName) : gameName;
}

void NativeAccess::showAlert(const std::string& message)
{
    platform().device().showAlert(alertTitle(), message);
}

void NativeAccess::setMusicVolume(double volume)
{
    // The narrowing rounds: 0.1 goes out as about 0.100000001, so a volume read back should not be
    // compared for exact equality.
    platform().device().setMusicVolume(static_cast<float>(volume));
}

double NativeAccess::getMusicVolume()
{
    return platform().device().getMusicVolume();
}

bool NativeAccess::buyCanMake()
{
    return platform().store().canMakePayments();
}

void NativeAccess::buyItem(const std::string& productId, NativePurchaseResult result, void* context)
{
    platform().store().buyItem(productId, result, context);
}

void NativeAccess::buyForget(void* context)
{
    // The context is all that tells purchases apart here, so two that must be forgotten separately
    // need different contexts.
    platform().store().forgetResult(context);
}

void NativeAccess::playMovie(const std::string& fileName, NativeEvent begin, void* beginContext, NativeEvent finished,
    void* finishedContext)
{
    // Each event travels with its own context, so the two may be aimed at different objects; keep
    // the pairs together.
    platform().movie().play(fileName, begin, beginContext, finished, finishedContext);
}

void NativeAccess::playerRemove()
{
    platform().movie().remove();
}

void NativeAccess::shareFacebook(const std::string& text)
{
    platform().share().shareFacebook(text);
}

void NativeAccess::shareTwitter(const std::string& text)
{
    platform().share().shareTwitter(text);
}

void NativeAccess::dialogReview()
{
    platform().review().showPrompt();
}

void NativeAccess::openReviewPage()
{
    platform().review().openReviewPage(Common::getInstance()->getConfigString(kApplicationIdSetting));
}

void NativeAccess::startAnalytics()
{
    // A game whose master data failed to parse counts nothing.
    const Common* common = Common::getInstance();
    if (!common->configError.empty()) {
        return;
    }
    platform().analytics().start(common->getConfigString(kTrackingIdSetting));
}

void NativeAccess::sendScreenView(const std::string& screenName)
{
    // Forwarded even when startAnalytics returned early, as nothing here records that.
    platform().analytics().sendScreenView(screenName);
}

void NativeAccess::showWebApp(bool show)
{
    platform().webPages().showWebApp(show);
}

void NativeAccess::showWebOssm()
{
    platform().webPages().showWebOssm();
}

void NativeAccess::initFullAd()
{
    platform().ads().initFullAd();
}

void NativeAccess::showFullAd(int placement)
{
    // The placement goes through unchecked.
    platform().ads().showFullAd(placement);
}

// No state is kept of the icon ad, so the order of init, show and hide is up to the caller.
void NativeAccess::initIconAd()
{
    platform().ads().initIconAd();
}

void NativeAccess::showIconAd()
{
    platform().ads().showIconAd();
}

void NativeAccess::hideIconAd()
{
    platform().ads().hideIconAd();
}

void NativeAccess::initWallAdButton()
{
    platform().ads().initWallAdButton();
}

void NativeAccess::showWallAdButton()
{
    platform().ads().showWallAdButton();
}

void NativeAccess::hideWallAdButton()
{
    platform().ads().hideWallAdButton();
}

void NativeAccess::showTextAd()
{
    platform().ads().showTextAd();
}
