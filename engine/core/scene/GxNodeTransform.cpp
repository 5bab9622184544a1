// The transform side of GxNode: the placement properties, the cached node-to-parent transform
// built from them, and the conversions between the node's, its parent's and the world's
// coordinates. The tree, scene membership and scheduling live in GxNode.cpp.
#include "engine/core/scene/GxNode.h"

#include <cmath>

#include "engine/core/scene/GxCamera.h"
#include "engine/core/scene/GxGridEffect.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/math/GxMatrixStack.h"

namespace gx {

namespace {
// The node transform's degrees-to-radians factor (pi / 180 to nine places).
constexpr float kNodeDegreesToRadians = 0.017453292f;

// The cosine and the sine of a turn about one axis, as the local transform uses them.
struct Turn {
    float cosine;
    float sine;
};

// A turn by `degrees` clockwise: one library call gives both values (the cosine of the negated
// angle is the cosine of the angle).
Turn clockwiseTurn(float degrees)
{
    Turn turn;
    sincosf(-degrees * kNodeDegreesToRadians, &turn.sine, &turn.cosine);
    return turn;
}

// The point is not zero in the sense of GxPoint::equals, tested where the transform is built.
bool isOffZero(const GxPoint& point)
{
    return !(std::fabs(point.x) < kGeometryEpsilon && std::fabs(point.y) < kGeometryEpsilon);
}
}  // namespace

// ---- transform properties ----

void GxNode::markTransformDirty()
{
    m_transformDirty = true;
    m_inverseDirty = true;
}

void GxNode::setScaleX(float scale)
{
    m_scaleX = scale;
    markTransformDirty();
}

float GxNode::getScaleX() const
{
    return m_scaleX;
}

void GxNode::setScaleY(float scale)
{
    m_scaleY = scale;
    markTransformDirty();
}

float GxNode::getScaleY() const
{
    return m_scaleY;
}

void GxNode::setScale(float scale)
{
    m_scaleX = scale;
    m_scaleY = scale;
    markTransformDirty();
}

float GxNode::getScale() const
{
    return m_scaleX;
}

void GxNode::setPosition(const GxPoint& position)
{
    m_position = position;
    markTransformDirty();
}

const GxPoint& GxNode::getPosition() const
{
    return m_position;
}

void GxNode::setPositionXY(float x, float y)
{
    setPosition(GxPoint(x, y));
}

void GxNode::getPositionXY(float* x, float* y) const
{
    if (x != nullptr) {
        *x = m_position.x;
    }
    if (y != nullptr) {
        *y = m_position.y;
    }
}

void GxNode::setPositionX(float x)
{
    setPosition(GxPoint(x, m_position.y));
}

float GxNode::getPositionX() const
{
    return m_position.x;
}

void GxNode::setPositionY(float y)
{
    setPosition(GxPoint(m_position.x, y));
}

float GxNode::getPositionY() const
{
    return m_position.y;
}

void GxNode::setSkewX(float degrees)
{
    m_skewX = degrees;
    markTransformDirty();
}

float GxNode::getSkewX() const
{
    return m_skewX;
}

void GxNode::setSkewY(float degrees)
{
    m_skewY = degrees;
    markTransformDirty();
}

float GxNode::getSkewY() const
{
    return m_skewY;
}

void GxNode::updateAnchorInPoints()
{
    m_anchorInPoints = GxPoint(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
    markTransformDirty();
}

void GxNode::setAnchorPoint(const GxPoint& anchor)
{
    if (anchor.equals(m_anchorPoint)) {
        return;
    }
    m_anchorPoint = anchor;
    updateAnchorInPoints();
}

const GxPoint& GxNode::getAnchorPoint() const
{
    return m_anchorPoint;
}

const GxPoint& GxNode::getAnchorInPoints() const
{
    return m_anchorInPoints;
}

void GxNode::setContentSize(const GxSize& size)
{
    if (size.equals(m_contentSize)) {
        return;
    }
    m_contentSize = size;
    updateAnchorInPoints();
}

const GxSize& GxNode::getContentSize() const
{
    return m_contentSize;
}

void GxNode::setVisible(bool visible)
{
    m_visible = visible;
}

bool GxNode::isVisible() const
{
    return m_visible;
}

void GxNode::setRotation(float degrees)
{
    m_rotationX = degrees;
    m_rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotation() const
{
    return m_rotationX;
}

void GxNode::setRotationX(float degrees)
{
    m_rotationX = degrees;
    markTransformDirty();
}

float GxNode::getRotationX() const
{
    return m_rotationX;
}

void GxNode::setRotationY(float degrees)
{
    m_rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotationY() const
{
    return m_rotationY;
}

void GxNode::setArrivalOrder(uint32_t order)
{
    m_arrivalOrder = order;
}

uint32_t GxNode::getArrivalOrder() const
{
    return m_arrivalOrder;
}

void GxNode::setGLStateFlags(int32_t flags)
{
    m_glStateFlags = flags;
}

int32_t GxNode::getGLStateFlags() const
{
    return m_glStateFlags;
}

void GxNode::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_ignoreAnchorPointForPosition) {
        return;
    }
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool GxNode::getIgnoreAnchorPointForPosition() const
{
    return m_ignoreAnchorPointForPosition;
}

// ---- transforms and coordinates ----

GxAffineTransform GxNode::getLocalTransform()
{
    if (!m_transformDirty) {
        return m_transform;
    }
    // The library calls come first, so that nothing else has to be kept across them.
    Turn turnX{1.0f, 0.0f};
    Turn turnY = turnX;
    if (m_rotationX == m_rotationY) {
        // A plain rotation turns both axes alike (the common case, every frame for a spinning
        // sprite): one turn serves both instead of being computed twice.
        if (m_rotationX != 0.0f) {
            turnX = clockwiseTurn(m_rotationX);
            turnY = turnX;
        }
    } else {
        turnX = clockwiseTurn(m_rotationX);
        turnY = clockwiseTurn(m_rotationY);
    }
    float x = m_position.x;
    float y = m_position.y;
    if (m_ignoreAnchorPointForPosition) {
        x += m_anchorInPoints.x;
        y += m_anchorInPoints.y;
    }
    const float cx = turnX.cosine;
    const float sx = turnX.sine;
    const float cy = turnY.cosine;
    const float sy = turnY.sine;
    const bool needsSkew = m_skewX != 0.0f || m_skewY != 0.0f;
    const bool hasAnchor = isOffZero(m_anchorInPoints);
    const float anchorX = m_anchorInPoints.x;
    const float anchorY = m_anchorInPoints.y;
    // Without skew the anchor offset folds into the translation, so the node turns and scales
    // about its anchor.
    if (!needsSkew && hasAnchor) {
        x += -cy * anchorX * m_scaleX + sx * anchorY * m_scaleY;
        y += -sy * anchorX * m_scaleX - cx * anchorY * m_scaleY;
    }
    m_transform = GxAffineTransform{cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y};
    if (needsSkew) {
        applySkew(hasAnchor);
    }
    m_transformDirty = false;
    return m_transform;
}

void GxNode::applySkew(bool hasAnchor)
{
    const GxAffineTransform skew = makeAffineTransform(1.0f, std::tan(m_skewY * kNodeDegreesToRadians),
                                                       std::tan(m_skewX * kNodeDegreesToRadians), 1.0f, 0.0f, 0.0f);
    m_transform = affineConcat(skew, m_transform);
    if (hasAnchor) {
        m_transform.tx += -m_transform.a * m_anchorInPoints.x - m_transform.c * m_anchorInPoints.y;
        m_transform.ty += -m_transform.b * m_anchorInPoints.x - m_transform.d * m_anchorInPoints.y;
    }
}

GxAffineTransform GxNode::getLocalInverseTransform()
{
    if (m_inverseDirty) {
        m_inverse = affineInvert(getLocalTransform());
        m_inverseDirty = false;
    }
    return m_inverse;
}

GxAffineTransform GxNode::getWorldTransform()
{
    GxAffineTransform transform = getLocalTransform();
    for (GxNode* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        transform = affineConcat(transform, ancestor->getLocalTransform());
    }
    return transform;
}

GxAffineTransform GxNode::getWorldInverseTransform()
{
    return affineInvert(getWorldTransform());
}

GxPoint GxNode::worldToLocal(const GxPoint& point)
{
    return applyAffineToPoint(point, getWorldInverseTransform());
}

GxPoint GxNode::localToWorld(const GxPoint& point)
{
    return applyAffineToPoint(point, getWorldTransform());
}

GxPoint GxNode::touchToLocal(const GxTouch* touch)
{
    return worldToLocal(touch->location());
}

GxRect GxNode::getBoundingBox()
{
    const GxRect content(0.0f, 0.0f, m_contentSize.width, m_contentSize.height);
    return applyAffineToRect(content, getLocalTransform());
}

void GxNode::applyTransform()
{
    Mat4 matrix;
    affineToMat4(getLocalTransform(), &matrix);
    matrix.mat[14] = m_depthZ;
    matrixStackMultiply(&matrix);
    // Under an active grid effect the camera is applied when the capture is drawn instead.
    if (m_camera == nullptr || (m_gridEffect != nullptr && m_gridEffect->isActive())) {
        return;
    }
    if (m_anchorInPoints.equals(kPointZero)) {
        m_camera->apply();
        return;
    }
    matrixStackTranslate(m_anchorInPoints.x, m_anchorInPoints.y, 0.0f);
    m_camera->apply();
    matrixStackTranslate(-m_anchorInPoints.x, -m_anchorInPoints.y, 0.0f);
}

void GxNode::applyAncestorTransforms()
{
    if (m_parent == nullptr) {
        return;
    }
    m_parent->applyAncestorTransforms();
    m_parent->applyTransform();
}

}  // namespace gx
