/*
 * Draws with shader programs and checks the pixels, the uniform values read back from GL, and the
 * recorded uploads. Most tests take a shared program from GxShaderCache, while those on the
 * uniform cache, the time uniforms and build errors create their own and release it. Drawing
 * follows a fixed order: set the matrices, use the program, set its own uniforms, call
 * setBuiltinUniforms, then draw. Upload tests rely on the values a program remembers between
 * calls, so the steps in their tables depend on the ones before.
 */
#include "engine/core/director/GxDirector.h"
#include "engine/render/gl/GxGLProgram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/gl/gxBuiltinShaders.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace gx::test {
namespace {

using Calls = std::vector<std::string>;

// The quad of the drawing tests: 100 points square, moved to (10, 20) by the model-view matrix.
constexpr float kQuadSize = 100;
// The quad therefore covers x 10 to 110 and y 20 to 120. The probes build on this: (60, 70) is its
// middle, and (35, 70) and (85, 70) are the middles of its left and right halves.
constexpr float kQuadX = 10;
constexpr float kQuadY = 20;

// A position on the surface, not within the quad, and the exact colour it must have.
struct ProgramProbe {
    int x;
    int y;
    Rgba expected;
};

// A texture one row high. The pixels are packed in the given format: four bytes a texel for
// GL_RGBA, one for GL_ALPHA.
struct TextureSpec {
    GLenum format;
    int width;
    std::vector<GLubyte> pixels;
};

struct DrawCase {
    int type;
    uint32_t attributes;
    std::array<GLubyte, 4> vertexColor;
    // Texture coordinate on both axes at the quad's low corner; the high corner is at 1. With 0
    // the texture fills the quad once, with -1 the coordinate origin lies in the quad's middle.
    float uv0;
    TextureSpec texture;
    // Left empty when the program needs nothing beyond the built-in uniforms. It runs after use(),
    // because glUniform calls act on the program in use.
    std::function<void(GxGLProgram*)> setUniforms;
    std::vector<ProgramProbe> probes;
};

// Asks GL by name on each call. A name the linked program does not use gives -1, and GL silently
// ignores uploads to that location.
GLint uniformLocation(const GxGLProgram* program, const char* name)
{
    return glGetUniformLocation(program->getProgram(), name);
}

constexpr Rgba kClear = {0, 0, 0, 0};
// These two points lie just off the quad, the second two pixels right of its edge at 110, so a
// quad that is misplaced or too large is caught in every case.
const ProgramProbe kOutsideBelow = {5, 5, kClear};
const ProgramProbe kOutsideRight = {112, 70, kClear};

using GxGLProgramTest = RenderTest;

TEST_F(GxGLProgramTest, EveryBuiltinProgramDrawsWithItsOwnRule)
{
    // Yellow times the cyan vertex colour leaves only green, so a program that skipped either
    // factor would show another colour. In the colour-only case, reading this texture would turn
    // the magenta into red.
    const std::vector<GLubyte> yellow = {255, 255, 0, 255};
    // In two-texel textures, x 35 and x 85 fall on u 0.25 and 0.75, the texel centres, so
    // filtering cannot mix the neighbours. The alpha test keeps the left texel (alpha 1) and drops
    // the right one (alpha 0) at a threshold of 0.5. The alpha-only texture scales just the alpha,
    // so green remains with alpha 0. In the circle case, pixel (12, 22) lies at about -0.95 on
    // both axes, a length of 1.34, and is left out.
    const DrawCase cases[] = {
        {GxShaderCache::kTypePositionTextureColor, kVertexAttribFlagPosColorTex, {0, 255, 255, 255}, 0,
            {GL_RGBA, 1, yellow}, nullptr, {{60, 70, {0, 255, 0, 255}}}},
        {GxShaderCache::kTypePositionTextureColorAlphaTest, kVertexAttribFlagPosColorTex, {255, 255, 255, 255}, 0,
            {GL_RGBA, 2, {255, 0, 0, 255, 0, 0, 255, 0}},
            [](GxGLProgram* p) { glUniform1f(uniformLocation(p, kUniformAlphaTestValue), 0.5f); },
            {{35, 70, {255, 0, 0, 255}}, {85, 70, kClear}}},
        {GxShaderCache::kTypePositionColor, kVertexAttribFlagPosition | kVertexAttribFlagColor, {255, 0, 255, 255}, 0,
            {GL_RGBA, 1, yellow}, nullptr, {{60, 70, {255, 0, 255, 255}}}},
        {GxShaderCache::kTypePositionTexture, kVertexAttribFlagPosition | kVertexAttribFlagTexCoords,
            {255, 255, 255, 255}, 0, {GL_RGBA, 1, {0, 0, 255, 255}}, nullptr, {{60, 70, {0, 0, 255, 255}}}},
        {GxShaderCache::kTypePositionTextureUColor, kVertexAttribFlagPosition | kVertexAttribFlagTexCoords,
            {255, 255, 255, 255}, 0, {GL_RGBA, 1, {255, 255, 255, 255}},
            [](GxGLProgram* p) { p->setUniform4Floats(uniformLocation(p, kUniformColor), 1, 0, 0, 1); },
            {{60, 70, {255, 0, 0, 255}}}},
        {GxShaderCache::kTypePositionTextureA8Color, kVertexAttribFlagPosColorTex, {0, 255, 0, 255}, 0,
            {GL_ALPHA, 2, {255, 0}}, nullptr, {{35, 70, {0, 255, 0, 255}}, {85, 70, {0, 255, 0, 0}}}},
        {GxShaderCache::kTypePositionUColor, kVertexAttribFlagPosition, {255, 255, 255, 255}, 0,
            {GL_RGBA, 1, yellow},
            [](GxGLProgram* p) { p->setUniform4Floats(uniformLocation(p, kUniformColor), 0, 0, 1, 1); },
            {{60, 70, {0, 0, 255, 255}}}},
        // Texture coordinates from -1 to 1: the unit circle inside the square is drawn, in the
        // colour premultiplied by its alpha.
        {GxShaderCache::kTypePositionLengthTextureColor, kVertexAttribFlagPosColorTex, {255, 0, 0, 128}, -1,
            {GL_RGBA, 1, yellow}, nullptr, {{60, 70, {128, 0, 0, 128}}, {12, 22, kClear}}},
    };
    GxShaderCache* cache = GxShaderCache::getInstance();
    for (const DrawCase& c : cases) {
        // Every case draws at the same place, so without a clear a case that draws nothing could
        // pass on the picture of the one before.
        glClear(GL_COLOR_BUFFER_BIT);
        const GLuint texture = makeTexture(c.texture.format, c.texture.width, 1, c.texture.pixels);
        setPixelProjection(kQuadX, kQuadY);
        GxGLProgram* program = cache->findProgram(builtinShader(c.type).key);
        ASSERT_NE(program, nullptr) << c.type;
        program->use();
        if (c.setUniforms) {
            c.setUniforms(program);
        }
        // Has to follow setPixelProjection and use(): it uploads the matrices as they stand now,
        // to the program in use.
        program->setBuiltinUniforms();
        const Quad quad = square(kQuadSize, c.vertexColor, c.uv0, c.uv0, 1, 1);
        drawVertices(c.attributes, quad.data(), GL_TRIANGLE_STRIP, 4);
        // Reading the error here, within the case, ties it to the type that caused it.
        EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR)) << "type " << c.type;
        std::vector<ProgramProbe> probes = c.probes;
        probes.push_back(kOutsideBelow);
        probes.push_back(kOutsideRight);
        for (const ProgramProbe& probe : probes) {
            EXPECT_EQ(pixelAt(probe.x, probe.y), probe.expected) << "type " << c.type << " at " << probe.x << ", "
                                                                 << probe.y;
        }
        glCacheDeleteTexture(texture);
    }
}

