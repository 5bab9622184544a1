// A save damaged inside, as a failing disk damages one: a few bytes over the root page of a table
// or an index. The next start keeps the damaged file byte for byte beside a new save, carries into
// the new save what still reads (the gold, the parents and the rest of the common row, the kinds
// found, the foods and gardens held, the store's bookkeeping), never what came from the damaged
// table, and tells the player the save was damaged, not that the disk is full. The store's
// purchases in it are then each credited exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/core/services/CarryNote.h"
#include "game/core/services/GoldCredits.h"
#include "native/store/LocalStore.h"
#include "native/store/StorePurchases.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/native/store/StoreTestSupport.h"
#include "tests/support/NotAFileSupport.h"

namespace native::test {
namespace {

using gx::test::PlayedSave;

// A query of the save and the value it should give.
struct Expected {
    std::string query;
    int value;
};

// The servings the played save held of its food at that place in PlayedSave::kFoods, as the query
// of them.
Expected foodHeld(int food)
{
    return {"select qty from gohan where key = " + std::to_string(PlayedSave::kFoods[food][0]),
        PlayedSave::kFoods[food][1]};
}

constexpr int kCreditedPackPoints = 1000;
constexpr int kWaitingPackPoints = 300;

class DamagedSaveTest : public StoreStartTest {
protected:
    void SetUp() override
    {
        StoreStartTest::SetUp();
        ASSERT_TRUE(Common::getInstance()->parseConfig(gx::test::kSavedGameMasterData));
    }
    // A played save with two purchases in the store: one credited whose store transaction was not
    // finished yet (its record kept), and one the game has not credited.
    static void writeSaveWithPurchases()
    {
        gx::test::writePlayedSave(Common::getInstance()->config);
        for (const char* product : {"gold.pack2", "gold.pack1"}) {
            leaveWaitingPurchase(product);
        }
        ASSERT_EQ(GoldCredits::getInstance()->creditPurchase("1", "gold.pack2"), PurchaseCreditor::Credit::Credited);
        ASSERT_TRUE(Common::getInstance()->database.reopen());
    }
};

TEST_F(DamagedSaveTest, TheDamagedSaveIsKeptAndWhatStillReadsIsCarriedIntoANewOne)
{
    constexpr int kPlayedGold = PlayedSave::kGold + kCreditedPackPoints;
    const struct {
        const char* damaged;
        std::vector<Expected> expected;
        // What the player is told besides the damage: the parts begun again, a purchase left.
        std::vector<std::string> toldToo;
    } cases[] = {
        // The children are never carried: the garden makes its slots again.
        {"children",
            {{"select gold from common", kPlayedGold + kWaitingPackPoints},
                {"select pomvi1 from common", PlayedSave::kParents[0]},
                {"select pomvi2 from common", PlayedSave::kParents[1]}, {"select count(*) from pomvi", 6},
                {"select count(*) from pomvi where key in (5, 6) and new = 1", 2}, foodHeld(0), foodHeld(1),
                {"select count(*) from garden where qty > 0", 2},
                {"select times from fullad where key = 1", PlayedSave::kFullAdTimes},
                {"select count(*) from children", 0}},
            {}},
        // The common row is begun again; the record of the credited purchase is still carried, so it
        // is not credited again.
        {"common",
            {{"select gold from common", kWaitingPackPoints}, {"select pomvi1 from common", 0},
                {"select pomvi2 from common", 3}, {"select count(*) from common", 1}, {"select count(*) from pomvi", 6},
                foodHeld(0), {"select count(*) from garden where qty > 0", 2},
                {"select count(*) from children", 0}},
            {"Begun again: gold."}},
        // The book begins again with the four starting kinds; the rest is carried.
        {"pomvi",
            {{"select gold from common", kPlayedGold + kWaitingPackPoints}, {"select count(*) from pomvi", 4},
                {"select count(*) from pomvi where key in (5, 6)", 0}, foodHeld(0), foodHeld(1),
                {"select count(*) from garden where qty > 0", 2}},
            {"Begun again: book."}},
        // Without the record, whether a paid purchase was credited cannot be told: crediting it
        // again could pay it twice, so the paid ones stay behind in the kept file.
        {"store_credited",
            {{"select gold from common", kPlayedGold}, {"select count(*) from pomvi", 6}, foodHeld(1),
                {"select count(*) from children", 0}},
            {"Purchase left."}},
        // Without the journal, a purchase paid for and not yet credited cannot be seen: it stays
        // behind in the kept file, and the player is told.
        {"store_journal",
            {{"select gold from common", kPlayedGold}, {"select count(*) from pomvi", 6}, foodHeld(1),
                {"select count(*) from children", 0}},
            {"Purchase left."}},
        // The record table is read past its damaged index.
        {"sqlite_autoindex_store_credited_1",
            {{"select gold from common", kPlayedGold + kWaitingPackPoints}, {"select count(*) from pomvi", 6},
                foodHeld(1), {"select count(*) from children", 0}},
            {}},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave caseSave;
        const std::string save = caseSave.path();
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.damaged;
        writeSaveWithPurchases();
        ASSERT_EQ(gold(), kPlayedGold) << c.damaged;
        ASSERT_TRUE(gx::test::damageRootPage(save, c.damaged)) << c.damaged;
        ASSERT_FALSE(gx::test::passesIntegrityCheck(save)) << c.damaged;
        const std::string damagedBytes = gx::test::readFile(save);

        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        start();
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string kept = save + ".damaged";
        EXPECT_EQ(gx::test::readFile(kept), damagedBytes) << c.damaged << ": kept byte for byte\n" << output;
        EXPECT_TRUE(gx::test::passesIntegrityCheck(save)) << c.damaged << output;
        std::vector<std::string> told = {"Damaged, kept as " + kept + "; the rest carried."};
        told.insert(told.end(), c.toldToo.begin(), c.toldToo.end());
        EXPECT_EQ(gx::test::alertsShown(), told) << c.damaged << ": not the full disk's message\n" << output;
        EXPECT_TRUE(Common::getInstance()->database.canSave()) << c.damaged;
        for (const Expected& expected : c.expected) {
            EXPECT_EQ(queryInt(expected.query), expected.value) << c.damaged << ": " << expected.query << "\n" << output;
        }
        // Without the journal, the record of the credited purchase stays, so its id is never
        // credited again; the ids of the rest are the kept file's.
        const bool journalLost = std::string(c.damaged) == "store_journal";
        EXPECT_EQ(journalRows(), 0) << c.damaged << ": both purchases finished, or none carried";
        // None, or no record table yet where nothing was carried or credited (-1).
        EXPECT_LE(creditMarks(), journalLost ? 1 : 0) << c.damaged;
        EXPECT_EQ(shownAlert(), "") << c.damaged << ": every purchase carried credited now";
        EXPECT_GE(queryInt("select seq from sqlite_sequence where name = 'store_journal'"), journalLost ? 1 : 2)
            << c.damaged << ": no id the old journal gave is given again";

        // The rest of the run writes on the new save only.
        ASSERT_TRUE(run("update common set gold = gold + 1")) << c.damaged;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.damaged;
        m_purchases.reset();
        EXPECT_EQ(gx::test::readFile(kept), damagedBytes) << c.damaged << ": nothing was written on the kept file";
    }
}

TEST_F(DamagedSaveTest, ACreditRecordedInAnyFormOfItsIdIsCarriedSoItIsNotCreditedAgain)
{
    for (const CreditRecordForm& c : kCreditRecordForms) {
        const gx::test::CaseSave caseSave;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        writeSaveWithPurchases();
        ASSERT_TRUE(gx::test::runScript(c.record)) << c.name;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        ASSERT_TRUE(gx::test::damageRootPage(caseSave.path(), "children")) << c.name;

        testing::internal::CaptureStdout();
        start();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gold(), PlayedSave::kGold + kCreditedPackPoints + kWaitingPackPoints)
            << c.name << ": only the waiting purchase is credited\n" << output;
        EXPECT_EQ(journalRows(), 0) << c.name;
        m_purchases.reset();
    }
}

// A damaged save whose carry cannot be noted (a full disk, the note's name taken) is neither set
// aside nor played on: a start that then ended before carrying, or whose disk refused the new save,
// would leave the gold and a paid purchase in a file no later start reads. It waits, untouched,
// and the first start that can note it carries the gold and credits the purchase, once.
TEST_F(DamagedSaveTest, ADamagedSaveWhoseCarryCannotBeNotedKeepsItsGoldAndPurchaseForTheStartThatCan)
{
    constexpr int kPlayedGold = PlayedSave::kGold + kCreditedPackPoints;
    const gx::test::CaseSave caseSave;
    const std::string save = caseSave.path();
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    writeSaveWithPurchases();
    ASSERT_TRUE(gx::test::damageRootPage(save, "children"));
    const std::string damagedBytes = gx::test::readFile(save);
    const std::string note = save + CarryNote::kSuffix;
    ASSERT_TRUE(gx::test::makeNotAFile(note, gx::test::NotAFile::kDirectory));
    for (int run = 1; run <= 2; ++run) {
        NativeAccessObjC::getInstance()->requestLog().clear();
        start();
        EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{"Damaged, left as it is; carried later."})
            << "start " << run;
        EXPECT_EQ(gx::test::readFile(save), damagedBytes) << "start " << run << ": untouched";
        EXPECT_FALSE(std::filesystem::exists(save + ".damaged")) << "start " << run;
    }
    gx::test::removeNotAFile(note);
    for (int run = 1; run <= 2; ++run) {
        NativeAccessObjC::getInstance()->requestLog().clear();
        start();
        const std::vector<std::string> told = {"Damaged, kept as " + save + ".damaged; the rest carried."};
        EXPECT_EQ(gx::test::alertsShown(), run == 1 ? told : std::vector<std::string>{}) << "start " << run;
        EXPECT_EQ(gold(), kPlayedGold + kWaitingPackPoints) << "start " << run << ": the purchase credited once";
        EXPECT_EQ(gx::test::readFile(save + ".damaged"), damagedBytes) << "start " << run;
    }
}

