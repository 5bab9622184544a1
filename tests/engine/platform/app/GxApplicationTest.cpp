/*
 * Checks the application object, its choice of language, and the screen density and window size
 * lookups. The application tests run against a recording driver that the fixture installs and
 * removes, so loop starts and frame intervals can be read back without running frames. The
 * language tests also change process-wide state, the locale variables and the command-line
 * override, which LocaleEnvironment puts back when its scope ends. The device tests call free
 * functions and need no application; the cached density makes the order of calls matter there.
 */
#include "engine/platform/app/GxApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"

namespace gx::test {
namespace {

// Counts and values accumulate over a whole test; a fresh fixture, and so a fresh driver, is made
// for each one.
class RecordingDriver : public GxDisplayLinkDriver {
public:
    void startFrameLoop() override { ++starts; }
    void setFrameInterval(int refreshes) override { intervals.push_back(refreshes); }
    void stopFrameLoop() override {}

    int starts = 0;
    std::vector<int> intervals;
};

class TestApplication : public GxApplication {
public:
    explicit TestApplication(bool launches)
        : m_launches(launches)
    {
    }
    bool didFinishLaunching() override
    {
        ++launchCalls;
        return m_launches;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}

    int launchCalls = 0;

private:
    bool m_launches;
};

class GxApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { installDisplayLinkDriver(&m_driver); }
    // Runs after the test body's applications are gone but before m_driver is destroyed, so the
    // installed pointer does not outlive its target.
    void TearDown() override { installDisplayLinkDriver(nullptr); }

    RecordingDriver m_driver;
};

TEST_F(GxApplicationTest, ApplicationIsRegisteredForItsLifetime)
{
    EXPECT_EQ(GxApplication::getInstance(), nullptr);
    {
        TestApplication application(true);
        EXPECT_EQ(GxApplication::getInstance(), &application);
    }
    // Leaving the inner scope must clear the registration, or getInstance() would hand out a
    // dangling pointer.
    EXPECT_EQ(GxApplication::getInstance(), nullptr);
}

TEST_F(GxApplicationTest, LaunchStartsTheFrameLoopOnlyWhenTheGameAgrees)
{
    TestApplication refusing(false);
    EXPECT_EQ(refusing.launch(), 0);
    EXPECT_EQ(refusing.launchCalls, 1);
    EXPECT_EQ(m_driver.starts, 0);

    TestApplication agreeing(true);
    EXPECT_EQ(agreeing.launch(), 0);
    EXPECT_EQ(m_driver.starts, 1);

    installDisplayLinkDriver(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(agreeing.launch(), 0);
    // The whole captured text is compared, so any further output during launch() would fail this
    // as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: application: no display-link driver is installed; the frame loop does not start\n");
}

TEST_F(GxApplicationTest, AnimationIntervalBecomesWholeRefreshesBetweenFrames)
{
    struct Case {
        double seconds;
        int refreshes;
    };
    // Zero, negative and NaN intervals fall back to one refresh. 1e300 s at 60 refreshes a second
    // is far beyond int, where a plain conversion would be undefined, so the largest int is
    // expected.
    const Case cases[] = {
        {1.0 / 60.0, 1}, {0.25, 15}, {1.0 / 30.0, 2}, {0.05, 3}, {0.01, 1}, {0.0, 1}, {-1.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {1e300, std::numeric_limits<int>::max()},
    };
    TestApplication application(true);
    for (const Case& c : cases) {
        EXPECT_EQ(GxApplication::refreshesPerFrame(c.seconds), c.refreshes) << c.seconds;
    }
    application.setAnimationInterval(0.25);
    application.setAnimationInterval(1.0 / 60.0);
    EXPECT_EQ(m_driver.intervals, (std::vector<int>{15, 1}));
}

// Sets the four locale variables for one test and restores what was there before.
class LocaleEnvironment {
public:
    // The position in this list is the index that set() takes, and the language test fills its
    // values in the same order.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    LocaleEnvironment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            const char* value = std::getenv(kNames[i]);
            // The text is copied because a later setenv or unsetenv may invalidate what getenv
            // returned. m_wasSet keeps an unset variable apart from one set to "", so each goes
            // back as it was.
            m_saved[i] = value != nullptr ? value : "";
            m_wasSet[i] = value != nullptr;
        }
    }
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            set(i, m_wasSet[i] ? m_saved[i].c_str() : nullptr);
        }
        // The override is not an environment variable and would otherwise carry over into later
        // tests.
        setPreferredLocaleOverride(nullptr);
    }
    // Null unsets the variable.
    static void set(size_t index, const char* value)
    {
        if (value == nullptr) {
            unsetenv(kNames[index]);
        } else {
            setenv(kNames[index], value, 1);
        }
    }

private:
    std::string m_saved[std::size(kNames)];
    bool m_wasSet[std::size(kNames)] = {};
};

