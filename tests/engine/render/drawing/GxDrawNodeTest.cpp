/*
 * Checks a node that turns line segments into triangles and draws them with round ends. Some tests
 * read the stored vertices, colour bytes and capacity directly; others draw and then probe pixels,
 * the log of GL calls or the global draw counter. The fixture maps one point to one surface pixel,
 * so the coordinates given to addSegment are also the ones read back. A segment takes 18 vertices,
 * and the capacity and draw-count figures rest on that number. Shapes accumulate in the node, so a
 * later draw repeats the earlier ones.
 */
#include "engine/render/drawing/GxDrawNode.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/director/GxDirector.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace gx::test {
namespace {

// One pixel to read back; "what" names the spot when a check fails. A pixel is sampled at its
// centre, so x = 107 stands for 107.5, which matters for probes close to an edge.
struct PixelProbe {
    const char* what;
    int x;
    int y;
    Rgba expected;
};

// The director makes the nodes' scheduler; the surface is drawn in pixels with the origin at the
// bottom left.
class GxDrawNodeTest : public DirectorFixture<RenderTest> {
protected:
    void SetUp() override
    {
        DirectorFixture<RenderTest>::SetUp();
        // Replaces both matrices, so it has to follow the base set-up for the tests to start from
        // a known mapping.
        setPixelProjection(0, 0);
        // The counter is global and clearGLCalls leaves it alone; without this reset, draws of
        // earlier tests would add to the totals checked below.
        gxDrawCallCount = 0;
    }

    // An ASSERT macro can't be used in a function that returns a value, so a null node is only
    // recorded here. Callers check again with ASSERT_NE, which ends the test before the pointer is
    // used.
    static GxDrawNode* makeNode()
    {
        GxDrawNode* node = GxDrawNode::create();
        EXPECT_NE(node, nullptr);
        return node;
    }

    // Taking the array by reference lets the compiler deduce its length, so probes can be added
    // without updating a count.
    template <size_t count>
    static void expectPixels(const PixelProbe (&probes)[count])
    {
        for (const PixelProbe& probe : probes) {
            EXPECT_EQ(pixelAt(probe.x, probe.y), probe.expected) << probe.what;
        }
    }
};

constexpr gxColor4F kOpaqueWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kWhitePixel = {255, 255, 255, 255};
// What the surface holds where nothing was drawn, unless a test sets its own clear colour.
constexpr Rgba kClearPixel = {0, 0, 0, 0};

TEST_F(GxDrawNodeTest, FreshNodeDrawsWithTheRoundLineProgramAndPremultipliedBlending)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCapacity(), 512);
    EXPECT_EQ(node->getVertexCount(), 0);
    const GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionLengthTextureColor);
    EXPECT_EQ(node->getGLProgram(), program);
    // The lookup adds no reference of its own, so the two are the cache's and the node's.
    EXPECT_EQ(program->getReferenceCount(), 2u) << "the node holds the program beside the cache";
    EXPECT_EQ(node->getBlendSource(), static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(node->getBlendDestination(), static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(GxDrawNodeTest, CapacityGrowsByItselfOrByTheExtraWhicheverIsLarger)
{
    GxDrawNode* doubled = makeNode();
    ASSERT_NE(doubled, nullptr);
    for (int i = 0; i < 28; ++i) {
        doubled->addSegment({0, 0}, {1, 1}, 1, kOpaqueWhite);
    }
    EXPECT_EQ(doubled->getCapacity(), 512) << "504 vertices still fit";
    // The 29th segment needs 504 + 18 = 522 places. The capacity grows by the larger of itself and
    // the request, max(512, 18), giving 1024.
    doubled->addSegment({0, 0}, {1, 1}, 1, kOpaqueWhite);
    EXPECT_EQ(doubled->getVertexCount(), 522);
    EXPECT_EQ(doubled->getCapacity(), 1024);

    GxDrawNode* byExtra = makeNode();
    ASSERT_NE(byExtra, nullptr);
    // The argument is the extra room wanted, not a total: 0 + 1000 exceeds 512, so the capacity
    // grows by max(512, 1000) to 1512.
    EXPECT_TRUE(byExtra->ensureCapacity(1000));
    EXPECT_EQ(byExtra->getCapacity(), 1512);
    EXPECT_TRUE(byExtra->ensureCapacity(1512));
    EXPECT_EQ(byExtra->getCapacity(), 1512) << "room enough already";

    // A negative request is refused, and so is one whose sum with the capacity would overflow an
    // int. Both must leave the buffer as it was.
    EXPECT_FALSE(byExtra->ensureCapacity(-1));
    EXPECT_FALSE(byExtra->ensureCapacity(0x7FFFFFFF));
    EXPECT_EQ(byExtra->getCapacity(), 1512);
}

TEST_F(GxDrawNodeTest, SegmentIsSixTrianglesWithCornersAndOffsetsAroundItsEnds)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    node->addSegment({0, 0}, {10, 0}, 2, {1.0f, 0.5f, 0.0f, 1.0f});
    // Has to stop the test on a mismatch, because the loop below reads 18 vertices through a bare
    // pointer.
    ASSERT_EQ(node->getVertexCount(), 18);

    // n = (0, 1), t = (-1, 0): c0..c7 = (12,-2) (12,2) (10,-2) (10,2) (0,-2) (0,2) (-2,-2) (-2,2).
    struct Expected {
        // (u, v) is the offset from the segment in units of the radius. Along the body u is 0 and
        // only v counts, while past the ends u runs to 1 or -1, so keeping lengths up to 1 gives a
        // straight body with round caps.
        float x, y, u, v;
    };
    const Expected expected[18] = {
        {12, -2, 1, -1}, {12, 2, 1, 1}, {10, -2, 0, -1},
        {10, 2, 0, 1}, {12, 2, 1, 1}, {10, -2, 0, -1},
        {10, 2, 0, 1}, {0, -2, 0, -1}, {10, -2, 0, -1},
        {10, 2, 0, 1}, {0, -2, 0, -1}, {0, 2, 0, 1},
        {-2, -2, -1, -1}, {0, -2, 0, -1}, {0, 2, 0, 1},
        {-2, -2, -1, -1}, {-2, 2, -1, 1}, {0, 2, 0, 1},
    };
    const GxDrawNodeVertex* vertices = node->getVertices();
    for (int i = 0; i < 18; ++i) {
        const GxDrawNodeVertex& vertex = vertices[i];
        EXPECT_FLOAT_EQ(vertex.x, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertex.y, expected[i].y) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertex.u, expected[i].u) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertex.v, expected[i].v) << "vertex " << i;
        // Components are cut to whole bytes, not rounded: 0.5 * 255 = 127.5 becomes 127.
        EXPECT_EQ((Rgba{vertex.r, vertex.g, vertex.b, vertex.a}), (Rgba{255, 127, 0, 255})) << "vertex " << i;
    }
}

