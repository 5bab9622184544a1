// The game's web pages on the desktop: the bundled page opened in the browser from inside the
// resources, the remote strip shown as nothing with one line.
#include "native/desktop/webpages/DesktopWebPages.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "native/desktop/browser/webAddress.h"
#include "native/desktop/storage/UserDefaults.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace desktop::test {
namespace {

// Checks which web page requests of the game reach the browser and which end as log lines only.
// The fixture installs a DesktopWebPages behind NativeAccess, and each test first parses a config
// document into Common, then calls NativeAccess as the game would. The outcome is read from the
// addresses the test browser recorded and from the captured standard output, so the capture must
// start before the call.
class DesktopWebPagesTest : public DesktopServiceTest {
protected:
    // A member rather than a local of SetUp, because the installed pages are given its address.
    UserDefaults defaults{std::string()};

    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        NativeAccessObjC::getInstance()->installWebPages(
            std::make_unique<DesktopWebPages>(nullptr, DesktopSettings(), &defaults));
    }
};

TEST_F(DesktopWebPagesTest, TheRecommendedAppsPageOpensAsAFileOfTheResources)
{
    const std::string page = resources.write("ossm.html", "<h1>More games</h1>");
    // An empty list means the browser must stay untouched: for a file that is absent, a name that
    // climbs out with "..", and an absolute path.
    const struct {
        std::string name;
        std::vector<std::string> opened;
    } cases[] = {
        {"ossm.html", {fileAddress(page)}},
        {"missing.html", {}},
        {"../secret.html", {}},
        {"/etc/hostname", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Common::getInstance()->parseConfig(
            picojson::value(picojson::object{{"config", picojson::value(picojson::object{
                                                            {"OSSM_FILE_NAME", picojson::value(c.name)}})}})
                .serialize()));
        // Without this, the address opened for ossm.html would still be listed when the later
        // cases expect none.
        browser->clear();
        testing::internal::CaptureStdout();
        NativeAccess::getInstance()->showWebOssm();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(browser->addresses(), c.opened) << c.name;
        if (c.opened.empty()) {
            EXPECT_GE(countLogLines(log), 1) << c.name;
        }
    }
}

TEST_F(DesktopWebPagesTest, TheRemoteStripShowsNothingWithOneLinePerShow)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(R"({"config": {"INTRO_APPLI_URL": "apps.test/strip"}})"));
    testing::internal::CaptureStdout();
    NativeAccess::getInstance()->showWebApp(true);
    NativeAccess::getInstance()->showWebApp(false);
    NativeAccess::getInstance()->showWebApp(false);
    const std::string log = testing::internal::GetCapturedStdout();
    // Comparing the whole output allows one line for all three calls together, the repeated false
    // included.
    EXPECT_EQ(log, "gx: web: the strip of http://apps.test/strip shows nothing: no web page can be drawn in the game\n");
    EXPECT_TRUE(browser->addresses().empty());
    EXPECT_EQ(gx::GxDirector::getInstance()->getOverlayNode(), nullptr) << "nothing is drawn for it";
}

}  // namespace
}  // namespace desktop::test
