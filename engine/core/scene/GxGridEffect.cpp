/*
 * Wraps a node's visit so that its subtree lands in a texture, which is then drawn in its place.
 * beginCapture swaps the director's projection for a window-pixel one and starts the grabber;
 * endCaptureAndBlit undoes both, then calls blit. The two must be paired, as the saved projection
 * has a single slot.
 */
#include "engine/core/scene/GxGridEffect.h"

#include <GLES2/gl2.h>

#include "engine/core/scene/GxCamera.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/scene/GxNode.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

namespace {
constexpr float kPixelProjectionNear = -1.0f;
constexpr float kPixelProjectionFar = 1.0f;
}  // namespace

bool GxGridEffect::initWithTexture(uint32_t textureName)
{
    if (!m_grabber.attachTexture(textureName)) {
        return false;
    }
    m_textureName = textureName;
    return true;
}

void GxGridEffect::setPixelProjection()
{
    const GxSize size = GxDirector::getInstance()->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    Mat4 orthographic;
    matrixStackSelect(kMatrixModeProjection);
    matrixStackLoadIdentity();
    // An empty window keeps the identity projection, since an orthographic scale divides by width
    // and height.
    if (size.width > 0.0f && size.height > 0.0f) {
        matrixStackMultiply(mat4Orthographic(&orthographic, 0.0f, size.width, 0.0f, size.height,
                                             kPixelProjectionNear, kPixelProjectionFar));
    }
    matrixStackSelect(kMatrixModeModelView);
    matrixStackLoadIdentity();
}

void GxGridEffect::beginCapture()
{
    // Drawn under the projection in use before the capture replaces it.
    GxQuadBatcher::flush();
    m_savedProjection = GxDirector::getInstance()->getProjection();
    setPixelProjection();
    m_grabber.beginGrab(m_textureName);
}

void GxGridEffect::endCaptureAndBlit(GxNode* target)
{
    // Ends the grab before the projection changes, because its flush still draws captured quads in
    // pixels.
    m_grabber.endGrab();
    GxDirector::getInstance()->setProjection(m_savedProjection);
    if (target != nullptr && target->getCamera()->isDirty()) {
        const GxPoint& anchor = target->getAnchorInPoints();
        // With the anchor at (50, 20), that point moves to the origin, goes through the camera and
        // moves back.
        matrixStackTranslate(anchor.x, anchor.y, 0.0f);
        target->getCamera()->apply();
        matrixStackTranslate(-anchor.x, -anchor.y, 0.0f);
    }
    glCacheBindTexture2D(m_textureName);
    blit();
}

}  // namespace gx