TEST_F(GxDrawNodeTest, ColourComponentsOutsideZeroToOneAreClamped)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    // One component for each case: above the range gives 255, below it 0, not a number 0, and 0.2
    // within it gives 51.
    node->addSegment({0, 0}, {1, 0}, 1, {1.5f, -0.25f, NAN, 0.2f});
    const GxDrawNodeVertex& vertex = node->getVertices()[0];
    EXPECT_EQ((Rgba{vertex.r, vertex.g, vertex.b, vertex.a}), (Rgba{255, 0, 0, 51}));
}

TEST_F(GxDrawNodeTest, DotIsRoundInsideItsSquare)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    // A zero-length segment at (100, 100), radius 10: its triangles cover the square from
    // (90, 90) to (110, 110), and the program keeps the disc.
    node->addSegment({100, 100}, {100, 100}, 10, kOpaqueWhite);
    node->draw();

    // The corner probes lie inside the triangles, so only the program can clear them: (109, 109)
    // is 9.5 off on both axes, about 13.4 from the centre against a radius of 10.
    const PixelProbe probes[] = {
        {"centre", 100, 100, kWhitePixel},
        {"inside, right", 107, 100, kWhitePixel},
        {"inside, below", 100, 92, kWhitePixel},
        {"inside, diagonal", 105, 105, kWhitePixel},
        {"corner top right", 109, 109, kClearPixel},
        {"corner bottom left", 90, 90, kClearPixel},
        {"corner top left", 90, 109, kClearPixel},
        {"corner bottom right", 109, 90, kClearPixel},
        {"beyond the radius", 111, 100, kClearPixel},
    };
    expectPixels(probes);
}

TEST_F(GxDrawNodeTest, SegmentHasBodyOfItsWidthAndRoundEnds)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    node->addSegment({50, 200}, {150, 200}, 5, {1.0f, 0.0f, 0.0f, 1.0f});
    node->draw();

    const Rgba red = {255, 0, 0, 255};
    // At b the cap probe (153, 200) is about 3.5 from the end and is kept; (154, 204) is 4.5 off
    // on both axes, about 6.4, beyond the radius of 5.
    const PixelProbe probes[] = {
        {"on the line", 100, 200, red},
        {"within the half-width above", 100, 203, red},
        {"within the half-width below", 100, 196, red},
        {"past the half-width", 100, 206, kClearPixel},
        {"cap past the end at b", 153, 200, red},
        {"cap past the end at a", 46, 200, red},
        {"corner of the cap square at b", 154, 204, kClearPixel},
        {"corner of the cap square at a", 45, 195, kClearPixel},
        {"past the cap", 156, 200, kClearPixel},
    };
    expectPixels(probes);
}

