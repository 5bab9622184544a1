/*
 * Opens the headless surface at the phone's full size or on a small square, and refuses
 * screenshots from the small one.
 */
#include "tools/session/SessionGLView.h"

#include <cstdio>

#include "tools/session/sessionOutput.h"

bool SessionGLView::init(const gx::GxScreenMode& mode, bool wholeScreen)
{
    gx::GxScreenMode drawn = mode;
    if (!wholeScreen) {
        drawn.width = kDrawnPixels;
        drawn.height = kDrawnPixels;
    }
    if (!GxHeadlessGLView::init(drawn)) {
        return false;
    }
    // Keeps the phone's requested mode, not the reduced one, and only after the surface has
    // opened.
    m_mode = mode;
    m_wholeScreen = wholeScreen;
    return true;
}

bool SessionGLView::writeScreenshot(const std::string& path) const
{
    if (!m_wholeScreen) {
        sessionPrint(stderr, "session: \"%s\" not written: the frames are not drawn at the screen's size",
            path.c_str());
        return false;
    }
    return GxHeadlessGLView::writeScreenshot(path.c_str());
}
