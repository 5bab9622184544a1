/*
 * Runs the game's application object: it registers the object, starts the frame loop and answers
 * questions on language and device. The latest object constructed puts itself in a file-level
 * pointer. launch asks the game through didFinishLaunching whether to go on and then starts the
 * installed display-link driver; setAnimationInterval hands the same driver an interval turned
 * from seconds into whole refreshes. Both look the driver up at the moment of the call, so it has
 * to be installed beforehand.
 */
#include "engine/platform/app/GxApplication.h"

#include <cctype>
#include <climits>

#include "engine/core/base/GxLog.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"

namespace gx {

namespace {

GxApplication* s_application = nullptr;

struct LanguageName {
    const char* code;
    LanguageType language;
};
// Compared in this order; the first match wins.
constexpr LanguageName kLanguageNames[] = {
    {"zh", kLanguageChinese}, {"en", kLanguageEnglish}, {"fr", kLanguageFrench}, {"it", kLanguageItalian},
    {"de", kLanguageGerman}, {"es", kLanguageSpanish}, {"ru", kLanguageRussian}, {"ko", kLanguageKorean},
    {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
};

}  // namespace

GxApplication::GxApplication()
{
    s_application = this;
}

GxApplication::~GxApplication()
{
    // A later application may have taken over the registration, and destroying an older one must
    // not clear it.
    if (s_application == this) {
        s_application = nullptr;
    }
}

GxApplication* GxApplication::getInstance()
{
    return s_application;
}

int GxApplication::launch()
{
    if (!didFinishLaunching()) {
        return 0;
    }
    GxDisplayLinkDriver* driver = installedDisplayLinkDriver();
    if (driver == nullptr) {
        engineLog("application: no display-link driver is installed; the frame loop does not start");
        return 0;
    }
    driver->startFrameLoop();
    return 0;
}

int GxApplication::refreshesPerFrame(double seconds)
{
    // An interval of 0.5 gives 30 refreshes, and 0.04 gives 2.4, which the final cast cuts to 2.
    // Zero and negative intervals end at 1.
    const double refreshes = seconds * kDisplayRefreshRate;
    // Also refuses NaN, which fails every comparison.
    if (!(refreshes >= 1.0)) {
        return 1;
    }
    // Converting a double beyond int's range is undefined, so the cap comes before the cast;
    // infinity stops here too.
    if (refreshes >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(refreshes);
}

void GxApplication::setAnimationInterval(double seconds)
{
    GxDisplayLinkDriver* driver = installedDisplayLinkDriver();
    if (driver != nullptr) {
        driver->setFrameInterval(refreshesPerFrame(seconds));
    }
}

LanguageType GxApplication::languageOfLocale(const std::string& locale)
{
    // Without a separator find_first_of gives npos and the whole identifier is kept.
    std::string language = locale.substr(0, locale.find_first_of("_-.@"));
    for (char& c : language) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const LanguageName& name : kLanguageNames) {
        if (language == name.code) {
            return name.language;
        }
    }
    // Identifiers such as "sv", "C" or an empty one match no entry and end here.
    return kLanguageEnglish;
}

LanguageType GxApplication::currentLanguage()
{
    return languageOfLocale(preferredLocale());
}

TargetPlatform GxApplication::targetPlatform()
{
    return deviceIdiom() == kDeviceIdiomPad ? kTargetPad : kTargetPhone;
}

}  // namespace gx
