/*
 * Keeps one list of GL calls as text and passes each call on to the real library. The link-time
 * wrappers append an entry and then call the matching __real_ function with the same arguments.
 * The two OES functions are reached through pointers instead, so the wrapped eglGetProcAddress
 * stores the real pointer and hands out a recording function in its place. Tests read the list
 * through glCalls and glCallCount and empty it with clearGLCalls. The list has no lock, so
 * recording and reading belong on one thread.
 */
#include "tests/engine/render/gl/GLCallLog.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <cstring>

namespace gx::test {

namespace {

// A function-local static is built on first use, so a GL call made while other files' globals are
// still being constructed finds a live list. All recorders and readers share this one list.
std::vector<std::string>& log()
{
    static std::vector<std::string> calls;
    return calls;
}

// Both pointers stay null until the wrapped eglGetProcAddress resolves the name. The recorders
// call through them unchecked, which holds because a recorder's address is handed out only after
// its pointer is set.
PFNGLBINDVERTEXARRAYOESPROC s_realBindVertexArray = nullptr;
PFNGLMAPBUFFEROESPROC s_realMapBuffer = nullptr;

// GL_APIENTRY keeps the calling convention of the extension's function type, since callers reach
// this through a pointer of that type.
void GL_APIENTRY recordedBindVertexArray(GLuint array)
{
    log().push_back(call("glBindVertexArrayOES", array));
    s_realBindVertexArray(array);
}

void* GL_APIENTRY recordedMapBuffer(GLenum target, GLenum access)
{
    // Enums are written as decimal numbers, so mapping GL_ARRAY_BUFFER for GL_WRITE_ONLY_OES reads
    // "glMapBufferOES(34962, 35001)".
    log().push_back(call("glMapBufferOES", target, access));
    return s_realMapBuffer(target, access);
}

}  // namespace

// Returns the live list, not a snapshot: later GL calls append to it and clearGLCalls empties it,
// so a test that compares two moments has to copy it.
const std::vector<std::string>& glCalls()
{
    return log();
}

void clearGLCalls()
{
    log().clear();
}

int glCallCount(const std::string& function)
{
    int count = 0;
    for (const std::string& recorded : log()) {
        // The opening bracket is compared too, so only the whole name matches: "glUniform4f(" is
        // 12 characters long and differs from "glUniform4fv(3, 1)" at the twelfth. An entry
        // shorter than that simply compares unequal.
        count += recorded.compare(0, function.size() + 1, function + "(") == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace gx::test

using gx::test::call;

// The linker sends the engine's calls of these functions here (--wrap); __real_ names the
// library's own entry point.
extern "C" {

// C linkage keeps these names unmangled, which --wrap needs to match them. Recording a further
// function takes a declaration here, a __wrap_ function and its own --wrap option; without the
// option its calls go straight to the library unrecorded.
void __real_glUseProgram(GLuint program);
void __real_glDeleteProgram(GLuint program);
void __real_glEnable(GLenum capability);
void __real_glDisable(GLenum capability);
void __real_glBlendFunc(GLenum source, GLenum destination);
void __real_glActiveTexture(GLenum unit);
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glDeleteTextures(GLsizei count, const GLuint* textures);
void __real_glEnableVertexAttribArray(GLuint index);
void __real_glDisableVertexAttribArray(GLuint index);
void __real_glUniform1i(GLint location, GLint value);
void __real_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void __real_glUniform4fv(GLint location, GLsizei count, const GLfloat* values);
void __real_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);
void __real_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
__eglMustCastToProperFunctionPointerType __real_eglGetProcAddress(const char* name);
void __real_glGenTextures(GLsizei count, GLuint* textures);
void __real_glTexParameteri(GLenum target, GLenum name, GLint value);
void __real_glPixelStorei(GLenum name, GLint value);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
    GLint border, GLenum format, GLenum type, const void* pixels);
void __real_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
    GLsizei height, GLint border, GLsizei imageSize, const void* data);

void __wrap_glUseProgram(GLuint program)
{
    // The entry is written before the real call, here and in the other wrappers, so the log shows
    // what was asked of GL even when GL answers with an error.
    gx::test::log().push_back(call("glUseProgram", program));
    __real_glUseProgram(program);
}

void __wrap_glDeleteProgram(GLuint program)
{
    gx::test::log().push_back(call("glDeleteProgram", program));
    __real_glDeleteProgram(program);
}

void __wrap_glEnable(GLenum capability)
{
    gx::test::log().push_back(call("glEnable", capability));
    __real_glEnable(capability);
}

void __wrap_glDisable(GLenum capability)
{
    gx::test::log().push_back(call("glDisable", capability));
    __real_glDisable(capability);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination)
{
    gx::test::log().push_back(call("glBlendFunc", source, destination));
    __real_glBlendFunc(source, destination);
}

void __wrap_glActiveTexture(GLenum unit)
{
    gx::test::log().push_back(call("glActiveTexture", unit));
    __real_glActiveTexture(unit);
}

void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    gx::test::log().push_back(call("glBindTexture", target, texture));
    __real_glBindTexture(target, texture);
}

