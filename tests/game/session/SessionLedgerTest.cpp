// The session's ledger. The journal as a kill leaves it: cut at any byte, a step is either there
// with every state it may leave or not there at all, and the next run goes on after the cut;
// records that do not read whole, holdings out of range among them, are left out. The gold a
// start may credit for the store's unfinished purchases is what the game credits.
#include "tools/session/SessionLedger.h"

#include <gtest/gtest.h>

#include <picojson.h>

#include <string>
#include <vector>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/SessionProgramSupport.h"

namespace gx::test {
namespace {

// The four numbers have one type, so arguments in the wrong order still compile. They go in the
// order in which the journal's text names them: gold, sold, children, foods.
Holdings holdings(long long gold, long long sold, long long children, long long foods)
{
    Holdings made;
    made.gold = gold;
    made.sold = sold;
    made.children = children;
    made.foods = foods;
    return made;
}

// Equality goes through text(), so two holdings are the same here when they print the same; a
// field that text() left out would not be compared.
bool same(const Holdings& a, const Holdings& b)
{
    return a.text() == b.text();
}

// A run of two finished steps and a third begun, as the program journals them.
const std::vector<Holdings> kFirstAllowed = {holdings(0, 0, 2, 0), holdings(34, 4, 1, 0)};
// Each list opens with the state the step before left, since a step killed early has changed
// nothing, and ends with the state of the step carried through: here 34 gold and a pack of 300
// make 334.
const std::vector<Holdings> kSecondAllowed = {holdings(34, 4, 1, 0), holdings(334, 4, 1, 0)};
// The state 334, 4, 1, 0 stands twice on purpose: a reader that merged equal states would give two
// where expectAllowed wants three. The last state has paid 60 gold for one food (334 - 60 = 274).
const std::vector<Holdings> kThirdAllowed = {holdings(334, 4, 1, 0), holdings(334, 4, 1, 0),
                                             holdings(274, 4, 1, 1)};

// One journal object is one run. The third step gets no end, so the text closes on a begin record
// with several states, the longest kind to cut. An ASSERT that fails here leaves only this
// function, and the calling test goes on.
void writeOneRun(const std::string& path)
{
    SessionJournal journal(path);
    ASSERT_TRUE(journal.isOpen());
    ASSERT_TRUE(journal.begin(3, "shipping", kFirstAllowed));
    ASSERT_TRUE(journal.end(kFirstAllowed.back()));
    ASSERT_TRUE(journal.begin(5, "gold pack", kSecondAllowed));
    ASSERT_TRUE(journal.end(kSecondAllowed.back()));
    ASSERT_TRUE(journal.begin(6, "food", kThirdAllowed));
}

// The states must come back in the order written, not just as a set. The size is asserted first
// because the loop indexes both lists by the same i.
void expectAllowed(const SessionJournal::Entry& entry, const std::vector<Holdings>& allowed, size_t cut)
{
    ASSERT_EQ(entry.allowed.size(), allowed.size()) << "cut at " << cut << ": step " << entry.name;
    for (size_t i = 0; i < allowed.size(); ++i) {
        EXPECT_TRUE(same(entry.allowed[i], allowed[i])) << "cut at " << cut << ": " << entry.allowed[i].text();
    }
}

TEST(SessionLedgerTest, AJournalCutAtAnyByteHoldsEachStepWithEveryStateOrNotAtAll)
{
    TemporaryDirectory logs;
    const std::string whole = logs.path() + "whole.txt";
    writeOneRun(whole);
    const std::string text = readAll(whole);
    const std::vector<std::vector<Holdings>> allowed = {kFirstAllowed, kSecondAllowed, kThirdAllowed};
    size_t lastCount = 0;
    // The bound is inclusive: cut 0 gives an empty journal and the last pass the whole text.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string path = logs.write("cut.txt", text.substr(0, cut));
        const std::vector<SessionJournal::Entry> entries = SessionJournal::read(path);
        // This must stop the test, because i indexes `allowed` below by the entry's place in the
        // journal.
        ASSERT_LE(entries.size(), allowed.size());
        EXPECT_GE(entries.size(), lastCount) << "cut at " << cut << ": a longer journal lost a step";
        lastCount = entries.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].run, 1);
            expectAllowed(entries[i], allowed[i], cut);
            // A cut inside an end record leaves its step present but unfinished, which is a valid
            // reading, so `left` is compared only once the end has been read.
            if (entries[i].finished) {
                EXPECT_TRUE(same(entries[i].left, allowed[i].back())) << "cut at " << cut;
            }
        }
    }
    // The last pass read the uncut text. Without this count a reader that never returned a step
    // would pass the whole loop.
    EXPECT_EQ(lastCount, 3u);
    const std::vector<SessionJournal::Entry> entries = SessionJournal::read(whole);
    // The index is the number given to begin(), not the step's place in the journal: the first
    // entry has 3.
    EXPECT_EQ(entries[0].index, 3);
    EXPECT_EQ(entries[1].name, "gold pack");
    EXPECT_TRUE(entries[1].finished);
    EXPECT_FALSE(entries[2].finished);
}

