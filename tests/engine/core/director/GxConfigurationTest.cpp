/*
 * Checks the configuration singleton in two states: fresh without a GL context, and after it has
 * asked a live context for its limits and extensions. Values lie in a dictionary of settings; the
 * typed readers look a key up there and fall back to the caller's default when the key is missing
 * or its value has a type they do not accept. The singleton outlives a test, so it is destroyed
 * around each test that needs a fresh one.
 */
#include "engine/core/director/GxConfiguration.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxDouble.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/GLTestFixture.h"

namespace gx::test {
namespace {

class GxConfigurationTest : public PoolTest {
protected:
    // An earlier test of the process may have left its configuration behind, and the shared GL
    // context current; the configuration starts as in a new process, with no context to ask.
    void SetUp() override
    {
        PoolTest::SetUp();
        GxConfiguration::destroyInstance();
        if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
            eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
    }
    void TearDown() override
    {
        // The configuration goes before the base fixture is taken down, so whatever it releases
        // still finds that fixture in place.
        GxConfiguration::destroyInstance();
        PoolTest::TearDown();
    }
    // Asks for the instance on each call, since a dictionary pointer kept across destroyInstance
    // would dangle.
    static GxDictionary* settings() { return GxConfiguration::getInstance()->getSettings(); }
};

TEST_F(GxConfigurationTest, FreshConfigurationHoldsOnlyTheEngineKeysAndGivesDefaults)
{
    GxConfiguration* configuration = GxConfiguration::getInstance();
    EXPECT_EQ(settings()->count(), 3u);
    EXPECT_STREQ(configuration->getString("gx.version", ""), "2.1.5");
    EXPECT_STREQ(GxConfiguration::getEngineVersion(), "2.1.5");
    // Here and on the next line the default is the opposite of the expected value, so a missing
    // key would fail the check. Together with the version these are the three keys counted above.
    EXPECT_FALSE(configuration->getBool("gx.compiled_with_profiler", true));
    EXPECT_TRUE(configuration->getBool("gx.compiled_with_gl_state_cache", false));
    EXPECT_EQ(configuration->getNumber("gx.fps", 60), 60.0);
    EXPECT_STREQ(configuration->getString("gx.gl.projection", "3d"), "3d");
    // The limits have not been gathered, so the size is 0 and the capability questions answer no.
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_FALSE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->hasGLExtension("GL_OES_anything"));
}

TEST_F(GxConfigurationTest, ReadersAcceptOnlyTheirValueTypes)
{
    GxConfiguration* configuration = GxConfiguration::getInstance();
    // The value comes first and the key second.
    settings()->put(GxString::create("false"), "text.false");
    settings()->put(GxString::create("1"), "text.one");
    settings()->put(GxString::create("2.5"), "text.number");
    settings()->put(GxInteger::create(7), "integer");
    settings()->put(GxDouble::create(0.25), "double");
    settings()->put(GxBool::create(true), "flag");

    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // The integer 7 stands twice with opposite defaults and gives back each of them, which shows
    // that getBool does not read integers. Text is read, with "false" as false and "1" as true.
    const BoolCase boolCases[] = {
        {"text.false", true, false}, {"text.one", false, true}, {"integer", true, true},
        {"integer", false, false},   {"flag", false, true},     {"missing", true, true},
    };
    for (const BoolCase& c : boolCases) {
        EXPECT_EQ(configuration->getBool(c.key, c.defaultValue), c.expected) << c.key;
    }

    struct NumberCase {
        const char* key;
        double expected;
    };
    // No stored value is negative, so -1 can only be the default. The bool under "flag" is not
    // turned into 1.
    const NumberCase numberCases[] = {
        {"double", 0.25}, {"integer", 7.0}, {"text.number", 2.5}, {"flag", -1.0}, {"missing", -1.0},
    };
    for (const NumberCase& c : numberCases) {
        EXPECT_EQ(configuration->getNumber(c.key, -1.0), c.expected) << c.key;
    }

    EXPECT_STREQ(configuration->getString("flag", "fallback"), "fallback");
    EXPECT_STREQ(configuration->getString("integer", "fallback"), "fallback");
    EXPECT_STREQ(configuration->getString("text.one", "fallback"), "1");
}

using GxConfigurationGLTest = GLTest;

TEST_F(GxConfigurationGLTest, GatherGLInfoFillsLimitsAndFlagsAndLeavesNoGLError)
{
    // Gives the objects made in this test an autorelease pool. The pool stack is destroyed at the
    // end, after the configuration.
    GxAutoreleasePoolStack::getInstance()->push();
    GxConfiguration* configuration = GxConfiguration::getInstance();
    configuration->gatherGLInfo();
    // Checked before the test makes GL calls of its own, so that an error from those is not taken
    // for one from the gathering.
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(configuration->getNumber("gl.max_texture_size", 0), maxTextureSize);
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_TRUE(configuration->getBool("gl.supports_NPOT", false));
    EXPECT_STREQ(configuration->getString("gl.version", ""), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_GT(configuration->getNumber("gl.max_texture_units", 0), 0.0);
    // These values depend on the driver, so the test asks only that the keys exist.
    const char* keys[] = {"gl.vendor", "gl.renderer", "gl.max_samples_allowed", "gl.supports_PVRTC",
                          "gl.supports_BGRA8888", "gl.supports_discard_framebuffer",
                          "gl.supports_vertex_array_object"};
    for (const char* key : keys) {
        EXPECT_NE(configuration->getSettings()->lookup(key), nullptr) << key;
    }
    // Three engine keys, the four GL keys read above and the seven just looked up make 14.
    EXPECT_EQ(configuration->getSettings()->count(), 14u);

    // The extension test is a plain substring search of the driver's own list.
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // BGRA uploads under either the PowerVR or the common name of the extension.
    const bool bgra = extensions.find("GL_IMG_texture_format_BGRA888") != std::string::npos ||
                      extensions.find("GL_EXT_texture_format_BGRA8888") != std::string::npos;
    EXPECT_EQ(configuration->supportsBGRA8888(), bgra);
    // The names are separated by spaces. If there is just one, find gives npos and substr takes
    // the whole list.
    const std::string first = extensions.substr(0, extensions.find(' '));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(configuration->hasGLExtension(first.c_str()));
    // A name cut short by two characters still counts as present.
    EXPECT_TRUE(configuration->hasGLExtension(first.substr(0, first.size() - 2).c_str()));
    EXPECT_FALSE(configuration->hasGLExtension("GL_NOT_AN_EXTENSION_AT_ALL"));

    GxConfiguration::destroyInstance();
    GxAutoreleasePoolStack::destroyInstance();
}

}  // namespace
}  // namespace gx::test