TEST_F(GxGLProgramTest, PointSizeComesFromItsUniform)
{
    GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionUColor);
    ASSERT_NE(program, nullptr);
    setPixelProjection(kQuadX, kQuadY);
    program->use();
    program->setUniform4Floats(uniformLocation(program, kUniformColor), 0, 1, 0, 1);
    // Set directly through GL, as the point size is a plain float uniform of this shader.
    glUniform1f(uniformLocation(program, kUniformPointSize), 9.0f);
    program->setBuiltinUniforms();
    // The model-view matrix moves (50, 50) to (60, 70), which is the centre the probes below are
    // measured from.
    const TestVertex point = {50, 50, {0, 0, 0, 0}, 0, 0};
    drawVertices(kVertexAttribFlagPosition, &point, GL_POINTS, 1);
    // The point's centre lies on pixel boundary x = 60; nine pixels wide it covers 56 to 64.
    EXPECT_EQ(pixelAt(63, 70), (Rgba{0, 255, 0, 255}));
    // Vertically the point reaches 4.5 pixels either side of 70, from 65.5 to 74.5, so row 66 is
    // inside and row 76 is outside.
    EXPECT_EQ(pixelAt(56, 66), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(67, 70), kClear);
    EXPECT_EQ(pixelAt(60, 76), kClear);
}

