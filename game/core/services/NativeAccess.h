// NativeAccess: the one door from the game's code to the platform's services: store purchases,
// the gacha movie, sharing, the review prompt and page, analytics, the music volume, the language
// test, a plain alert, the web pages and the ads. It holds no state and only hands each request,
// converted to the platform side's types, to the matching service of NativeAccessObjC, so any
// instance forwards the same way: the game uses the shared one, and the share dialog makes a
// temporary one per share. Results that arrive later come back through plain functions with the
// caller's context, on the main thread. Every operation returns at once.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeAccess {
public:
    // Creation
    static NativeAccess* getInstance();
    NativeAccess() = default;
    virtual ~NativeAccess() = default;

    // The language Japanese devices report first.
    static constexpr const char* kJapanese = "ja";
    // The master data's title of every alert the game shows (its name in the file's language).
    static constexpr const char* kAlertTitleSetting = "ALERT_TITLE";
    // The game's name as its title screen shows it, in the player's language: the title of an
    // alert shown without master data (the alert of master data that did not parse), and of one
    // whose master data lacks kAlertTitleSetting.
    static constexpr const char* kGameNameJapanese = "ポムヴィのおにわ";
    static constexpr const char* kGameNameOther = "Pomvi Garden";

    // Device
    // True when the device's first preferred language is exactly "ja" (a regional form such as
    // "ja-JP" does not count).
    bool isJapanese();
    // A plain alert: the message under alertTitle, and one button "OK".
    void showAlert(const std::string& message);
    // The title of the plain alerts: kAlertTitleSetting of the master data, or the game's name in
    // the device's language while there is no master data.
    std::string alertTitle();
    void setMusicVolume(double volume);
    double getMusicVolume();

    // Store
    bool buyCanMake();
    // Buys the product of the store identifier; the result function is called once, later. True
    // comes only once the game has credited the purchase (the platform side has the game's
    // GoldCredits do it), so the caller writes nothing.
    void buyItem(const std::string& productId, NativePurchaseResult result, void* context);
    // The caller that passed this context to buyItem goes away (a popup being destroyed): its
    // result function is never called after this, so no result reaches a freed object. A purchase
    // still under way is credited all the same.
    void buyForget(void* context);

    // Movie
    void playMovie(const std::string& fileName, NativeEvent begin, void* beginContext, NativeEvent finished,
        void* finishedContext);
    void playerRemove();

    // Sharing and review
    void shareFacebook(const std::string& text);
    void shareTwitter(const std::string& text);
    void dialogReview();
    // The store's review page of the application named by the setting "APP_ID".
    void openReviewPage();

    // Analytics: the tracker of the setting "GOOGLE_ANALYTICS_ID", started only when the master
    // data parsed.
    void startAnalytics();
    void sendScreenView(const std::string& screenName);

    // Web pages
    void showWebApp(bool show);
    void showWebOssm();

    // Ads
    void initFullAd();
    void showFullAd(int placement);
    void initIconAd();
    void showIconAd();
    void hideIconAd();
    void initWallAdButton();
    void showWallAdButton();
    void hideWallAdButton();
    void showTextAd();
};
