/*
 * Walks the arguments once from left to right and writes each accepted value straight into the
 * caller's options, so fields not named keep the defaults set beforehand and a repeated option's
 * last value wins. The first bad argument ends the walk with one log line, leaving the values
 * already written in place. Frame counts and sizes go through strict helpers that refuse trailing
 * characters.
 */
#include "native/shell/PlayOptions.h"

#include <cstdio>
#include <cstring>

#include "engine/core/base/GxLog.h"

namespace native {

using namespace gx;

namespace {

// Digits only, 1 to kMaxFrames.
bool parseFrameCount(const char* text, uint64_t* frames)
{
    uint64_t value = 0;
    if (text[0] == '\0') {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        // Tested after each digit, so value never exceeds ten times the limit plus 9 and cannot
        // wrap: 1000000001 is refused at its tenth digit.
        if (value > kMaxFrames) {
            return false;
        }
    }
    // Also catches "000"; a stored 0 would mean a run without a frame limit.
    if (value == 0) {
        return false;
    }
    *frames = value;
    return true;
}

const GxScreenMode* parseScreenMode(const char* text)
{
    int width = 0;
    int height = 0;
    // Catches anything after the height: "640x960" fills two fields and passes, "640x960a" fills
    // three and is refused. The width of 4 keeps long numbers from overflowing an int.
    char end = '\0';
    if (std::sscanf(text, "%4dx%4d%c", &width, &height, &end) != 2) {
        return nullptr;
    }
    return findScreenMode(width, height);
}

}  // namespace

bool parsePlayOptions(int argc, const char* const* argv, PlayOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--headless") == 0) {
            options->headless = true;
            continue;
        }
        const bool takesValue = std::strcmp(option, "--frames") == 0 || std::strcmp(option, "--screenshot") == 0 ||
                                std::strcmp(option, "--size") == 0 || std::strcmp(option, "--language") == 0 ||
                                std::strcmp(option, "--store") == 0;
        if (!takesValue) {
            engineLog("play: unknown option \"%s\"", option);
            return false;
        }
        if (i + 1 >= argc) {
            engineLog("play: %s needs a value", option);
            return false;
        }
        const char* value = argv[++i];
        if (std::strcmp(option, "--frames") == 0) {
            if (!parseFrameCount(value, &options->frames)) {
                engineLog("play: --frames needs a whole number from 1 to %llu, not \"%s\"",
                          static_cast<unsigned long long>(kMaxFrames), value);
                return false;
            }
        } else if (std::strcmp(option, "--size") == 0) {
            const GxScreenMode* mode = parseScreenMode(value);
            if (mode == nullptr) {
                engineLog("play: --size is one of 320x480, 640x960 and 640x1136, not \"%s\"", value);
                return false;
            }
            options->mode = *mode;
        } else if (std::strcmp(option, "--screenshot") == 0) {
            if (value[0] == '\0') {
                engineLog("play: --screenshot needs a file name");
                return false;
            }
            options->screenshotPath = value;
        } else if (std::strcmp(option, "--store") == 0) {
            const std::optional<LocalStore::Mode> mode = LocalStore::modeNamed(value);
            if (!mode) {
                engineLog("play: --store is one of ask, buy, cancel, refuse, fail and invalid, not \"%s\"", value);
                return false;
            }
            options->storeMode = *mode;
        } else {
            // Only --language is left here, since takesValue let no other name through.
            options->locale = value;
        }
    }
    // Checked after the loop, so --screenshot may come before --headless.
    if (!options->screenshotPath.empty() && !options->headless) {
        engineLog("play: --screenshot needs --headless");
        return false;
    }
    return true;
}

}  // namespace native
