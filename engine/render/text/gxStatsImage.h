// The statistics display's glyph strip, compiled into the engine: a 256 x 32 RGBA PNG of glyphs 12
// pixels wide and 32 high, '.' first, then '/' and the digits 0 to 9, the rest transparent. The
// build draws it from the system font with tools/fontgen and embeds its bytes. The director makes
// the statistics labels' texture from it.
#pragma once

#include <cstddef>

namespace gx {

constexpr int kStatsImageWidth = 256;
constexpr int kStatsImageHeight = 32;
constexpr int kStatsGlyphWidth = 12;
constexpr int kStatsGlyphHeight = 32;
// The character of the first cell; each next cell holds the next character.
constexpr char kStatsFirstCharacter = '.';
constexpr int kStatsGlyphCount = 12;

// The PNG's bytes; valid for the whole run.
const unsigned char* gxStatsImageData();
size_t gxStatsImageSize();

}  // namespace gx
