/*
 * Maps design points to pixels of the frame. setDesignResolutionSize derives the two scales and
 * the centred viewport from the frame size and a policy; the viewport and scissor setters convert
 * through them, and getScissorRect converts back. The frame size has to be set first, and after it
 * changes setDesignResolutionSize must run again, since setFrameSize leaves the scales and
 * viewport as they were.
 */
#include "engine/platform/GxEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GxDirector.h"

namespace gx {

namespace {
// Truncates toward zero; values beyond the int range (or NaN) cannot reach GL as pixels.
int truncateToPixels(float value)
{
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // Casting a float outside the int range is undefined, so such values are clamped and NaN
    // becomes 0.
    if (!(value > -kLimit && value < kLimit)) {
        return std::isnan(value) ? 0 : (value < 0.0f ? -static_cast<int>(kLimit) : static_cast<int>(kLimit));
    }
    return static_cast<int>(value);
}
}  // namespace

void GxEGLViewProtocol::setFrameSize(float width, float height)
{
    m_frameSize = GxSize(width, height);
    m_designResolutionSize = m_frameSize;
}

GxSize GxEGLViewProtocol::getVisibleSize() const
{
    // Filling lets the design area overflow the frame, so only the frame's size in points is
    // visible. A 960x640 frame with a 480x360 design scales by 2 and shows 480x320, starting at
    // (0, 20).
    if (m_resolutionPolicy == kResolutionFill) {
        return GxSize(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return m_designResolutionSize;
}

GxPoint GxEGLViewProtocol::getVisibleOrigin() const
{
    if (m_resolutionPolicy == kResolutionFill) {
        return GxPoint((m_designResolutionSize.width - m_frameSize.width / m_scaleX) / 2.0f,
                       (m_designResolutionSize.height - m_frameSize.height / m_scaleY) / 2.0f);
    }
    return kPointZero;
}

void GxEGLViewProtocol::setDesignResolutionSize(float width, float height, DesignResolutionPolicy policy)
{
    // Both are divisors below; a zero leaves the earlier resolution in force and the director
    // uninformed.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_designResolutionSize = GxSize(width, height);
    m_scaleX = m_frameSize.width / width;
    m_scaleY = m_frameSize.height / height;
    switch (policy) {
    case kResolutionFill:
        m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
        break;
    case kResolutionShowAll:
        m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
        break;
    // The height's scale serves both axes and the design width follows the frame: a 1136x640 frame
    // with height 320 scales by 2 and becomes 568 wide. Rounding up keeps the viewport from
    // falling short of the frame's edge.
    case kResolutionFixedHeight:
        m_scaleX = m_scaleY;
        m_designResolutionSize.width = std::ceil(m_frameSize.width / m_scaleY);
        break;
    case kResolutionFixedWidth:
        m_scaleY = m_scaleX;
        m_designResolutionSize.height = std::ceil(m_frameSize.height / m_scaleX);
        break;
    // Other policies keep the two scales separate, which stretches the design area over the whole
    // frame.
    default:
        break;
    }
    const float viewportWidth = m_designResolutionSize.width * m_scaleX;
    const float viewportHeight = m_designResolutionSize.height * m_scaleY;
    m_viewport = GxRect((m_frameSize.width - viewportWidth) / 2.0f, (m_frameSize.height - viewportHeight) / 2.0f,
                        viewportWidth, viewportHeight);
    m_resolutionPolicy = policy;
    // Comes last so that the director finds the new size, scales, viewport and policy in place.
    GxDirector::viewDesignResolutionChanged(this);
}

GxEGLViewProtocol::PixelRect GxEGLViewProtocol::toPixels(float x, float y, float width, float height) const
{
    // Only the position takes the viewport's offset; the size is just scaled.
    return {truncateToPixels(x * m_scaleX + m_viewport.origin.x), truncateToPixels(y * m_scaleY + m_viewport.origin.y),
            truncateToPixels(width * m_scaleX), truncateToPixels(height * m_scaleY)};
}

void GxEGLViewProtocol::setViewportInPoints(float x, float y, float width, float height)
{
    const PixelRect pixels = toPixels(x, y, width, height);
    glViewport(pixels.x, pixels.y, pixels.width, pixels.height);
}

void GxEGLViewProtocol::setScissorInPoints(float x, float y, float width, float height)
{
    const PixelRect pixels = toPixels(x, y, width, height);
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
}

bool GxEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

GxRect GxEGLViewProtocol::getScissorRect()
{
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    // Undoes toPixels, except for the fractions lost to truncation.
    return GxRect((box[0] - m_viewport.origin.x) / m_scaleX, (box[1] - m_viewport.origin.y) / m_scaleY,
                  box[2] / m_scaleX, box[3] / m_scaleY);
}

void GxEGLViewProtocol::setViewName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    std::strncpy(m_viewName, name, kViewNameLength);
    // strncpy writes no terminator when the name fills the limit, so the buffer needs one byte
    // beyond kViewNameLength.
    m_viewName[kViewNameLength] = '\0';
}

}  // namespace gx
