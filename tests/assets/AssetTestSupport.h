// What the tests of the game's built resources share: the file utilities over the build's
// resource root, configured as the game configures them at start-up for a language and a screen,
// and the game's two master-data files read from that root.
#pragma once

#include <picojson.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/core/masterData.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {

constexpr const char* kBuiltAssets = GX_TEST_BUILT_ASSETS_DIR;

// One way the game looks resources up: its master data, search paths and resolution directories
// for a language and a screen size.
struct GameLookup {
    const char* masterData;
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutionDirectories;
};

// Japanese and other devices, on the 640 x 1136, 640 x 960 and 320 x 480 screens.
inline const std::vector<GameLookup>& gameLookups()
{
    static const std::vector<GameLookup> lookups = {
        {"config.json", {"Published-iOS"}, {"resources-iphonehd568", "resources-iphonehd"}},
        {"config.json", {"Published-iOS"}, {"resources-iphonehd"}},
        {"config.json", {"Published-iOS"}, {"resources-iphone"}},
        {"config.eng.json", {"Published-iOS-eng", "Published-iOS"}, {"resources-iphonehd568", "resources-iphonehd"}},
        {"config.eng.json", {"Published-iOS-eng", "Published-iOS"}, {"resources-iphonehd"}},
        {"config.eng.json", {"Published-iOS-eng", "Published-iOS"}, {"resources-iphone"}},
    };
    return lookups;
}

// The file utilities over the built resource root, rebuilt for each test.
class BuiltAssetsTest : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        GxFileUtils::destroyInstance();
        files = GxFileUtils::getInstance();
    }
    void TearDown() override
    {
        GxFileUtils::destroyInstance();
        PoolTest::TearDown();
    }

    void useLookup(const GameLookup& lookup)
    {
        files->setSearchPaths(lookup.searchPaths);
        files->setResolutionDirectories(lookup.resolutionDirectories);
    }

    // The master-data file parsed; a failed test when it cannot be read.
    static picojson::value masterData(const std::string& fileName)
    {
        std::string text;
        std::ifstream input(std::string(kBuiltAssets) + "/" + fileName, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
        picojson::value root;
        std::string error;
        EXPECT_TRUE(parseMasterData(text, root, error)) << fileName << ": " << error;
        return root;
    }

    // Whether a full path lies inside the built resource root.
    static bool insideRoot(const std::string& path)
    {
        const std::string root = std::string(kBuiltAssets) + "/";
        return path.compare(0, root.size(), root) == 0;
    }

    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, std::string(kBuiltAssets) + "/"};
    GxFileUtils* files = nullptr;
};

}  // namespace gx::test
