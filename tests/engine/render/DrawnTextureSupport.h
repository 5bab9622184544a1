// Textures the particle and character-map tests draw with: small straight-alpha textures made from
// RGBA bytes, and the statistics glyph strip decoded from its embedded PNG (premultiplied, like
// every PNG with alpha). Both sample with nearest filtering, so each drawn pixel is one texel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/image/GxImage.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/text/gxStatsImage.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {

using TextureRef = std::unique_ptr<GxTexture2D, ReleaseObject>;

// Rows from the top, four bytes a pixel.
inline TextureRef rgbaTexture(int width, int height, const std::vector<uint8_t>& pixels)
{
    TextureRef texture(new GxTexture2D());
    EXPECT_TRUE(texture->initWithData(pixels.data(), kGxTexturePixelFormatRGBA8888, static_cast<uint32_t>(width),
        static_cast<uint32_t>(height), GxSize(static_cast<float>(width), static_cast<float>(height))));
    texture->useNearestFiltering();
    return texture;
}

inline TextureRef whiteTexture()
{
    return rgbaTexture(2, 2, std::vector<uint8_t>(16, 255));
}

// The decoded strip as an image, for comparing drawn glyphs with their source.
inline ImageRef statsStripImage()
{
    ImageRef image = newImage();
    EXPECT_TRUE(image->initWithMemory(gxStatsImageData(), static_cast<int32_t>(gxStatsImageSize()),
        kGxImageFormatPNG, 0, 0, 8));
    return image;
}

inline TextureRef statsStripTexture()
{
    ImageRef image = statsStripImage();
    TextureRef texture(new GxTexture2D());
    EXPECT_TRUE(texture->initWithImage(image.get()));
    texture->useNearestFiltering();
    return texture;
}

}  // namespace gx::test
