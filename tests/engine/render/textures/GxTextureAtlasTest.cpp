/*
 * Tests how an atlas stores sprite quads and sends them to GL. The bookkeeping tests build atlases
 * without a texture and give each quad a number in its z coordinate, so that reading the z values
 * back shows order and total after an edit. The drawing tests use a white texture, so a quad's
 * vertex colour is what reaches the surface, and they check both the recorded GL calls and the
 * pixels. They run the program setup before drawing and clear the recorded calls just before the
 * step they measure.
 */
#include "engine/render/textures/GxTextureAtlas.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTexture2D.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using AtlasRef = std::unique_ptr<GxTextureAtlas, ReleaseObject>;
using TextureRef = std::unique_ptr<GxTexture2D, ReleaseObject>;

// A rectangle from (x0, y0) to (x1, y1) in one colour over the whole texture. The marker in the
// depth tells the quads of the bookkeeping tests apart.
gxSpriteQuad rectangleQuad(float x0, float y0, float x1, float y1, gxColor4B color, float marker = 0)
{
    gxSpriteQuad quad;
    // y grows upwards here while the texture's v grows downwards, so the top corners take y1 with
    // v = 0 and the bottom corners y0 with v = 1.
    quad.tl = {{x0, y1, marker}, color, {0, 0}};
    quad.bl = {{x0, y0, marker}, color, {0, 1}};
    quad.tr = {{x1, y1, marker}, color, {1, 0}};
    quad.br = {{x1, y0, marker}, color, {1, 1}};
    return quad;
}

// The marker goes into z of all four corners. That lets markers() read only the top left one, and
// the resize test look at a bottom right one.
gxSpriteQuad markedQuad(float marker)
{
    return rectangleQuad(0, 0, 1, 1, {255, 255, 255, 255}, marker);
}

// The markers of the quads in use, in atlas order.
std::vector<float> markers(GxTextureAtlas& atlas)
{
    std::vector<float> found;
    // Taking the pointer marks the atlas dirty, so calling this between two draws would change
    // what a test of the buffer upload sees.
    const gxSpriteQuad* quads = atlas.getQuads();
    for (uint32_t i = 0; i < atlas.getTotalQuads(); ++i) {
        found.push_back(quads[i].tl.position.z);
    }
    return found;
}

class GxTextureAtlasTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The counter is global and goes on counting from test to test, so it is reset for the
        // tests that compare it with an absolute number.
        gxDrawCallCount = 0;
    }

    // A 2 x 2 opaque white texture.
    static TextureRef whiteTexture()
    {
        TextureRef texture(new GxTexture2D());
        // 2 x 2 pixels of 4 bytes each make the 16 bytes.
        const std::vector<uint8_t> white(16, 255);
        EXPECT_TRUE(texture->initWithData(white.data(), kGxTexturePixelFormatRGBA8888, 2, 2, GxSize(2, 2)));
        return texture;
    }

    // The texture may be null, which the bookkeeping tests use because they never draw. A texture
    // that is given is retained by the atlas and keeps its owner in the test as well.
    static AtlasRef makeAtlas(GxTexture2D* texture, uint32_t capacity)
    {
        AtlasRef atlas(new GxTextureAtlas());
        EXPECT_TRUE(atlas->initWithTexture(texture, capacity));
        return atlas;
    }

    // Writes the values to indices 0, 1, 2 and so on, each write raising the total by one. The
    // capacity must be at least the number of values: a write past it is refused, and the result
    // is not checked here.
    static AtlasRef atlasWithMarkers(std::initializer_list<float> values, uint32_t capacity)
    {
        AtlasRef atlas = makeAtlas(nullptr, capacity);
        uint32_t index = 0;
        for (const float value : values) {
            atlas->updateQuad(markedQuad(value), index++);
        }
        return atlas;
    }

    // Sets the vertex-colour program up in surface pixels, as an owner node does before drawing.
    static void prepareProgram()
    {
        setPixelProjection(0, 0);
        GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor);
        // GL sets uniforms on the program in use, so use() has to come before the uniforms.
        program->use();
        program->setBuiltinUniforms();
        // One and zero make the source replace what is there. The pixels then equal the quad
        // colours exactly, and where quads overlap the last one drawn shows.
        glCacheBlendFunc(GL_ONE, GL_ZERO);
    }
};