TEST_F(GxDrawNodeTest, TranslucentColourBlendsPremultipliedOverWhatIsThere)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->addSegment({100, 100}, {100, 100}, 10, {1.0f, 1.0f, 1.0f, 0.5f});
    node->draw();

    // Alpha byte 127: source (127, 127, 127, 127), destination blue times (255 - 127) / 255.
    const Rgba pixel = pixelAt(100, 100);
    // Red and green come from the source alone, while blue and alpha add up to 127 + 128 = 255.
    // The tolerance of 1 leaves room for rounding in the blend.
    EXPECT_NEAR(pixel[0], 127, 1);
    EXPECT_NEAR(pixel[1], 127, 1);
    EXPECT_NEAR(pixel[2], 255, 1);
    EXPECT_NEAR(pixel[3], 255, 1);
    EXPECT_EQ(pixelAt(120, 100), (Rgba{0, 0, 255, 255}));
}

TEST_F(GxDrawNodeTest, EveryShapeIsOneDrawCallAndTheBufferIsUploadedOnlyAfterAChange)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    node->addSegment({20, 20}, {20, 20}, 4, kOpaqueWhite);
    node->addSegment({60, 20}, {80, 40}, 3, kOpaqueWhite);
    // Drops the calls made while the node was created and filled, so the counts below belong to
    // draw() alone.
    clearGLCalls();

    // The upload covers the whole capacity, 512 vertices of 20 bytes, though only 36 are in use;
    // the draw call covers just those 36.
    const std::string upload = call("glBufferData", GL_ARRAY_BUFFER, 512 * 20, GL_STREAM_DRAW);
    const std::string drawTwo = call("glDrawArrays", GL_TRIANGLES, 0, 36);
    node->draw();
    EXPECT_EQ(glCallCount("glBufferData"), 1);
    EXPECT_NE(std::find(glCalls().begin(), glCalls().end(), upload), glCalls().end());
    EXPECT_NE(std::find(glCalls().begin(), glCalls().end(), drawTwo), glCalls().end());
    EXPECT_NE(std::find(glCalls().begin(), glCalls().end(), call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)),
        glCalls().end());
    EXPECT_EQ(gxDrawCallCount, 1u);

    clearGLCalls();
    node->draw();
    EXPECT_EQ(glCallCount("glBufferData"), 0) << "nothing changed";
    EXPECT_EQ(glCallCount("glDrawArrays"), 1);
    EXPECT_EQ(gxDrawCallCount, 2u);

    clearGLCalls();
    node->addSegment({100, 20}, {100, 20}, 4, kOpaqueWhite);
    node->draw();
    EXPECT_EQ(glCallCount("glBufferData"), 1);
    // The one draw call now covers 3 * 18 = 54 vertices, the two earlier shapes included.
    EXPECT_EQ(glCalls().back(), call("glDrawArrays", GL_TRIANGLES, 0, 54));
    EXPECT_EQ(gxDrawCallCount, 3u);
    EXPECT_EQ(pixelAt(20, 20), kWhitePixel);
    EXPECT_EQ(pixelAt(70, 30), kWhitePixel);
    EXPECT_EQ(pixelAt(100, 20), kWhitePixel);
}

TEST_F(GxDrawNodeTest, ShapesAddedAfterTheBufferGrewAreDrawn)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    // A draw at the first capacity, before any shape exists, makes the growth below happen between
    // two draws rather than ahead of the first.
    node->draw();
    // 40 dots in a row of 8: 720 vertices, past the first capacity.
    for (int i = 0; i < 40; ++i) {
        node->addSegment({static_cast<float>(20 + (i % 8) * 30), static_cast<float>(20 + (i / 8) * 30)},
            {static_cast<float>(20 + (i % 8) * 30), static_cast<float>(20 + (i / 8) * 30)}, 5, kOpaqueWhite);
    }
    ASSERT_EQ(node->getCapacity(), 1024);
    node->draw();
    // Every dot is probed, since those added before the growth must survive it as well as those
    // added after.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(pixelAt(20 + (i % 8) * 30, 20 + (i / 8) * 30), kWhitePixel) << "dot " << i;
    }
    EXPECT_EQ(pixelAt(35, 35), kClearPixel) << "between the dots";
}

TEST_F(GxDrawNodeTest, NodeIsDrawnWhereItsTransformPutsIt)
{
    GxDrawNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    node->addSegment({0, 0}, {0, 0}, 6, kOpaqueWhite);
    node->setPosition({200, 300});
    // visit() applies the node's position before drawing, which the direct draw() calls in the
    // other tests do not show. The dot at the node's own origin therefore lands on (200, 300) and
    // leaves (0, 0) clear.
    node->visit();
    EXPECT_EQ(pixelAt(200, 300), kWhitePixel);
    EXPECT_EQ(pixelAt(0, 0), kClearPixel);
}

}  // namespace
}  // namespace gx::test
