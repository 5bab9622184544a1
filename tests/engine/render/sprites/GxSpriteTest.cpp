/*
 * Checks what a single GxSprite derives from its texture and settings: blending, vertex colours,
 * texture coordinates, position of its quad and finally the pixels it draws. Most tests change a
 * sprite and read the result from getQuad, so they need no drawing. The last one draws through the
 * recorded GL calls and reads pixels back, which ties the quad's numbers to the picture on screen.
 */
#include "engine/render/sprites/GxSprite.h"

#include <cstring>
#include <string>

#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

using GxSpriteTest = SpriteTest;

TEST_F(GxSpriteTest, PlainSpriteShowsTheSharedWhiteTextureWithNothingToDraw)
{
    GxSprite* sprite = GxSprite::create();
    ASSERT_NE(sprite, nullptr);
    // Looked up only after the sprite exists, because creating the first plain sprite is what puts
    // this texture in the cache.
    GxTexture2D* white = GxTextureCache::getInstance()->findTextureByKey(kWhiteTextureKey);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(sprite->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_EQ(white->getPixelsHigh(), 2u);
    // The texture is 2 x 2, but the sprite takes no size from it, so a plain sprite covers no area
    // until it is given a rectangle.
    EXPECT_TRUE(sprite->getContentSize().equals(kSizeZero));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(GxPoint(0.5f, 0.5f)));
    EXPECT_EQ(sprite->getBlendFunc(), kBlendFuncStraight) << "the white texture is not premultiplied";
    EXPECT_FALSE(sprite->getOpacityModifiesColor());
    EXPECT_EQ(sprite->getGLProgram(), GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    EXPECT_EQ(sprite->getAtlasIndex(), kSpriteIndexNotInitialized);

    GxSprite* second = GxSprite::create();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), white) << "made once, then found in the cache";
    // The cache held nothing else, so a second white texture would raise this to 2.
    EXPECT_EQ(GxTextureCache::getInstance()->getTextureCount(), 1u);
}

TEST_F(GxSpriteTest, BlendingAndColourPremultiplicationFollowTheTexture)
{
    struct Case {
        bool premultiplied;
        gxBlendFunc blend;
        bool opacityModifiesColor;
    };
    // Premultiplied colours already contain their alpha, so the source factor is 1 and opacity has
    // to be multiplied into the vertex colour too. Otherwise the blend applies the alpha and the
    // colour stays as it is. The second factor is the same in both.
    const Case cases[] = {{true, {1, 771}, true}, {false, {770, 771}, false}};
    for (const Case& c : cases) {
        GxSprite* sprite = GxSprite::createWithTexture(solidTexture(100, 50, {255, 0, 0, 255}, c.premultiplied));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->getContentSize().equals(GxSize(100, 50)));
        EXPECT_TRUE(sprite->getTextureRect().equals(GxRect(0, 0, 100, 50)));
        EXPECT_EQ(sprite->getBlendFunc(), c.blend) << c.premultiplied;
        EXPECT_EQ(sprite->getOpacityModifiesColor(), c.opacityModifiesColor) << c.premultiplied;
    }
}

TEST_F(GxSpriteTest, FactoriesRefuseMissingTextures)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(GxSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    // Runs after the capture has ended, so only the null result is checked here and not the number
    // of log lines.
    EXPECT_EQ(GxSprite::createWithFile("missing.png"), nullptr);
}