void __wrap_glDeleteTextures(GLsizei count, const GLuint* textures)
{
    // Only the number of textures is kept, so deleting two reads "glDeleteTextures(2)" whichever
    // two they are.
    gx::test::log().push_back(call("glDeleteTextures", count));
    __real_glDeleteTextures(count, textures);
}

void __wrap_glEnableVertexAttribArray(GLuint index)
{
    gx::test::log().push_back(call("glEnableVertexAttribArray", index));
    __real_glEnableVertexAttribArray(index);
}

void __wrap_glDisableVertexAttribArray(GLuint index)
{
    gx::test::log().push_back(call("glDisableVertexAttribArray", index));
    __real_glDisableVertexAttribArray(index);
}

void __wrap_glUniform1i(GLint location, GLint value)
{
    gx::test::log().push_back(call("glUniform1i", location, value));
    __real_glUniform1i(location, value);
}

void __wrap_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    // The four values are left out, so a test can expect the exact entry even when the values are
    // random.
    gx::test::log().push_back(call("glUniform4f", location));
    __real_glUniform4f(location, x, y, z, w);
}

void __wrap_glUniform4fv(GLint location, GLsizei count, const GLfloat* values)
{
    gx::test::log().push_back(call("glUniform4fv", location, count));
    __real_glUniform4fv(location, count, values);
}

void __wrap_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values)
{
    // The count is in matrices, not floats: one matrix at location 2 reads "glUniformMatrix4fv(2,
    // 1)".
    gx::test::log().push_back(call("glUniformMatrix4fv", location, count));
    __real_glUniformMatrix4fv(location, count, transpose, values);
}

void __wrap_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    // The data pointer is left out, so reserving storage with null data and filling it with the
    // same size give the same entry.
    gx::test::log().push_back(call("glBufferData", target, size, usage));
    __real_glBufferData(target, size, data, usage);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    gx::test::log().push_back(call("glDrawArrays", mode, first, count));
    __real_glDrawArrays(mode, first, count);
}

// The index offset is recorded in bytes.
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // std::to_string has no overload for pointers, hence the cast to an integer. With 16-bit
    // indices and six per quad, a draw starting at the third quad records 2 * 6 * 2 = 24.
    gx::test::log().push_back(call("glDrawElements", mode, count, type, reinterpret_cast<uintptr_t>(indices)));
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    gx::test::log().push_back(call("glBufferSubData", target, offset, size));
    __real_glBufferSubData(target, offset, size, data);
}

void __wrap_glGenTextures(GLsizei count, GLuint* textures)
{
    // The names do not exist until the real call returns, so the entry can hold only how many were
    // asked for.
    gx::test::log().push_back(call("glGenTextures", count));
    __real_glGenTextures(count, textures);
}

void __wrap_glTexParameteri(GLenum target, GLenum name, GLint value)
{
    gx::test::log().push_back(call("glTexParameteri", target, name, value));
    __real_glTexParameteri(target, name, value);
}

void __wrap_glPixelStorei(GLenum name, GLint value)
{
    gx::test::log().push_back(call("glPixelStorei", name, value));
    __real_glPixelStorei(name, value);
}

// The pixels are left out: only the shape of the upload is recorded.
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
    GLint border, GLenum format, GLenum type, const void* pixels)
{
    // The target is left out as well, so uploads to different targets with the same shape read
    // alike.
    gx::test::log().push_back(call("glTexImage2D", level, internalFormat, width, height, format, type));
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void __wrap_glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
    GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
    gx::test::log().push_back(call("glCompressedTexImage2D", level, internalFormat, width, height, imageSize));
    __real_glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
}

__eglMustCastToProperFunctionPointerType __wrap_eglGetProcAddress(const char* name)
{
    const __eglMustCastToProperFunctionPointerType real = __real_eglGetProcAddress(name);
    // A null result is passed on unchanged, so a caller that tests for the extension still sees it
    // as absent and no recorder is left with a null function behind it.
    if (real == nullptr) {
        return real;
    }
    // The match is on the exact OES name; a lookup of the core name without the suffix gets the
    // real function and stays unrecorded.
    if (std::strcmp(name, "glBindVertexArrayOES") == 0) {
        gx::test::s_realBindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(real);
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&gx::test::recordedBindVertexArray);
    }
    if (std::strcmp(name, "glMapBufferOES") == 0) {
        gx::test::s_realMapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(real);
        return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&gx::test::recordedMapBuffer);
    }
    // Any other function is returned as the library gave it, so calls through it leave no entry.
    return real;
}

}  // extern "C"
