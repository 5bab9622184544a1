// Opening addresses: the check before the launcher, the recorder tests use, and the desktop's
// launcher starting its helper directly with the address as one argument.
#include "native/desktop/browser/Browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "native/desktop/browser/BrowserRecorder.h"
#include "native/desktop/browser/XdgOpenLauncher.h"
#include "native/desktop/browser/webAddress.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/native/desktop/browser/BrowserTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace desktop::test {
namespace {

using BrowserTest = RecordingBrowserTest;

TEST_F(BrowserTest, AllowedAddressesReachTheLauncherAndOthersAreRefusedWithOneLine)
{
    const std::string page = root.write("ossm.html", "<p>games</p>");
    const struct {
        std::string address;
        bool opened;
    } cases[] = {
        {"https://example.com/page", true},
        {fileAddress(page), true},
        {"javascript:alert(document.cookie)", false},
        {"file:///etc/hostname", false},
        {"http://example.com/a\nb", false},
    };
    for (const auto& c : cases) {
        browser->clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(Browser::open(c.address), c.opened) << c.address;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), 1) << log;
        if (c.opened) {
            EXPECT_EQ(browser->addresses(), std::vector<std::string>{c.address});
        } else {
            EXPECT_TRUE(browser->addresses().empty()) << c.address;
            EXPECT_NE(log.find("browser: refused"), std::string::npos) << log;
            EXPECT_EQ(log.find('\n'), log.size() - 1) << "a hostile address cannot break the log line";
        }
    }
}

// The address is quoted as the log shows outside text: its controls escaped, its Japanese as it
// is, and a long one cut between whole characters.
TEST_F(BrowserTest, ARefusedAddressIsQuotedInTheLogLineAsTheLogShowsOutsideText)
{
    const std::string reason = "the address holds spaces or control characters";
    std::string japanese;
    for (int i = 0; i < 100; ++i) {
        japanese += "\xE3\x81\x82";
    }
    const struct {
        const char* what;
        std::string address;
        std::string quoted;
    } cases[] = {
        {"a terminal colour sequence beside Japanese", "https://example.com/\xE3\x83\x9D\xE3\x83\xA0\x1B[31m",
            "https://example.com/\xE3\x83\x9D\xE3\x83\xA0\\x1B[31m"},
        // 21 bytes before the kana leave 179 of the quote's 200: 59 whole kana, not a 60th cut.
        {"a long Japanese address", "https://example.com/x" + japanese + "\n",
            "https://example.com/x" + japanese.substr(0, 59 * 3) + "..."},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Browser::open(c.address)) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, "gx: browser: refused \"" + c.quoted + "\": " + reason + "\n") << c.what;
    }
}

// A stand-in for xdg-open on the PATH that writes its arguments, one per line, to a file.
class FakeHelper {
public:
    FakeHelper()
    {
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + output() +
                                   ".part\n/bin/mv " + output() + ".part " + output() + "\n";
        const std::string path = directory.write(XdgOpenLauncher::kProgram, script);
        chmod(path.c_str(), 0700);
    }
    std::string output() const { return directory.path() + "arguments"; }
    // The arguments the helper was started with, once it has run.
    std::vector<std::string> arguments() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (readLines(output()).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return readLines(output());
    }

    TemporaryDirectory directory;
    ScopedSetting searchPath{"PATH", directory.path()};
};

TEST(XdgOpenLauncherTest, TheHelperGetsTheAddressAsOneArgumentWithoutAShell)
{
    FakeHelper helper;
    // Shell syntax in an address stays text: nothing of it is run.
    const std::string address = "https://example.com/?q=a;touch${IFS}" + helper.directory.path() + "ran&b=$(id)";
    XdgOpenLauncher launcher;
    ASSERT_TRUE(launcher.launch(address));
    EXPECT_EQ(helper.arguments(), std::vector<std::string>{address});
    EXPECT_FALSE(std::ifstream(helper.directory.path() + "ran").good());
}

TEST(XdgOpenLauncherTest, AMissingHelperIsReportedInOneLine)
{
    TemporaryDirectory empty;
    ScopedSetting path("PATH", empty.path());
    XdgOpenLauncher launcher;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher.launch("https://example.com/"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(log), 1);
    EXPECT_NE(log.find("xdg-open cannot be started"), std::string::npos) << log;
}

}  // namespace
}  // namespace desktop::test
