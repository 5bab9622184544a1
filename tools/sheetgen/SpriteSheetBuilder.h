// SpriteSheetBuilder packs named pictures into one texture and describes them in a format 2 sprite
// sheet, as the engine's frame cache reads it: each picture is trimmed to its visible pixels (the
// offset of the trimmed centre and the untrimmed size go into the sheet), pictures taller than wide
// are stored turned by 90 degrees clockwise, and the trimmed pictures are laid out in rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/PngFile.h"

namespace sheetgen {

using gxtool::RgbaImage;

class SpriteSheetBuilder {
public:
    // The sheet's width in pixels; its height is the next power of two the rows need.
    explicit SpriteSheetBuilder(int sheetWidth);

    // False, with a message, for a picture with no visible pixel or one wider than the sheet.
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
    std::vector<Frame> m_frames;
};

}  // namespace sheetgen
