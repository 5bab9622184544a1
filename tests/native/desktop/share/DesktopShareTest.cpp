// Sharing on the desktop: the share page opened in the browser with the text escaped, the post
// in the share log (left alone when its name is taken by something that is not a regular file),
// and the clipboard skipped without a window.
#include "native/desktop/share/DesktopShare.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/native/shell/ProgramRunner.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace desktop::test {
namespace {

// Sets the hosts that the expected addresses are written with. Each test builds its own
// DesktopShare from these settings, so they must be complete before that.
class DesktopShareTest : public DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        settings.twitterHost = "twitter.test";
        settings.facebookHost = "facebook.test";
    }
    DesktopSettings settings;
};

// A space becomes %20 and not a plus sign, and &, #, =, ? and / are escaped as well, so the whole
// text stays one parameter. Other text is escaped byte by byte: the two characters of the third
// case take three UTF-8 bytes each and give six codes.
TEST_F(DesktopShareTest, TheTwitterPageGetsTheTextEscapedAsUtf8PercentCodes)
{
    const DesktopShare share(nullptr, settings);
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"100 shipped", "http://twitter.test/?status=100%20shipped"},
        {"tom & jerry #pomvi", "http://twitter.test/?status=tom%20%26%20jerry%20%23pomvi"},
        {"\xE3\x83\x9D\xE3\x83\xA0", "http://twitter.test/?status=%E3%83%9D%E3%83%A0"},
        {"a=b?c/d", "http://twitter.test/?status=a%3Db%3Fc%2Fd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(share.twitterAddress(c.text), c.address) << c.text;
    }
}

TEST_F(DesktopShareTest, TheFacebookPageLinksTheGameByTheShareUrlSettings)
{
    const DesktopShare share(nullptr, settings);
    const struct {
        const char* config;
        const char* address;
    } cases[] = {
        {R"({"config": {"FACEBOOK_APP_ID": "42", "FACEBOOK_SHARE_URL": "pomvi.test/app"}})",
            "https://facebook.test/dialog/feed?app_id=42&description=hi%20%26%20bye&link=http%3A%2F%2Fpomvi.test%2Fapp"},
        {R"({"config": {"FACEBOOK_APP_ID": "42", "FACEBOOK_SHARE_URL": "", "FACEBOOK_SHARE_URL_S": "secure.test"}})",
            "https://facebook.test/dialog/feed?app_id=42&description=hi%20%26%20bye&link=https%3A%2F%2Fsecure.test"},
        {R"({"config": {"FACEBOOK_APP_ID": "42", "FACEBOOK_SHARE_URL_S": "secure.test"}})",
            "https://facebook.test/dialog/feed?app_id=42&description=hi%20%26%20bye&link=https%3A%2F%2Fsecure.test"},
    };
    for (const auto& c : cases) {
        // The share object was made before the loop, so the changed addresses show that the
        // configuration is read at each call and not when the object is built.
        ASSERT_TRUE(Common::getInstance()->parseConfig(c.config));
        EXPECT_EQ(share.facebookAddress("hi & bye"), c.address) << c.config;
    }
}

TEST_F(DesktopShareTest, ASharePostOpensThePageLogsThePostAndSkipsTheClipboardWithoutAWindow)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(R"({"config": {"FACEBOOK_APP_ID": "42",
        "FACEBOOK_SHARE_URL": "pomvi.test"}})"));
    // Installed behind the facade, so the calls below take the same way as those of the game.
    NativeAccessObjC::getInstance()->installShare(
        std::make_unique<DesktopShare>(&NativeAccessObjC::getInstance()->requestLog(), settings));
    testing::internal::CaptureStdout();
    NativeAccess::getInstance()->shareTwitter("12 kinds & counting");
    // A temporary facade forwards the same way.
    NativeAccess().shareFacebook("\xE6\x96\xB0\xE7\xA8\xAE");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("share: no window, so the text is not copied to the clipboard"), std::string::npos) << log;

    const std::vector<std::string> expected = {"http://twitter.test/?status=12%20kinds%20%26%20counting",
        "https://facebook.test/dialog/feed?app_id=42&description=%E6%96%B0%E7%A8%AE&link=http%3A%2F%2Fpomvi.test"};
    EXPECT_EQ(browser->addresses(), expected);

    // The share log holds one JSON object on each line, in the order of the posts, so line i
    // belongs to address i.
    const std::vector<std::string> posts = readLines(documents.path() + DesktopShare::kLogFileName);
    ASSERT_EQ(posts.size(), 2u);
    for (size_t i = 0; i < posts.size(); ++i) {
        picojson::value post;
        // picojson::parse returns its error text, so an empty result means the line was read.
        ASSERT_TRUE(picojson::parse(post, posts[i]).empty()) << posts[i];
        EXPECT_EQ(post.get("network").to_str(), i == 0 ? "twitter" : "facebook");
        // The log keeps the text as it was shared; only the address has it escaped.
        EXPECT_EQ(post.get("text").to_str(), i == 0 ? "12 kinds & counting" : "\xE6\x96\xB0\xE7\xA8\xAE");
        EXPECT_EQ(post.get("address").to_str(), expected[i]);
        // Ten characters for the date, the T, eight for the time and the Z make 20.
        EXPECT_EQ(post.get("time").to_str().size(), 20u) << "an ISO 8601 time such as 2013-06-01T12:00:00Z";
    }
}

