// A save damaged inside, as a failing disk damages one: a few bytes over the root page of a table
// or an index. The next start keeps the damaged file byte for byte beside a new save, carries into
// the new save what still reads (the gold, the parents and the rest of the common row, the kinds
// found, the foods and gardens held, the store's bookkeeping), never what came from the damaged
// table, and tells the player the save was damaged, not that the disk is full. The store's
// purchases in it are then each credited exactly once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/services/CarryNote.h"
#include "game/core/services/Gold.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/gameStatements.h"
#include "native/store/LocalStore.h"
#include "native/store/StoreJournal.h"
#include "native/store/StorePurchases.h"
#include "tests/engine/core/CoreTestSupport.h"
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
        // Without the journal, whether it held a purchase paid for and not yet credited cannot be
        // told: what it holds stays behind in the kept file, and the player is told no more than that.
        {"store_journal",
            {{"select gold from common", kPlayedGold}, {"select count(*) from pomvi", 6}, foodHeld(1),
                {"select count(*) from children", 0}},
            {"Purchase unread."}},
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
    // The paid purchases are known to stay behind when the record is lost; with the journal lost,
    // only that it may have held some.
    constexpr const char* kRecordLost = "Purchase left.";
    constexpr const char* kJournalLost = "Purchase unread.";
    const struct {
        const char* name;
        const char* change;
        bool damagedToo;
        const char* purchasesTold;
    } cases[] = {
        {"the record's column renamed", "alter table store_credited rename column transaction_id to tid;", false,
            kRecordLost},
        {"the record's column renamed, the save damaged",
            "alter table store_credited rename column transaction_id to tid;", true, kRecordLost},
        {"the journal's state renamed", "alter table store_journal rename column state to status;", false,
            kJournalLost},
        {"the journal's product dropped", "alter table store_journal drop column product;", false, kJournalLost},
        {"the journal's state renamed, the save damaged", "alter table store_journal rename column state to status;",
            true, kJournalLost},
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
            const std::vector<std::string> told = {why + ", kept as " + kept + "; the rest carried.", c.purchasesTold};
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

// The note of a carry outlives the carry when it cannot be removed (another mount lies over it, or it
// is another user's in a directory where only owners remove files). The new save records the carry
// and that the player was told, so each later start only tries to remove the note again, saying
// when it cannot: the kept save is never carried again over the gold played since, the kept
// purchase is credited once, a purchase paid since is kept, and the player is told once. So
// whether the note came from a run that ended after setting the save aside or from a start whose
// disk could not take the carry.
TEST_F(DamagedSaveTest, ANoteThatCannotBeRemovedNeverCarriesTheKeptSaveAgain)
{
    constexpr int kCarriedGold = PlayedSave::kGold + kCreditedPackPoints + kWaitingPackPoints;
    constexpr int kSpent = 100;
    const struct {
        const char* name;
        // The first start on the damaged save could not carry for want of room on the disk;
        // otherwise its run ended right after setting the save aside.
        bool diskFull;
    } cases[] = {{"a run that ended after setting the save aside", false},
        {"a start whose disk could not take the carry", true}};
    for (const auto& c : cases) {
        const gx::test::CaseSave caseSave;
        const std::string save = caseSave.path();
        const std::string kept = save + ".damaged";
        const std::string note = save + CarryNote::kSuffix;
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        writeSaveWithPurchases();
        ASSERT_TRUE(gx::test::damageRootPage(save, "children")) << c.name;
        const std::string damagedBytes = gx::test::readFile(save);
        if (c.diskFull) {
            const gx::test::ScopedFileSizeLimit full(4096);
            startUp();
        } else {
            gx::test::openAsNextRun();
        }
        ASSERT_TRUE(std::filesystem::exists(note)) << c.name;
        const gx::test::ScopedUnremovable unremovable(note);
        if (!unremovable.made()) {
            GTEST_SKIP() << "only a superuser can make the note another user's, which keeps it from being removed";
        }

        // Each start, what the player did before it, and what the player has and hears after it.
        const struct {
            const char* before;
            int spent;
            // A gold pack paid for, whose run ended before it was credited.
            bool packPaid;
            int gold;
            std::vector<std::string> told;
        } starts[] = {
            {"nothing", 0, false, kCarriedGold, {"Damaged, kept as " + kept + "; the rest carried."}},
            {"gold spent", kSpent, false, kCarriedGold - kSpent, {}},
            {"a pack paid for", 0, true, kCarriedGold - kSpent + kWaitingPackPoints, {}},
            {"nothing more", 0, false, kCarriedGold - kSpent + kWaitingPackPoints, {}},
        };
        for (const auto& step : starts) {
            const std::string when = std::string(c.name) + ", the start after " + step.before;
            m_purchases.reset();
            if (step.spent > 0) {
                ASSERT_TRUE(Gold::write(gold() - step.spent, "the test's purchase in the shop")) << when;
                ASSERT_TRUE(Common::getInstance()->database.reopen()) << when;
            }
            if (step.packPaid) {
                leaveWaitingPurchase("gold.pack1");
            }
            NativeAccessObjC::getInstance()->requestLog().clear();
            testing::internal::CaptureStdout();
            start();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(gx::test::alertsShown(), step.told) << when << "\n" << output;
            EXPECT_EQ(gold(), step.gold) << when << "\n" << output;
            EXPECT_EQ(journalRows(), 0) << when << ": every paid purchase credited and finished";
            EXPECT_TRUE(std::filesystem::exists(note)) << when;
            EXPECT_EQ(gx::test::countOf(output, "CarryNote: " + note + " cannot be removed ("), 1) << when << output;
            EXPECT_EQ(gx::test::readFile(kept), damagedBytes) << when << ": kept byte for byte";
            EXPECT_TRUE(Common::getInstance()->database.canSave()) << when;
        }
        m_purchases.reset();
    }
}

// A kept save may hold a counter of ids for a table that keeps none (written by something else, or
// damage that still reads): it is no reason to refuse the carry, which carries only the counters of
// tables the game makes with one.
TEST_F(DamagedSaveTest, ACounterOfIdsForATableThatKeepsNoneIsNotCarriedAndDoesNotStopTheCarry)
{
    const gx::test::CaseSave caseSave;
    const std::string save = caseSave.path();
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    writeSaveWithPurchases();
    ASSERT_TRUE(gx::test::runScript("insert into sqlite_sequence values('gohan', 5);"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    ASSERT_TRUE(gx::test::damageRootPage(save, "children"));

    NativeAccessObjC::getInstance()->requestLog().clear();
    testing::internal::CaptureStdout();
    start();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gx::test::alertsShown(),
        std::vector<std::string>{"Damaged, kept as " + save + ".damaged; the rest carried."})
        << output;
    EXPECT_EQ(gold(), PlayedSave::kGold + kCreditedPackPoints + kWaitingPackPoints) << output;
    EXPECT_EQ(queryInt("select qty from gohan where key = " + std::to_string(PlayedSave::kFoods[0][0])),
        PlayedSave::kFoods[0][1]);
    EXPECT_EQ(queryInt("select count(*) from sqlite_sequence where name = 'gohan'"), 0);
    EXPECT_GE(queryInt("select seq from sqlite_sequence where name = 'store_journal'"), 2)
        << "the journal's counter is carried";
}

// Denies the insert of the carry into a table on the game's connection while it lives, as a new
// save that does not allow such a write would: the statement cannot be prepared.
class RefusedInserts {
public:
    explicit RefusedInserts(const char* table)
        : m_table(table)
    {
        sqlite3_set_authorizer(connection(), &RefusedInserts::authorize, this);
    }
    ~RefusedInserts() { sqlite3_set_authorizer(connection(), nullptr, nullptr); }
    RefusedInserts(const RefusedInserts&) = delete;
    RefusedInserts& operator=(const RefusedInserts&) = delete;

private:
    static sqlite3* connection() { return Common::getInstance()->database.connection(); }
    static int authorize(void* self, int action, const char* table, const char*, const char*, const char*)
    {
        const bool refused = action == SQLITE_INSERT && table != nullptr &&
                             std::string(table) == static_cast<RefusedInserts*>(self)->m_table;
        return refused ? SQLITE_DENY : SQLITE_OK;
    }
    std::string m_table;
};

// A new save that refuses the carry for another reason than a full disk would refuse it at every
// start. The player is told what is true: the save is kept and nothing of it was carried (not that
// nothing of it could be read), and the purchases paid for in it stay there too. No later start
// carries it over what is played meanwhile.
TEST_F(DamagedSaveTest, ACarryTheNewSaveRefusesIsToldAsKeptAndNotCarriedWithItsPurchases)
{
    const struct {
        const char* name;
        // A trigger of the connection's own that aborts the inserts; otherwise an authorizer denies
        // them.
        bool trigger;
    } cases[] = {{"an authorizer that denies the carry's inserts into the foods", false},
        {"a trigger that aborts the carry's inserts into the foods", true}};
    for (const auto& c : cases) {
        const gx::test::CaseSave caseSave;
        const std::string save = caseSave.path();
        const std::string kept = save + ".damaged";
        ASSERT_TRUE(Common::getInstance()->database.reopen()) << c.name;
        writeSaveWithPurchases();
        ASSERT_TRUE(gx::test::damageRootPage(save, "children")) << c.name;
        const std::string damagedBytes = gx::test::readFile(save);

        NativeAccessObjC::getInstance()->requestLog().clear();
        testing::internal::CaptureStdout();
        m_purchases.reset();
        gx::test::openAsNextRun();
        {
            std::optional<RefusedInserts> denied;
            if (c.trigger) {
                // On the new save's table, made as start-up makes it, which leaves it as it is.
                ASSERT_TRUE(gx::test::runScript(std::string(sql::kCreateGohan) +
                                                "create temp trigger refuse_foods before insert on main.gohan begin "
                                                "select raise(abort, 'no foods here'); end;"))
                    << c.name;
            } else {
                denied.emplace("gohan");
            }
            gx::test::startUpOnSave();
        }
        dismissAlerts();
        openStore(LocalStore::Mode::Ask);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gx::test::alertsShown(),
            (std::vector<std::string>{"Damaged, kept as " + kept + "; not carried.", "Purchase not carried."}))
            << c.name << "\n" << output;
        EXPECT_NE(output.find("SaveCarry: the new save refused what was read"), std::string::npos) << c.name << output;
        EXPECT_EQ(gold(), 0) << c.name << ": a new game";
        EXPECT_FALSE(std::filesystem::exists(save + CarryNote::kSuffix)) << c.name;
        EXPECT_TRUE(Common::getInstance()->database.canSave()) << c.name;

        ASSERT_TRUE(Gold::write(40, "the test's gold")) << c.name;
        NativeAccessObjC::getInstance()->requestLog().clear();
        start();
        EXPECT_EQ(gx::test::alertsShown(), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(gold(), 40) << c.name << ": never carried over what was played";
        EXPECT_EQ(gx::test::readFile(kept), damagedBytes) << c.name << ": kept byte for byte";
        m_purchases.reset();
    }
}

// A purchase whose journal fails while the player decides is not taken: nothing is charged, and
// the player is told so. The save, found damaged then, is set aside at the next start, where the
// journal no longer reads: the player hears that it may have held a purchase that stays behind,
// not that purchases were paid for and lost.
TEST_F(DamagedSaveTest, APurchaseWhoseJournalFailedMidwayIsNotToldAsPaidForAtTheNextStart)
{
    const gx::test::CaseSave caseSave;
    const std::string save = caseSave.path();
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    gx::test::writePlayedSave(Common::getInstance()->config);
    openStore(LocalStore::Mode::Ask);
    Buyer buyer;
    m_purchases->buyItem("gold.pack1", Buyer::onResult, &buyer);
    frames(2);
    ASSERT_EQ(journalRows(), 1);
    damageLiveTable(save, StoreJournal::kTable);
    testing::internal::CaptureStdout();
    AlertView::topmost()->choose(LocalStore::kBuyButtonIndex);
    frames(2);
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(buyer.calls, 1) << output;
    ASSERT_FALSE(buyer.lastResult) << output;
    ASSERT_EQ(shownAlert(), "Oops / Nobody confirmed it.") << output;
    dismissAlerts();

    NativeAccessObjC::getInstance()->requestLog().clear();
    testing::internal::CaptureStdout();
    start();
    output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gx::test::alertsShown(),
        (std::vector<std::string>{"Damaged, kept as " + save + ".damaged; the rest carried.", "Purchase unread."}))
        << output;
    EXPECT_EQ(gold(), PlayedSave::kGold) << "nothing charged, nothing credited\n" << output;
}

}  // namespace
}  // namespace native::test
