/*
 * Steps particle systems built on quads and checks the outcome in two ways: by reading the quads
 * and capacity of their texture atlas, or by drawing them and reading pixels back. Most drawing
 * tests share one deterministic set-up, a single still particle at the surface centre, so expected
 * pixels follow from its size, spin and colour alone. A particle exists only after an update, so
 * that step comes before a draw or a look at its colour. Texture coordinates are set when the
 * texture, rectangle or total changes, and can be checked without an update.
 */
#include "engine/render/drawing/GxParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/DrawnTextureSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

constexpr float kQuadTolerance = 1e-5f;

// The centre of the test surface, where the emitters sit.
constexpr float kCentreX = 160;
constexpr float kCentreY = 240;

// The v axis runs downwards here: top is the smaller v. {0, 1, 0, 1} is the whole texture, with
// the top-left corner at (0, 0) and the bottom-right at (1, 1).
struct EdgeTexCoords {
    float left;
    float right;
    float top;
    float bottom;
};

void expectEdgeTexCoords(const gxSpriteQuad& quad, const EdgeTexCoords& expected, const std::string& what)
{
    // The table holds references into the caller's quad, so nothing is copied and the quad must
    // outlive the loop.
    const struct {
        const gxTexturedVertex& vertex;
        float u;
        float v;
        const char* corner;
    } corners[] = {
        {quad.bl, expected.left, expected.bottom, "bottom-left"},
        {quad.br, expected.right, expected.bottom, "bottom-right"},
        {quad.tl, expected.left, expected.top, "top-left"},
        {quad.tr, expected.right, expected.top, "top-right"},
    };
    for (const auto& c : corners) {
        EXPECT_NEAR(c.vertex.texCoords.u, c.u, kQuadTolerance) << what << ", " << c.corner;
        EXPECT_NEAR(c.vertex.texCoords.v, c.v, kQuadTolerance) << what << ", " << c.corner;
    }
}

class GxParticleSystemQuadTest : public LayerTest {
protected:
    // One particle at a time, born in the first step and living long, of a fixed colour and size,
    // still at the emitter's origin, which sits at the centre of the surface.
    static GxParticleSystemQuad* singleParticle(GxTexture2D* texture, const gxColor4F& color, float size)
    {
        GxParticleSystemQuad* system = GxParticleSystemQuad::create();
        // ASSERT_NE would not compile here, because it returns without a value and this helper
        // returns a pointer.
        EXPECT_NE(system, nullptr);
        system->setTotalParticles(1);
        // A birth is due after a thousandth of a second, so one half-second step is ample, while
        // the total of 1 keeps the other births of that step out.
        system->setEmissionRate(1000);
        system->setDuration(GxParticleSystem::kDurationInfinity);
        system->setLife(100);
        system->setStartColor(color);
        // Equal start and end colours keep the fade from changing the expected value as the
        // particle ages.
        system->setEndColor(color);
        system->setStartSize(size);
        system->setEndSize(GxParticleSystem::kStartSizeEqualToEndSize);
        system->setTexture(texture);
        system->setPosition(GxPoint(kCentreX, kCentreY));
        return system;
    }

    static void drawAlone(GxNode* node)
    {
        // Clearing to opaque black gives uncovered pixels a known value and wipes what an earlier
        // case of the same test drew.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
    }
};

TEST_F(GxParticleSystemQuadTest, CreatedSystemDrawsWithThePositionTextureColourProgramFromAnAtlasOfItsSlots)
{
    GxParticleSystemQuad* system = GxParticleSystemQuad::create();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 150u);
    EXPECT_EQ(system->getGLProgram(), GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    ASSERT_NE(system->getTextureAtlas(), nullptr);
    EXPECT_EQ(system->getTextureAtlas()->getCapacity(), 150u);
    const GLushort* indices = system->getTextureAtlas()->getIndices();
    // A quad takes six indices and four vertices, so the second quad owns indices 6 to 11 and
    // vertices 4 to 7. Its triangles 4-5-6 and 7-6-5 share the edge between 5 and 6.
    const std::vector<GLushort> secondQuad(indices + 6, indices + 12);
    EXPECT_EQ(secondQuad, (std::vector<GLushort>{4, 5, 6, 7, 6, 5}));
}

