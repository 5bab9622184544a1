// The GL steps every texture creation shares. The texture object (from pixels) and the PVR loader
// (from a file's levels) make their GL textures through them, so both bind, filter, wrap and
// check for refused uploads alike.
#pragma once

#include <GLES2/gl2.h>

namespace gx {

// Forgets the GL errors earlier calls left, so the check after an upload sees only its own.
void clearPendingGLErrors();
// Generates a texture name, binds it on unit 0 through the state cache and sets the given
// minification filter, linear magnification and clamp-to-edge wrapping. 0 when GL gives no name
// (no current context).
GLuint createBoundTexture(GLint minFilter);
// True when GL reported no error since clearPendingGLErrors; otherwise one log line naming the
// owner and the mipmap level, and false.
bool uploadAccepted(const char* owner, GLint level);

}  // namespace gx
