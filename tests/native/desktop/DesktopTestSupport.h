// The fixture of the desktop services' tests: a fresh resource root and data directory (the file
// utilities rebuilt over them, so "sqlite.db", the logs and the user defaults of a test are its
// own), the database's test clock, the overlay tests' director and plain light scene (see
// OverlayTestSupport.h), and a browser recorder in the browser's place, so no test ever starts a
// browser. A test that draws with the game's pictures copies them into its resource root.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/files/GxFileUtils.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/game/platform/views/OverlayTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/SqlTestClock.h"

namespace desktop::test {

using gx::test::countLogLines;
using gx::test::countOf;
using gx::test::isLeftAsMade;
using gx::test::kNotAFiles;
using gx::test::makeNotAFile;
using gx::test::readFile;
using gx::test::removeNotAFile;
using gx::test::Rgba;
using gx::test::ScopedSetting;
using gx::test::TemporaryDirectory;
// The colour of the game under the services' views.
using native::test::kGameColour;
using native::test::dismissAlerts;

// 2013-06-01 12:00:00 UTC as a Julian day number.
constexpr double kTestJulianDay = 2456445.0;

// The lines of a text file; none when it does not exist.
inline std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class DesktopServiceTest : public native::test::OverlayTest {
protected:
    void SetUp() override
    {
        gx::GxFileUtils::destroyInstance();
        gx::test::freshGameState();
        gx::test::SqlTestClock::setJulianDay(kTestJulianDay);
        OverlayTest::SetUp();
        auto recorder = std::make_unique<BrowserRecorder>();
        browser = recorder.get();
        Browser::setLauncher(std::move(recorder));
    }
    void TearDown() override
    {
        Browser::setLauncher(nullptr);
        OverlayTest::TearDown();
        gx::GxFileUtils::destroyInstance();
    }

    // The game's built pictures at scale 1 in the resource root, found as the game finds them.
    void useGamePictures()
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"Published-iOS", "resources-iphone"}) {
            const fs::path from = fs::path(GX_TEST_BUILT_ASSETS_DIR) / folder;
            ASSERT_TRUE(fs::is_directory(from)) << from;
            fs::copy(from, fs::path(resources.path()) / folder, fs::copy_options::recursive);
        }
        gx::GxFileUtils* files = gx::GxFileUtils::getInstance();
        files->setSearchPaths({"Published-iOS"});
        files->setResolutionDirectories({"resources-iphone"});
    }

    // Runs frames until the condition holds, for at most `seconds` of real time (work on other
    // threads is waited for); true when it held.
    bool frameUntil(const std::function<bool()>& condition, double seconds = 20.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    TemporaryDirectory resources;
    TemporaryDirectory documents;
    ScopedSetting resourceRoot{gx::GxFileUtilsIOS::kResourceRootSetting, resources.path()};
    ScopedSetting dataDirectory{gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    BrowserRecorder* browser = nullptr;
};

}  // namespace desktop::test
