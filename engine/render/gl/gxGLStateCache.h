// The GL state cache: process-wide memory of the current program, blend factors, the texture
// bound on each unit, the enabled vertex attributes and the bound vertex-array object. Every
// drawing node sets its state through these functions, which reach GL only when the requested
// state differs from what GL already has, removing redundant calls between consecutive draws of
// the same kind. Every value starts unknown, so the first request of each kind reaches GL.
// The functions that reach GL first draw the quads the quad batcher holds (GxQuadBatcher), which
// come before the state change in the frame. Main thread only (the GL context's thread).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace gx {

// The attribute slots every built-in program binds its attributes to.
enum VertexAttribIndex : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

// The attribute set of glCacheEnableVertexAttribs, one bit per VertexAttribIndex.
enum VertexAttribFlags : uint32_t {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << kVertexAttribPosition,
    kVertexAttribFlagColor = 1u << kVertexAttribColor,
    kVertexAttribFlagTexCoords = 1u << kVertexAttribTexCoords,
    kVertexAttribFlagPosColorTex = kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
};

constexpr GLuint kMaxTextureUnits = 16;

// glUseProgram only when the program differs from the current one.
void glCacheUseProgram(GLuint program);
// Forgets the program when it is current, then deletes it.
void glCacheDeleteProgram(GLuint program);
// Applies the pair only when it differs from the cached one.
void glCacheBlendFunc(GLenum source, GLenum destination);
// (GL_ONE, GL_ZERO) disables blending; any other pair enables it with those factors.
void glApplyBlendFunc(GLenum source, GLenum destination);
void glCacheBindTexture2D(GLuint texture);
// Binds on the unit when the unit's cached texture differs; the unit stays active afterwards.
void glCacheBindTexture2DAt(GLuint unit, GLuint texture);
// Forgets the texture on every unit that holds it, then deletes it.
void glCacheDeleteTexture(GLuint texture);
// glBindVertexArrayOES only when the object differs from the bound one.
void glCacheBindVertexArray(GLuint vertexArray);
// A new vertex-array object of the OES extension; 0, with a log line, when this GL has none.
GLuint glGenVertexArray();
// Forgets the object when it is the bound one, then deletes it; 0 is ignored.
void glCacheDeleteVertexArray(GLuint vertexArray);
// Unbinds a bound vertex-array object first, then enables or disables attributes 0, 1 and 2,
// in that order, where their state differs from the VertexAttribFlags bits.
void glCacheEnableVertexAttribs(uint32_t flags);
// Kept for the node draws that call them; there is no fixed-function state to track.
void glCacheEnableServerState(uint32_t flags);
void glCacheMarkProjectionDirty();
// Frees the matrix stacks and forgets every cached value, without any GL call.
void glCacheInvalidate();

}  // namespace gx
