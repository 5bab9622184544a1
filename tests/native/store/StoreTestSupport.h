// The fixture of the store tests: the overlay tests' director and game scene on the headless
// context (alerts and the activity indicator are drawn and tapped), a fresh documents directory holding the game's database with
// its first-launch rows, and master data that sells four gold packs, two of them under one
// identifier. Helpers read the gold and the store's tables back, and stand in for the shop's item
// popup as a buyer that credits its pack's points when the purchase went through.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/files/GxFileUtilsIOS.h"
#include "game/core/Common.h"
#include "game/core/SqlStatement.h"
#include "game/core/gameDatabaseSetup.h"
#include "game/core/gameStatements.h"
#include "native/views/AlertView.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/core/FreshGameState.h"
#include "tests/game/core/GameSqlSupport.h"
#include "tests/native/views/OverlayTestSupport.h"

namespace native::test {

// Prices in yen; the 1000000 one must read as a whole number.
constexpr const char* kStoreMasterData = R"({
  "config": {"REAL_PRICE_UNIT": "円", "MESSAGE_SHOP_BUYITEM_CONNECTION": "Connecting to the store..."},
  "gold": [
    {"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": "A bag of gold."},
    {"itemid": "gold.pack2", "point": 1000, "price": 1000000, "name": "1000 Gold", "description": ""},
    {"itemid": "gold.twin", "point": 100, "price": 50, "name": "Twin A", "description": "First twin."},
    {"itemid": "gold.twin", "point": 250, "price": 90, "name": "Twin B", "description": "Second twin."}
  ],
  "fullad": []
})";

class StoreTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        gx::test::freshGameState();
        Common* common = Common::getInstance();
        ASSERT_TRUE(common->parseConfig(kStoreMasterData));
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(common->config));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    static int queryInt(const std::string& sql) { return gx::test::queryInt(sql); }
    static bool run(const std::string& sql) { return gx::test::run(sql); }
    static int gold() { return queryInt("select gold from common"); }
    // Whether gold is stored as an integer (never as a REAL).
    static bool goldIsInteger() { return queryInt("select typeof(gold) = 'integer' from common") == 1; }
    static int journalRows() { return queryInt("select count(*) from store_journal"); }
    static int creditMarks() { return queryInt("select count(*) from store_credited"); }

    gx::test::TemporaryDirectory documents;
    gx::test::ScopedSetting dataDirectory{gx::GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
};

// The shop's item popup as the store sees it: on success it credits its pack's points at once,
// as an increment, within the call.
struct Buyer {
    int points = 300;
    int calls = 0;
    bool lastResult = false;

    static void onResult(void* context, bool success)
    {
        auto* buyer = static_cast<Buyer*>(context);
        ++buyer->calls;
        buyer->lastResult = success;
        if (success) {
            SqlStatement add(sql::kAddGold);
            add.bindInt(buyer->points);
            add.execute();
        }
    }
};

// The alert on the screen as "title / message", or "" without one.
inline std::string shownAlert()
{
    const AlertView* alert = AlertView::topmost();
    return alert == nullptr ? "" : alert->title() + " / " + alert->message();
}

}  // namespace native::test
