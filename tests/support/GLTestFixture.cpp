#include "tests/support/GLTestFixture.h"

#include <GLES2/gl2.h>


namespace gx::test {

GxHeadlessGLContext* sharedGLContext()
{
    // Never torn down: unloading the GL driver at exit would hide its own allocations from the
    // leak checker's symboliser, and the process ends right after the test anyway.
    static GxHeadlessGLContext* context = nullptr;
    if (context == nullptr) {
        context = new GxHeadlessGLContext();
        context->init(kTestSurfaceWidth, kTestSurfaceHeight);
    }
    if (!context->isReady() || !context->makeCurrent()) {
        return nullptr;
    }
    return context;
}

void GLTest::SetUp()
{
    m_gl = sharedGLContext();
    ASSERT_NE(m_gl, nullptr) << "no headless GL context";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kTestSurfaceWidth, kTestSurfaceHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgba GLTest::pixelAt(int x, int y)
{
    Rgba pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

unsigned GLTest::glErrorNow()
{
    return glGetError();
}

}  // namespace gx::test
