// The fixture of the sprite, batch, frame and animation tests: the texture fixture (temporary
// resource root, GL limits, caches torn down) with the director for the content scale factor and
// the nodes' scheduler, textures made from pixels the test gives, and drawing a node tree in
// surface pixels.
#pragma once

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxNode.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"

namespace gx::test {

// Row 0 at the top, four bytes per pixel.
inline Bytes solidPixels(int width, int height, Pixel colour)
{
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    return pixels;
}

inline Bytes pngOf(int width, int height, const Bytes& rgba)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.samples = rgba;
    return encodePng(spec);
}

// Texture coordinates of the four vertices, in quad order.
struct QuadTexCoords {
    gxTex2F bl;
    gxTex2F br;
    gxTex2F tl;
    gxTex2F tr;
};

inline void expectTexCoords(const gxSpriteQuad& quad, const QuadTexCoords& expected, const char* what)
{
    const std::pair<gxTex2F, gxTex2F> corners[] = {
        {quad.bl.texCoords, expected.bl}, {quad.br.texCoords, expected.br}, {quad.tl.texCoords, expected.tl},
        {quad.tr.texCoords, expected.tr}};
    const char* names[] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(corners[i].first.u, corners[i].second.u) << what << ", " << names[i] << " u";
        EXPECT_FLOAT_EQ(corners[i].first.v, corners[i].second.v) << what << ", " << names[i] << " v";
    }
}

class SpriteTest : public DirectorFixture<TextureTest> {
protected:
    void SetUp() override
    {
        DirectorFixture<TextureTest>::SetUp();
        gxDrawCallCount = 0;
    }

    // An autoreleased texture of the pixels (row 0 at the top) with nearest filtering: from a PNG,
    // so premultiplied, or from raw bytes, so straight.
    static GxTexture2D* textureOf(int width, int height, const Bytes& rgba, bool premultiplied)
    {
        auto* image = new GxImage();
        bool decoded = false;
        if (premultiplied) {
            const Bytes png = pngOf(width, height, rgba);
            decoded = image->initWithMemory(png.data(), static_cast<int32_t>(png.size()), kGxImageFormatPNG, 0, 0, 8);
        } else {
            decoded = image->initWithRawData(rgba.data(), rgba.size(), width, height, 8);
        }
        auto* texture = new GxTexture2D();
        texture->autorelease();
        EXPECT_TRUE(decoded && texture->initWithImage(image));
        image->release();
        texture->useNearestFiltering();
        return texture;
    }

    static GxTexture2D* solidTexture(int width, int height, Pixel colour, bool premultiplied = true)
    {
        return textureOf(width, height, solidPixels(width, height, colour), premultiplied);
    }

    // Clears the surface and visits the tree with surface pixels as points.
    static void drawTree(GxNode* root)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        setPixelProjection(0, 0);
        root->visit();
    }

    std::vector<uint8_t> surfacePixels() const { return m_gl->readPixels(0, 0, kTestSurfaceWidth, kTestSurfaceHeight); }
};

}  // namespace gx::test
