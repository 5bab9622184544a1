#include "tools/session/SessionGLView.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/platform/image/GxPngWriter.h"

bool SessionGLView::init(const gx::GxScreenMode& mode, bool wholeScreen)
{
    const int width = wholeScreen ? mode.width : kDrawnPixels;
    const int height = wholeScreen ? mode.height : kDrawnPixels;
    if (!m_context.init(width, height)) {
        return false;
    }
    m_mode = mode;
    gx::setScreenScale(mode.scale);
    registerAsCurrent();
    return true;
}

bool SessionGLView::writeScreenshot(const std::string& path) const
{
    if (!m_context.isReady() || !m_context.makeCurrent()) {
        std::fprintf(stderr, "session: no surface to write \"%s\" from\n", path.c_str());
        return false;
    }
    // The surface's own framebuffer, whatever offscreen target a node left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<uint8_t> pixels = m_context.readPixels(0, 0, m_context.width(), m_context.height());
    std::string error;
    if (!gx::writePngFile(path.c_str(), m_context.width(), m_context.height(), pixels.data(), pixels.size(), true,
            &error)) {
        std::fprintf(stderr, "session: cannot write \"%s\" (%s)\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
