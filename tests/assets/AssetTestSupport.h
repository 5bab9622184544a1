// What the tests of the game's built resources share: the file utilities over the build's
// resource root, configured as the game's start-up configures them for each language and screen,
// and the game's two master-data files read from that root.
#pragma once

#include <picojson.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/app/GxApplicationProtocol.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/app/resourceLayout.h"
#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {

constexpr const char* kBuiltAssets = GX_TEST_BUILT_ASSETS_DIR;

// One way the game looks resources up: the master data, search paths and resolution directories
// its start-up chooses for a language and a screen, with the screen's design size (points) and
// content scale (pixels per point).
struct GameLookup {
    const char* masterData;
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutionDirectories;
    GxSize designSize;
    float contentScale = 1.0f;
};

// Japanese and other devices, on the 640 x 1136, 640 x 960 and 320 x 480 screens.
inline std::vector<GameLookup> gameLookups()
{
    const GxSize screens[] = {GxSize(640, 1136), GxSize(640, 960), GxSize(320, 480)};
    std::vector<GameLookup> lookups;
    for (const bool japanese : {true, false}) {
        for (const GxSize& screen : screens) {
            const ResourceLayout layout = chooseResourceLayout(screen, kTargetPhone, japanese);
            lookups.push_back({japanese ? Common::kConfigFileJapanese : Common::kConfigFileOther, layout.searchPaths,
                layout.resolutionDirectories, layout.designSize, layout.contentScale});
        }
    }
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