TEST_F(GxGLProgramTest, SameMatrixUploadsOnceAndAChangedElementUploadsAgain)
{
    GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor);
    const GLint location = program->getBuiltinUniformLocation(GxGLProgram::kUniformMVPMatrix);
    ASSERT_NE(location, -1);
    program->use();
    Mat4 matrix;
    // The translation lands in elements 12, 13 and 14 of the column-major array, which is why the
    // loop below writes element 12.
    mat4Translation(&matrix, 1, 2, 3);
    struct Step {
        float translationX;
        int uploads;
    };
    // The cache starts from what lookupBuiltinUniforms left: nothing for the matrix yet.
    const Step steps[] = {{1, 1}, {1, 1}, {4, 2}, {4, 2}, {1, 3}};
    // The log is not cleared between steps, so the counts add up. Going back to x = 1 uploads a
    // third time, because only the last value is remembered, not every value seen.
    for (const Step& step : steps) {
        // The same array is changed in place, so the program has to compare against a copy of its
        // own; comparing addresses would miss the change.
        matrix.mat[12] = step.translationX;
        program->setUniformMatrix4Array(location, matrix.mat, 1);
        EXPECT_EQ(glCallCount("glUniformMatrix4fv"), step.uploads) << "x " << step.translationX;
    }
    // Reads the matrix back from GL to show that the last upload arrived: x from the final step, y
    // as first set.
    GLfloat uploaded[16] = {};
    glGetUniformfv(program->getProgram(), location, uploaded);
    EXPECT_EQ(uploaded[12], 1.0f);
    EXPECT_EQ(uploaded[13], 2.0f);
}

