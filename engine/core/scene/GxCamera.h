// GxCamera is a look-at view transform a node makes on demand and multiplies onto its model-view
// matrix when it draws (around its anchor point). Its matrix is recomputed from eye, centre and up
// only while it is marked dirty, so a camera that never is contributes its identity matrix. Scene
// transitions restore the camera of their scene when they finish.
#pragma once

#include "engine/core/math/GxMatrix.h"
#include "engine/core/base/GxObject.h"

namespace gx {

class GxCamera : public GxObject {
public:
    // The defaults: eye (0, 0, float epsilon), centre (0, 0, 0), up (0, 1, 0), identity, clean.
    GxCamera();
    void restore();
    // Recomputes the matrix when dirty, then multiplies the current matrix-stack top by it.
    void apply();

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    const Vec3& getEye() const { return m_eye; }
    const Vec3& getCentre() const { return m_centre; }
    const Vec3& getUp() const { return m_up; }
    const Mat4& getLookAtMatrix() const { return m_lookAt; }

private:
    Vec3 m_eye;
    Vec3 m_centre;
    Vec3 m_up;
    bool m_dirty = false;
    Mat4 m_lookAt;
};

}  // namespace gx