TEST_F(GxParticleSystemQuadTest, ParticleDrawsAsASquareOfItsColourAroundItsPosition)
{
    TextureRef white = whiteTexture();
    GxParticleSystemQuad* system = singleParticle(white.get(), {1, 0, 0, 1}, 20);
    system->update(0.5f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    drawAlone(system);
    EXPECT_EQ(gxDrawCallCount, 1u);
    EXPECT_EQ(pixelAt(160, 240), kRed) << "centre";
    // The square spans 150 to 170 in both directions: pixel centres 150.5 .. 169.5.
    EXPECT_EQ(pixelAt(150, 230), kRed);
    EXPECT_EQ(pixelAt(169, 249), kRed);
    // These three lie one pixel outside the left, right and upper sides: their centres at 149.5,
    // 170.5 and 250.5 miss the square's edges at 150, 170 and 250.
    EXPECT_EQ(pixelAt(149, 240), kBlack);
    EXPECT_EQ(pixelAt(170, 240), kBlack);
    EXPECT_EQ(pixelAt(160, 250), kBlack);
}

struct RotationCase {
    float rotation;
    int x;
    int y;
    bool covered;
};

// A 20-point square turned by 45 degrees reaches 14.14 points along the axes and no further than
// that sum of |x| and |y| elsewhere.
TEST_F(GxParticleSystemQuadTest, RotatedParticleTurnsItsSquareAboutItsCentre)
{
    // Pixel (168, 248) has its centre 8.5 from the middle on both axes: inside the upright
    // half-width of 10, but 8.5 + 8.5 = 17 exceeds 14.14 once turned. Pixel (172, 240) is off by
    // 12.5 and 0.5: outside the upright square, yet 13 is within the turned one.
    const RotationCase cases[] = {
        {0, 168, 248, true},   // near the corner of the upright square
        {0, 172, 240, false},  // beyond its side
        {45, 168, 248, false}, // cut off by the turned side
        {45, 172, 240, true},  // within the turned corner on the x axis
        {45, 160, 252, true},  // and on the y axis
    };
    TextureRef white = whiteTexture();
    for (const RotationCase& c : cases) {
        GxParticleSystemQuad* system = singleParticle(white.get(), {1, 0, 0, 1}, 20);
        system->setStartSpin(c.rotation);
        // With the same spin at both ends the angle does not drift during the half second the
        // particle ages.
        system->setEndSpin(c.rotation);
        system->update(0.5f);
        drawAlone(system);
        EXPECT_EQ(pixelAt(c.x, c.y), c.covered ? kRed : kBlack)
            << "rotation " << c.rotation << ", pixel (" << c.x << ", " << c.y << ")";
    }
}

struct QuadColourCase {
    bool opacityModifiesColor;
    gxColor4F color;
    gxColor4B expected;
};

TEST_F(GxParticleSystemQuadTest, QuadColourIsTheParticleColourInBytesPremultipliedWhenOpacityModifiesColour)
{
    // Bytes are cut off, not rounded: 0.5 * 255 = 127.5 gives 127. Premultiplying happens before
    // the conversion: 0.25 * 0.5 * 255 = 31.875 gives 31. Alpha itself stays at 127 in both modes.
    const QuadColourCase cases[] = {
        {false, {1, 0.5f, 0.25f, 0.5f}, {255, 127, 63, 127}},
        {true, {1, 0.5f, 0.25f, 0.5f}, {127, 63, 31, 127}},
        {false, {0, 1, 0, 1}, {0, 255, 0, 255}},
    };
    for (const QuadColourCase& c : cases) {
        GxParticleSystemQuad* system = singleParticle(nullptr, c.color, 4);
        // Set after the helper has assigned the texture, since assigning one can change this flag
        // too.
        system->setOpacityModifiesColor(c.opacityModifiesColor);
        system->update(0.5f);
        // The update has already written the vertices, so the colour can be read without drawing
        // or a texture.
        const gxSpriteQuad& quad = system->getTextureAtlas()->getQuads()[0];
        for (const gxTexturedVertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            EXPECT_EQ(corner->color, c.expected) << "premultiplied " << c.opacityModifiesColor;
        }
    }
}

// A 4 x 2 texture: red, green, blue, white on top; black below.
TEST_F(GxParticleSystemQuadTest, TextureRectangleIsWhatEveryParticleShows)
{
    const std::vector<uint8_t> pixels = {
        255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,  //
        0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,              //
    };
    TextureRef texture = rgbaTexture(4, 2, pixels);
    GxParticleSystemQuad* system = singleParticle(texture.get(), {1, 1, 1, 1}, 20);
    // The helper lowered the total to 1, but the 150 quads made at creation remain, so index 149
    // is still valid and must carry the coordinates too.
    expectEdgeTexCoords(system->getTextureAtlas()->getQuads()[149], {0, 1, 0, 1}, "the whole texture, every quad");

    // Column 2 of 4 gives u from 2/4 to 3/4, and the upper of two rows gives v from 0 to 1/2.
    system->setTextureWithRect(texture.get(), GxRect(2, 0, 1, 1));
    expectEdgeTexCoords(system->getTextureAtlas()->getQuads()[0], {0.5f, 0.75f, 0, 0.5f}, "the blue texel");
    system->update(0.5f);
    drawAlone(system);
    EXPECT_EQ(pixelAt(160, 240), (Rgba{0, 0, 255, 255}));

    // Points become pixels by the content scale factor.
    m_director->setContentScaleFactor(2);
    // Half a point at scale 2 is one pixel, so u runs from 1/4 to 2/4 and v from 0 to 1/2.
    system->setTexCoordsFromRect(GxRect(0.5f, 0, 0.5f, 0.5f));
    expectEdgeTexCoords(system->getTextureAtlas()->getQuads()[0], {0.25f, 0.5f, 0, 0.5f}, "scale 2");
    // The scale belongs to the director, not to the system under test, so it is put back.
    m_director->setContentScaleFactor(1);
}

struct BlendCase {
    const char* name;
    bool premultipliedTexture;
    gxBlendFunc before;
    gxBlendFunc expected;
    bool opacityModifiesColor;
};

TEST_F(GxParticleSystemQuadTest, TextureChoosesTheBlendingAndWhetherColoursArePremultiplied)
{
    // The pair {1, 771} gives way to the one that suits the texture, while the additive pair {770,
    // 1} stays. Colours are premultiplied only in the second row, where the texture is
    // premultiplied and the blending is not additive.
    const BlendCase cases[] = {
        {"straight texture", false, {1, 771}, {770, 771}, false},
        {"premultiplied texture", true, {1, 771}, {1, 771}, true},
        {"additive kept with a straight texture", false, {770, 1}, {770, 1}, false},
        {"additive kept with a premultiplied texture", true, {770, 1}, {770, 1}, false},
    };
    TextureRef straight = whiteTexture();
    TextureRef premultiplied = statsStripTexture();
    // Without this the premultiplied rows could not tell the two kinds of texture apart.
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    for (const BlendCase& c : cases) {
        GxParticleSystemQuad* system = GxParticleSystemQuad::create();
        // The pair has to be in place before the texture, because assigning the texture is what
        // decides whether to replace it.
        system->setBlendFunc(c.before);
        system->setTexture(c.premultipliedTexture ? premultiplied.get() : straight.get());
        EXPECT_EQ(system->getBlendFunc(), c.expected) << c.name;
        EXPECT_EQ(system->getOpacityModifiesColor(), c.opacityModifiesColor) << c.name;
    }
}

TEST_F(GxParticleSystemQuadTest, AdditiveBlendingSwitchesOffToTheTexturesUsualPair)
{
    TextureRef straight = whiteTexture();
    TextureRef premultiplied = statsStripTexture();
    GxParticleSystemQuad* bare = GxParticleSystemQuad::create();
    bare->setBlendAdditive(true);
    EXPECT_TRUE(bare->isBlendAdditive());
    EXPECT_EQ(bare->getBlendFunc(), (gxBlendFunc{770, 1}));
    bare->setBlendAdditive(false);
    EXPECT_FALSE(bare->isBlendAdditive());
    EXPECT_EQ(bare->getBlendFunc(), (gxBlendFunc{1, 771})) << "no texture";

    GxParticleSystemQuad* system = GxParticleSystemQuad::create();
    system->setTexture(straight.get());
    system->setBlendAdditive(true);
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), (gxBlendFunc{770, 771})) << "straight texture";
    // Asking for the premultiplied pair with a straight texture gives the straight pair.
    system->setBlendAdditive(true);
    system->setBlendFunc({1, 771});
    EXPECT_EQ(system->getBlendFunc(), (gxBlendFunc{770, 771}));

    system->setTexture(premultiplied.get());
    // Switching off consults the texture held at this moment, so the same system that gave {770,
    // 771} before now gives {1, 771}.
    system->setBlendAdditive(false);
    EXPECT_EQ(system->getBlendFunc(), (gxBlendFunc{1, 771})) << "premultiplied texture";
}

