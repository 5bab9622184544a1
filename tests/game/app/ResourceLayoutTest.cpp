// The resources and sizes start-up chooses for a device: the frame decides the resolution
// directories, the design size and the scale; the language decides the search paths.
#include "game/app/resourceLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST(ResourceLayoutTest, TheFrameChoosesTheResolutionDirectoriesDesignSizeAndScale)
{
    const struct {
        float width;
        float height;
        Strings directories;
        float designWidth;
        float designHeight;
        float scale;
    } cases[] = {
        {640, 1136, {"resources-iphonehd568", "resources-iphonehd"}, 320, 568, 2},
        {640, 960, {"resources-iphonehd"}, 320, 480, 2},
        {320, 480, {"resources-iphone"}, 320, 480, 1},
        // Wider than 320 and taller than 960: the tall branch.
        {768, 1024, {"resources-iphonehd568", "resources-iphonehd"}, 320, 568, 2},
        {321, 961, {"resources-iphonehd568", "resources-iphonehd"}, 320, 568, 2},
        {321, 960, {"resources-iphonehd"}, 320, 480, 2},
        {320, 1136, {"resources-iphone"}, 320, 480, 1},
        {0, 0, {"resources-iphone"}, 320, 480, 1},
    };
    for (const auto& c : cases) {
        const ResourceLayout layout = chooseResourceLayout(gx::GxSize(c.width, c.height), 4, true);
        const std::string frame = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(layout.resolutionDirectories, c.directories) << frame;
        EXPECT_FLOAT_EQ(layout.designSize.width, c.designWidth) << frame;
        EXPECT_FLOAT_EQ(layout.designSize.height, c.designHeight) << frame;
        EXPECT_FLOAT_EQ(layout.resourceSize.width, c.designWidth * c.scale) << frame;
        EXPECT_FLOAT_EQ(layout.contentScale, c.scale) << frame;
    }
}

TEST(ResourceLayoutTest, OnlyAJapaneseDeviceSkipsTheEnglishFolder)
{
    EXPECT_EQ(chooseResourceLayout(gx::GxSize(640, 960), 4, true).searchPaths, Strings({"Published-iOS"}));
    EXPECT_EQ(chooseResourceLayout(gx::GxSize(640, 960), 4, false).searchPaths,
              Strings({"Published-iOS-eng", "Published-iOS"}));
}

TEST(ResourceLayoutTest, EveryTargetPlatformGetsAWholeLayout)
{
    // The phone's 4, the pad's 5, and values no branch was written for: never a scale of 0 / 0.
    for (const int platform : {4, 5, 0, 7, -1}) {
        const ResourceLayout layout = chooseResourceLayout(gx::GxSize(640, 1136), platform, false);
        EXPECT_FLOAT_EQ(layout.contentScale, 2.0f) << platform;
        EXPECT_FLOAT_EQ(layout.designSize.height, 568.0f) << platform;
        EXPECT_EQ(layout.searchPaths.size(), 2u) << platform;
    }
}

}  // namespace
