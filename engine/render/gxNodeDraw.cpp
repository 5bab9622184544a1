/*
 * Gets a node's program ready to draw; a null result tells the caller to draw nothing.
 */
#include "engine/render/gxNodeDraw.h"

#include <cstdint>

#include "engine/core/GxNode.h"
#include "engine/render/GxGLProgram.h"
#include "engine/render/gxGLStateCache.h"

namespace gx {

GxGLProgram* beginNodeDraw(const GxNode& node)
{
    GxGLProgram* program = node.getGLProgram();
    if (program == nullptr) {
        return nullptr;
    }
    glCacheEnableServerState(static_cast<uint32_t>(node.getGLStateFlags()));
    // Must precede the uniforms: GL stores them in the program currently in use.
    program->use();
    program->setBuiltinUniforms();
    return program;
}

}  // namespace gx