TEST_F(GxParticleSystemQuadTest, GrowingTheTotalClearsTheParticlesAndTexturesTheNewQuads)
{
    TextureRef texture = whiteTexture();
    GxParticleSystemQuad* system = GxParticleSystemQuad::create();
    system->setTotalParticles(2);
    // The right half of the texture rather than all of it, so that the check on quad 199 shows
    // this rectangle being carried over to the new quads.
    system->setTextureWithRect(texture.get(), GxRect(1, 0, 1, 2));
    system->setEmissionRate(1000);
    system->setLife(100);
    system->setDuration(GxParticleSystem::kDurationInfinity);
    system->update(0.5f);
    ASSERT_EQ(system->getParticleCount(), 2u);

    // 200 exceeds the 150 slots made at creation, which forces the atlas to grow.
    system->setTotalParticles(200);
    EXPECT_EQ(system->getTotalParticles(), 200u);
    EXPECT_EQ(system->getTextureAtlas()->getCapacity(), 200u);
    expectEdgeTexCoords(system->getTextureAtlas()->getQuads()[199], {0.5f, 1, 0, 1}, "a new quad");
    // With emission stopped, no new birth can hide whether the two old particles ended in the next
    // step.
    system->setEmissionRate(0);
    system->update(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0u) << "every particle ends with the change";

    // Shrinking keeps the quads; the total alone changes.
    system->setTotalParticles(3);
    EXPECT_EQ(system->getTotalParticles(), 3u);
    EXPECT_EQ(system->getTextureAtlas()->getCapacity(), 200u);
}

