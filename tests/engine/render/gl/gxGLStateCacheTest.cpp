/*
 * Checks that the GL state cache passes a request on to GL only when it changes what the cache
 * believes is set. Most tests are tables of steps: each step makes one request and compares the
 * logged GL calls with the exact list expected. The steps of a table build on one another, because
 * the cache and the GL context carry their state from one to the next. Where a table could pass
 * with a cache that disagrees with GL, the test also queries the context at the end.
 */
#include "engine/render/gl/gxGLStateCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

namespace gx::test {
namespace {

using Calls = std::vector<std::string>;

// One request to the cache and the GL calls it must cause.
struct CacheStep {
    const char* what;
    std::function<void()> request;
    // The complete list in call order; an empty list means that the request must be answered from
    // the cache alone.
    Calls expected;
};

// Runs the steps in order on the same cache, so moving or removing one changes what the later ones
// should expect. The log is cleared before each request, which ties the compared calls to that
// request.
void runSteps(const std::vector<CacheStep>& steps)
{
    for (const CacheStep& step : steps) {
        clearGLCalls();
        step.request();
        EXPECT_EQ(glCalls(), step.expected) << step.what;
    }
}

GLint glInteger(GLenum parameter)
{
    // Starts at -1 so that a query GL rejects, which writes nothing, does not look like a valid 0.
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

using GxGLStateCacheTest = RenderTest;

TEST_F(GxGLStateCacheTest, UseProgramReachesGLOnlyWhenTheProgramChanges)
{
    GxShaderCache* cache = GxShaderCache::getInstance();
    const GLuint first = cache->findProgram(kShaderPositionColor)->getProgram();
    const GLuint second = cache->findProgram(kShaderPositionTexture)->getProgram();
    // Building and looking up programs may leave one of them recorded as current. Forgetting it
    // makes the first use below reach GL whichever program that was.
    glCacheInvalidate();
    runSteps({
        {"first use", [&] { glCacheUseProgram(first); }, {call("glUseProgram", first)}},
        {"same again", [&] { glCacheUseProgram(first); }, {}},
        {"another", [&] { glCacheUseProgram(second); }, {call("glUseProgram", second)}},
        {"another again", [&] { glCacheUseProgram(second); }, {}},
        {"back to the first", [&] { glCacheUseProgram(first); }, {call("glUseProgram", first)}},
    });
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(first));
}

TEST_F(GxGLStateCacheTest, DeletingTheCurrentProgramForgetsIt)
{
    auto* program = new GxGLProgram();
    // Loading leaves the new program current in the cache as well as in GL, so the first step's
    // use() expects no call.
    ASSERT_TRUE(GxShaderCache::getInstance()->loadDefaultShader(program, GxShaderCache::kTypePositionColor));
    const GLuint name = program->getProgram();
    // Releasing the last reference deletes the program. The cache has to drop the name at that
    // point: GL may give a deleted name to a later program, and a remembered one would then
    // suppress a glUseProgram that is needed.
    runSteps({
        {"building left it current", [&] { program->use(); }, {}},
        {"release deletes through the cache", [&] { program->release(); }, {call("glDeleteProgram", name)}},
        {"the name reaches GL again", [&] { glCacheUseProgram(name); }, {call("glUseProgram", name)}},
    });
}

TEST_F(GxGLStateCacheTest, BlendFactorsReachGLOnlyWhenThePairChanges)
{
    struct Case {
        GLenum source;
        GLenum destination;
        Calls expected;
        bool blending;
    };
    // One and zero copy the source unchanged, so that pair turns blending off instead of setting a
    // function. The fourth row shows that a changed pair issues glEnable again even though
    // blending is already on.
    const Case cases[] = {
        {GL_ONE, GL_ZERO, {call("glDisable", GL_BLEND)}, false},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA,
            {call("glEnable", GL_BLEND), call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)}, true},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {}, true},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
            {call("glEnable", GL_BLEND), call("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}, true},
        {GL_ONE, GL_ZERO, {call("glDisable", GL_BLEND)}, false},
        {GL_ONE, GL_ZERO, {}, false},
    };
    for (const Case& c : cases) {
        clearGLCalls();
        glCacheBlendFunc(c.source, c.destination);
        EXPECT_EQ(glCalls(), c.expected) << c.source << ", " << c.destination;
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending);
    }
    // The last two rows only disabled blending and sent no glBlendFunc, so GL still holds the
    // factors of the fourth row.
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GxGLStateCacheTest, TextureBindsReachGLOnlyWhenTheUnitsTextureChanges)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const GLuint first = textures[0];
    const GLuint second = textures[1];
    // A bind that reaches GL selects the unit first, even when that unit is already active, so
    // both calls are expected together.
    const auto bindOn = [](GLenum unit, GLuint texture) {
        return Calls{call("glActiveTexture", unit), call("glBindTexture", GL_TEXTURE_2D, texture)};
    };
    // The cache remembers one texture per unit. Deleting a texture clears it from the unit that
    // held it, so binding the same name again must reach GL, on unit 3 as on unit 0. Valid units
    // end at kMaxTextureUnits - 1; a request beyond that is dropped without a call.
    runSteps({
        {"first bind", [&] { glCacheBindTexture2D(first); }, bindOn(GL_TEXTURE0, first)},
        {"same again", [&] { glCacheBindTexture2D(first); }, {}},
        {"another", [&] { glCacheBindTexture2D(second); }, bindOn(GL_TEXTURE0, second)},
        {"after invalidating", [&] { glCacheInvalidate(); }, {}},
        {"the same texture again", [&] { glCacheBindTexture2D(second); }, bindOn(GL_TEXTURE0, second)},
        {"delete the bound texture", [&] { glCacheDeleteTexture(second); }, {call("glDeleteTextures", 1)}},
        {"a texture with the same name", [&] { glCacheBindTexture2D(second); }, bindOn(GL_TEXTURE0, second)},
        {"another unit", [&] { glCacheBindTexture2DAt(3, first); }, bindOn(GL_TEXTURE3, first)},
        {"unit 0 keeps its own", [&] { glCacheBindTexture2DAt(0, second); }, {}},
        {"a unit past the last", [&] { glCacheBindTexture2DAt(kMaxTextureUnits, first); }, {}},
        {"delete the texture of unit 3", [&] { glCacheDeleteTexture(first); }, {call("glDeleteTextures", 1)}},
        {"unit 3 binds again", [&] { glCacheBindTexture2DAt(3, first); }, bindOn(GL_TEXTURE3, first)},
    });
    // The request for unit 0 was answered from the cache and did not select that unit, so the last
    // glActiveTexture is the one for unit 3.
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE3) << "the unit stays active";
}

