/*
 * Draws with plain GL calls on an offscreen context and reads the pixels back to prove which
 * surface received them. The first test uses the shared GL fixture; the others make their own
 * contexts to check refusal of an empty size, two contexts living side by side, and switching
 * between the pbuffer and the scratch surface. GL calls act on whichever context is current, so
 * the order of init(), makeCurrent() and drawOnScratch() decides where a clear lands.
 */
#include "engine/platform/view/GxHeadlessGLContext.h"

#include <GLES2/gl2.h>

#include "tests/support/GLTestFixture.h"

namespace gx::test {
namespace {

using GxHeadlessGLContextTest = GLTest;

TEST_F(GxHeadlessGLContextTest, ClearColourReadsBackFromThePbuffer)
{
    EXPECT_EQ(m_gl->width(), kTestSurfaceWidth);
    EXPECT_EQ(m_gl->height(), kTestSurfaceHeight);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(kTestSurfaceWidth - 1, kTestSurfaceHeight - 1), (Rgba{255, 0, 0, 255}));

    // The scissor box confines the second clear to the bottom-left pixel. Reading two pixels of
    // that row then gives blue followed by the earlier red, four bytes each, which also fixes the
    // order of columns and channels.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const std::vector<uint8_t> row = m_gl->readPixels(0, 0, 2, 1);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

TEST(GxHeadlessGLContextSizeTest, RefusesEmptySurface)
{
    GxHeadlessGLContext context;
    EXPECT_FALSE(context.init(0, 10));
    EXPECT_FALSE(context.isReady());
    // A context whose init() failed can still be asked for pixels; it answers with an empty list.
    EXPECT_TRUE(context.readPixels(0, 0, 0, 0).empty());
}

// Both contexts open the same display: ending one leaves the other current and drawing.
TEST(GxHeadlessGLContextPairTest, EndingOneContextLeavesTheOtherDrawing)
{
    GxHeadlessGLContext kept;
    ASSERT_TRUE(kept.init(4, 4));
    {
        GxHeadlessGLContext ended;
        ASSERT_TRUE(ended.init(8, 8));
        // The first context is made current again while the second is alive, so the drawing below
        // shows that destroying the second did not unbind it.
        ASSERT_TRUE(kept.makeCurrent());
    }
    EXPECT_TRUE(kept.isReady());
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(kept.readPixels(3, 3, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(kept.makeCurrent());
}

// Frames nobody reads go to the scratch surface: the pbuffer keeps the last frame drawn on it, and
// the context, with what was made on it, draws on both.
TEST(GxHeadlessGLContextScratchTest, TheScratchSurfaceLeavesThePbufferAsItWasAndKeepsTheContext)
{
    GxHeadlessGLContext context;
    ASSERT_TRUE(context.init(16, 16));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    // The texture made before the switch is the witness that the context stayed the same: its name
    // would not be valid in a fresh, unshared context.
    ASSERT_TRUE(context.drawOnScratch(true));
    EXPECT_TRUE(context.isDrawingOnScratch());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    // Red goes to the scratch surface and is read back from there. After the switch back the
    // pbuffer must still show the green drawn earlier, so the two surfaces cannot share storage.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    context.swapBuffers();
    EXPECT_EQ(context.readPixels(0, 0, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));

    ASSERT_TRUE(context.drawOnScratch(false));
    EXPECT_FALSE(context.isDrawingOnScratch());
    EXPECT_TRUE(context.makeCurrent());
    EXPECT_EQ(context.readPixels(15, 15, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Without init() there is no context to switch, and the request is refused.
    GxHeadlessGLContext closed;
    EXPECT_FALSE(closed.drawOnScratch(true));
}

}  // namespace
}  // namespace gx::test
