// The game's own pages: which addresses on their host name a page, and the browser opening that
// page from the resources, in the device's language, instead of asking the network for it.
#include "native/desktop/browser/housePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "native/desktop/browser/webAddress.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/native/desktop/browser/BrowserTestSupport.h"

namespace desktop::test {
namespace {

// Each case fixes three results of housePageOf for one address: whether the host is the game's,
// which file it names, and the fragment to open it with. An address can be on the house host and
// still name no page, so the two answers are checked apart.
TEST(HousePagesTest, AnAddressOnTheHouseHostNamesOnePlainPageOrNone)
{
    // A query comes back as a fragment, since the page is opened as a file. "?a=1#b" turns into
    // "#a=1%23b": the query goes first and the old '#' is escaped, so only one '#' starts the
    // fragment. A lone "#gold" stays as it is. The review address is the one path with directories
    // that names a page, and its '+' and '&' pass through unescaped.
    const struct {
        const char* address;
        bool onHouseHost;
        const char* name;
        const char* fragment;
    } cases[] = {
        {"https://pomvi.localhost/gacha.html", true, "gacha.html", ""},
        {"http://POMVI.localhost/book.html?from=banner", true, "book.html", "#from=banner"},
        {"https://pomvi.localhost/shop.html#gold", true, "shop.html", "#gold"},
        {"https://pomvi.localhost/shop.html?a=1#b", true, "shop.html", "#a=1%23b"},
        {"HTTP://pomvi.localhost/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=gx.pomvi&mt=8"
         "&type=Purple+Software",
            true, "review.html", "#id=gx.pomvi&mt=8&type=Purple+Software"},
        // Nothing else on the host is a page.
        {"https://pomvi.localhost", true, "", ""},
        {"https://pomvi.localhost/", true, "", ""},
        {"https://pomvi.localhost/?x=1", true, "", ""},
        {"https://pomvi.localhost/../config.json", true, "", ""},
        {"https://pomvi.localhost/..%2Fconfig.json", true, "", ""},
        {"https://pomvi.localhost/Published-iOS/ossm.html", true, "", ""},
        {"https://pomvi.localhost/.hidden.html", true, "", ""},
        {"https://pomvi.localhost/config.json", true, "", ""},
        {"https://pomvi.localhost/.html", true, "", ""},
        {"https://pomvi.localhost/WebObjects/MZStore.woa/wa/other", true, "", ""},
        {"https://pomvi.localhost:8080/gacha.html", true, "", ""},
        {"https://someone@pomvi.localhost/gacha.html", true, "", ""},
        // Other hosts, and other schemes, are not the game's pages.
        {"https://pomvi.localhost.example.com/gacha.html", false, "", ""},
        {"https://example.com/pomvi.localhost/gacha.html", false, "", ""},
        {"https://pomvi.localhost@example.com/gacha.html", false, "", ""},
        {"ftp://pomvi.localhost/gacha.html", false, "", ""},
        {"file:///pomvi.localhost/gacha.html", false, "", ""},
        {"pomvi.localhost/gacha.html", false, "", ""},
    };
    for (const auto& c : cases) {
        const HousePage page = housePageOf(c.address);
        EXPECT_EQ(page.onHouseHost, c.onHouseHost) << c.address;
        EXPECT_EQ(page.name, c.name) << c.address;
        EXPECT_EQ(page.fragment, c.fragment) << c.address;
        EXPECT_EQ(page.reason.empty(), !c.onHouseHost || *c.name != '\0') << c.address;
    }
}

using HousePageBrowserTest = RecordingBrowserTest;

// The files are laid out so that each outcome has its own cause: a page in both language folders,
// one only in the fallback folder, one in neither, and a file that exists in the root but outside
// the search paths.
TEST_F(HousePageBrowserTest, AHousePageOpensAsItsFileAmongTheResourcesInTheDevicesLanguage)
{
    const std::string english = root.write("Published-iOS-eng/gacha.html", "<p>The gacha</p>");
    root.write("Published-iOS/gacha.html", "<p>ガチャ</p>");
    const std::string review = root.write("Published-iOS/review.html", "<p>レビュー</p>");
    root.write("secret.html", "<p>not a page of the host's</p>");
    // The order decides the language. gacha.html is in both folders and must come from the first;
    // review.html is only in the second, so the search has to go on to it.
    files->setSearchPaths({"Published-iOS-eng", "Published-iOS"});
    const struct {
        std::string address;
        std::string opened;
    } cases[] = {
        {"https://pomvi.localhost/gacha.html?from=ad", fileAddress(english) + "#from=ad"},
        {"http://pomvi.localhost/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=7&mt=8",
            fileAddress(review) + "#id=7&mt=8"},
        {"https://pomvi.localhost/missing.html", ""},
        {"https://pomvi.localhost/../secret.html", ""},
        {"https://pomvi.localhost/", ""},
    };
    for (const auto& c : cases) {
        // The recorder lives for the whole test, so without clearing it an address opened by an
        // earlier case would show up in the next one.
        browser->clear();
        testing::internal::CaptureStdout();
        // An empty expected address stands for a refusal, so open must return false for exactly
        // those cases.
        EXPECT_EQ(Browser::open(c.address), !c.opened.empty()) << c.address;
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.opened.empty()) {
            EXPECT_TRUE(browser->addresses().empty()) << c.address;
            EXPECT_NE(log.find("browser: refused"), std::string::npos) << log;
        } else {
            // Comparing the whole list also catches a page that is opened twice, or opened once as
            // a file and once as the web address.
            EXPECT_EQ(browser->addresses(), std::vector<std::string>{c.opened}) << c.address;
        }
        // One log line is due whether the page was opened or refused.
        EXPECT_EQ(gx::test::countLogLines(log), 1) << log;
    }
}

}  // namespace
}  // namespace desktop::test
