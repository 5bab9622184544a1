/*
 * Draws small scenes into render textures on a live GL context and checks the pixels, the GL state
 * left behind and the sizes or formats refused. The drawing tests capture between beginCapture and
 * endCapture, clear the surface and then visit the texture, so the pixels read back can come only
 * from the texture. Framebuffer bindings, viewport and content scale are state shared by the whole
 * context, so several tests set unusual values first and check that they survive. Refusals must
 * log exactly one line.
 */
#include "engine/render/transitions/GxRenderTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/core/math/GxMatrixStack.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/gl/GxQuadBatcher.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"

namespace gx::test {
namespace {

// Each paint has the same numbers as the pixel constant it is compared with, and the two must
// change together. Full alpha keeps blending from altering them.
constexpr gxColor4B kPaintRed = {220, 30, 30, 255};
constexpr gxColor4B kPaintGreen = {30, 200, 60, 255};
constexpr Rgba kRedPixel = {220, 30, 30, 255};
constexpr Rgba kGreenPixel = {30, 200, 60, 255};
constexpr Rgba kBlackPixel = {0, 0, 0, 255};

class GxRenderTextureTest : public LayerTest {
protected:
    // A colour rectangle from (x, y), in points.
    static GxLayerColor* rectangle(gxColor4B color, float x, float y, float width, float height)
    {
        GxLayerColor* layer = GxLayerColor::createWithColor(color);
        layer->setContentSize(GxSize(width, height));
        layer->setPosition(GxPoint(x, y));
        return layer;
    }
    // Red low on the left, green high on the right: a picture that shows any flip.
    static GxScene* picture()
    {
        // Red covers x 10 to 110 and y 20 to 80, green x 200 to 250 and y 250 to 450. The pixels
        // probed by the tests lie inside these ranges.
        GxScene* scene = GxScene::create();
        scene->addChild(rectangle(kPaintRed, 10, 20, 100, 60));
        scene->addChild(rectangle(kPaintGreen, 200, 250, 50, 200));
        return scene;
    }
    static std::vector<uint8_t> surface()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kTestSurfaceWidth) * kTestSurfaceHeight * 4);
        // With alignment 1 the rows have no padding, so the picture fills the vector exactly at
        // any surface width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kTestSurfaceWidth, kTestSurfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static void clearSurface()
    {
        // Opaque black, so an untouched pixel equals kBlackPixel in alpha as well. The clear acts
        // on the framebuffer bound at the time, so a capture must have ended before it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static GLint integerOf(GLenum name)
    {
        // Stays 0 if the query fails, as GL then writes nothing.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
    static std::array<GLint, 4> viewport()
    {
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_VIEWPORT, box.data());
        return box;
    }
    // A window-sized render texture showing its texture centred on the window, as transitions
    // place them.
    static GxRenderTexture* windowTexture()
    {
        // A null result is passed on, and the callers assert on it before using the texture.
        GxRenderTexture* texture = GxRenderTexture::create(kTestSurfaceWidth, kTestSurfaceHeight);
        if (texture != nullptr) {
            texture->setPosition(GxPoint(kTestSurfaceWidth / 2.0f, kTestSurfaceHeight / 2.0f));
        }
        return texture;
    }
};

TEST_F(GxRenderTextureTest, CaptureShowsTheSamePixelsAsADirectRenderTheRightWayUp)
{
    // The capture has to match under both projections, since a matrix that suits the flat one can
    // still shift or scale the picture under perspective.
    for (int32_t projection : {kProjection2D, kProjection3D}) {
        SCOPED_TRACE(projection == kProjection2D ? "flat projection" : "perspective projection");
        m_director->setProjection(projection);
        GxScene* scene = picture();
        clearSurface();
        scene->visit();
        // Kept as the reference for the comparison at the end; the same scene is then visited
        // again for the capture.
        const std::vector<uint8_t> direct = surface();
        EXPECT_EQ(pixelAt(50, 40), kRedPixel);
        EXPECT_EQ(pixelAt(220, 400), kGreenPixel);

        GxRenderTexture* texture = windowTexture();
        ASSERT_NE(texture, nullptr);
        texture->beginCapture();
        scene->visit();
        texture->endCapture();
        // Removes the directly drawn picture, which would otherwise let the checks below pass
        // without the texture.
        clearSurface();
        texture->visit();
        EXPECT_EQ(pixelAt(50, 40), kRedPixel);
        EXPECT_EQ(pixelAt(220, 400), kGreenPixel);
        // Upside down, red would cover y 400 to 460 of the 480 rows and this pixel would be red.
        EXPECT_EQ(pixelAt(50, 400), kBlackPixel);
        // Finds small shifts and blurred edges that the single pixels miss. Comparing inside
        // EXPECT_TRUE also keeps a mismatch from printing two buffers of 320 * 480 * 4 bytes.
        EXPECT_TRUE(surface() == direct) << "every pixel as drawn directly";
    }
}

TEST_F(GxRenderTextureTest, CaptureRestoresFramebufferViewportAndMatrices)
{
    GxRenderTexture* texture = windowTexture();
    ASSERT_NE(texture, nullptr);
    // A framebuffer other than 0 is bound before the capture, so an endCapture that simply bound 0
    // would fail. The odd viewport below serves the same purpose.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    GLuint colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    // A framebuffer needs storage attached to be complete; the small renderbuffer provides it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 64, 64);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(5, 6, 50, 40);
    Mat4 projectionBefore;
    Mat4 modelViewBefore;
    matrixStackGet(kMatrixModeProjection, &projectionBefore);
    matrixStackGet(kMatrixModeModelView, &modelViewBefore);

    texture->beginCapture();
    EXPECT_TRUE(texture->isCapturing());
    EXPECT_EQ(static_cast<GLuint>(integerOf(GL_FRAMEBUFFER_BINDING)), texture->getFramebuffer());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 320, 480}));
    testing::internal::CaptureStdout();
    // The refused second begin must not save state again: the saved binding would then be the
    // texture's own framebuffer, and the single endCapture below could not return to the outer
    // one.
    texture->beginCapture();
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << "captures do not nest";
    texture->endCapture();

    EXPECT_FALSE(texture->isCapturing());
    EXPECT_EQ(static_cast<GLuint>(integerOf(GL_FRAMEBUFFER_BINDING)), other);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{5, 6, 50, 40}));
    Mat4 projectionAfter;
    Mat4 modelViewAfter;
    matrixStackGet(kMatrixModeProjection, &projectionAfter);
    matrixStackGet(kMatrixModeModelView, &modelViewAfter);
    // Compares the exact bits, so the old matrices have to come back unchanged; undoing a
    // multiplication could leave rounding errors.
    EXPECT_EQ(std::memcmp(&projectionAfter, &projectionBefore, sizeof(Mat4)), 0);
    EXPECT_EQ(std::memcmp(&modelViewAfter, &modelViewBefore, sizeof(Mat4)), 0);

    testing::internal::CaptureStdout();
    // With no capture open there is nothing to restore, so the call must leave the binding as it
    // is.
    texture->endCapture();
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << "an end without a begin";
    EXPECT_EQ(static_cast<GLuint>(integerOf(GL_FRAMEBUFFER_BINDING)), other);
    // Unbinds the test's framebuffer before deleting it, leaving framebuffer 0 bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &other);
    glDeleteRenderbuffers(1, &colour);
}

