/*
 * Prepares a node's GL program for drawing, or returns null so the caller can skip its draw.
 */
#include "engine/render/gl/gxNodeDraw.h"

#include <cstdint>

#include "engine/core/scene/GxNode.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

GxGLProgram* beginNodeDraw(const GxNode& node)
{
    GxGLProgram* program = node.getGLProgram();
    if (program == nullptr) {
        return nullptr;
    }
    glCacheEnableServerState(static_cast<uint32_t>(node.getGLStateFlags()));
    // In use before the uniforms, since glUniform calls write to the current program.
    program->use();
    program->setBuiltinUniforms();
    return program;
}

}  // namespace gx
