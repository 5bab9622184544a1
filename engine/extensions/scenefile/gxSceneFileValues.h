// Values a scene file names by text and the reader and the loaders both make: percentages of a
// container, textures and sprite frames. Names come from the file, so they are resolved inside the
// resource root only.
#pragma once

#include <string>

namespace gx {
class GxSpriteFrame;
class GxTexture2D;
}  // namespace gx

namespace gx::extension {

class GxBReader;

// value percent of the dimension, truncated toward zero to a whole number.
float percentOf(float value, float dimension);

// The texture of an image named by a scene file, from the texture cache; null for an empty name,
// a name outside the resource root or an image that cannot be loaded.
GxTexture2D* textureOf(const std::string& imageName);

// The frame of an image: without a sheet, a frame of the whole texture of the image; with one,
// the named frame of the sheet, whose frames the reader adds to the frame cache once. Null for an
// empty image name or a frame that cannot be had.
GxSpriteFrame* spriteFrameOf(GxBReader* reader, const std::string& sheet, const std::string& image);

}  // namespace gx::extension