TEST(SessionLedgerTest, ARunAfterAKillInTheMiddleOfARecordStartsOnALineOfItsOwn)
{
    TemporaryDirectory logs;
    const std::string whole = logs.path() + "whole.txt";
    writeOneRun(whole);
    const std::string text = readAll(whole);
    // Into the last record, which begins a step: it is cut off and the next run is counted.
    const std::string path = logs.write("journal.txt", text.substr(0, text.size() - 20));
    {
        // The file now ends inside a record with no newline. If the new run were simply appended,
        // its first line would join that remnant and the run would not be counted. The block ends
        // the journal object before the file is read back.
        SessionJournal next(path);
        ASSERT_TRUE(next.isOpen());
        ASSERT_TRUE(next.begin(1, "tutorial", {holdings(334, 4, 1, 0)}));
    }
    EXPECT_EQ(SessionJournal::runs(path), 2);
    const std::vector<SessionJournal::Entry> entries = SessionJournal::read(path);
    // Shipping, gold pack and tutorial: the food step lost part of its last state, so it is
    // dropped whole though its first two states are still readable.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, "gold pack");
    EXPECT_TRUE(entries[1].finished);
    EXPECT_EQ(entries[2].run, 2);
    EXPECT_EQ(entries[2].name, "tutorial");
    ASSERT_EQ(entries[2].allowed.size(), 1u);
    EXPECT_EQ(entries[2].allowed[0].gold, 334);
}

TEST(SessionLedgerTest, RecordsThatDoNotReadWholeAreLeftOutWithTheEndOfTheirStep)
{
    const std::string state = "gold=1 sold=2 children=3 foods=4";
    const struct {
        const char* what;
        std::string record;
        size_t steps;
    } cases[] = {
        {"a whole step", "begin 2 births; may " + state, 1},
        {"no state", "begin 2 births", 0},
        {"an empty state", "begin 2 births; may ", 0},
        {"a state missing a field", "begin 2 births; may gold=1 sold=2 children=3", 0},
        {"a state with text after it", "begin 2 births; may " + state + " x", 0},
        {"a number out of range", "begin 2 births; may gold=99999999999999999999 sold=2 children=3 foods=4", 0},
        {"a second state cut short", "begin 2 births; may " + state + "; may gold=1 so", 0},
        {"no name", "begin 2; may " + state, 0},
        {"a negative step", "begin -2 births; may " + state, 0},
        {"a step number out of range", "begin 99999999999 births; may " + state, 0},
        {"another word", "bgin 2 births; may " + state, 0},
    };
    TemporaryDirectory logs;
    for (const auto& c : cases) {
        // The end record is well formed in every case, so where the begin is refused it finds no
        // open step, and must neither make an entry nor finish one.
        const std::string path = logs.write("journal.txt", "run\n" + c.record + "\nend " + state + "\n");
        const std::vector<SessionJournal::Entry> entries = SessionJournal::read(path);
        ASSERT_EQ(entries.size(), c.steps) << c.what;
        if (c.steps == 1) {
            EXPECT_TRUE(entries[0].finished) << c.what;
            // The 4 comes from the end record.
            EXPECT_EQ(entries[0].left.foods, 4) << c.what;
        }
    }
    // An end of a step begun in an earlier run, or after a finished one, ends nothing.
    const std::string path = logs.write("journal.txt", "run\nbegin 2 births; may " + state + "\nrun\nend " + state +
                                                           "\nend " + state + "\n");
    // The step belongs to run 1 and both ends to run 2. A reader that gave an end to the latest
    // entry whatever its run would report the step as finished.
    const std::vector<SessionJournal::Entry> entries = SessionJournal::read(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].finished);
}

