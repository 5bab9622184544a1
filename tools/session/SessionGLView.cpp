#include "tools/session/SessionGLView.h"

bool SessionGLView::init(const gx::GxScreenMode& mode)
{
    if (!m_context.init(kDrawnPixels, kDrawnPixels)) {
        return false;
    }
    m_mode = mode;
    gx::setScreenScale(mode.scale);
    registerAsCurrent();
    return true;
}
