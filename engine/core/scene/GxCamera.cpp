#include "engine/core/scene/GxCamera.h"

#include <cfloat>

#include "engine/core/math/GxMatrixStack.h"

namespace gx {

GxCamera::GxCamera()
{
    restore();
}

void GxCamera::restore()
{
    // Not 0: the eye must not sit on the centre, or the look-at direction would be undefined.
    m_eye = Vec3{0.0f, 0.0f, FLT_EPSILON};
    m_centre = Vec3{0.0f, 0.0f, 0.0f};
    m_up = Vec3{0.0f, 1.0f, 0.0f};
    mat4Identity(&m_lookAt);
    m_dirty = false;
}

void GxCamera::apply()
{
    if (m_dirty) {
        mat4LookAt(&m_lookAt, &m_eye, &m_centre, &m_up);
        m_dirty = false;
    }
    matrixStackMultiply(&m_lookAt);
}

}  // namespace gx
