// SpriteSheetBuilder packs named pictures into one texture and describes them in a format 2 sprite
// sheet, as the engine's frame cache reads it, the pictures laid out in rows. Trimmed (the default),
// each picture is cut to its visible pixels (the offset of the trimmed centre and the untrimmed size
// go into the sheet) and one taller than wide is stored turned by 90 degrees clockwise. Whole, each
// picture is stored upright as it is, so that a frame draws exactly the pixels of its picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/PngFile.h"

namespace sheetgen {

using gxtool::RgbaImage;

class SpriteSheetBuilder {
public:
    enum class Packing { Trimmed, Whole };

    // The sheet's width in pixels; its height is the next power of two the rows need.
    explicit SpriteSheetBuilder(int sheetWidth, Packing packing = Packing::Trimmed);

    // False, with a message, for a picture wider than the sheet, or trimmed with no visible pixel.
    bool addPicture(const std::string& name, const RgbaImage& picture);
    // Writes the texture and the sheet, which names the texture by the PNG's file name.
    bool write(const std::string& pngPath, const std::string& plistPath);

private:
    struct Frame {
        std::string name;
        RgbaImage stored;
        bool rotated;
        int x = 0;
        int y = 0;
        int uprightWidth;
        int uprightHeight;
        float offsetX;
        float offsetY;
        int sourceWidth;
        int sourceHeight;
    };

    // Places every frame in rows; the sheet's height in pixels.
    int layOut();
    std::string plistText(const std::string& textureFileName, int sheetHeight) const;

    int m_sheetWidth;
    Packing m_packing;
    std::vector<Frame> m_frames;
};

}  // namespace sheetgen