TEST_F(GxTextureAtlasTest, IndicesNameTwoTrianglesPerQuadOverItsFourVertices)
{
    AtlasRef atlas = makeAtlas(nullptr, 3);
    // Quad q takes vertices 4q to 4q + 3 as (4q, 4q + 1, 4q + 2) and (4q + 3, 4q + 2, 4q + 1). For
    // q = 1 that is 4, 5, 6 and 7, 6, 5; the two triangles share the edge between the middle
    // vertices.
    const std::array<GLushort, 18> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    const std::vector<GLushort> indices(atlas->getIndices(), atlas->getIndices() + expected.size());
    EXPECT_EQ(indices, std::vector<GLushort>(expected.begin(), expected.end()));
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(atlas->getCapacity(), 3u);
    EXPECT_TRUE(atlas->isDirty()) << "a new atlas is sent at its first draw";
}

TEST_F(GxTextureAtlasTest, QuadWritesKeepTheOrderAndTheTotal)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(GxTextureAtlas&);
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"update past the end raises the total over the gap",
            [](GxTextureAtlas& atlas) { atlas.updateQuad(markedQuad(9), 5); }, {1, 2, 0, 0, 0, 9}},
        {"update in place", [](GxTextureAtlas& atlas) { atlas.updateQuad(markedQuad(9), 0); }, {9, 2}},
        {"insert at the front moves the rest up",
            [](GxTextureAtlas& atlas) { atlas.insertQuad(markedQuad(9), 0); }, {9, 1, 2}},
        {"insert at the end moves nothing", [](GxTextureAtlas& atlas) { atlas.insertQuad(markedQuad(9), 2); },
            {1, 2, 9}},
        {"remove the first moves the rest down", [](GxTextureAtlas& atlas) { atlas.removeQuadAt(0); }, {2}},
        {"remove the last moves nothing", [](GxTextureAtlas& atlas) { atlas.removeQuadAt(1); }, {1}},
        {"remove all", [](GxTextureAtlas& atlas) { atlas.removeAllQuads(); }, {}},
        {"increase counts quads written in place",
            [](GxTextureAtlas& atlas) {
                // A direct write at index 2 lies past the total of 2 and does not count until the
                // total is raised to 3.
                atlas.getQuads()[2] = markedQuad(7);
                atlas.increaseTotalQuads(1);
            },
            {1, 2, 7}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh atlas with two quads and room for six more. The update at index 5
        // therefore raises the total to 6, and the skipped slots 2 to 4 show the zeros of the
        // unused storage.
        AtlasRef atlas = atlasWithMarkers({1, 2}, 8);
        c.edit(*atlas);
        EXPECT_EQ(markers(*atlas), c.expected) << c.what;
    }
}

