/*
 * Keeps the process-wide screen scale, density and locale choice behind plain functions. The
 * density is derived from the scale and the idiom on its first request and then cached, so the
 * scale has to be recorded before anyone asks for the density. The locale is worked out afresh on
 * every call, so a new override counts from the next call on.
 */
#include "engine/platform/app/GxDevice.h"

#include <algorithm>
#include <cstdlib>

namespace gx {

namespace {

constexpr int kPhoneDotsPerInch = 163;
constexpr int kPadDotsPerInch = 132;
constexpr int kOtherDotsPerInch = 160;
// Consulted in this order; the first that is set and not empty wins.
constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

float s_screenScale = 1.0f;
// A negative value marks the density as not computed yet.
int s_dotsPerInch = -1;
std::string s_localeOverride;

}  // namespace

const GxScreenMode* findScreenMode(int width, int height)
{
    for (const GxScreenMode& mode : kScreenModes) {
        if (mode.width == width && mode.height == height) {
            // The pointer leads into the constant table, so it stays valid and the caller frees
            // nothing.
            return &mode;
        }
    }
    return nullptr;
}

GxDeviceIdiom deviceIdiom()
{
    return kDeviceIdiomPhone;
}

void setScreenScale(float scale)
{
    s_screenScale = scale;
}

float screenScale()
{
    return s_screenScale;
}

int dotsPerInchFor(float scale, int idiom)
{
    int base = kOtherDotsPerInch;
    if (idiom == kDeviceIdiomPhone) {
        base = kPhoneDotsPerInch;
    } else if (idiom == kDeviceIdiomPad) {
        base = kPadDotsPerInch;
    }
    // Scale 2 gives 326 on a phone, 264 on a pad and 320 elsewhere; a fraction is cut off.
    return static_cast<int>(scale * static_cast<float>(base));
}

int screenDotsPerInch()
{
    if (s_dotsPerInch < 0) {
        s_dotsPerInch = dotsPerInchFor(s_screenScale, deviceIdiom());
    }
    return s_dotsPerInch;
}

std::string preferredLocale()
{
    if (!s_localeOverride.empty()) {
        return s_localeOverride;
    }
    for (const char* name : kLocaleVariables) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') {
            continue;
        }
        // LANGUAGE is a priority list ("pt_BR:pt:en"); its first non-empty entry is the preferred one.
        const std::string list(value);
        size_t start = 0;
        while (start <= list.size()) {
            // The last entry has no colon after it, so npos is brought back to the list's size.
            // For ":pt:en" the first entry is empty, start moves to 1 and "pt" is returned.
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) {
                return list.substr(start, end - start);
            }
            // A value made of colons alone runs past the end here, and the next variable is tried.
            start = end + 1;
        }
    }
    return std::string();
}

void setPreferredLocaleOverride(const char* locale)
{
    // A std::string must not be assigned a null pointer, so null becomes the empty string that
    // means no override.
    s_localeOverride = locale != nullptr ? locale : "";
}

}  // namespace gx
