// The fixture of the tests that start the whole game: a temporary resource root holding a copy of
// the game's built resources, a temporary documents directory, a Japanese device, the headless
// surface of the tall phone (640x1136) and the fixed clock on the director. A test launches the
// game itself with an AppDelegate; helpers run frames and read single values of the game state.
// The start-up test and the player journeys over the screens use it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "game/core/services/SqlStatement.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/support/SqlTestClock.h"

namespace gx::test {

// 2013-06-01 12:00:00 UTC.
constexpr double kLaunchDay = 2456445.0;

class LaunchTest : public ::testing::Test {
protected:
    static constexpr int32_t kFrameMicroseconds = 16667;

    void SetUp() override
    {
        ASSERT_FALSE(resources.path() == "/");
        std::filesystem::copy(GX_TEST_BUILT_ASSETS_DIR, resources.path(), std::filesystem::copy_options::recursive);
        freshGameState();
        SqlTestClock::setJulianDay(kLaunchDay);
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{"ja"});
        ASSERT_TRUE(surface.init(*findScreenMode(surfaceWidth, surfaceHeight)));
        // These tests read the game's state, never its pixels: the frames land on the surface's
        // scratch pbuffer of a few pixels, while the game lays out and takes touches on the whole
        // screen. Filling the whole screen in software was most of their time.
        ASSERT_TRUE(surface.drawOnScratch(true));
        GxDirector::getInstance()->setClock(&clock);
    }
    void TearDown() override
    {
        shutDownDirector();
        // The next test's surface gives a new view its size.
        GxEGLView::destroyInstance();
        GxFileUtils::destroyInstance();
    }

    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            clock.advance(kFrameMicroseconds);
            GxDirector::getInstance()->mainLoop();
        }
    }

    TemporaryDirectory resources;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, resources.path()};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    // A silent audio device that still plays.
    ScopedSetting audio{"SDL_AUDIODRIVER", std::string("dummy")};
    // The phone's surface in pixels; a fixture of another phone sets it before SetUp.
    int surfaceWidth = 640;
    int surfaceHeight = 1136;
    GxHeadlessGLView surface;
    FakeClock clock;
};

}  // namespace gx::test
