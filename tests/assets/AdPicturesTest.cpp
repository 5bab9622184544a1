// The desktop ads' pictures as the build draws them, looked up as the game's start-up configures
// the file utilities for each language and screen: every picture the ads draw by a name of their
// own resolves inside the resources at the size the picture catalog gives it for the screen's
// scale (the ads lay them out by these sizes), and the pictures that hold text come in the
// device's language.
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
    {"ad-house-banner.png", {320, 50}}, {"ad-icon-strip.png", {120, 48}}, {"fullad-back.png", {320, 270}},
    {"fullad-close-bn.png", {40, 40}}, {"fullad-close-bp.png", {40, 40}}, {"fullad-house.png", {300, 250}},
};
const std::set<std::string> kWithText = {"ad-house-banner.png", "ad-icon-strip.png", "fullad-house.png"};

using AdPicturesTest = BuiltAssetsTest;

TEST_F(AdPicturesTest, EveryAdPictureResolvesAtItsSizeInTheDevicesLanguage)
{
    for (const GameLookup& lookup : gameLookups()) {
        useLookup(lookup);
        const std::string where = std::string(lookup.masterData) + " on " + lookup.resolutionDirectories.front();
        const int scale = static_cast<int>(lookup.contentScale);
        const bool japanese = std::string(lookup.masterData) == Common::kConfigFileJapanese;

        for (const auto& [name, size] : kSizes) {
            const std::string path = files->resolveDataPath(name.c_str());
            ASSERT_TRUE(insideRoot(path)) << where << ": " << name;
            PngPixels pixels;
            ASSERT_TRUE(readPngFile(path, &pixels)) << path;
            EXPECT_EQ(pixels.width, size.width * scale) << path;
            EXPECT_EQ(pixels.height, size.height * scale) << path;
            if (kWithText.count(name) != 0) {
                const std::string folder = japanese ? "/Published-iOS/" : "/Published-iOS-eng/";
                EXPECT_NE(path.find(folder), std::string::npos) << where << ": " << path;
            }
        }
    }
}

}  // namespace
}  // namespace gx::test
