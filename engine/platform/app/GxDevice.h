// What the engine knows of the device it runs on: the idiom (this desktop build presents itself
// as a phone), the screen modes the window can take with their scale (pixels per point), the
// screen density that follows from them, and the user's preferred language. The platform view
// records the scale of the mode it opened; the application object reads the idiom and language.
#pragma once

#include <string>

namespace gx {

enum GxDeviceIdiom : int {
    kDeviceIdiomPhone = 0,
    kDeviceIdiomPad = 1,
};

// A window size in pixels and the screen scale it stands for.
struct GxScreenMode {
    int width;
    int height;
    float scale;
};

// 320x480 at scale 1, 640x960 and 640x1136 at scale 2.
constexpr GxScreenMode kScreenModes[] = {{320, 480, 1.0f}, {640, 960, 2.0f}, {640, 1136, 2.0f}};
constexpr GxScreenMode kDefaultScreenMode = kScreenModes[1];

// The mode of exactly that size, or null when the window cannot take it.
const GxScreenMode* findScreenMode(int width, int height);

// Idiom and screen.
GxDeviceIdiom deviceIdiom();
// Set by the platform view from the mode it opened; 1 until then.
void setScreenScale(float scale);
float screenScale();
// (int)(scale x base), base 163 for a phone, 132 for a pad and 160 for any other idiom.
int dotsPerInchFor(float scale, int idiom);
// The density of this screen, computed on the first call and kept from then on.
int screenDotsPerInch();

// Language. The locale identifier the user prefers: the override when one is set, else the first
// of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty, else "".
std::string preferredLocale();
// A command-line choice that wins over the environment; null or "" removes it.
void setPreferredLocaleOverride(const char* locale);

}  // namespace gx