TEST_F(GxTextureAtlasTest, WritesOutsideTheStorageAreRefusedWithOneLogLineEach)
{
    struct Case {
        const char* what;
        bool (*edit)(GxTextureAtlas&);
    };
    const Case cases[] = {
        {"update at the capacity", [](GxTextureAtlas& atlas) { return atlas.updateQuad(markedQuad(9), 3); }},
        {"insert into a full atlas", [](GxTextureAtlas& atlas) { return atlas.insertQuad(markedQuad(9), 0); }},
        {"remove at the total", [](GxTextureAtlas& atlas) { return atlas.removeQuadAt(3); }},
        {"count past the capacity", [](GxTextureAtlas& atlas) { return atlas.increaseTotalQuads(1); }},
    };
    for (const Case& c : cases) {
        // The atlas is full, so index 3 is the first one past both the total and the capacity.
        AtlasRef atlas = atlasWithMarkers({1, 2, 3}, 3);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(c.edit(*atlas)) << c.what;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        EXPECT_EQ(markers(*atlas), (std::vector<float>{1, 2, 3})) << c.what;
    }
    // Index 1 is inside the capacity of 2 but past the total of 0. An update there would be
    // accepted and leave a gap; an insert is refused.
    AtlasRef empty = makeAtlas(nullptr, 2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(empty->insertQuad(markedQuad(9), 1)) << "an insert may not leave a gap";
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(empty->getTotalQuads(), 0u);
}

TEST_F(GxTextureAtlasTest, ResizingKeepsTheQuadsClipsTheTotalAndRefillsTheIndices)
{
    AtlasRef atlas = atlasWithMarkers({1, 2, 3}, 3);
    EXPECT_TRUE(atlas->resizeCapacity(5));
    EXPECT_EQ(atlas->getCapacity(), 5u);
    EXPECT_EQ(markers(*atlas), (std::vector<float>{1, 2, 3}));
    // Index 4 is past the total of 3, so markers() would not reach it and the storage is read
    // directly.
    EXPECT_EQ(atlas->getQuads()[4].br.position.z, 0.0f) << "grown quads are zeroed";
    // Entry 4 * 6 + 3 = 27 is the fourth index of quad 4, which names that quad's last vertex: 4 *
    // 4 + 3 = 19.
    EXPECT_EQ(atlas->getIndices()[4 * 6 + 3], 19) << "the last grown quad has its indices";

    // Shrinking below the total drops the quads at the end, here the one marked 3.
    EXPECT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    EXPECT_EQ(markers(*atlas), (std::vector<float>{1, 2}));
    EXPECT_TRUE(atlas->resizeCapacity(2)) << "the same capacity is no change";
}

TEST_F(GxTextureAtlasTest, CapacityBeyondSixteenBitIndicesIsRefusedAndTheAtlasStaysAsItWas)
{
    // 16384 quads have 65536 vertices, numbered 0 to 65535, which is all a 16-bit index can name.
    // One more quad would need index 65536.
    AtlasRef atlas = atlasWithMarkers({1, 2}, GxTextureAtlas::kMaxQuads);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(atlas->resizeCapacity(GxTextureAtlas::kMaxQuads + 1));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(atlas->getCapacity(), 16384u);
    EXPECT_EQ(markers(*atlas), (std::vector<float>{1, 2}));
    EXPECT_EQ(atlas->getIndices()[16383 * 6 + 3], 65535) << "the last quad still reaches the last index";

    // Held by a plain pointer because makeAtlas() expects the init to succeed. After a refused
    // init the object still answers with capacity 0 and no quads, and it has to be released by
    // hand.
    auto* tooLarge = new GxTextureAtlas();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tooLarge->initWithTexture(nullptr, GxTextureAtlas::kMaxQuads + 1));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(tooLarge->getCapacity(), 0u);
    EXPECT_EQ(tooLarge->getQuads(), nullptr);
    tooLarge->release();
}

TEST_F(GxTextureAtlasTest, VertexBufferIsSentOnlyAfterAQuadChanged)
{
    TextureRef texture = whiteTexture();
    AtlasRef atlas = makeAtlas(texture.get(), 4);
    atlas->updateQuad(rectangleQuad(0, 0, 4, 4, {255, 0, 0, 255}), 0);
    atlas->updateQuad(rectangleQuad(4, 0, 8, 4, {0, 255, 0, 255}), 1);
    prepareProgram();

    // The setup makes GL calls too, so they are dropped before counting.
    clearGLCalls();
    atlas->drawQuads();
    EXPECT_EQ(glCallCount("glBufferData"), 1) << "the orphaned store of the two quads";
    EXPECT_EQ(glCallCount("glMapBufferOES"), 1);
    // Two quads of 6 indices give the count of 12, starting at offset 0. The draw is also the last
    // call made, with nothing after it.
    EXPECT_EQ(glCalls().back(), call("glDrawElements", GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0));
    EXPECT_FALSE(atlas->isDirty());

    clearGLCalls();
    atlas->drawQuads();
    EXPECT_EQ(glCallCount("glBufferData"), 0);
    EXPECT_EQ(glCallCount("glMapBufferOES"), 0);

    clearGLCalls();
    // The pointer allows writes the atlas cannot notice, so the call alone makes the next draw
    // send the buffer again, even though nothing is written here.
    atlas->getQuads();
    atlas->drawQuads();
    EXPECT_EQ(glCallCount("glBufferData"), 1) << "handing the quads out counts as a change";
    // The second draw counts as well, although it sent no vertices.
    EXPECT_EQ(gxDrawCallCount, 3u);
}

