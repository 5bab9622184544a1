// Every address the shipped game opens leads to a page that exists: over the build's resources,
// with each master-data file and its device's resource lookup, the addresses of the master data,
// the desktop's review page, the house ads' and the ad walls' pages and the recommended page each
// open, through the browser's own checks, a page of the game's that the build made, in the
// device's language. No address of the shipped game names a host that cannot load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app/GxApplicationProtocol.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/app/resourceLayout.h"
#include "game/core/services/Common.h"
#include "native/ads/AdSettings.h"
#include "native/ads/UIWebFullAd.h"
#include "native/desktop/DesktopSettings.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "native/desktop/review/DesktopReview.h"
#include "native/desktop/share/DesktopShare.h"
#include "native/desktop/storage/UserDefaults.h"
#include "native/desktop/webpages/DesktopWebPages.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace desktop::test {
namespace {

using gx::test::readFile;

constexpr const char* kBuiltResources = GX_TEST_BUILT_ASSETS_DIR;

struct Language {
    const char* masterData;
    bool japanese;
    const char* folder;
};
const Language kLanguages[] = {
    {Common::kConfigFileJapanese, true, "Published-iOS/"},
    {Common::kConfigFileOther, false, "Published-iOS-eng/"},
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The value of a query parameter of an address, its percent codes decoded.
std::string queryValue(const std::string& address, const std::string& key)
{
    const size_t start = address.find("&" + key + "=");
    if (start == std::string::npos) {
        return std::string();
    }
    const size_t valueStart = start + key.size() + 2;
    const std::string value = address.substr(valueStart, address.find('&', valueStart) - valueStart);
    std::string decoded;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            decoded.push_back(static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            decoded.push_back(value[i]);
        }
    }
    return decoded;
}

class GameLinksTest : public gx::test::PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        auto recorder = std::make_unique<BrowserRecorder>();
        browser = recorder.get();
        Browser::setLauncher(std::move(recorder));
    }
    void TearDown() override
    {
        Browser::setLauncher(nullptr);
        gx::GxFileUtils::destroyInstance();
        PoolTest::TearDown();
    }

    // The file utilities over the built resources as the start-up sets them for the language, and
    // its master data parsed.
    void useLanguage(const Language& language)
    {
        gx::GxFileUtils::destroyInstance();
        gx::GxFileUtils* files = gx::GxFileUtils::getInstance();
        const ResourceLayout layout =
            chooseResourceLayout(gx::GxSize(640, 1136), gx::kTargetPhone, language.japanese);
        files->setSearchPaths(layout.searchPaths);
        files->setResolutionDirectories(layout.resolutionDirectories);
        const std::string masterData = std::string(kBuiltResources) + "/" + language.masterData;
        ASSERT_TRUE(Common::getInstance()->parseConfig(readFile(masterData)))
            << Common::getInstance()->configError;
    }

    // Opens the address as the game does and checks that what reached the browser is a file the
    // build made, in the language's folder.
    void expectOpensABuiltPage(const std::string& address, const Language& language, const std::string& what)
    {
        browser->clear();
        testing::internal::CaptureStdout();
        const bool opened = Browser::open(address);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(opened) << what << ": " << address << "\n" << log;
        ASSERT_EQ(browser->addresses().size(), 1u) << what;
        expectBuiltPage(browser->addresses().front(), language, what);
    }

    static void expectBuiltPage(const std::string& opened, const Language& language, const std::string& what)
    {
        const std::string scheme = "file://";
        ASSERT_EQ(opened.compare(0, scheme.size(), scheme), 0) << what << ": " << opened;
        const std::string path = opened.substr(scheme.size(), opened.find('#') - scheme.size());
        const std::string folder = std::filesystem::canonical(kBuiltResources).string() + "/" + language.folder;
        EXPECT_EQ(path.compare(0, folder.size(), folder), 0) << what << ": " << path;
        EXPECT_TRUE(endsWith(path, ".html")) << what << ": " << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << what << ": " << path;
    }

    gx::test::ScopedSetting resourceRoot{gx::GxFileUtilsIOS::kResourceRootSetting, std::string(kBuiltResources) + "/"};
    BrowserRecorder* browser = nullptr;
};

TEST_F(GameLinksTest, EveryAddressSettingOfTheMasterDataOpensABuiltPage)
{
    for (const Language& language : kLanguages) {
        useLanguage(language);
        const picojson::object& settings =
            Common::getInstance()->config.get(Common::kSettingsTable).get<picojson::object>();
        int addresses = 0;
        for (const auto& [key, value] : settings) {
            if (!endsWith(key, "_URL") && !endsWith(key, "_URL_S")) {
                continue;
            }
            ASSERT_TRUE(value.is<std::string>()) << language.masterData << " " << key;
            const std::string text = value.get<std::string>();
            // An empty address hands over to its secure twin ("FULL_AD_URL" to "FULL_AD_URL_S").
            if (text.empty()) {
                EXPECT_TRUE(settings.count(key + "_S") == 1) << language.masterData << " " << key;
                continue;
            }
            // The game puts the scheme before all of them but the icon ad's whole address.
            const std::string address = text.find("://") == std::string::npos ? "https://" + text : text;
            expectOpensABuiltPage(address, language, std::string(language.masterData) + " " + key);
            ++addresses;
        }
        EXPECT_GE(addresses, 4) << language.masterData << ": the icon ad, the full-screen ad, the strip, the share";
    }
}

TEST_F(GameLinksTest, TheAddressesTheGameMakesOpenBuiltPages)
{
    const Common& common = *Common::getInstance();
    for (const Language& language : kLanguages) {
        useLanguage(language);
        const std::string where = std::string(language.masterData) + ": ";
        const AdSettings ads;
        const struct {
            std::string what;
            std::string address;
        } cases[] = {
            {"the full-screen ad", UIWebFullAd::remoteAddressOf(common)},
            {"the review page", DesktopReview(nullptr, DesktopSettings()).reviewAddress(common.getConfigString("APP_ID"))},
            {"the shared link", queryValue(DesktopShare(nullptr, DesktopSettings()).facebookAddress("x"), "link")},
            {"the house banner", ads.houseBannerLink},
            {"the offer wall", ads.offerWallPage},
            {"the promotion wall", ads.promotionWallPage},
        };
        for (const auto& c : cases) {
            expectOpensABuiltPage(c.address, language, where + c.what);
        }

        UserDefaults defaults{std::string()};
        DesktopWebPages pages(nullptr, DesktopSettings(), &defaults);
        browser->clear();
        pages.showWebOssm();
        ASSERT_EQ(browser->addresses().size(), 1u) << where << "the recommended page";
        expectBuiltPage(browser->addresses().front(), language, where + "the recommended page");
    }
}

}  // namespace
}  // namespace desktop::test