TEST_F(GxRenderTextureTest, TextureIsTheSizeInPixelsAndTheSpriteShowsItUpsideUp)
{
    struct Case {
        float scale;
        int width;
        int height;
        uint32_t pixelsWide;
        uint32_t pixelsHigh;
    };
    // Points times scale, with the fraction dropped: 33 * 1.5 = 49.5 gives 49 pixels and 21 * 1.5
    // = 31.5 gives 31.
    const Case cases[] = {
        {1, 100, 50, 100, 50},
        {2, 320, 480, 640, 960},
        {1.5f, 33, 21, 49, 31},
    };
    for (const Case& c : cases) {
        m_director->setContentScaleFactor(c.scale);
        GxRenderTexture* texture = GxRenderTexture::create(c.width, c.height);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getTexture()->getPixelsWide(), c.pixelsWide);
        EXPECT_EQ(texture->getTexture()->getPixelsHigh(), c.pixelsHigh);
        EXPECT_FLOAT_EQ(texture->getTexture()->contentSizeInPixels().width, static_cast<float>(c.pixelsWide));
        EXPECT_EQ(texture->getPixelFormat(), kGxTexturePixelFormatRGBA8888);
        GxSprite* sprite = texture->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), texture);
        EXPECT_EQ(sprite->getTexture(), texture->getTexture());
        // Row 0 of a rendered texture is the bottom of the picture, while an uploaded image starts
        // with its top row. The negative scale turns the capture upright.
        EXPECT_FLOAT_EQ(sprite->getScaleY(), -1);
        // Blending during the capture has already multiplied the colours by alpha, so a source
        // factor of GL_SRC_ALPHA would darken translucent parts a second time.
        EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
        EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(texture->getDepthRenderbuffer(), 0u);
    }
    // The director outlives the loop, so its scale is set back to 1.
    m_director->setContentScaleFactor(1);
}