TEST_F(GxTextureAtlasTest, DrawOfNoQuadsMakesNoGLCall)
{
    TextureRef texture = whiteTexture();
    AtlasRef atlas = makeAtlas(texture.get(), 4);
    clearGLCalls();
    atlas->drawQuads();
    // The range fits the capacity of 4, but there are no quads in it to draw.
    atlas->drawQuadRange(0, 2);
    EXPECT_TRUE(glCalls().empty());
    EXPECT_EQ(gxDrawCallCount, 0u);
}

TEST_F(GxTextureAtlasTest, QuadsAreDrawnInAtlasOrderWithOneDrawCall)
{
    TextureRef texture = whiteTexture();
    AtlasRef atlas = makeAtlas(texture.get(), 2);
    // Red covers 0 to 8 and green 4 to 12 on both axes. Pixel (2, 2) is thus only in red, (10, 10)
    // only in green, and (6, 6) in both, where the drawing order decides.
    const gxSpriteQuad red = rectangleQuad(0, 0, 8, 8, {255, 0, 0, 255});
    const gxSpriteQuad green = rectangleQuad(4, 4, 12, 12, {0, 255, 0, 255});
    atlas->updateQuad(red, 0);
    atlas->updateQuad(green, 1);
    prepareProgram();

    glClear(GL_COLOR_BUFFER_BIT);
    clearGLCalls();
    atlas->drawQuads();
    EXPECT_EQ(glCallCount("glDrawElements"), 1);
    EXPECT_EQ(pixelAt(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(6, 6), (Rgba{0, 255, 0, 255})) << "the later quad is drawn over the earlier";
    EXPECT_EQ(pixelAt(10, 10), (Rgba{0, 255, 0, 255}));

    // Taking green out of slot 1 and inserting it at 0 pushes red up to slot 1, which swaps the
    // two.
    atlas->removeQuadAt(1);
    atlas->insertQuad(green, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    atlas->drawQuads();
    EXPECT_EQ(pixelAt(6, 6), (Rgba{255, 0, 0, 255})) << "after the move the red quad comes last";

    glClear(GL_COLOR_BUFFER_BIT);
    clearGLCalls();
    atlas->drawQuadRange(1, 1);
    // The range starts one quad in: 6 indices of 2 bytes make the byte offset 12.
    EXPECT_EQ(glCalls().back(), call("glDrawElements", GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12));
    EXPECT_EQ(pixelAt(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(10, 10), (Rgba{0, 0, 0, 0})) << "the quad before the range is not drawn";
}

TEST_F(GxTextureAtlasTest, RangesPastTheCapacityAreRefused)
{
    TextureRef texture = whiteTexture();
    AtlasRef atlas = makeAtlas(texture.get(), 2);
    clearGLCalls();
    testing::internal::CaptureStdout();
    // The first quad asked for is 2 and the capacity is 2. The atlas is empty too, yet the bad
    // range is still logged.
    atlas->drawQuadRange(2, 1);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(glCallCount("glDrawElements"), 0);
}

TEST_F(GxTextureAtlasTest, TextureIsRetainedUntilReplacedOrDestroyed)
{
    TextureRef first = whiteTexture();
    TextureRef second = whiteTexture();
    AtlasRef atlas = makeAtlas(first.get(), 1);
    // One reference belongs to the test and one to the atlas.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    atlas->setTexture(second.get());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(atlas->getTexture(), second.get());
    atlas.reset();
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace gx::test
