// The fixture of the ads' tests: the desktop services' fixture (its own resource root and
// documents directory, the director drawing on the headless GL context through a 320 x 480 view
// with a plain light scene, a browser recorder in the browser's place, taps through the GL view),
// the game's built pictures copied into the resource root, master data the test gives, and a
// receiver of the touches that reach the game.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input/GxTouchDispatcher.h"
#include "game/core/Common.h"
#include "native/services/NativeAccessObjC.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace ads::test {

using gx::GxPoint;
using gx::GxRect;
using gx::test::Rgba;

class AdsTest : public desktop::test::DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        useGamePictures();
        game = gx::test::TouchReceiver::create("game", &gameTouches);
        m_director->getTouchDispatcher()->addTargetedDelegate(game, 0, true);
        NativeAccessObjC::getInstance()->requestLog().clear();
    }

    // The master data of the test: these "config" members and placements of the full-screen ad.
    static void useSettings(const std::string& settings, const std::string& fullAd = "[]")
    {
        const std::string document = R"({"config": {)" + settings + R"(}, "fullad": )" + fullAd + "}";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }

    // The drawn frame's pixel, GL coordinates.
    Rgba drawnAt(int x, int y)
    {
        frame();
        return pixelAt(x, y);
    }
    static std::vector<std::string> requests()
    {
        std::vector<std::string> described;
        for (const NativeRequest& request : NativeAccessObjC::getInstance()->requestLog().requests()) {
            described.push_back(describe(request));
        }
        return described;
    }

    std::vector<std::string> gameTouches;
    gx::test::TouchReceiver* game = nullptr;
};

}  // namespace ads::test
