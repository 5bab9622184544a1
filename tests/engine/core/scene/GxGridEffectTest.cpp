/*
 * Checks that drawing can be diverted into a texture and that the GL state borrowed for it is
 * given back. The first test drives a frame grabber by hand: attach, begin, draw, end, with a
 * framebuffer and clear colour already in place to be restored. The second lets a node's visit do
 * the same through a grid effect, where a probe child and a probe grid note the GL state they meet
 * and the test compares the notes afterwards. The helpers own their GL names, so a context must be
 * current for as long as they live.
 */
#include "engine/core/scene/GxGridEffect.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/scene/GxNode.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

constexpr int kTextureSize = 16;

GLint boundFramebuffer()
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

std::vector<float> clearColor()
{
    std::vector<float> colour(4);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour.data());
    return colour;
}

// An RGBA texture of kTextureSize squared pixels made with plain GL, deleted at the end.
class PlainTexture {
public:
    PlainTexture()
    {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter needs mipmaps; with this single level the texture would
        // count as incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // Leaves no texture bound, so a name seen later at the blit is not left over from here.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~PlainTexture() { glDeleteTextures(1, &name); }
    PlainTexture(const PlainTexture&) = delete;
    PlainTexture& operator=(const PlainTexture&) = delete;

    GLuint name = 0;
};

// A framebuffer drawing into a plain texture, deleted at the end.
class PlainFramebuffer {
public:
    PlainFramebuffer()
    {
        glGenFramebuffers(1, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, name);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~PlainFramebuffer() { glDeleteFramebuffers(1, &name); }
    PlainFramebuffer(const PlainFramebuffer&) = delete;
    PlainFramebuffer& operator=(const PlainFramebuffer&) = delete;

    // Declared as a member so that it exists before the constructor body attaches it, and is
    // deleted after the destructor body has deleted the framebuffer.
    PlainTexture texture;
    GLuint name = 0;
};

using GxFrameGrabberTest = GLTest;

TEST_F(GxFrameGrabberTest, GrabDrawsIntoTheTextureAndRestoresTheBindingAndClearColour)
{
    PlainTexture target;
    PlainFramebuffer previous;
    // A framebuffer other than 0 is bound first, so that restoring the old binding can be told
    // apart from simply binding 0.
    glBindFramebuffer(GL_FRAMEBUFFER, previous.name);
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    {
        GxFrameGrabber grabber;
        ASSERT_TRUE(grabber.attachTexture(target.name));
        grabber.beginGrab(target.name);
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(grabber.getFramebuffer()));
        EXPECT_EQ(clearColor(), (std::vector<float>{0, 0, 0, 0}));
        // The texture was allocated without data, which leaves its contents undefined, so the
        // transparent pixel must come from a clear in beginGrab.
        EXPECT_EQ(pixelAt(3, 3), (Rgba{0, 0, 0, 0})) << "the texture starts transparent";
        // Stands in for a scene that changes the clear colour while it draws; endGrab has to undo
        // this too.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        grabber.endGrab();
        EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(previous.name));
        EXPECT_EQ(clearColor(), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));

        glBindFramebuffer(GL_FRAMEBUFFER, grabber.getFramebuffer());
        EXPECT_EQ(pixelAt(3, 3), (Rgba{255, 0, 0, 255}));
        glBindFramebuffer(GL_FRAMEBUFFER, previous.name);

        // No texture: nothing is grabbed and nothing restored.
        ::testing::internal::CaptureStdout();
        grabber.beginGrab(0);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("frame grabber"), std::string::npos);
        EXPECT_FALSE(grabber.isGrabbing());
        // Binds something other than the previous framebuffer: had endGrab restored anything after
        // the refused grab, the binding would read previous.name instead of 0.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        grabber.endGrab();
        EXPECT_EQ(boundFramebuffer(), 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Read after the grabber's scope has closed, so GL errors raised by its destruction count as
    // well.
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

// Records, at its blit, where drawing goes and what is bound.
class RecordingGrid : public GxGridEffect {
public:
    void blit() override
    {
        ++blits;
        framebufferAtBlit = boundFramebuffer();
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureAtBlit);
        projectionAtBlit = GxDirector::getInstance()->getProjection();
    }
    // The -1 defaults below match no value the test expects, so a blit that never ran cannot pass
    // for a good one.
    int blits = 0;
    GLint framebufferAtBlit = -1;
    GLint textureAtBlit = -1;
    int32_t projectionAtBlit = -1;
};

