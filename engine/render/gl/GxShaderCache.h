// GxShaderCache: the process-wide owner of the eight built-in shader programs, built once when
// the cache is first used (the first sprite or texture) and found by key. Nodes and textures
// retain the programs they draw with; the cache lives until the director shuts the engine down.
#pragma once

#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxDictionary;
class GxGLProgram;

// The keys of the built-in programs, by type 0 to 7.
constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kShaderPositionColor = "ShaderPositionColor";
constexpr const char* kShaderPositionTexture = "ShaderPositionTexture";
constexpr const char* kShaderPositionTextureUColor = "ShaderPositionTexture_uColor";
constexpr const char* kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kShaderPositionUColor = "ShaderPosition_uColor";
constexpr const char* kShaderPositionLengthTextureColor = "ShaderPositionLengthTextureColor";

// The float uniforms some built-in programs add to the shared ones.
constexpr const char* kUniformAlphaTestValue = "GX_alpha_value";
constexpr const char* kUniformColor = "u_color";
constexpr const char* kUniformPointSize = "u_pointSize";

class GxShaderCache : public GxObject {
public:
    // The built-in program types, in the order they are built.
    enum ShaderType {
        kTypePositionTextureColor,
        kTypePositionTextureColorAlphaTest,
        kTypePositionColor,
        kTypePositionTexture,
        kTypePositionTextureUColor,
        kTypePositionTextureA8Color,
        kTypePositionUColor,
        kTypePositionLengthTextureColor,
        kTypeCount,
    };

    // Creation
    // The singleton, built with every built-in program on first use. Needs a current GL context.
    static GxShaderCache* getInstance();
    // Releases the singleton with its programs.
    static void destroyInstance();
    GxShaderCache() = default;
    ~GxShaderCache() override;
    bool init();

    // Behaviour
    // Builds the eight built-in programs and stores each under its key; a program that GL
    // refuses is left out with a log line.
    void loadDefaultShaders();
    // Builds the program of a type into a fresh program object. False (with a log line) for an
    // unknown type or when GL refuses the program.
    bool loadDefaultShader(GxGLProgram* program, int type);
    // The program under the key, or null.
    GxGLProgram* findProgram(const std::string& key) const;

private:
    GxDictionary* m_programs = nullptr;
};

}  // namespace gx