TEST_F(GxGLProgramTest, BuiltinUniformsUploadOnlyTheMatricesThatMoved)
{
    GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionColor);
    program->use();
    setPixelProjection(0, 0);
    // This first call fills the cache with the current matrices; without it the "nothing moved"
    // step would see a first upload.
    program->setBuiltinUniforms();
    struct Step {
        const char* what;
        std::function<void()> change;
        Calls expected;
    };
    const GLint projection = program->getBuiltinUniformLocation(GxGLProgram::kUniformPMatrix);
    const GLint modelView = program->getBuiltinUniformLocation(GxGLProgram::kUniformMVMatrix);
    const GLint product = program->getBuiltinUniformLocation(GxGLProgram::kUniformMVPMatrix);
    // Mesa keeps uniforms the shader never reads out of the program.
    ASSERT_EQ(projection, -1);
    ASSERT_EQ(modelView, -1);
    ASSERT_NE(product, -1);
    // Each step starts from the matrices the one before left. Model and projection both feed the
    // product matrix, the only one this shader has, so a change to either costs exactly one
    // upload.
    const std::vector<Step> steps = {
        {"nothing moved", [] {}, {}},
        {"the model moved", [] { matrixStackTranslate(3, 0, 0); }, {call("glUniformMatrix4fv", product, 1)}},
        {"the projection changed",
            [] {
                // The projection is selected just for the change and the model-view selected
                // again, so later matrix calls act on the usual stack.
                matrixStackSelect(kMatrixModeProjection);
                matrixStackLoadIdentity();
                matrixStackSelect(kMatrixModeModelView);
            },
            {call("glUniformMatrix4fv", product, 1)}},
        {"nothing moved again", [] {}, {}},
    };
    for (const Step& step : steps) {
        step.change();
        // Clearing after the change leaves only the calls setBuiltinUniforms makes itself.
        clearGLCalls();
        program->setBuiltinUniforms();
        EXPECT_EQ(glCalls(), step.expected) << step.what;
    }
}

TEST_F(GxGLProgramTest, UniformCacheComparesWholeValuesAndSkipsMissingUniforms)
{
    // No shaders are given to this program: comparing values needs no GL program, and the setters
    // below must stop before reaching GL.
    auto* program = new GxGLProgram();
    // Eight floats make 32 bytes, or two vec4 values; the 16-byte steps pass only the first.
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Step {
        GLint location;
        size_t size;
        bool changed;
    };
    // Location -1 never counts as changed. At location 7 a new size is a change even though the
    // first 16 bytes are equal, and it replaces the stored value, so the return to 32 bytes is a
    // change again. Location 8 is remembered apart from 7.
    const Step steps[] = {
        {-1, 16, false}, {7, 32, true}, {7, 32, false}, {7, 16, true}, {7, 16, false}, {7, 32, true}, {8, 16, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(program->uniformValueChanged(step.location, two, step.size), step.changed)
            << step.location << " " << step.size;
    }
    program->setUniformInt(-1, 3);
    program->setUniform4Floats(-1, 1, 2, 3, 4);
    program->setUniformVec4Array(-1, two, 2);
    // The array holds only half a matrix, so a count of 0 keeps the call from describing more
    // floats than exist.
    program->setUniformMatrix4Array(-1, two, 0);
    EXPECT_TRUE(glCalls().empty()) << "nothing is uploaded to a missing uniform";
    program->release();
}

// Programs whose shaders read the time uniforms.
constexpr const char* kTimeVertex = R"(
attribute vec4 a_position;
varying vec4 v_time;
void main()
{
    gl_Position = GX_MVPMatrix * a_position;
    v_time = GX_Time + GX_SinTime + GX_CosTime + GX_Random01;
}
)";
// Writing v_time to the colour keeps the varying, and the four uniforms summed into it, in use; a
// linker may drop uniforms that nothing reads, and their locations would then be -1.
constexpr const char* kTimeFragment = R"(
varying vec4 v_time;
void main()
{
    gl_FragColor = v_time;
}
)";

// Reads what GL holds rather than what the program remembers. The uniform must be a vec4 present
// in the linked program, as GL writes four floats into the array.
std::array<GLfloat, 4> uniformVector(const GxGLProgram* program, GxGLProgram::BuiltinUniform uniform)
{
    std::array<GLfloat, 4> values{};
    glGetUniformfv(program->getProgram(), program->getBuiltinUniformLocation(uniform), values.data());
    return values;
}

