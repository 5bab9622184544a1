// GxSpriteFrameCache is the process-wide registry of named sprite frames. It reads sprite sheets,
// property lists that describe the frames of one texture in one of four formats (0 to 3), and
// resolves frame names and their aliases. Sprites find their frames here by name, animation lists
// load their sheets into it, and scene files refer to frames by sheet and name. Frames are never
// removed: the cache only grows until the director's shutdown destroys it.
//
// Sheets are outside input. Their names, and the texture names they hold, resolve as data names
// (never outside the resource root). An unreadable sheet, one whose texture cannot be loaded and
// one of an unknown format add nothing, with a log line. A damaged frame (a missing key, a value
// of the wrong kind, a number or a point, size or rectangle that does not parse) is refused with
// one log line, and the sheet's other frames are still added. The first sheet that defines a
// frame name keeps it.
//
// Keys of a frame by format (all values in pixels; flags and aliases may be left out):
//   0: "x", "y", "width", "height", "offsetX", "offsetY" (numbers); "originalWidth",
//      "originalHeight" (integers, their absolute value is taken); never rotated.
//   1: "frame" (rectangle), "offset" (point), "sourceSize" (size); never rotated.
//   2: as 1, with the flag "rotated".
//   3: "textureRect" (its origin), "spriteSize" (the rectangle's size), "spriteOffset" (point),
//      "spriteSourceSize" (size), the flag "textureRotated" and "aliases" (array of texts).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxDictionary;
class GxSpriteFrame;
class GxTexture2D;

class GxSpriteFrameCache : public GxObject {
public:
    // The highest sheet format the cache reads.
    static constexpr int kMaxSheetFormat = 3;

    // Creation
    // The singleton, made empty on first use.
    static GxSpriteFrameCache* getInstance();
    // Releases the singleton with every frame; the next getInstance makes an empty one.
    static void destroyInstance();
    GxSpriteFrameCache();
    ~GxSpriteFrameCache() override;

    // Loading
    // Reads the sheet once per path: a later call with the same path does nothing and succeeds.
    // The texture is the sheet's "metadata" -> "textureFileName", beside the sheet, or else the
    // sheet's name with ".png" in place of its extension. False, with a log line, when the sheet
    // or its texture cannot be had or its format is unknown; the sheet is then not remembered,
    // so a later call tries again.
    bool addFramesFromFile(const char* sheetPath);
    // Adds the frames of a sheet's root dictionary over the texture (which may be null). False,
    // with a log line, for a root without a "frames" dictionary or of an unknown format.
    bool addFramesFromDictionary(const GxDictionary* root, GxTexture2D* texture);

    // Lookup
    // The frame of the name, else the frame an alias of that name points to, else null.
    GxSpriteFrame* findFrame(const char* name) const;
    uint32_t getFrameCount() const;

private:
    // A new frame from one entry (owned by the caller) with a format 3 frame's aliases stored;
    // null, after one log line, for a damaged entry.
    GxSpriteFrame* readFrame(GxDictionary* entry, int format, GxTexture2D* texture, const char* name);
    // The texture path of a sheet, or empty (with a log line) when none can be formed.
    static std::string texturePathOf(const GxDictionary* root, const char* sheetPath);

    GxDictionary* m_frames = nullptr;
    GxDictionary* m_aliases = nullptr;
    std::unordered_set<std::string> m_loadedSheets;
};

}  // namespace gx