// Fills whatever it draws into with green, and notes where that was and under which projection.
class FillNode : public GxNode {
public:
    void draw() override
    {
        framebufferAtDraw = boundFramebuffer();
        glGetIntegerv(GL_VIEWPORT, viewportAtDraw);
        matrixStackGet(kMatrixModeProjection, &projectionAtDraw);
        glClearColor(0, 1, 0, 1);
        // A clear ignores viewport and projection, so the whole target turns green whatever
        // matrices are in force.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    GLint framebufferAtDraw = -1;
    GLint viewportAtDraw[4] = {};
    Mat4 projectionAtDraw = {};
};

using GxGridEffectTest = DirectorGLTest;

TEST_F(GxGridEffectTest, ActiveGridCapturesTheSubtreeInPixelsAndBlitsItAfterRestoringTheProjection)
{
    m_director->setGLView(&m_view);
    PlainTexture captured;
    auto* grid = new RecordingGrid();
    ASSERT_TRUE(grid->initWithTexture(captured.name));
    GxNode* parent = GxNode::create();
    auto* child = new FillNode();
    parent->addChild(child);
    // The parent's reference now keeps the child alive; the pointer stays usable for the checks
    // below.
    child->release();
    parent->setGridEffect(grid);
    grid->release();

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    parent->visit();
    EXPECT_EQ(grid->blits, 0) << "an inactive grid is left alone";
    EXPECT_EQ(child->framebufferAtDraw, 0);
    // The inactive visit drew green straight to the screen and left green as the clear colour, so
    // both are set back to blue before the active run.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    grid->setActive(true);
    parent->visit();
    EXPECT_EQ(child->framebufferAtDraw, static_cast<GLint>(grid->getGrabber().getFramebuffer()));
    // The viewport spans the whole surface, not the 16 pixel texture, so one unit stays one pixel
    // in the capture.
    EXPECT_EQ(child->viewportAtDraw[2], kTestSurfaceWidth);
    EXPECT_EQ(child->viewportAtDraw[3], kTestSurfaceHeight);
    // Pixel projection: 2/320 and 2/480 on the diagonal, -1 for depth, origin moved to (-1, -1).
    EXPECT_FLOAT_EQ(child->projectionAtDraw.mat[0], 0.00625f);
    EXPECT_FLOAT_EQ(child->projectionAtDraw.mat[5], 2.0f / 480.0f);
    EXPECT_FLOAT_EQ(child->projectionAtDraw.mat[10], -1.0f);
    EXPECT_FLOAT_EQ(child->projectionAtDraw.mat[12], -1.0f);
    EXPECT_FLOAT_EQ(child->projectionAtDraw.mat[13], -1.0f);

    EXPECT_EQ(grid->blits, 1);
    EXPECT_EQ(grid->framebufferAtBlit, 0);
    EXPECT_EQ(grid->textureAtBlit, static_cast<GLint>(captured.name));
    EXPECT_EQ(grid->projectionAtBlit, kProjection3D);
    EXPECT_EQ(clearColor(), (std::vector<float>{0, 0, 1, 1})) << "the drawing's clear colour stayed in the capture";
    // RecordingGrid draws nothing at its blit, so the blue survives unless the child leaked onto
    // the screen.
    EXPECT_EQ(pixelAt(10, 10), (Rgba{0, 0, 255, 255})) << "the screen saw only the blit";
    glBindFramebuffer(GL_FRAMEBUFFER, grid->getGrabber().getFramebuffer());
    // Pixel (5, 5) lies inside the 16 by 16 capture and holds the child's green.
    EXPECT_EQ(pixelAt(5, 5), (Rgba{0, 255, 0, 255}));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

}  // namespace
}  // namespace gx::test
