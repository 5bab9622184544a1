// GxGLProgram: one OpenGL ES 2.0 shader program. It compiles its two stages behind the built-in
// header every engine shader shares, links them, finds the built-in uniforms and keeps a per-
// program cache of the bytes last uploaded to each uniform location, so that the three matrices
// every node draw sets are compared instead of uploaded when nothing moved. Every node's draw
// uses its program through `use` and `setBuiltinUniforms`; the shader cache owns the built-ins.
//
// A program is built in this order: initWithSources, bindAttributeLocation for each attribute,
// link, lookupBuiltinUniforms. A stage that does not compile or a program that does not link is
// refused with its info log.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <uthash.h>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxGLProgram : public GxObject {
public:
    // The uniforms every program may use, in lookup order.
    enum BuiltinUniform {
        kUniformPMatrix,
        kUniformMVMatrix,
        kUniformMVPMatrix,
        kUniformTime,
        kUniformSinTime,
        kUniformCosTime,
        kUniformRandom01,
        kUniformSampler,
        kBuiltinUniformCount,
    };
    static constexpr std::array<const char*, kBuiltinUniformCount> kBuiltinUniformNames = {
        "GX_PMatrix", "GX_MVMatrix", "GX_MVPMatrix", "GX_Time", "GX_SinTime", "GX_CosTime", "GX_Random01",
        "GX_Texture0"};

    // What the stages are compiled behind.
    static constexpr const char* kVertexPrecision = "precision highp float;\n";
    static constexpr const char* kFragmentPrecision = "precision mediump float;\n";
    static constexpr const char* kShaderHeader =
        "uniform mat4 GX_PMatrix;\nuniform mat4 GX_MVMatrix;\nuniform mat4 GX_MVPMatrix;\nuniform vec4 GX_Time;\n"
        "uniform vec4 GX_SinTime;\nuniform vec4 GX_CosTime;\nuniform vec4 GX_Random01;\n//CC INCLUDES END\n\n";

    // Creation
    GxGLProgram() = default;
    // Deletes the GL program through the state cache and frees the uniform cache.
    ~GxGLProgram() override;
    // Creates the program and compiles and attaches each non-null stage, vertex first. False,
    // with the compiler's log, when a stage does not compile.
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    // Compiles one stage into a new shader; false for a null source or a failed compile (the
    // shader is deleted then and the name left 0).
    bool compileStage(GLuint* shader, GLenum type, const char* source);
    void bindAttributeLocation(const char* attributeName, GLuint index);
    // Links, then deletes both stages. False, with the linker's log, when linking fails.
    bool link();
    // Finds the built-in uniforms, notes whether the time is used and points the sampler at
    // texture unit 0.
    void lookupBuiltinUniforms();

    // Properties
    GLuint getProgram() const { return m_program; }
    GLint getBuiltinUniformLocation(BuiltinUniform uniform) const { return m_builtinUniforms[uniform]; }
    bool usesTime() const { return m_usesTime; }

    // Behaviour
    void use();
    // Each uploads only when the bytes differ from the last upload to the location.
    void setUniformInt(GLint location, int value);
    void setUniform4Floats(GLint location, float x, float y, float z, float w);
    void setUniformVec4Array(GLint location, const float* values, unsigned count);
    void setUniformMatrix4Array(GLint location, const float* matrices, unsigned count);
    // False for a negative location and for bytes equal to the cached ones; otherwise the bytes
    // are cached for the location and true is returned.
    bool uniformValueChanged(GLint location, const void* bytes, size_t size);
    // Uploads the projection, model-view and their product from the matrix stacks, the time
    // when the program uses it and fresh random values when it has GX_Random01.
    void setBuiltinUniforms();

private:
    // The bytes last uploaded to one location.
    struct UniformCacheEntry {
        GLint location;
        std::vector<unsigned char> bytes;
        UT_hash_handle hh;
    };

    void deleteStages();
    void clearUniformCache();

    GLuint m_program = 0;
    GLuint m_vertexShader = 0;
    GLuint m_fragmentShader = 0;
    std::array<GLint, kBuiltinUniformCount> m_builtinUniforms = {-1, -1, -1, -1, -1, -1, -1, -1};
    UniformCacheEntry* m_uniformCache = nullptr;
    bool m_usesTime = false;
};

}  // namespace gx