// The text is held to its exact form: field order, single spaces, nothing after the last number.
// Negative numbers are read. The largest long long is accepted and one more is refused, not
// clamped to it.
TEST(SessionLedgerTest, HoldingsReadBackOnlyFromTheirWholeText)
{
    const struct {
        const char* text;
        bool read;
        long long gold;
        long long children;
    } cases[] = {
        {"gold=120 sold=4 children=-1 foods=0", true, 120, -1},
        {"gold=-5 sold=0 children=0 foods=0", true, -5, 0},
        {"gold=9223372036854775807 sold=0 children=0 foods=0", true, 9223372036854775807LL, 0},
        {"gold=9223372036854775808 sold=0 children=0 foods=0", false, 0, 0},
        {"gold=120 sold=4 children=2", false, 0, 0},
        {"gold=120 sold=4 children=2 foods=1 ", false, 0, 0},
        {"gold=120  sold=4 children=2 foods=1", false, 0, 0},
        {"gold=12x sold=4 children=2 foods=1", false, 0, 0},
        {"sold=4 gold=120 children=2 foods=1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The 7s are in no case's expected values, so they show that a refused text leaves the
        // output as it was.
        Holdings read = holdings(7, 7, 7, 7);
        EXPECT_EQ(Holdings::parse(c.text, &read), c.read) << c.text;
        EXPECT_EQ(read.gold, c.read ? c.gold : 7) << c.text;
        EXPECT_EQ(read.children, c.read ? c.children : 7) << c.text;
    }
}

TEST(SessionLedgerTest, PendingCreditIsEveryPackOfEachUncreditedProductReadAsTheGameReadsIt)
{
    // Two packs share the id gold.pack1, so one purchase of it credits 300 + 50 = 350.
    picojson::value packs;
    ASSERT_TRUE(picojson::parse(packs, R"([{"itemid": "gold.pack1", "point": 300},
                                           {"itemid": "gold.pack2", "point": 1000},
                                           {"itemid": "gold.pack1", "point": 50},
                                           {"itemid": "gold.huge", "point": 1e300}])")
                    .empty());
    const struct {
        const char* what;
        bool storeUsed;
        std::vector<std::string> uncredited;
        long long points;
    } cases[] = {
        {"no purchase ever", false, {}, 0},
        {"a product of two packs", true, {"gold.pack1"}, 350},
        {"a product bought twice", true, {"gold.pack2", "gold.pack2"}, 2000},
        {"a product of no pack", true, {"gold.unknown"}, 0},
        {"a pack of more than an int holds", true, {"gold.huge"}, 2147483647},
    };
    for (const auto& c : cases) {
        // Stands in for the database and tells queries apart by the table name in single quotes,
        // so a change in how the ledger's SQL quotes these names changes which answer it gets.
        const auto texts = [&c](const char* sql) -> std::vector<std::string> {
            const std::string query(sql);
            if (query.find("'store_journal'") != std::string::npos) {
                return c.storeUsed ? std::vector<std::string>{"store_journal"} : std::vector<std::string>{};
            }
            // No rows here means that no credited table is found.
            if (query.find("'store_credited'") != std::string::npos) {
                return {};
            }
            // Any other query gets the case's ids as they are, repeats included: gold.pack2 twice
            // gives 2 x 1000. What is tested is the summing, not the SQL's own choice of rows.
            return c.uncredited;
        };
        // A point value of 1e300 counts as 2147483647, the largest 32-bit int, and an id that no
        // pack has adds 0.
        EXPECT_EQ(pendingCreditPoints(packs, texts), c.points) << c.what;
    }
}

}  // namespace
}  // namespace gx::test