TEST_F(GxGLStateCacheTest, EnablingAttributesUnbindsTheVertexArrayAndTouchesOnlyChangedAttributes)
{
    // The function belongs to a GL extension, so its address is looked up at run time and checked
    // before use.
    const auto genVertexArrays =
        reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    ASSERT_NE(genVertexArrays, nullptr);
    GLuint vertexArray = 0;
    genVertexArrays(1, &vertexArray);
    const auto enable = [](GLuint index) { return call("glEnableVertexAttribArray", index); };
    const auto disable = [](GLuint index) { return call("glDisableVertexAttribArray", index); };
    // Attribute switches are stored in the bound vertex array, so the cache binds array 0 first;
    // otherwise the change would land in the caller's array. After that only differences are sent:
    // going from position to texture coordinates disables 0 and enables 2, while 1 is already off.
    runSteps({
        {"bind a vertex array", [&] { glCacheBindVertexArray(vertexArray); },
            {call("glBindVertexArrayOES", vertexArray)}},
        {"bind it again", [&] { glCacheBindVertexArray(vertexArray); }, {}},
        {"all three", [] { glCacheEnableVertexAttribs(kVertexAttribFlagPosColorTex); },
            {call("glBindVertexArrayOES", 0), enable(0), enable(1), enable(2)}},
        {"all three again", [] { glCacheEnableVertexAttribs(kVertexAttribFlagPosColorTex); }, {}},
        {"position only", [] { glCacheEnableVertexAttribs(kVertexAttribFlagPosition); }, {disable(1), disable(2)}},
        {"texture coordinates only", [] { glCacheEnableVertexAttribs(kVertexAttribFlagTexCoords); },
            {disable(0), enable(2)}},
    });
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    const GLint expectedEnabled[] = {GL_FALSE, GL_FALSE, GL_TRUE};
    for (GLuint index = 0; index < 3; ++index) {
        GLint enabled = -1;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, expectedEnabled[index]) << "attribute " << index;
    }
}

TEST_F(GxGLStateCacheTest, DeletingTheBoundVertexArrayLeavesTheCacheAtZeroAsGLIs)
{
    const GLuint first = glGenVertexArray();
    const GLuint second = glGenVertexArray();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The deletions add nothing to the log, so their effect is read from the binds that follow. GL
    // falls back to array 0 when the bound array is deleted, and the cache has to follow, or the
    // later bind of 0 would make a needless call.
    runSteps({
        {"bind the first", [&] { glCacheBindVertexArray(first); }, {call("glBindVertexArrayOES", first)}},
        {"delete the second, which is not bound", [&] { glCacheDeleteVertexArray(second); }, {}},
        {"the first is still known to be bound", [&] { glCacheBindVertexArray(first); }, {}},
        {"delete the first", [&] { glCacheDeleteVertexArray(first); }, {}},
        {"GL has unbound it, and so has the cache", [] { glCacheBindVertexArray(0); }, {}},
        {"deleting 0 does nothing", [] { glCacheDeleteVertexArray(0); }, {}},
    });
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
}

TEST_F(GxGLStateCacheTest, InvalidateFreesTheMatrixStacksWithoutCallingGL)
{
    matrixStackSelect(kMatrixModeModelView);
    // Leaves a mark on the stack: had it survived the invalidation, elements 12 to 14 of the
    // column-major matrix would read 5, 6 and 7 instead of the identity's zeros.
    matrixStackTranslate(5, 6, 7);
    glCacheUseProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionColor)->getProgram());
    clearGLCalls();
    glCacheInvalidate();
    EXPECT_TRUE(glCalls().empty());
    Mat4 top;
    matrixStackGet(kMatrixModeModelView, &top);
    EXPECT_EQ(top.mat[12], 0.0f);
    EXPECT_EQ(top.mat[13], 0.0f);
    EXPECT_EQ(top.mat[14], 0.0f);
    EXPECT_EQ(top.mat[0], 1.0f);
}

}  // namespace
}  // namespace gx::test
