/*
 * Pictures are cut and measured as they are added, then placed, copied and described when the
 * sheet is written. addPicture turns each accepted picture into a Frame that holds its own pixels,
 * and write calls layOut first, because both the copying and the plist text read the positions it
 * stores in the frames. Rows fill from left to right in the order the pictures were added, without
 * sorting. The PNG goes out before the plist, so a PNG that fails leaves the plist file untouched.
 */
#include "tools/sheetgen/SpriteSheetBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/common/PngFile.h"

namespace sheetgen {

namespace {

// Transparent pixels kept between pictures, so that sampling at an edge never reaches a neighbour.
constexpr int kPadding = 2;

// Right and bottom lie one past the last pixel, so a size is a plain difference and a box with
// right at or before left is empty.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

// The smallest box around the pixels with any alpha; an empty box when there are none.
Box visibleBox(const RgbaImage& image)
{
    // Starts inside out, so the first visible pixel sets all four edges. If only pixel (1, 2) is
    // visible the box becomes 1, 2, 2, 3; if none is, right stays 0 and addPicture refuses the
    // picture.
    Box box = {image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y)[3] != 0) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                    std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// The box's pixels, turned clockwise when asked: the upright bottom row becomes the left column.
RgbaImage cut(const RgbaImage& image, const Box& box, bool turn)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    RgbaImage out(turn ? height : width, turn ? width : height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For a cut 2 wide and 3 high, the bottom left pixel (0, 2) lands at (0, 0) and the
            // top left one (0, 0) at (2, 0).
            uint8_t* target = turn ? out.at(height - 1 - y, x) : out.at(x, y);
            std::copy_n(image.at(box.left + x, box.top + y), 4, target);
        }
    }
    return out;
}

std::string number(float value)
{
    // %g drops trailing zeros, so 2.0 becomes "2" and -0.5 stays "-0.5".
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

int nextPowerOfTwo(int value)
{
    // An exact power stays as it is: 64 gives 64, 65 gives 128.
    int power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

}  // namespace

SpriteSheetBuilder::SpriteSheetBuilder(int sheetWidth, Packing packing)
    : m_sheetWidth(sheetWidth)
    , m_packing(packing)
{
}

bool SpriteSheetBuilder::addPicture(const std::string& name, const RgbaImage& picture)
{
    const bool whole = m_packing == Packing::Whole;
    const Box box = whole ? Box{0, 0, picture.width, picture.height} : visibleBox(picture);
    if (box.right <= box.left || box.bottom <= box.top) {
        std::fprintf(stderr, "sheetgen: picture \"%s\" has no %s\n", name.c_str(), whole ? "pixel" : "visible pixel");
        return false;
    }
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // A square picture stays upright; only a strictly taller one is turned, which keeps the rows
    // low.
    const bool rotated = !whole && height > width;
    // The upright size is kept beside the stored pixels, whose width and height are swapped when
    // turned. A box from 4 to 24 across and 8 to 28 down in a 32 by 32 picture has the offset (-2,
    // -2); a whole picture has (0, 0).
    Frame frame = {name, cut(picture, box, rotated), rotated, 0, 0, width, height,
        // The trimmed centre from the untrimmed centre, y up.
        (box.left + box.right) * 0.5f - picture.width * 0.5f, picture.height * 0.5f - (box.top + box.bottom) * 0.5f,
        picture.width, picture.height};
    // Tests the width after turning, with padding on both sides: a sheet of 128 takes at most 124.
    // layOut relies on this, since a frame moved to a new row must fit there.
    if (frame.stored.width + 2 * kPadding > m_sheetWidth) {
        std::fprintf(stderr, "sheetgen: picture \"%s\" is wider than the sheet\n", name.c_str());
        return false;
    }
    m_frames.push_back(std::move(frame));
    return true;
}

int SpriteSheetBuilder::layOut()
{
    int x = kPadding;
    int y = kPadding;
    int rowHeight = 0;
    for (Frame& frame : m_frames) {
        // In a sheet 128 wide, frames 30 wide start at 2, 34 and 66; a fourth at 98 would need
        // 130, so it opens a new row. That row starts below the tallest frame of the one before.
        if (x + frame.stored.width + kPadding > m_sheetWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        frame.x = x;
        frame.y = y;
        x += frame.stored.width + kPadding;
        rowHeight = std::max(rowHeight, frame.stored.height);
    }
    // The last row is not yet part of y, so its height is added here. A single row 30 high needs 2
    // + 30 + 2 = 34 and gives a sheet 64 high.
    return nextPowerOfTwo(y + rowHeight + kPadding);
}

std::string SpriteSheetBuilder::plistText(const std::string& textureFileName, int sheetHeight) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Frame& frame : m_frames) {
        text += "    <key>" + frame.name + "</key>\n    <dict>\n";
        // The size is the upright one even for a turned frame; the rotated key tells the reader
        // that the area in the texture has width and height swapped.
        text += "      <key>frame</key><string>{{" + std::to_string(frame.x) + "," + std::to_string(frame.y) + "},{" +
                std::to_string(frame.uprightWidth) + "," + std::to_string(frame.uprightHeight) + "}}</string>\n";
        text += "      <key>offset</key><string>{" + number(frame.offsetX) + "," + number(frame.offsetY) +
                "}</string>\n";
        text += std::string("      <key>rotated</key>") + (frame.rotated ? "<true/>" : "<false/>") + "\n";
        text += "      <key>sourceSize</key><string>{" + std::to_string(frame.sourceWidth) + "," +
                std::to_string(frame.sourceHeight) + "}</string>\n    </dict>\n";
    }
    text += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n";
    text += "    <key>size</key><string>{" + std::to_string(m_sheetWidth) + "," + std::to_string(sheetHeight) +
            "}</string>\n";
    text += "    <key>textureFileName</key><string>" + textureFileName + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return text;
}

bool SpriteSheetBuilder::write(const std::string& pngPath, const std::string& plistPath)
{
    // Must come before the copying and plistText, which use the positions it sets.
    const int sheetHeight = layOut();
    RgbaImage sheet(m_sheetWidth, sheetHeight);
    for (const Frame& frame : m_frames) {
        for (int y = 0; y < frame.stored.height; ++y) {
            for (int x = 0; x < frame.stored.width; ++x) {
                std::copy_n(frame.stored.at(x, y), 4, sheet.at(frame.x + x, frame.y + y));
            }
        }
    }
    if (!gxtool::writeRgbaPng(pngPath, sheet.width, sheet.height, sheet.pixels, "sheetgen")) {
        return false;
    }
    const std::string textureFileName = std::filesystem::path(pngPath).filename().string();
    // Binary mode keeps the line ends the same on every platform.
    std::ofstream plist(plistPath, std::ios::binary | std::ios::trunc);
    plist << plistText(textureFileName, sheetHeight);
    // Also catches a file that could not be opened, since writing to it sets the stream's fail
    // state.
    if (!plist.good()) {
        std::fprintf(stderr, "sheetgen: cannot write \"%s\"\n", plistPath.c_str());
        return false;
    }
    return true;
}

}  // namespace sheetgen