TEST_F(GxRenderTextureTest, DepthFormatsAttachTheirBuffersAndAnIncompleteFramebufferIsRefused)
{
    struct Case {
        const char* name;
        GLenum format;
        bool made;
        bool stencil;
    };
    const Case cases[] = {
        {"no depth buffer", 0, true, false},
        {"16-bit depth", GL_DEPTH_COMPONENT16, true, false},
        {"packed depth and stencil", kDepth24Stencil8, true, true},
        // A colour format on the depth attachment leaves the framebuffer incomplete.
        {"colour format as depth", GL_RGBA4, false, false},
    };
    // Nothing is attached to this framebuffer; it only gives the binding a nonzero name that
    // initWithSize must put back, on success and on failure.
    GLuint outer = 0;
    glGenFramebuffers(1, &outer);
    glBindFramebuffer(GL_FRAMEBUFFER, outer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made with new so that the result of initWithSize can be checked directly. The test owns
        // the reference and releases it in both outcomes.
        auto* texture = new GxRenderTexture();
        testing::internal::CaptureStdout();
        EXPECT_EQ(texture->initWithSize(64, 32, kGxTexturePixelFormatRGBA8888, c.format), c.made);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), c.made ? 0 : 1);
        EXPECT_EQ(static_cast<GLuint>(integerOf(GL_FRAMEBUFFER_BINDING)), outer) << "the binding found is kept";
        EXPECT_EQ(integerOf(GL_RENDERBUFFER_BINDING), 0);
        if (c.made) {
            EXPECT_EQ(texture->getDepthRenderbuffer() != 0, c.format != 0);
            // The attachment query works on the bound framebuffer, so the texture's own is bound
            // for it. The outer one must be bound again before the next case checks it.
            glBindFramebuffer(GL_FRAMEBUFFER, texture->getFramebuffer());
            // Starts at 0 because a query of a missing attachment can fail without writing a
            // value.
            GLint stencil = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencil);
            EXPECT_EQ(stencil != 0, c.stencil);
            glBindFramebuffer(GL_FRAMEBUFFER, outer);
        }
        texture->release();
        // Takes away an error that the stencil query may have raised, so it is not carried into
        // the next case.
        glGetError();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &outer);
}

TEST_F(GxRenderTextureTest, EmptyOrOversizedTexturesAreRefused)
{
    GLint maxSize = 0;
    // The limit is asked of the driver, so one pixel more is too large on every machine.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Covers a zero width, a negative height and a width just over the limit.
    const int sizes[][2] = {{0, 10}, {10, -1}, {maxSize + 1, 10}};
    for (const auto& size : sizes) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(GxRenderTexture::create(size[0], size[1]), nullptr) << size[0] << "x" << size[1];
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    }
}

