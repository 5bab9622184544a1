#include "engine/render/gl/gxBuiltinShaders.h"

#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

namespace {

// Position, colour and texture coordinate passed on to the fragment stage.
constexpr const char* kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kPositionTextureColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(GX_Texture0, v_texCoord);
}
)";

constexpr const char* kPositionTextureColorAlphaTestFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;
uniform float GX_alpha_value;

void main()
{
    vec4 texColor = texture2D(GX_Texture0, v_texCoord);
    // Texels at or below the threshold leave the pixel untouched.
    if (texColor.a <= GX_alpha_value) {
        discard;
    }
    gl_FragColor = texColor * v_fragmentColor;
}
)";

constexpr const char* kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

constexpr const char* kPositionColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

constexpr const char* kPositionTextureVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kPositionTextureFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord);
}
)";

constexpr const char* kPositionTextureUColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;

void main()
{
    gl_FragColor = texture2D(GX_Texture0, v_texCoord) * u_color;
}
)";

constexpr const char* kPositionTextureA8ColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D GX_Texture0;

void main()
{
    // Alpha-only textures (glyphs) take their colour from the vertices.
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(GX_Texture0, v_texCoord).a);
}
)";

constexpr const char* kPositionUColorVertex = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

constexpr const char* kPositionLengthTextureColorVertex = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = GX_MVPMatrix * a_position;
}
)";

constexpr const char* kPositionLengthTextureColorFragment = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    // Texture coordinates measure the distance from the line or dot's centre; outside the unit
    // circle nothing is drawn.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

constexpr BuiltinShaderAttribute kPosition = {"a_position", kVertexAttribPosition};
constexpr BuiltinShaderAttribute kColor = {"a_color", kVertexAttribColor};
constexpr BuiltinShaderAttribute kTexCoord = {"a_texCoord", kVertexAttribTexCoords};

const std::array<BuiltinShader, kBuiltinShaderCount> kBuiltinShaders = {{
    {kShaderPositionTextureColor, kPositionTextureColorVertex, kPositionTextureColorFragment,
        {{kPosition, kColor, kTexCoord}}, 3},
    {kShaderPositionTextureColorAlphaTest, kPositionTextureColorVertex, kPositionTextureColorAlphaTestFragment,
        {{kPosition, kColor, kTexCoord}}, 3},
    {kShaderPositionColor, kPositionColorVertex, kPositionColorFragment, {{kPosition, kColor}}, 2},
    {kShaderPositionTexture, kPositionTextureVertex, kPositionTextureFragment, {{kPosition, kTexCoord}}, 2},
    {kShaderPositionTextureUColor, kPositionTextureVertex, kPositionTextureUColorFragment, {{kPosition, kTexCoord}}, 2},
    {kShaderPositionTextureA8Color, kPositionTextureColorVertex, kPositionTextureA8ColorFragment,
        {{kPosition, kColor, kTexCoord}}, 3},
    {kShaderPositionUColor, kPositionUColorVertex, kPositionColorFragment, {{kPosition}}, 1},
    {kShaderPositionLengthTextureColor, kPositionLengthTextureColorVertex, kPositionLengthTextureColorFragment,
        {{kPosition, {"a_texcoord", kVertexAttribTexCoords}, kColor}}, 3},
}};

}  // namespace

const BuiltinShader& builtinShader(int type)
{
    return kBuiltinShaders[static_cast<size_t>(type)];
}

}  // namespace gx