TEST_F(GxApplicationTest, LanguageComesFromTheFirstLocaleVariableThatIsSet)
{
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        LanguageType expected;
    };
    // The rows show LANGUAGE beating LC_ALL, and LC_ALL and LC_MESSAGES each beating LANG. Empty
    // variables count as unset. LANGUAGE is a colon-separated list whose first non-empty entry is
    // taken, so ":hu_HU:en" gives Hungarian. The language code matches in either case and may be
    // followed by a region, encoding or modifier, as in "RU_ru", "es-419" and "de_DE@euro"; a
    // language without a match, such as "sv_SE", gives English.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", kLanguagePortuguese},
        {nullptr, nullptr, nullptr, "sv_SE", kLanguageEnglish},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", kLanguageJapanese},
        {nullptr, "de_DE@euro", nullptr, "ja_JP.UTF-8", kLanguageGerman},
        {nullptr, nullptr, "ko_KR.UTF-8", "fr_FR", kLanguageKorean},
        {"zh_CN:en_US", "fr_FR.UTF-8", nullptr, nullptr, kLanguageChinese},
        {":hu_HU:en", nullptr, nullptr, "es_ES", kLanguageHungarian},
        {"", "", "", "it_IT", kLanguageItalian},
        {nullptr, nullptr, nullptr, "RU_ru", kLanguageRussian},
        {nullptr, nullptr, nullptr, "ar", kLanguageArabic},
        {nullptr, nullptr, nullptr, "es-419", kLanguageSpanish},
        {nullptr, nullptr, nullptr, "C", kLanguageEnglish},
        {nullptr, nullptr, nullptr, nullptr, kLanguageEnglish},
        {"", "", "", "", kLanguageEnglish},
    };
    LocaleEnvironment environment;
    TestApplication application(true);
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        // Every row writes or unsets all four variables, so nothing from the row before can decide
        // the result.
        for (size_t i = 0; i < std::size(values); ++i) {
            LocaleEnvironment::set(i, values[i]);
        }
        // Null entries are printed as "-", since streaming a null char pointer is undefined.
        EXPECT_EQ(application.currentLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(GxApplicationTest, CommandLineLocaleWinsOverTheEnvironmentUntilRemoved)
{
    LocaleEnvironment environment;
    LocaleEnvironment::set(0, "ja_JP");
    TestApplication application(true);
    setPreferredLocaleOverride("pt_BR");
    EXPECT_EQ(application.currentLanguage(), kLanguagePortuguese);
    // An empty override removes it, and LANGUAGE, still "ja_JP", decides again.
    setPreferredLocaleOverride("");
    EXPECT_EQ(application.currentLanguage(), kLanguageJapanese);
}

TEST_F(GxApplicationTest, TheDesktopIsAPhone)
{
    TestApplication application(true);
    EXPECT_EQ(application.targetPlatform(), kTargetPhone);
    // The number is pinned besides the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(application.targetPlatform()), 4);
}

TEST(GxDeviceTest, DensityFollowsScaleAndIdiom)
{
    struct Case {
        float scale;
        int idiom;
        int dotsPerInch;
    };
    // The base density is multiplied by the scale: 163 for a phone gives 326 at 2 and 489 at 3,
    // and 132 for a pad gives 264 at 2. Idiom 3 is neither and gets 160.
    const Case cases[] = {
        {2.0f, kDeviceIdiomPhone, 326}, {1.0f, kDeviceIdiomPhone, 163}, {1.0f, kDeviceIdiomPad, 132},
        {2.0f, kDeviceIdiomPad, 264}, {1.0f, 3, 160}, {3.0f, kDeviceIdiomPhone, 489},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dotsPerInchFor(c.scale, c.idiom), c.dotsPerInch) << c.scale << " " << c.idiom;
    }
}

TEST(GxDeviceTest, ScreenDensityIsComputedOnceFromTheWindowsScale)
{
    // The scale has to be set before the process first asks for the density, because that first
    // answer is kept. Scale 2 on a phone gives 2 * 163 = 326; computing it again at scale 1 would
    // give 163.
    setScreenScale(findScreenMode(640, 1136)->scale);
    EXPECT_EQ(screenDotsPerInch(), 326);
    setScreenScale(1.0f);
    EXPECT_EQ(screenDotsPerInch(), 326) << "kept from the first call";
}

TEST(GxDeviceTest, OnlyTheThreeWindowSizesAreScreenModes)
{
    struct Case {
        int width;
        int height;
        float scale;
    };
    const Case modes[] = {{320, 480, 1.0f}, {640, 960, 2.0f}, {640, 1136, 2.0f}};
    for (const Case& c : modes) {
        const GxScreenMode* mode = findScreenMode(c.width, c.height);
        // Stops the test on a missing mode, as the next check dereferences the pointer.
        ASSERT_NE(mode, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(mode->scale, c.scale);
    }
    // Sizes must match exactly and in portrait order: 320x480 is a mode, but the same size turned
    // sideways is not.
    EXPECT_EQ(findScreenMode(480, 320), nullptr);
    EXPECT_EQ(findScreenMode(1024, 768), nullptr);
    EXPECT_EQ(findScreenMode(0, 0), nullptr);
    EXPECT_EQ(kDefaultScreenMode.width, 640);
    EXPECT_EQ(kDefaultScreenMode.height, 960);
}

}  // namespace
}  // namespace gx::test