TEST_F(GxRenderTextureTest, VisitDrawsOnlyTheSpriteAndCapturesAddUp)
{
    GxRenderTexture* texture = windowTexture();
    ASSERT_NE(texture, nullptr);
    // Relative to the texture's position at the window's centre, (160, 240), this child covers the
    // whole window, so it would show at any probed pixel if visit drew it.
    texture->addChild(rectangle(kPaintGreen, -160, -240, 320, 480));
    GxScene* left = GxScene::create();
    left->addChild(rectangle(kPaintRed, 0, 0, 100, 480));
    GxScene* right = GxScene::create();
    right->addChild(rectangle(kPaintGreen, 220, 0, 100, 480));

    // The two captures paint separate strips, x 0 to 100 and x 220 to 320. If the second begin
    // cleared the texture, the red strip would be lost.
    texture->beginCapture();
    left->visit();
    texture->endCapture();
    texture->beginCapture();
    right->visit();
    texture->endCapture();
    clearSurface();
    texture->visit();
    EXPECT_EQ(pixelAt(50, 240), kRedPixel) << "nothing clears the texture between captures";
    EXPECT_EQ(pixelAt(270, 240), kGreenPixel);
    EXPECT_EQ(pixelAt(160, 240), kBlackPixel) << "the other child is not drawn";

    // A hidden texture must draw nothing, although it still holds both strips.
    texture->setVisible(false);
    clearSurface();
    texture->visit();
    EXPECT_EQ(pixelAt(50, 240), kBlackPixel);
}

TEST_F(GxRenderTextureTest, QuadsHeldForJoiningAreDrawnOnTheTargetTheirNodeWasVisitedFor)
{
    GxRenderTexture* texture = windowTexture();
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> texels(4 * 4, 0);
    std::vector<uint8_t> redTexels;
    // Four equal texels make a 2 x 2 image in which filtering has no other colour to mix in.
    for (int i = 0; i < 4; ++i) {
        redTexels.insert(redTexels.end(), {kPaintRed.r, kPaintRed.g, kPaintRed.b, kPaintRed.a});
    }
    auto* image = new GxImage();
    ASSERT_TRUE(image->initWithRawData(redTexels.data(), redTexels.size(), 2, 2, 8));
    auto* red = new GxTexture2D();
    ASSERT_TRUE(red->initWithImage(image));
    image->release();
    // Two sprites of one texture, one visited before the capture and one inside it: joined, both
    // would land on the texture.
    const auto sprite = [red](float x, float y) {
        // With the anchor at the lower left corner and a scale of 50, the 2 x 2 image covers 100 x
        // 100 points from its position: x 10 to 110 and y 20 to 120 for the first sprite, x 200 to
        // 300 and y 250 to 350 for the second.
        GxSprite* made = GxSprite::createWithTexture(red);
        made->setAnchorPoint(GxPoint(0, 0));
        made->setPosition(GxPoint(x, y));
        made->setScale(50.0f);
        return made;
    };
    GxSprite* before = sprite(10, 20);
    GxSprite* inside = sprite(200, 250);
    // Gives up the test's own reference; the sprites go on drawing with the texture.
    red->release();
    clearSurface();
    // As inside the visit of a scene.
    GxQuadBatcher::enterVisit();
    before->visit();
    // The quad of the first sprite may still be held at this point. It has to be drawn before the
    // framebuffer changes, or it would land in the texture.
    texture->beginCapture();
    inside->visit();
    // In the same way, the quad held since the begin must be drawn before the window's framebuffer
    // is bound again.
    texture->endCapture();
    GxQuadBatcher::leaveVisit();
    EXPECT_EQ(pixelAt(50, 50), kRedPixel) << "drawn on the window before the capture";
    EXPECT_EQ(pixelAt(250, 300), kBlackPixel) << "drawn into the texture only";
    clearSurface();
    texture->visit();
    EXPECT_EQ(pixelAt(250, 300), kRedPixel);
    EXPECT_EQ(pixelAt(50, 50), kBlackPixel) << "the capture holds only what was visited inside it";
}

}  // namespace
}  // namespace gx::test
