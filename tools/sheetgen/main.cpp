// gx-sheetgen: packs pictures into a sprite sheet, run by the build so that sheets are made from
// their sources instead of being committed as images.
//
//   gx-sheetgen --png OUT.png --plist OUT.plist
//   gx-sheetgen --png OUT.png --plist OUT.plist --width PIXELS PICTURE.png...
//
// The first form draws the demo's coloured shapes: the sheet (format 2) names its frames
// circle.png, square.png, triangle.png, diamond.png, ring.png and capsule.png; each shape is
// trimmed, and the tall capsule is stored turned. The second packs the given PNG pictures whole
// and upright into a sheet of that width, each frame named by its picture's file name, so that a
// screen can draw them all from one texture with the very pixels of the pictures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/PngFile.h"
#include "tools/sheetgen/SpriteSheetBuilder.h"
#include "tools/common/CommandLine.h"

namespace {

constexpr int kSheetWidth = 128;
// Samples per pixel side for the shapes' soft edges.
constexpr int kSamples = 4;

struct Colour {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// Whether a point of the picture (pixels, y down) lies in the shape.
using Inside = std::function<bool(float x, float y)>;

// The shape in one colour, its alpha the share of samples inside it.
sheetgen::RgbaImage drawShape(int width, int height, Colour colour, const Inside& inside)
{
    sheetgen::RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples) ? 1 : 0;
                }
            }
            if (hits > 0) {
                uint8_t* pixel = image.at(x, y);
                pixel[0] = colour.r;
                pixel[1] = colour.g;
                pixel[2] = colour.b;
                pixel[3] = static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
            }
        }
    }
    return image;
}

float distance(float x, float y, float cx, float cy)
{
    return std::hypot(x - cx, y - cy);
}

struct Shape {
    const char* name;
    int width;
    int height;
    Colour colour;
    Inside inside;
};

const Shape kShapes[] = {
    {"circle.png", 32, 32, {230, 60, 60}, [](float x, float y) { return distance(x, y, 16, 16) <= 13; }},
    // Off the cell's centre, so its frame carries an offset.
    {"square.png", 32, 32, {70, 200, 90}, [](float x, float y) { return x >= 4 && x <= 24 && y >= 8 && y <= 28; }},
    {"triangle.png", 32, 32, {70, 120, 230},
        [](float x, float y) { return y <= 27 && std::fabs(x - 16) <= (y - 3) * 13 / 24; }},
    {"diamond.png", 32, 32, {240, 210, 60}, [](float x, float y) { return std::fabs(x - 16) + std::fabs(y - 16) <= 13; }},
    {"ring.png", 32, 32, {60, 210, 220},
        [](float x, float y) {
            const float r = distance(x, y, 16, 16);
            return r >= 8 && r <= 13;
        }},
    // Taller than wide, so it is stored turned.
    {"capsule.png", 24, 48, {210, 80, 200},
        [](float x, float y) {
            const float nearestY = std::fmin(std::fmax(y, 13.0f), 35.0f);
            return distance(x, y, 12, nearestY) <= 7;
        }},
};

void usage()
{
    std::fprintf(stderr, "usage: gx-sheetgen --png OUT.png --plist OUT.plist [--width PIXELS PICTURE.png...]\n");
}

// The widest sheet the pack form makes: as wide as a texture any GL ES 2.0 device takes.
constexpr long kMaxPackWidth = 2048;

bool readWidth(const char* text, int* width)
{
    long value = 0;
    if (!gxtool::readWholeNumber(text, 1, kMaxPackWidth, &value)) {
        return false;
    }
    *width = static_cast<int>(value);
    return true;
}

int drawDemo(const std::string& png, const std::string& plist)
{
    sheetgen::SpriteSheetBuilder builder(kSheetWidth);
    for (const Shape& shape : kShapes) {
        if (!builder.addPicture(shape.name, drawShape(shape.width, shape.height, shape.colour, shape.inside))) {
            return 1;
        }
    }
    return builder.write(png, plist) ? 0 : 1;
}

int packPictures(const std::string& png, const std::string& plist, int width, const std::vector<std::string>& pictures)
{
    sheetgen::SpriteSheetBuilder builder(width, sheetgen::SpriteSheetBuilder::Packing::Whole);
    for (const std::string& path : pictures) {
        sheetgen::RgbaImage picture;
        if (!gxtool::readRgbaPng(path, &picture.width, &picture.height, &picture.pixels, "sheetgen") ||
            !builder.addPicture(std::filesystem::path(path).filename().string(), picture)) {
            return 1;
        }
    }
    return builder.write(png, plist) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string png;
    std::string plist;
    int width = 0;
    int next = 1;
    for (; next + 1 < argc && std::strncmp(argv[next], "--", 2) == 0; next += 2) {
        if (std::strcmp(argv[next], "--png") == 0) {
            png = argv[next + 1];
        } else if (std::strcmp(argv[next], "--plist") == 0) {
            plist = argv[next + 1];
        } else if (std::strcmp(argv[next], "--width") != 0 || !readWidth(argv[next + 1], &width)) {
            usage();
            return 2;
        }
    }
    const std::vector<std::string> pictures(argv + next, argv + argc);
    const bool optionLeft = next < argc && std::strncmp(argv[next], "--", 2) == 0;
    if (optionLeft || png.empty() || plist.empty() || (width == 0) != pictures.empty()) {
        usage();
        return 2;
    }
    return pictures.empty() ? drawDemo(png, plist) : packPictures(png, plist, width, pictures);
}
