// gx-fontgen: the project's font generator, run by the build to make font resources from a
// TrueType font instead of committing images.
//
//   gx-fontgen bmfont --font F --size N --chars RANGES [--padding P] [--width W] --fnt OUT.fnt --png OUT.png
//       an atlas PNG and its BMFont text description
//   gx-fontgen strip --font F --size N --chars RANGES --cell WxH --image WxH --png OUT.png
//       equal glyph cells side by side in one PNG
//
// RANGES lists code points in decimal, single or as first-last, separated by commas: "32-126,169".
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/fontgen/BMFontGenerator.h"
#include "tools/fontgen/FontFace.h"
#include "tools/fontgen/GlyphStripGenerator.h"
#include "tools/common/CommandLine.h"

namespace {

using gxtool::readWholeNumber;

// The highest code point Unicode defines; --chars accepts nothing above it.
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// The limit for --width and for each side of --cell and --image. --size stops at a quarter of it,
// 2048.
constexpr int kMaxPixels = 8192;

using Options = std::map<std::string, std::string>;

void usage()
{
    std::fprintf(stderr,
        "usage: gx-fontgen bmfont --font F --size N --chars RANGES [--padding P] [--width W] --fnt OUT --png OUT\n"
        "       gx-fontgen strip --font F --size N --chars RANGES --cell WxH --image WxH --png OUT\n");
}

// "--name value" pairs; false for a stray word or a name without a value.
bool readOptions(int argc, char** argv, Options* options)
{
    // argv[1] is the mode, so the pairs start at 2. Names are stored without their dashes, and a
    // repeated name keeps its last value.
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        // The second test also keeps argv[i + 1] below within the arguments.
        if (name.compare(0, 2, "--") != 0 || i + 1 >= argc) {
            std::fprintf(stderr, "fontgen: unexpected \"%s\"\n", name.c_str());
            return false;
        }
        (*options)[name.substr(2)] = argv[i + 1];
    }
    return true;
}

// A missing option fails just like a malformed one, so callers with an optional number test for
// its presence first. On failure *out keeps its value.
bool intOption(const Options& options, const char* name, long min, long max, int* out)
{
    const auto found = options.find(name);
    long value = 0;
    if (found == options.end() || !readWholeNumber(found->second, min, max, &value)) {
        std::fprintf(stderr, "fontgen: --%s needs a number from %ld to %ld\n", name, min, max);
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// An empty value counts as missing, so a path given as "" is refused here.
bool textOption(const Options& options, const char* name, std::string* out)
{
    const auto found = options.find(name);
    if (found == options.end() || found->second.empty()) {
        std::fprintf(stderr, "fontgen: --%s is needed\n", name);
        return false;
    }
    *out = found->second;
    return true;
}

// "WxH" with both sides from 1 to kMaxPixels.
bool sizeOption(const Options& options, const char* name, int* width, int* height)
{
    std::string text;
    if (!textOption(options, name, &text)) {
        return false;
    }
    const size_t x = text.find('x');
    long w = 0;
    long h = 0;
    // The search result is tested first, because the substrings make sense only once an 'x' was
    // found. "64x32" is split into "64" and "32".
    if (x == std::string::npos || !readWholeNumber(text.substr(0, x), 1, kMaxPixels, &w) ||
        !readWholeNumber(text.substr(x + 1), 1, kMaxPixels, &h)) {
        std::fprintf(stderr, "fontgen: --%s needs WIDTHxHEIGHT\n", name);
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Appends the code points in the order listed, duplicates included, and that order decides the
// order of the cells: "48-57,46" gives the ten digits and then the full stop.
bool charactersOption(const Options& options, std::vector<uint32_t>* out)
{
    std::string text;
    if (!textOption(options, "chars", &text)) {
        return false;
    }
    size_t start = 0;
    // The comparison includes the end of the text, so a trailing comma produces an empty last item
    // that is checked like the others instead of being dropped.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        // Without another comma the count is npos, which takes the rest of the text.
        const std::string range = text.substr(start, comma == std::string::npos ? comma : comma - start);
        const size_t dash = range.find('-');
        long first = 0;
        long last = 0;
        // A single number is read into both ends, making a range of one. In a real range the first
        // number is the lower limit for the last, so "57-48" is refused.
        const bool valid = dash == std::string::npos
            ? readWholeNumber(range, 0, kLastCodePoint, &first) && readWholeNumber(range, 0, kLastCodePoint, &last)
            : readWholeNumber(range.substr(0, dash), 0, kLastCodePoint, &first) &&
                readWholeNumber(range.substr(dash + 1), first, kLastCodePoint, &last);
        if (!valid) {
            std::fprintf(stderr, "fontgen: \"%s\" is not a code point or range\n", range.c_str());
            return false;
        }
        // Both ends belong to the range: "32-126" adds 95 code points.
        for (long codePoint = first; codePoint <= last; ++codePoint) {
            out->push_back(static_cast<uint32_t>(codePoint));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

// The order matters: && runs left to right, so *pixelSize is set before open() uses it.
bool openFace(const Options& options, fontgen::FontFace* face, int* pixelSize)
{
    std::string fontPath;
    return textOption(options, "font", &fontPath) && intOption(options, "size", 1, kMaxPixels / 4, pixelSize) &&
        face->open(fontPath, *pixelSize);
}

// The chain stops at the first option that fails, so only that one is reported and nothing is
// rendered. An absent --padding or --width leaves the value already in bmfont, 0 and 256.
int runBMFont(const Options& options)
{
    fontgen::FontFace face;
    fontgen::BMFontOptions bmfont;
    std::vector<uint32_t> characters;
    bmfont.padding = 0;
    const bool ready = openFace(options, &face, &bmfont.pixelSize) && charactersOption(options, &characters) &&
        (options.count("padding") == 0 || intOption(options, "padding", 0, 64, &bmfont.padding)) &&
        (options.count("width") == 0 || intOption(options, "width", 1, kMaxPixels, &bmfont.atlasWidth)) &&
        textOption(options, "fnt", &bmfont.descriptionPath) && textOption(options, "png", &bmfont.atlasPath);
    // && binds tighter than ?:, so the result is 0 only when both the options and the generator
    // succeed.
    return ready && fontgen::generateBMFont(face, characters, bmfont) ? 0 : 1;
}

// The pixel size stays a local here because the strip options have no field for it; only the face
// needs it.
int runStrip(const Options& options)
{
    fontgen::FontFace face;
    fontgen::GlyphStripOptions strip;
    std::vector<uint32_t> characters;
    int pixelSize = 0;
    const bool ready = openFace(options, &face, &pixelSize) && charactersOption(options, &characters) &&
        sizeOption(options, "cell", &strip.cellWidth, &strip.cellHeight) &&
        sizeOption(options, "image", &strip.imageWidth, &strip.imageHeight) &&
        textOption(options, "png", &strip.imagePath);
    return ready && fontgen::generateGlyphStrip(face, characters, strip) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // The count is tested first because the mode is read from argv[1] below. Wrong usage exits
    // with 2, a failed run with 1.
    if (argc < 2 || !readOptions(argc, argv, &options)) {
        usage();
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "bmfont") {
        return runBMFont(options);
    }
    if (mode == "strip") {
        return runStrip(options);
    }
    // Reached for an unknown mode, even when its options were well formed.
    usage();
    return 2;
}