// A bookkeeping table whose rows lost a column they need, in place or in a save damaged besides:
// which purchases were credited, or which wait, can no longer be told from it. The whole save is
// kept and what reads carried; the paid purchases stay behind in the kept file, never credited a
// second time, and the player is told.
TEST_F(DamagedSaveTest, ABookkeepingTableLackingAColumnItsRowsNeedLeavesThePaidPurchasesBehindAndSaysSo)
{
    constexpr int kPlayedGold = PlayedSave::kGold + kCreditedPackPoints;
    const struct {
        const char* name;
        const char* change;
        bool damagedToo;
    } cases[] = {
        {"the record's column renamed", "alter table store_credited rename column transaction_id to tid;", false},
        {"the record's column renamed, the save damaged", "alter table store_credited rename column transaction_id to tid;",
            true},
        {"the journal's state renamed", "alter table store_journal rename column state to status;", false},
        {"the journal's product dropped", "alter table store_journal drop column product;", false},
        {"the journal's state renamed, the save damaged", "alter table store_journal rename column state to status;",
            true},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave caseSave;
        const std::string save = caseSave.path();
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        writeSaveWithPurchases();
        ASSERT_TRUE(gx::test::runScript(c.change)) << c.name;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        if (c.damagedToo) {
            ASSERT_TRUE(gx::test::damageRootPage(save, "children")) << c.name;
        }
        const std::string before = gx::test::readFile(save);

        for (int run = 1; run <= 2; ++run) {
            NativeAccessObjC::getInstance()->requestLog().clear();
            testing::internal::CaptureStdout();
            start();
            const std::string output = testing::internal::GetCapturedStdout();
            const std::string kept = save + ".damaged";
            EXPECT_EQ(gold(), kPlayedGold) << c.name << ", start " << run << ": nothing credited again\n" << output;
            EXPECT_EQ(gx::test::readFile(kept), before) << c.name << ", start " << run << ": kept byte for byte";
            // Not damaged, it is told as of another shape.
            const std::string why = c.damagedToo ? "Damaged" : "Of another shape";
            const std::vector<std::string> told = {why + ", kept as " + kept + "; the rest carried.", "Purchase left."};
            EXPECT_EQ(gx::test::alertsShown(), run == 1 ? told : std::vector<std::string>{})
                << c.name << ", start " << run << "\n" << output;
            EXPECT_EQ(queryInt("select pomvi1 from common"), PlayedSave::kParents[0]) << c.name << ", start " << run;
            EXPECT_EQ(shownAlert(), "") << c.name << ", start " << run << ": no credit promised";
            m_purchases.reset();
        }
    }
}

