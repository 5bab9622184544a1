// The game's process-wide state put back as a new process starts it, for every fixture that sets
// up a documents directory or master data. CTest runs each test in its own process, but a test
// binary run as a whole (or repeated) runs them one after the other, and the game keeps its
// state in singletons that outlive a test: the one database connection (opened in the first
// test's documents directory, deleted since), the master data and the settings kept from it, the
// random generators, the menu bar's current screen, the screens' loaders and the platform services
// a test installed.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/core/Common.h"
#include "game/core/GameRandom.h"
#include "game/core/KeptSetting.h"
#include "game/core/menu/MenuLayer.h"
#include "native/services/NativeAccessObjC.h"
#include "tests/support/SqlTestClock.h"

namespace gx::test {

// The seed every test starts the game's draws from, so that a test draws alike on every run.
constexpr uint32_t kTestRandomSeed = 4294967295u;

// The platform services as a new process has them: the stubs that only log their requests, in
// place of the desktop's services a test installed; the request log empty.
inline void installStubServices()
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    NativeRequestLog* log = &platform->requestLog();
    log->clear();
    platform->installDevice(std::make_unique<NativeDevice>(log));
    platform->installStore(std::make_unique<NativeStore>(log));
    platform->installMovie(std::make_unique<NativeMovie>(log));
    platform->installShare(std::make_unique<NativeShare>(log));
    platform->installReview(std::make_unique<NativeReview>(log));
    platform->installAnalytics(std::make_unique<NativeAnalytics>(log));
    platform->installWebPages(std::make_unique<NativeWebPages>(log));
    platform->installAds(std::make_unique<NativeAds>(log));
}

// Call it in SetUp, once the test's documents directory is set and before the game state is used:
// the database clock is the test clock on real time (the fixture then fixes its day), and the
// connection opens again, on that clock, in the documents directory of this test.
inline void freshGameState()
{
    SqlTestClock::install();
    SqlTestClock::useRealTime();
    // Set before the first Common of the process is made, the seed is kept by its creation.
    Common::seedRandom(kTestRandomSeed);
    Common* common = Common::getInstance();
    common->database.reopen();
    common->config = picojson::value();
    common->configError.clear();
    KeptSettings::forgetAll();
    GameRandom::idleVariant() = GameRandom(GameRandom::kUnseeded);
    MenuLayer::currentMenu = MenuLayer::kMain;
    // The engine's loaders only: a screen's loader registered before would keep its name.
    extension::GxNodeLoaderLibrary* loaders = extension::GxNodeLoaderLibrary::getInstance();
    loaders->clearLoaders(true);
    loaders->registerDefaultLoaders();
    installStubServices();
}

}  // namespace gx::test
