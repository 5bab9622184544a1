// The interface of the application object: the platform calls the life-cycle handlers the game
// supplies, the director retimes the frame loop through setAnimationInterval, and the game asks
// for the user's language and the kind of device.
#pragma once

namespace gx {

enum LanguageType : int {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageRussian = 6,
    kLanguageKorean = 7,
    kLanguageJapanese = 8,
    kLanguageHungarian = 9,
    kLanguagePortuguese = 10,
    kLanguageArabic = 11,
};

enum TargetPlatform : int {
    kTargetPhone = 4,
    kTargetPad = 5,
};

class GxApplicationProtocol {
public:
    virtual ~GxApplicationProtocol() = default;

    // True starts the frame loop.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void setAnimationInterval(double seconds) = 0;
    // English for every language without a code of its own.
    virtual LanguageType currentLanguage() = 0;
    virtual TargetPlatform targetPlatform() = 0;
};

}  // namespace gx
