#include "engine/render/textures/gxTextureUpload.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

namespace {

// GL keeps one flag per error kind, so a handful of reads empties the queue; the bound only
// guards against a context that keeps reporting.
constexpr int kMaxPendingGLErrors = 16;

}  // namespace

void clearPendingGLErrors()
{
    for (int i = 0; i < kMaxPendingGLErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

GLuint createBoundTexture(GLint minFilter)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        return 0;
    }
    glCacheBindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

bool uploadAccepted(const char* owner, GLint level)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        engineLog("%s: GL refused level %d (error 0x%04X)", owner, level, error);
        return false;
    }
    return true;
}

}  // namespace gx