TEST_F(GxSpriteTest, VertexColourIsTheDisplayedColourPremultipliedWhenAsked)
{
    struct Case {
        gxColor3B color;
        uint8_t opacity;
        bool opacityModifiesColor;
        gxColor4B expected;
    };
    // Premultiplying scales each channel by opacity / 255 and drops the fraction: at opacity 64,
    // 200 gives 50, 100 gives 25, and 51 gives 12 although 51 * 64 / 255 is 12.8. Full opacity
    // leaves the colour unchanged and zero clears all of it.
    const Case cases[] = {
        {{255, 255, 255}, 128, true, {128, 128, 128, 128}},
        {{255, 255, 255}, 128, false, {255, 255, 255, 128}},
        {{200, 100, 50}, 255, true, {200, 100, 50, 255}},
        {{200, 100, 51}, 64, true, {50, 25, 12, 64}},
        {{200, 100, 51}, 0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GxSprite* sprite = GxSprite::createWithTexture(solidTexture(4, 4, {255, 255, 255, 255}));
        ASSERT_NE(sprite, nullptr);
        // Set explicitly so that the result does not hang on whether the texture is premultiplied.
        sprite->setOpacityModifiesColor(c.opacityModifiesColor);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        const gxSpriteQuad& quad = sprite->getQuad();
        // The colour is stored once per corner, so a missed corner would show as a gradient across
        // the sprite.
        for (const gxTexturedVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            EXPECT_EQ(vertex->color, c.expected) << int(c.opacity) << " " << c.opacityModifiesColor;
        }
    }
}

TEST_F(GxSpriteTest, TextureCoordinatesCoverTheRectangleInPixelsWithRotationAndFlips)
{
    struct Case {
        const char* what;
        float scale;
        int textureSide;
        GxRect rect;
        bool rotated;
        bool flipX;
        bool flipY;
        QuadTexCoords expected;
    };
    // Upright, 64 x 32 pixels of a 128-pixel texture reach 64 / 128 = 0.5 across and 32 / 128 =
    // 0.25 down, and v is 0 at the top of the picture. A rotated 30 x 40 rectangle lies on its
    // side in the texture, 40 wide and 30 high, so from 10,20 it spans (10 + 40) / 100 = 0.5
    // across and (20 + 30) / 100 = 0.5 down. Flip x therefore swaps v when rotated and u when
    // upright. The scale 2 cases halve the rectangle and expect the same coordinates.
    const Case cases[] = {
        {"upright", 1, 128, {0, 0, 64, 32}, false, false, false, {{0, 0.25f}, {0.5f, 0.25f}, {0, 0}, {0.5f, 0}}},
        {"upright, flip x", 1, 128, {0, 0, 64, 32}, false, true, false,
            {{0.5f, 0.25f}, {0, 0.25f}, {0.5f, 0}, {0, 0}}},
        {"upright, flip y", 1, 128, {0, 0, 64, 32}, false, false, true,
            {{0, 0}, {0.5f, 0}, {0, 0.25f}, {0.5f, 0.25f}}},
        {"upright, points at scale 2", 2, 128, {0, 0, 32, 16}, false, false, false,
            {{0, 0.25f}, {0.5f, 0.25f}, {0, 0}, {0.5f, 0}}},
        {"rotated", 1, 100, {10, 20, 30, 40}, true, false, false,
            {{0.1f, 0.2f}, {0.1f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.5f}}},
        {"rotated, flip x", 1, 100, {10, 20, 30, 40}, true, true, false,
            {{0.1f, 0.5f}, {0.1f, 0.2f}, {0.5f, 0.5f}, {0.5f, 0.2f}}},
        {"rotated, flip y", 1, 100, {10, 20, 30, 40}, true, false, true,
            {{0.5f, 0.2f}, {0.5f, 0.5f}, {0.1f, 0.2f}, {0.1f, 0.5f}}},
        {"rotated, points at scale 2", 2, 100, {5, 10, 15, 20}, true, false, false,
            {{0.1f, 0.2f}, {0.1f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        // Set for each case before its texture is made, so the sprite is built at the right scale
        // and a scale of 2 does not carry over to the next case.
        m_director->setContentScaleFactor(c.scale);
        GxTexture2D* texture = solidTexture(c.textureSide, c.textureSide, {0, 0, 255, 255});
        GxSprite* sprite = GxSprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        // Passing the rectangle's own size as the untrimmed size leaves no margin, so only the
        // texture coordinates are in question.
        sprite->setTextureRectRotated(c.rect, c.rotated, c.rect.size);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        expectTexCoords(sprite->getQuad(), c.expected, c.what);
    }
}

TEST_F(GxSpriteTest, TrimmedRectangleIsCentredInTheUntrimmedBox)
{
    GxSprite* sprite = GxSprite::createWithTexture(solidTexture(64, 64, {0, 0, 255, 255}));
    ASSERT_NE(sprite, nullptr);
    sprite->setTextureRectRotated(GxRect(0, 0, 40, 20), false, GxSize(100, 60));
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(100, 60)));
    // The margins are split evenly: (100 - 40) / 2 = 30 and (60 - 20) / 2 = 20. The far corner
    // below is this plus the rectangle, 70 and 40.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(GxPoint(30, 20)));
    const gxSpriteQuad& quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.bl.position.x, 30);
    EXPECT_FLOAT_EQ(quad.bl.position.y, 20);
    EXPECT_FLOAT_EQ(quad.tr.position.x, 70);
    EXPECT_FLOAT_EQ(quad.tr.position.y, 40);

    // Taken by value, as getQuad returns a reference and would otherwise be compared with itself.
    const gxSpriteQuad before = sprite->getQuad();
    sprite->setFlipX(false);
    EXPECT_EQ(std::memcmp(&before, &sprite->getQuad(), sizeof(gxSpriteQuad)), 0) << "an unchanged flip is no change";
}

TEST_F(GxSpriteTest, StandaloneSpriteDrawsItsTextureRectangleWithOneDrawCall)
{
    // Quadrants of the 4 x 4 picture, row 0 at the top: red, green over blue, white.
    Bytes pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Pixel colour = y < 2 ? (x < 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255})
                                       : (x < 2 ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 255, 255});
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    }
    GxSprite* sprite = GxSprite::createWithTexture(textureOf(4, 4, pixels, true));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(GxPoint(20, 20));
    // The 4 x 4 picture becomes 16 x 16 and, with the anchor in its middle, covers 12 to 28 on
    // both axes around 20,20.
    sprite->setScale(4);

    // Forgets the calls made while setting up the texture and sprite, so that only the drawing is
    // counted.
    clearGLCalls();
    drawTree(sprite);
    EXPECT_EQ(glCallCount("glDrawArrays"), 1);
    // The quad goes out as a strip of four vertices, and nothing may follow the draw call in the
    // record.
    EXPECT_EQ(glCalls().back(), call("glDrawArrays", GL_TRIANGLE_STRIP, 0, 4));
    EXPECT_EQ(gxDrawCallCount, 1u);
    struct Probe {
        int x;
        int y;
        Rgba expected;
    };
    // Screen y grows upwards, so the picture's top row, red and green, is found at y 26 and its
    // bottom row at 13. These points lie near the corners, away from the seams at 20 where
    // neighbouring colours could blend. The last two, at x 8 and 32, are outside the sprite and
    // must stay blank.
    const Probe probes[] = {
        {13, 26, {255, 0, 0, 255}},
        {26, 26, {0, 255, 0, 255}},
        {13, 13, {0, 0, 255, 255}},
        {26, 13, {255, 255, 255, 255}},
        {8, 20, {0, 0, 0, 0}},
        {32, 20, {0, 0, 0, 0}},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(pixelAt(probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;
    }
}

}  // namespace
}  // namespace gx::test