TEST_F(DesktopShareTest, AShareLogNameTakenByWhatIsNotARegularFileIsRefusedOnceAndLeftAlone)
{
    const std::string path = documents.path() + DesktopShare::kLogFileName;
    for (const auto& kind : kNotAFiles) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(makeNotAFile(path, kind.kind));
        browser->clear();
        testing::internal::CaptureStdout();
        {
            // Opening a FIFO that has no other end can wait forever. The watchdog turns such a
            // hang into a failure, and the block ends it before the results are checked.
            gx::test::Watchdog watchdog(std::string("the share log in ") + kind.name);
            DesktopShare share(nullptr, settings);
            // Two posts through one object: both must reach the browser, but the refusal of the
            // log is reported only the first time.
            share.shareTwitter("12 kinds");
            share.shareTwitter("13 kinds");
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "is not a regular file"), 1) << log;
        EXPECT_EQ(browser->addresses().size(), 2u) << "the posts go out all the same";
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        // All kinds use the same path, so it has to be free again before the next one is made.
        removeNotAFile(path);
    }
}

// Set for the run of this test program that the window test below starts under a virtual display.
constexpr const char* kInsideDisplaySetting = "GX_TEST_INSIDE_VIRTUAL_DISPLAY";
// Used as the test filter of the second run, so it must stay equal to the suite and test name
// below. After a renaming the filter would match nothing, and the check for one passed test would
// fail.
constexpr const char* kWindowTestName = "DesktopShareWindowTest.WithAWindowTheTextIsCopiedToTheClipboard";

// Does not use the fixture, so it sets up the documents directory and the browser recorder by
// itself and takes them down at the end.
TEST(DesktopShareWindowTest, WithAWindowTheTextIsCopiedToTheClipboard)
{
    if (std::getenv(kInsideDisplaySetting) == nullptr) {
        GTEST_SKIP() << "runs under the virtual display that ClipboardTestRunsUnderAVirtualDisplay starts";
    }
    TemporaryDirectory documents;
    ScopedSetting dataDirectory(gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path());
    // Drops an instance that may have been made with another data directory, so that the share log
    // goes into the temporary one.
    gx::GxFileUtils::destroyInstance();
    Browser::setLauncher(std::make_unique<BrowserRecorder>());
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window stays hidden, as it only has to exist: without one the text would not be copied.
    SDL_Window* window = SDL_CreateWindow("share", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DesktopShare share(nullptr, DesktopSettings());
    testing::internal::CaptureStdout();
    share.shareTwitter("\xE3\x83\x9D\xE3\x83\xA0 & 100 shipped");
    const std::string log = testing::internal::GetCapturedStdout();
    // Both a skipped and a failed copy would be expected to mention the clipboard, so silence is
    // part of the result.
    EXPECT_EQ(log.find("clipboard"), std::string::npos) << log;
    // SDL hands over a copy that the caller must release with SDL_free.
    char* copied = SDL_GetClipboardText();
    // The clipboard gets the plain text, not the percent codes of the address.
    EXPECT_STREQ(copied, "\xE3\x83\x9D\xE3\x83\xA0 & 100 shipped");
    SDL_free(copied);
    SDL_DestroyWindow(window);
    SDL_Quit();
    Browser::setLauncher(nullptr);
    gx::GxFileUtils::destroyInstance();
}

// Starts this same test program again under xvfb-run, with the setting that lets the window test
// run and a filter that selects only that test. The display and SDL's video state thus stay out of
// the process that runs the other tests.
TEST(DesktopShareWindowTest, ClipboardTestRunsUnderAVirtualDisplay)
{
    const std::string xvfbRun = native::test::findInPath("xvfb-run");
    if (xvfbRun.empty()) {
        GTEST_SKIP() << "xvfb-run is not installed, so there is no display to open a window on";
    }
    // readlink writes no terminating zero. The array is zeroed and one byte is held back, so the
    // path always ends properly.
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // The -a option lets xvfb-run look for a free display number, so a display already in use does
    // not make the run fail.
    const native::test::ProgramResult result = native::test::runProgram(
        {xvfbRun, "-a", self, std::string("--gtest_filter=") + kWindowTestName},
        {std::string(kInsideDisplaySetting) + "=1"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // An exit code of 0 is not enough: a skipped test or a filter that matches nothing also ends
    // with 0. This line appears only if the window test really ran and passed.
    EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace desktop::test
