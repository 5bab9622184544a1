/*
 * Checks the cache of built-in shader programs by asking GL about what it built. The tests look
 * programs up by key, query the attribute and uniform locations of the linked programs, and count
 * the logged GL calls that building and deleting them cause. The cache is a singleton, so
 * destroying it and asking for the instance again yields a newly built set.
 */
#include "engine/render/gl/GxShaderCache.h"

#include <set>
#include <string>

#include "tests/engine/render/RenderTestSupport.h"

namespace gx::test {
namespace {

GLint attributeLocation(const GxGLProgram* program, const char* name)
{
    return glGetAttribLocation(program->getProgram(), name);
}

using GxShaderCacheTest = RenderTest;

TEST_F(GxShaderCacheTest, AllEightProgramsAreBuiltUnderTheirKeysWithTheirAttributes)
{
    struct Case {
        const char* key;
        GLint position;
        GLint color;
        GLint texCoord;
        bool sampled;
    };
    // -1: the program has no such attribute.
    const Case cases[] = {
        {"ShaderPositionTextureColor", 0, 1, 2, true},
        {"ShaderPositionTextureColorAlphaTest", 0, 1, 2, true},
        {"ShaderPositionColor", 0, 1, -1, false},
        {"ShaderPositionTexture", 0, -1, 2, true},
        {"ShaderPositionTexture_uColor", 0, -1, 2, true},
        {"ShaderPositionTextureA8Color", 0, 1, 2, true},
        {"ShaderPosition_uColor", 0, -1, -1, false},
        {"ShaderPositionLengthTextureColor", 0, 1, -1, false},
    };
    GxShaderCache* cache = GxShaderCache::getInstance();
    // Collects the GL names, so two keys that shared one program would show up as fewer than eight
    // entries.
    std::set<GLuint> names;
    int samplers = 0;
    for (const Case& c : cases) {
        const GxGLProgram* program = cache->findProgram(c.key);
        ASSERT_NE(program, nullptr) << c.key;
        names.insert(program->getProgram());
        EXPECT_EQ(program->getReferenceCount(), 1u) << "the cache holds the only reference";
        EXPECT_EQ(attributeLocation(program, "a_position"), c.position) << c.key;
        EXPECT_EQ(attributeLocation(program, "a_color"), c.color) << c.key;
        EXPECT_EQ(attributeLocation(program, "a_texCoord"), c.texCoord) << c.key;
        EXPECT_NE(program->getBuiltinUniformLocation(GxGLProgram::kUniformMVPMatrix), -1) << c.key;
        const GLint sampler = program->getBuiltinUniformLocation(GxGLProgram::kUniformSampler);
        EXPECT_EQ(sampler != -1, c.sampled) << c.key;
        samplers += c.sampled ? 1 : 0;
    }
    EXPECT_EQ(names.size(), 8u);
    // GL compares attribute names case-sensitively. This program spells the attribute a_texcoord,
    // which is why its row above expects -1 for a_texCoord although location 2 is in use.
    EXPECT_EQ(attributeLocation(cache->findProgram(kShaderPositionLengthTextureColor), "a_texcoord"), 2);
    EXPECT_EQ(cache->findProgram("ShaderUnknown"), nullptr);
    // The call log is not cleared in this test, so it still holds the calls made while the
    // programs were built. Five rows of the table are sampled, hence five glUniform1i calls for
    // eight programs.
    EXPECT_EQ(glCallCount("glUniform1i"), samplers) << "each sampler is pointed at unit 0 once";
    EXPECT_EQ(glCallCount("glUseProgram"), 8);
}

TEST_F(GxShaderCacheTest, DestroyingTheCacheDeletesItsProgramsAndTheNextOneBuildsThemAgain)
{
    GxShaderCache::getInstance();
    clearGLCalls();
    GxShaderCache::destroyInstance();
    EXPECT_EQ(glCallCount("glDeleteProgram"), 8);
    const GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor);
    ASSERT_NE(program, nullptr);
    GLint linked = GL_FALSE;
    // A non-null lookup would not prove that the program is usable, so GL itself is asked for the
    // link status.
    glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
}

TEST_F(GxShaderCacheTest, UnknownTypesAreRefused)
{
    // Made with new, so the test holds the reference and has to release it. A refused load must
    // leave the GL name at 0.
    auto* program = new GxGLProgram();
    EXPECT_FALSE(GxShaderCache::getInstance()->loadDefaultShader(program, GxShaderCache::kTypeCount));
    EXPECT_FALSE(GxShaderCache::getInstance()->loadDefaultShader(program, -1));
    EXPECT_FALSE(GxShaderCache::getInstance()->loadDefaultShader(nullptr, 0));
    EXPECT_EQ(program->getProgram(), 0u);
    program->release();
}

}  // namespace
}  // namespace gx::test
