// The help pages and the ads' pictures as the build draws them, looked up as the game's start-up
// configures the file utilities for each language and screen: every page the master data's "help"
// table names and every picture the ads show (the wall-ad button by its master-data name) resolves
// inside the resources, at the size the picture catalog gives it for the screen's scale, and the
// pictures that hold text come in the device's language.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/assets/AssetTestSupport.h"
#include "tests/support/PngFileSupport.h"

namespace gx::test {
namespace {

struct PictureSize {
    int width;
    int height;
};

// The catalog's sizes in points.
const std::map<std::string, PictureSize> kSizes = {
    {"help_garden1.png", {320, 400}}, {"help_garden2.png", {320, 360}}, {"help_ship1.png", {320, 400}},
    {"help_ship2.png", {320, 360}}, {"help_shop1.png", {320, 480}}, {"help_book1.png", {320, 480}},
    {"ad-house-banner.png", {320, 50}}, {"ad-icon-strip.png", {120, 48}}, {"wall_ad_button.png", {50, 50}},
    {"fullad-back.png", {320, 270}}, {"fullad-close-bn.png", {40, 40}}, {"fullad-close-bp.png", {40, 40}},
    {"fullad-house.png", {300, 250}},
};

using HelpAndAdPicturesTest = BuiltAssetsTest;

TEST_F(HelpAndAdPicturesTest, EveryPageAndAdPictureResolvesAtItsSizeInTheDevicesLanguage)
{
    for (const GameLookup& lookup : gameLookups()) {
        const picojson::value master = masterData(lookup.masterData);
        useLookup(lookup);
        const std::string where = std::string(lookup.masterData) + " on " + lookup.resolutionDirectories.front();
        const int scale = lookup.resolutionDirectories.front() == "resources-iphone" ? 1 : 2;
        const bool japanese = std::string(lookup.masterData) == Common::kConfigFileJapanese;

        std::set<std::string> names = {"ad-house-banner.png", "ad-icon-strip.png", "fullad-back.png",
            "fullad-close-bn.png", "fullad-close-bp.png", "fullad-house.png"};
        names.insert(masterString(masterMember(masterMember(master, "config"), "WALL_AD_BUTTON_IMAGE_NAME"), ""));
        const picojson::value& topics = masterMember(master, "help");
        EXPECT_EQ(masterCount(topics), 4u) << where;
        for (size_t topic = 0; topic < masterCount(topics); ++topic) {
            const picojson::value& pages = masterElement(topics, static_cast<long>(topic));
            EXPECT_GT(masterCount(pages), 0u) << where << " topic " << topic;
            for (size_t page = 0; page < masterCount(pages); ++page) {
                names.insert(masterString(masterElement(pages, static_cast<long>(page)), ""));
            }
        }
        for (const std::string& name : names) {
            const std::string path = files->resolveDataPath(name.c_str());
            ASSERT_TRUE(insideRoot(path)) << where << ": " << name;
            const auto size = kSizes.find(name);
            ASSERT_NE(size, kSizes.end()) << where << ": " << name << " is not in the catalog";
            PngPixels pixels;
            ASSERT_TRUE(readPngFile(path, &pixels)) << path;
            EXPECT_EQ(pixels.width, size->second.width * scale) << path;
            EXPECT_EQ(pixels.height, size->second.height * scale) << path;
            const bool withText =
                name.rfind("help_", 0) == 0 || name == "ad-house-banner.png" || name == "fullad-house.png";
            if (withText) {
                const std::string folder = japanese ? "/Published-iOS/" : "/Published-iOS-eng/";
                EXPECT_NE(path.find(folder), std::string::npos) << where << ": " << path;
            }
        }
    }
}

}  // namespace
}  // namespace gx::test
