// SheetAtlas: paints the layout's atlas, the one picture every creature and effect draws from,
// by copying each sheet picture it places (rendered at the atlas's zoom) whole to its place. The
// rest stays clear. gx-creaturegen's "atlas" command writes it beside the sheets it is made of.
#pragma once

#include <functional>
#include <string>

#include "tools/common/PngFile.h"
#include "tools/creatures/SheetLayout.h"

namespace creatures {

// Reads one sheet picture by name; false, with the reason reported, when it cannot.
using PictureReader = std::function<bool(const std::string& picture, gxtool::RgbaImage* out)>;

// The atlas at the zoom (pixels per point). False, with the picture and the reason in `error`,
// when a picture cannot be read, does not lie inside the atlas or covers another one.
bool paintAtlas(const SheetLayout& layout, double zoom, const PictureReader& read, gxtool::RgbaImage* atlas,
    std::string* error);

}  // namespace creatures