TEST_F(GxGLProgramTest, TimeUniformsFollowTheDirectorsFramesOnlyForProgramsThatReadThem)
{
    for (int type = 0; type < GxShaderCache::kTypeCount; ++type) {
        GxGLProgram* program = GxShaderCache::getInstance()->findProgram(builtinShader(type).key);
        EXPECT_FALSE(program->usesTime()) << "no built-in program reads the time";
    }
    // 120 frames at 1/60 s: two seconds of frames shown.
    GxDirector* director = GxDirector::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    for (int frame = 0; frame < 120; ++frame) {
        director->drawScene();
    }

    // The order matters: an attribute binding takes effect only at the next link, and uniform
    // locations can be looked up only once the program is linked.
    auto* program = new GxGLProgram();
    ASSERT_TRUE(program->initWithSources(kTimeVertex, kTimeFragment));
    program->bindAttributeLocation("a_position", kVertexAttribPosition);
    ASSERT_TRUE(program->link());
    program->lookupBuiltinUniforms();
    EXPECT_TRUE(program->usesTime());
    std::srand(7);
    program->setBuiltinUniforms();
    // With two seconds shown, the time vector is 2/10, 2, 2*2 and 4*2. The first three parts of
    // the sine and cosine vectors equal 2/8, 2/4 and 2/2, and the last is the function itself. The
    // comparison is exact, so the summed frame times must round to 2.0f.
    const std::array<GLfloat, 4> time = {0.2f, 2.0f, 4.0f, 8.0f};
    const std::array<GLfloat, 4> sine = {0.25f, 0.5f, 1.0f, std::sin(2.0f)};
    const std::array<GLfloat, 4> cosine = {0.25f, 0.5f, 1.0f, std::cos(2.0f)};
    EXPECT_EQ(uniformVector(program, GxGLProgram::kUniformTime), time);
    EXPECT_EQ(uniformVector(program, GxGLProgram::kUniformSinTime), sine);
    EXPECT_EQ(uniformVector(program, GxGLProgram::kUniformCosTime), cosine);
    for (const GLfloat value : uniformVector(program, GxGLProgram::kUniformRandom01)) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
    // Fresh random values are drawn on every call; the time values stay cached.
    clearGLCalls();
    // No frame was drawn since the last call, so the time, sine and cosine vectors are unchanged
    // and need no upload. The recorded entry holds only the location, so the new random values do
    // not affect the comparison.
    program->setBuiltinUniforms();
    EXPECT_EQ(glCalls(), Calls{call("glUniform4f", program->getBuiltinUniformLocation(GxGLProgram::kUniformRandom01))});
    program->release();
}

TEST_F(GxGLProgramTest, StagesThatDoNotCompileOrLinkAreRefusedWithTheirLog)
{
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        bool compiles;
        const char* logged;
    };
    // The first two rows fail in one stage each, beside a valid other stage. In the third both
    // stages are valid alone, and only linking finds that v_other has no counterpart.
    const Case cases[] = {
        {"a vertex stage with a syntax error", "void main() { gl_Position = ; }", kTimeFragment, false,
            "the vertex stage does not compile"},
        {"a fragment stage with an unknown name", kTimeVertex, "void main() { gl_FragColor = missing; }", false,
            "the fragment stage does not compile"},
        {"a varying the vertex stage never declares", kTimeVertex,
            "varying vec4 v_other; void main() { gl_FragColor = v_other; }", true, "does not link"},
    };
    for (const Case& c : cases) {
        auto* program = new GxGLProgram();
        testing::internal::CaptureStdout();
        // A failed compile skips the link, so a broken stage is not followed by a second message
        // from linking.
        const bool built = program->initWithSources(c.vertex, c.fragment) && program->link();
        // The capture ends before the expectations run, so their own failure messages still reach
        // the console.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(built) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        // One newline exactly: a compiler log of several lines has to be folded into a single log
        // line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one line: " << log;
        program->release();
    }
    auto* stageOnly = new GxGLProgram();
    GLuint shader = 0;
    // A null source must be refused before a shader object is made, so the handle stays 0 and
    // there is nothing to delete.
    EXPECT_FALSE(stageOnly->compileStage(&shader, GL_VERTEX_SHADER, nullptr));
    EXPECT_EQ(shader, 0u) << "nothing is created for a missing source";
    stageOnly->release();
}

}  // namespace
}  // namespace gx::test