TEST_F(GxParticleSystemQuadTest, TotalsBeyondWhatSixteenBitIndicesReachAreRefused)
{
    GxParticleSystemQuad* system = GxParticleSystemQuad::create();
    ::testing::internal::CaptureStdout();
    // Four vertices a quad make 16384 quads use 65536 vertices, exactly the range 0 to 65535 of a
    // 16-bit index. One more is refused with a single log line, leaving total and capacity as they
    // were.
    system->setTotalParticles(GxParticleSystem::kMaxParticles + 1);
    // Fetching the output also ends the capture, which must happen before the next one starts, as
    // googletest allows one stdout capture at a time.
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(system->getTotalParticles(), 150u);
    EXPECT_EQ(system->getTextureAtlas()->getCapacity(), 150u);

    // Built with new so that the result of the initialiser can be read directly; the test then
    // owns the object and releases it.
    auto* tooLarge = new GxParticleSystemQuad();
    ::testing::internal::CaptureStdout();
    // The largest 32-bit total, for which adding one or multiplying by the vertices of a quad
    // would wrap around, has to be refused as well.
    EXPECT_FALSE(tooLarge->initWithTotalParticles(0xFFFFFFFFu));
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
    tooLarge->release();

    // The limit itself is still accepted, and the atlas grows to it.
    system->setTotalParticles(GxParticleSystem::kMaxParticles);
    EXPECT_EQ(system->getTextureAtlas()->getCapacity(), 16384u);
}

TEST_F(GxParticleSystemQuadTest, RunningSceneEmitsAndDrawsThroughTheFrameLoop)
{
    TextureRef white = whiteTexture();
    GxScene* scene = runNewScene();
    GxParticleSystemQuad* system = singleParticle(white.get(), {0, 1, 0, 1}, 10);
    scene->addChild(system);
    // No direct update or visit here: the frame has to reach the system through the running scene,
    // both to emit the particle and to draw it.
    nextFrame();
    EXPECT_EQ(system->getParticleCount(), 1u);
    EXPECT_EQ(pixelAt(160, 240), (Rgba{0, 255, 0, 255}));
    // A size of 10 spans 155 to 165, so this pixel stays background.
    EXPECT_EQ(pixelAt(150, 240), kBlack);
}

}  // namespace
}  // namespace gx::test
