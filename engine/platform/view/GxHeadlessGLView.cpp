/*
 * Ties the headless context to the platform view interface. init opens the context first and
 * registers the view last, so a failed init leaves the previously registered view current; present
 * counts its swaps, and writeScreenshot reads the surface back into a PNG.
 */
#include "engine/platform/view/GxHeadlessGLView.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "engine/platform/image/GxPngWriter.h"

namespace gx {

bool GxHeadlessGLView::init(const GxScreenMode& mode, GxColorFormat format)
{
    if (!m_context.init(mode.width, mode.height, format)) {
        return false;
    }
    setScreenScale(mode.scale);
    registerAsCurrent();
    return true;
}

void GxHeadlessGLView::present()
{
    m_context.swapBuffers();
    ++m_presents;
}

bool GxHeadlessGLView::writeScreenshot(const char* path) const
{
    if (!m_context.isReady() || !m_context.makeCurrent()) {
        engineLog("headless view: no surface to take a screenshot of");
        return false;
    }
    // The scratch surface has only a few pixels, while pixelWidth() and pixelHeight() describe the
    // whole pbuffer, so a full-size read would not yield the frame.
    if (m_context.isDrawingOnScratch()) {
        engineLog("headless view: the frames are drawn on the scratch surface, not to be shot");
        return false;
    }
    // The window's own framebuffer, whatever offscreen target a node left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<uint8_t> pixels = m_context.readPixels(0, 0, pixelWidth(), pixelHeight());
    std::string error;
    if (!writePngFile(path, pixelWidth(), pixelHeight(), pixels.data(), pixels.size(), true, &error)) {
        engineLog("headless view: cannot write the screenshot \"%s\" (%s)", path != nullptr ? path : "", error.c_str());
        return false;
    }
    return true;
}

}  // namespace gx