// A carry the new save cannot take (a disk too full) waits for a start that can save, and writes the
// kept save's rows over the new save's then. So the run it waits through writes nothing to the new
// save, even once the disk has room again: a purchase is refused before any money is taken, rather
// than credited into a save whose gold the carry replaces. Nothing paid for is lost.
TEST_F(DamagedSaveTest, APurchaseWhileTheCarryWaitsIsRefusedBeforeAnyMoneyIsTaken)
{
    constexpr int kPlayedGold = PlayedSave::kGold + kCreditedPackPoints;
    const struct {
        const char* name;
        // The most any file may hold while the carry is tried.
        rlim_t room;
        // Whether the new save got its first rows (the common row of the gold among them).
        bool firstRows;
    } cases[] = {
        {"a disk that takes nothing", 4096, false},
        // Room for the new save's tables and first rows, not for the tables the carry adds.
        {"a disk that takes the first rows", 32768, true},
    };
    for (const auto& c : cases) {
        const gx::test::CaseSave caseSave;
        const std::string save = caseSave.path();
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        writeSaveWithPurchases();
        ASSERT_TRUE(gx::test::damageRootPage(save, "children")) << c.name;
        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        {
            const gx::test::ScopedFileSizeLimit full(c.room);
            startUp();
        }
        std::string output = testing::internal::GetCapturedStdout();
        const std::string kept = save + ".damaged";
        ASSERT_EQ(gx::test::alertsShown(), (std::vector<std::string>{"Damaged, kept as " + kept + "; carried later.",
                                               "Disk full."}))
            << c.name << output;
        ASSERT_EQ(queryInt("select count(*) from common") == 1, c.firstRows) << c.name;

        // The disk has room again; the store opens and the player buys gold.
        const std::string waiting = gx::test::readFile(save);
        openStore(LocalStore::Mode::Buy);
        Buyer buyer;
        testing::internal::CaptureStdout();
        m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
        frames(4);
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(buyer.calls, 1) << c.name << output;
        EXPECT_FALSE(buyer.lastResult) << c.name << ": refused before any money is taken\n" << output;
        EXPECT_EQ(shownAlert(), "Oops / Nobody confirmed it.") << c.name << output;
        EXPECT_TRUE(gx::test::readFile(save) == waiting) << c.name << ": nothing is written to the new save";
        dismissAlerts();
        m_purchases.reset();

        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        start();
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{"Damaged, kept as " + kept + "; the rest carried."})
            << c.name << output;
        EXPECT_EQ(gold(), kPlayedGold + kWaitingPackPoints)
            << c.name << ": the kept purchase credited once\n" << output;
        EXPECT_EQ(journalRows(), 0) << c.name;
        m_purchases.reset();
    }
}

}  // namespace
}  // namespace native::test
