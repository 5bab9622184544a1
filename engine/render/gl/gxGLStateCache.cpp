#include "engine/render/gl/gxGLStateCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <array>

#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

namespace {

// A cached GL name or enum; kUnknown until the first request.
using CachedValue = int64_t;
constexpr CachedValue kUnknown = -1;
constexpr int kCachedAttributes = 3;

struct StateCache {
    CachedValue program = kUnknown;
    CachedValue blendSource = kUnknown;
    CachedValue blendDestination = kUnknown;
    std::array<CachedValue, kMaxTextureUnits> textures = filledTextures();
    std::array<bool, kCachedAttributes> attributeEnabled{};
    GLuint vertexArray = 0;

    static std::array<CachedValue, kMaxTextureUnits> filledTextures()
    {
        std::array<CachedValue, kMaxTextureUnits> textures{};
        textures.fill(kUnknown);
        return textures;
    }
};

StateCache s_cache;

// The vertex-array entry points of the OES extension, which the GL library does not export. Each
// is looked up once; a missing one is reported once.
template <class EntryPoint>
EntryPoint vertexArrayEntryPoint(const char* name, EntryPoint* slot, bool* looked)
{
    if (!*looked) {
        *looked = true;
        *slot = reinterpret_cast<EntryPoint>(eglGetProcAddress(name));
        if (*slot == nullptr) {
            engineLog("GL state cache: this GL has no %s", name);
        }
    }
    return *slot;
}

void bindVertexArrayOES(GLuint vertexArray)
{
    static PFNGLBINDVERTEXARRAYOESPROC bind = nullptr;
    static bool looked = false;
    if (vertexArrayEntryPoint("glBindVertexArrayOES", &bind, &looked) != nullptr) {
        bind(vertexArray);
    }
}

}  // namespace

void glCacheUseProgram(GLuint program)
{
    GxQuadBatcher::flush();
    if (s_cache.program == program) {
        return;
    }
    s_cache.program = program;
    glUseProgram(program);
}

void glCacheDeleteProgram(GLuint program)
{
    GxQuadBatcher::flush();
    if (s_cache.program == program) {
        s_cache.program = kUnknown;
    }
    glDeleteProgram(program);
}

void glCacheBlendFunc(GLenum source, GLenum destination)
{
    GxQuadBatcher::flush();
    if (s_cache.blendSource == source && s_cache.blendDestination == destination) {
        return;
    }
    s_cache.blendSource = source;
    s_cache.blendDestination = destination;
    glApplyBlendFunc(source, destination);
}

void glApplyBlendFunc(GLenum source, GLenum destination)
{
    GxQuadBatcher::flush();
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
}

void glCacheBindTexture2D(GLuint texture)
{
    glCacheBindTexture2DAt(0, texture);
}

void glCacheBindTexture2DAt(GLuint unit, GLuint texture)
{
    GxQuadBatcher::flush();
    if (unit >= kMaxTextureUnits) {
        engineLog("GL state cache: refused texture unit %u of %u", unit, kMaxTextureUnits);
        return;
    }
    if (s_cache.textures[unit] == texture) {
        return;
    }
    s_cache.textures[unit] = texture;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void glCacheDeleteTexture(GLuint texture)
{
    GxQuadBatcher::flush();
    // GL unbinds a deleted texture, and a later texture may get the same name.
    for (CachedValue& bound : s_cache.textures) {
        if (bound == texture) {
            bound = kUnknown;
        }
    }
    glDeleteTextures(1, &texture);
}

void glCacheBindVertexArray(GLuint vertexArray)
{
    GxQuadBatcher::flush();
    if (s_cache.vertexArray == vertexArray) {
        return;
    }
    s_cache.vertexArray = vertexArray;
    bindVertexArrayOES(vertexArray);
}

GLuint glGenVertexArray()
{
    static PFNGLGENVERTEXARRAYSOESPROC generate = nullptr;
    static bool looked = false;
    GLuint vertexArray = 0;
    if (vertexArrayEntryPoint("glGenVertexArraysOES", &generate, &looked) != nullptr) {
        generate(1, &vertexArray);
    }
    return vertexArray;
}

void glCacheDeleteVertexArray(GLuint vertexArray)
{
    GxQuadBatcher::flush();
    static PFNGLDELETEVERTEXARRAYSOESPROC remove = nullptr;
    static bool looked = false;
    if (vertexArray == 0) {
        return;
    }
    // GL unbinds a deleted object, and a later object may get the same name.
    if (s_cache.vertexArray == vertexArray) {
        s_cache.vertexArray = 0;
    }
    if (vertexArrayEntryPoint("glDeleteVertexArraysOES", &remove, &looked) != nullptr) {
        remove(1, &vertexArray);
    }
}

void glCacheEnableVertexAttribs(uint32_t flags)
{
    GxQuadBatcher::flush();
    glCacheBindVertexArray(0);
    for (GLuint index = 0; index < kCachedAttributes; ++index) {
        const bool enabled = (flags & (1u << index)) != 0;
        if (s_cache.attributeEnabled[index] == enabled) {
            continue;
        }
        s_cache.attributeEnabled[index] = enabled;
        if (enabled) {
            glEnableVertexAttribArray(index);
        } else {
            glDisableVertexAttribArray(index);
        }
    }
}

void glCacheEnableServerState(uint32_t /*flags*/)
{
}

void glCacheMarkProjectionDirty()
{
}

void glCacheInvalidate()
{
    matrixStacksFree();
    s_cache = StateCache();
}

}  // namespace gx
