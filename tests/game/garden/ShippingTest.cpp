#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/textures/GxTexture2D.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

class ShippingTest : public GardenTest {
protected:
    // What one sale of a child (or dropping) of kind 3 did to the gold: the garden's gold before
    // and after it, and the saved gold after the garden's save, every digit, and its type.
    struct Sale {
        int shownBefore = -1;
        int shownAfter = -1;
        std::string saved;
        std::string savedType;
    };
    // In a garden entered on the saved gold (SQL), with kind 3 priced as given (JSON).
    Sale sellKind3(const std::string& savedGold, const std::string& price, const std::string& unko, bool dropping)
    {
        Sale sale;
        leaveGardens();
        prepareDatabase();
        EXPECT_TRUE(run("update common set gold = " + savedGold));
        testing::internal::CaptureStdout();
        MainLayer* garden = quietGarden();
        useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
            {"time": 360000, "count": 1}, {"time": 360000, "count": 1}],
            "pomvi": [{"name": "A", "image": "pa", "price": 10, "unko": 1, "secret": "unk.png"},
                {"name": "B", "image": "pb", "price": 20, "unko": 2, "secret": "unk.png"},
                {"name": "C", "image": "pc", "price": 30, "unko": 3, "secret": "unk.png"},
                {"name": "D", "image": "pd", "secret": "unk.png", "price": )"
            + price + R"(, "unko": )" + unko + "}]}");
        sale.shownBefore = garden->goldNumber->getNumber();
        const GxPoint place(120.0f, 200.0f);
        placeChild(garden, 0, 3, place, dropping ? -600.0 : 3600.0, dropping ? -60.0 : 7200.0);
        runFrames(1);
        swipeAndFlick({over(place)});
        runSeconds(1.5);
        EXPECT_FALSE(garden->inputLocked);
        sale.shownAfter = garden->goldNumber->getNumber();
        EXPECT_TRUE(garden->saveChildren());
        testing::internal::GetCapturedStdout();
        sale.saved = queryText("select gold from common");
        sale.savedType = queryText("select typeof(gold) from common");
        return sale;
    }

    static int balloonWidth(MainLayer* garden)
    {
        return static_cast<int>(garden->balloon->getTexture()->getContentSize().width);
    }
    // The file the game saves to.
    static std::string gameFile() { return sqlite3_db_filename(Common::getInstance()->database.connection(), "main"); }
    // What the save file holds, read as a process that starts after a kill would read it.
    static int saved(const std::string& sql) { return queryFileInt(gameFile(), sql); }
    // The commits the game's connection makes while it lives.
    class CommitCounter {
    public:
        CommitCounter()
        {
            sqlite3_commit_hook(Common::getInstance()->database.connection(), &CommitCounter::count, this);
        }
        ~CommitCounter() { sqlite3_commit_hook(Common::getInstance()->database.connection(), nullptr, nullptr); }
        CommitCounter(const CommitCounter&) = delete;
        CommitCounter& operator=(const CommitCounter&) = delete;
        int commits() const { return m_commits; }

    private:
        static int count(void* counter)
        {
            ++static_cast<CommitCounter*>(counter)->m_commits;
            return 0;
        }
        int m_commits = 0;
    };

    // Where gardenOfAChildAndADropping puts the two, and the kinds the garden then shows.
    static constexpr GxPoint kTwoPlaces[] = {{100.0f, 200.0f}, {220.0f, 200.0f}};
    inline static const std::vector<int> kChildAndDroppingShown = {1, 3, -1, -1, -1, -1};

    // A garden of 834 gold holding a child of kind 1 and a dropping of kind 3 at kTwoPlaces, both
    // in the save.
    MainLayer* gardenOfAChildAndADropping()
    {
        EXPECT_TRUE(run("update common set gold = 834"));
        MainLayer* garden = quietGarden();
        placeChild(garden, 0, 1, kTwoPlaces[0]);
        placeChild(garden, 1, 3, kTwoPlaces[1], -600.0, -60.0);
        runFrames(1);
        EXPECT_EQ(garden->children[1]->getMotion(), Pomvi::kMotionUnko);
        EXPECT_TRUE(garden->saveChildren()) << "the child and the dropping are in the save";
        return garden;
    }

    // After a flick over both that sold nothing: nothing is in flight or counted, the gold has not
    // moved, and the two stay in their slots, let go of as after a swipe that was no flick.
    static void expectNothingSold(MainLayer* garden)
    {
        EXPECT_EQ(garden->flickShipCount, 0);
        EXPECT_FALSE(garden->inputLocked);
        EXPECT_TRUE(garden->soldInFlight.empty());
        EXPECT_EQ(garden->goldNumber->getNumber(), 834);
        EXPECT_FALSE(garden->shipCountNumber->isVisible());
        EXPECT_EQ(garden->shipCountNumber->getNumber(), 0);
        EXPECT_EQ(shownKinds(garden), kChildAndDroppingShown);
        EXPECT_EQ(garden->slots[0].pomvi, 1);
        EXPECT_EQ(garden->slots[1].pomvi, 3);
        EXPECT_FALSE(garden->children[0]->selected);
        EXPECT_FALSE(garden->children[1]->selected);
    }

    // The message of the dialog shown last over the garden, or "" without one.
    static std::string dialogText(MainLayer* garden)
    {
        std::string text;
        for (GxObject* child : *garden->getChildren()) {
            if (auto* dialog = dynamic_cast<DialogLayer*>(child)) {
                text = dialog->getMessageLabel()->getString();
            }
        }
        return text;
    }
};

TEST_F(ShippingTest, AFlickSellsTheChildrenAndTheDroppingItSelectedForTheirPricesAndEndsTheRun)
{
    MainLayer* garden = quietGarden();
    const GxPoint places[] = {{100.0f, 200.0f}, {160.0f, 200.0f}, {220.0f, 200.0f}};
    placeChild(garden, 0, 1, places[0]);
    placeChild(garden, 1, 2, places[1]);
    Pomvi* dropping = placeChild(garden, 2, 3, places[2], -600.0, -60.0);
    runFrames(1);
    ASSERT_EQ(dropping->getMotion(), Pomvi::kMotionUnko);
    const GxPoint finger = swipeToFlick({over(places[0]), over(places[1]), over(places[2])});
    {
        const CommitCounter writes;
        letGoOfFlick(finger);
        EXPECT_EQ(writes.commits(), 1) << "one write for the whole flick";
    }
    EXPECT_TRUE(garden->inputLocked);
    EXPECT_EQ(garden->flickShipCount, 3);
    // The sale is in the save as the flick is let go, before anything of it shows: 20 and 30 for
    // the children, 4 for the dropping; the counts count the children only.
    EXPECT_EQ(saved("select gold from common"), 54);
    EXPECT_EQ(saved("select qty from pomvi where key = 1"), 1);
    EXPECT_EQ(saved("select qty from pomvi where key = 2"), 1);
    EXPECT_EQ(saved("select qty from pomvi where key = 3"), 0);
    EXPECT_EQ(saved("select count(*) from children where key < 3 and pomvi >= 0"), 0);
    EXPECT_EQ(garden->goldNumber->getNumber(), 0);
    EXPECT_FALSE(garden->shipCountNumber->isVisible());
    EXPECT_EQ(garden->soldInFlight.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(garden->slots[i].pomvi, -1) << "emptied at the sale";
        EXPECT_FALSE(garden->children[i]);
    }

    // The counter and the gold move as the sold reach the box.
    runSeconds(0.2);
    EXPECT_EQ(garden->goldNumber->getNumber(), 54);
    EXPECT_TRUE(garden->shipCountNumber->isVisible());
    EXPECT_EQ(garden->shipCountNumber->getNumber(), 2);
    EXPECT_TRUE(garden->balloon->isVisible());
    EXPECT_EQ(balloonWidth(garden), 40);

    runSeconds(0.8);
    EXPECT_FALSE(garden->inputLocked);
    EXPECT_FALSE(garden->shipCountNumber->isVisible());
    EXPECT_EQ(garden->shipCountNumber->getNumber(), 0);
    EXPECT_FALSE(garden->balloon->isVisible());
    EXPECT_TRUE(garden->soldInFlight.empty());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(garden->slots[i].pomvi, 0) << "planned anew at the end of the run";
        EXPECT_GT(garden->slots[i].born_time, dayAt(0.0));
    }
    // The saved table has no child born before now: the run's end counts its full-screen ad.
    EXPECT_EQ(queryInt("select times from fullad where key = 1"), 1);
    // Leaving the garden writes its rows, and nothing of the sale again.
    ASSERT_TRUE(garden->saveChildren());
    EXPECT_EQ(queryInt("select gold from common"), 54);
    EXPECT_EQ(queryInt("select qty from pomvi where key = 1"), 1);
    EXPECT_EQ(queryInt("select qty from pomvi where key = 2"), 1);
    EXPECT_EQ(queryInt("select qty from pomvi where key = 3"), 0);
}

// A sale empties its slots of kind and dates only: each keeps its place, where a sold dropping lay
// (pushed from where it was saved), so the slot's next child is born there; a living child's slot
// keeps none.
TEST_F(ShippingTest, ASoldSlotKeepsItsPlaceAndItsNextChildIsBornWhereTheDroppingLay)
{
    const CaseGame game;
    MainLayer* garden = gardenOfAChildAndADropping();
    // A living child's place is not kept, as at its birth.
    garden->slots[0].x = -1;
    garden->slots[0].y = -1;
    garden->slots[0].dirty = true;
    ASSERT_TRUE(garden->saveChildren());
    const GxPoint pushed(230.0f, 210.0f);
    garden->children[1]->getDisplayNode()->setPosition(pushed);
    swipeAndFlick({over(kTwoPlaces[0]), over(pushed)});
    EXPECT_EQ(saved("select gold from common"), 858);
    const std::vector<std::string> rows = savedRows(gameFile());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2),
        (std::vector<std::string>{"0 -1 -1 -1 - - - 0", "1 -1 230 210 - - - 0"}));
    runSeconds(1.5);
    ASSERT_FALSE(garden->inputLocked);
    ASSERT_GE(garden->slots[1].pomvi, 0) << "planned anew";

    // Every planned birth comes due; slot 1's child appears where the dropping lay.
    setClock((garden->slots[1].born_time - kGardenStartDay) * kSecondsPerDay + 1.0);
    for (int frame = 0; !garden->children[1] && frame < 120; ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(garden->children[1]);
    EXPECT_TRUE(garden->children[1]->getDisplayNode()->getPosition().equals(pushed));
    EXPECT_EQ(garden->slots[1].x, -1) << "a living child's place is not kept";
}

TEST_F(ShippingTest, RunsWithoutAChildSoldEndAtTheLastFlightWithoutReward)
{
    const struct {
        const char* name;
        double tumbleRate;
        bool dropping;
        int gold;
        // The kind slot 0 holds in the save after the run: the tumbler's, or the birth planned
        // where the dropping was sold.
        int savedKind;
    } cases[] = {{"every child tumbles", 1.0, false, 0, 3}, {"a dropping alone", 0.0, true, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainLayer* garden = quietGarden();
        useMasterData("{\"config\": {\"POMVI_SHIPPING_TUMBLE_RATE\": " + std::to_string(c.tumbleRate) + "}}");
        const GxPoint place(120.0f, 200.0f);
        Pomvi* child = placeChild(garden, 0, 3, place, c.dropping ? -600.0 : 3600.0, c.dropping ? -60.0 : 7200.0);
        runFrames(1);
        ASSERT_TRUE(garden->saveChildren()) << "the child is in the save";
        swipeAndFlick({over(place)});
        ASSERT_TRUE(garden->inputLocked);
        // Touches are refused while the run lasts.
        fingerDown({200.0f, 300.0f});
        EXPECT_FALSE(garden->touchDown);
        fingerUp({200.0f, 300.0f});
        runSeconds(1.5);
        EXPECT_FALSE(garden->inputLocked);
        EXPECT_FALSE(garden->shipCountNumber->isVisible());
        EXPECT_FALSE(garden->balloon->isVisible());
        EXPECT_EQ(garden->goldNumber->getNumber(), c.gold);
        EXPECT_TRUE(garden->shareQueue.empty());
        EXPECT_EQ(queryInt("select coalesce(sum(qty), 0) from pomvi"), 0) << "no child was shipped";
        EXPECT_EQ(queryInt("select gold from common"), c.gold);
        EXPECT_EQ(garden->children[0].get() == child, !c.dropping) << "a tumbler stays in its slot";
        EXPECT_EQ(queryInt("select pomvi from children where key = 0"), c.savedKind);
        EXPECT_EQ(queryInt("select times from fullad where key = 1"), 0) << "a run without a sale counts no ad";
        leaveGardens();
    }
}

// A tired child falls short by the tired tumble rate (1 here), a fresh one never (0): the flick's
// sale holds the fresh one alone, and the tired one stays in its slot, in the garden and the save.
TEST_F(ShippingTest, AChildThatFallsShortIsNotSoldWhileTheOthersOfItsFlickAre)
{
    prepareDatabase();
    ASSERT_TRUE(run("update common set gold = 0"));
    ASSERT_TRUE(run("update pomvi set qty = 0"));
    MainLayer* garden = quietGarden();
    useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
        {"time": 360000, "count": 1}, {"time": 360000, "count": 1}],
        "config": {"POMVI_SHIPPING_TUMBLE_RATE": 0, "POMVI_SHIPPING_TUMBLE_RATE_TIRED": 1}})");
    const GxPoint places[] = {{100.0f, 200.0f}, {220.0f, 200.0f}};
    Pomvi* tired = placeChild(garden, 0, 1, places[0], -60.0, 7200.0, 2);
    placeChild(garden, 1, 2, places[1]);
    runFrames(1);
    ASSERT_TRUE(tired->tired);
    ASSERT_TRUE(garden->saveChildren());
    // A tired child is picked up once rubbed for a while.
    std::vector<GxPoint> swipe(20, over(places[0]));
    swipe.push_back(over(places[1]));
    swipeAndFlick(swipe);
    EXPECT_EQ(garden->flickShipCount, 2);
    EXPECT_EQ(saved("select gold from common"), 30);
    EXPECT_EQ(saved("select qty from pomvi where key = 1"), 0);
    EXPECT_EQ(saved("select qty from pomvi where key = 2"), 1);
    EXPECT_EQ(saved("select pomvi from children where key = 0"), 1);
    EXPECT_EQ(saved("select pomvi from children where key = 1"), -1);
    runSeconds(1.5);
    EXPECT_FALSE(garden->inputLocked);
    EXPECT_EQ(garden->goldNumber->getNumber(), 30);
    EXPECT_EQ(garden->children[0].get(), tired) << "the tumbler stays in its slot";
    ASSERT_TRUE(garden->saveChildren());
    EXPECT_EQ(queryInt("select gold from common"), 30);
    EXPECT_EQ(queryInt("select coalesce(sum(qty), 0) from pomvi"), 1);
    EXPECT_EQ(queryInt("select pomvi from children where key = 0"), 1);
}

TEST_F(ShippingTest, TheRewardStepHoldsTheRunsSizeAndTheBalloonChangesAsTheCounterReachesAStep)
{
    writePicture("balloon5.png", 44, 30);
    writePicture("balloon10.png", 48, 30);
    MainLayer* garden = quietGarden();
    useMasterData(R"({"wonderful": [
        {"count": 1, "balloon": "balloon1.png", "image": "", "se": "wow1"},
        {"count": 5, "balloon": "balloon5.png", "image": "wonderful.png", "se": "wow5"},
        {"count": 10, "balloon": "balloon10.png", "image": "fx.faba", "se": "wow10"}]})");
    const struct {
        int sold;
        int balloon;
        bool effect;
    } cases[] = {{1, 40, false}, {4, 40, false}, {5, 44, true}, {9, 44, true}, {10, 48, true}, {25, 48, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sold);
        garden->inputLocked = true;
        garden->shipCountNumber->setNumber(c.sold);
        garden->shipCountNumber->setVisible(true);
        garden->balloon->setVisible(true);
        const uint32_t nodes = garden->getChildrenCount();
        garden->playWonderful();
        EXPECT_EQ(balloonWidth(garden), c.balloon);
        EXPECT_EQ(garden->getChildrenCount(), nodes + (c.effect ? 1u : 0u));
        runSeconds(0.2);
        EXPECT_EQ(garden->inputLocked, c.effect) << "the effect is still on";
        runSeconds(0.3);
        EXPECT_FALSE(garden->inputLocked);
        EXPECT_EQ(garden->getChildrenCount(), nodes) << "the effect went with the end of the run";
    }

    // While a run lasts, the balloon takes a step's picture when the counter reaches its count.
    RetainRef<Pomvi> sold(new PomviFA(0, Pomvi::kMotionImpassive));
    sold->release();
    garden->shipCountNumber->setNumber(0);
    garden->shipCountNumber->setVisible(false);
    const int balloons[] = {40, 40, 40, 40, 44, 44, 44, 44, 44, 48, 48};
    for (const int width : balloons) {
        garden->onChildSold(sold->getDisplayNode(), sold.get());
        EXPECT_EQ(balloonWidth(garden), width) << garden->shipCountNumber->getNumber();
    }
}

TEST_F(ShippingTest, ARunBelowTheFirstRewardStepStillEndsAndUnlocksTheGarden)
{
    MainLayer* garden = quietGarden();
    useMasterData(R"({"wonderful": [{"count": 3, "balloon": "balloon3.png", "image": "wonderful.png", "se": "w"}]})");
    const GxPoint place(120.0f, 200.0f);
    placeChild(garden, 0, 1, place);
    runFrames(1);
    swipeAndFlick({over(place)});
    ASSERT_TRUE(garden->inputLocked);
    runSeconds(1.0);
    EXPECT_FALSE(garden->inputLocked);
    EXPECT_FALSE(garden->shipCountNumber->isVisible());
    EXPECT_EQ(garden->goldNumber->getNumber(), 20);
}

TEST_F(ShippingTest, AMilestoneOfChildrenSoldOpensItsDialogsOnceTheRewardHasEnded)
{
    prepareDatabase();
    ASSERT_TRUE(run("update pomvi set qty = 99 where key = 0"));
    MainLayer* garden = quietGarden();
    useMasterData(R"({"round_point": [{"point": 50}, {"point": 100}, {"point": 100}, {"point": 101}]})");
    ASSERT_EQ(garden->qtyTotal, 99);
    const GxPoint place(120.0f, 200.0f);
    placeChild(garden, 0, 1, place);
    runFrames(1);
    swipeAndFlick({over(place)});
    runSeconds(0.2);
    EXPECT_EQ(garden->qtyTotal, 100);
    ASSERT_EQ(garden->shareQueue.size(), 2u);
    EXPECT_EQ(garden->shareQueue[0].title, "Milestone");
    EXPECT_EQ(garden->shareQueue[0].body, "100 shipped");
    EXPECT_EQ(garden->shareQueue[0].share, "I shipped 100!");
    EXPECT_TRUE(shareDialogs(garden).empty()) << "not before the reward";
    runSeconds(0.8);
    ASSERT_FALSE(garden->inputLocked);
    std::vector<DialogShareLayer*> open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open[0]->getMessageLabel()->getString(), "100 shipped");
    EXPECT_EQ(garden->shareQueue.size(), 1u);
    // OK shows the next one; the first leaves a moment later.
    open[0]->tappedOk(nullptr);
    runSeconds(0.3);
    open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(garden->shareQueue.empty());
    open[0]->tappedOk(nullptr);
    runSeconds(0.3);
    EXPECT_TRUE(shareDialogs(garden).empty());
}

TEST_F(ShippingTest, DroppingsAreLiftedOffTheLowerEdgeWithTheirBodies)
{
    MainLayer* garden = quietGarden();
    const struct {
        GxPoint from;
        GxPoint to;
    } cases[] = {{{20, 60}, {20, 94}}, {{100, 30}, {100, 40}}, {{100, 60}, {100, 60}}, {{54, 94}, {54, 94}},
        {{55, 39}, {55, 40}}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        placeChild(garden, i, 1, {150.0f, 200.0f}, -600.0, -60.0);
    }
    runFrames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        garden->children[i]->getDisplayNode()->setPosition(cases[i].from);
    }
    garden->keepPoopsInGarden();
    for (size_t i = 0; i < std::size(cases); ++i) {
        Pomvi* dropping = garden->children[i].get();
        const GxPoint& at = dropping->getDisplayNode()->getPosition();
        EXPECT_TRUE(at.equals(cases[i].to)) << i << ": " << at.x << "," << at.y;
        EXPECT_FALSE(dropping->bodyActive);
        EXPECT_FALSE(dropping->body->IsEnabled());
        EXPECT_NEAR(dropping->body->GetPosition().y, cases[i].to.y, 0.01f) << "the body went along";
    }
}

// A flick's sale is written as the flick is let go: a game killed at any moment after it keeps the
// sale, one killed before it has none of it, and leaving the garden (which saves it) while the
// child flies, once it is at the box or after its flight credits nothing again.
TEST_F(ShippingTest, AChildIsCreditedOnceWhateverTheMomentTheGardenIsLeftOrTheGameKilled)
{
    enum class Moment { kAtTheFlick, kAtTheBox, kAfterTheFlight };
    const struct {
        const char* name;
        Moment left;
    } cases[] = {
        {"left in the frame the flick was let go in", Moment::kAtTheFlick},
        {"left once it was at the box", Moment::kAtTheBox},
        {"left after its flight", Moment::kAfterTheFlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        prepareDatabase();
        ASSERT_TRUE(run("update common set gold = 0"));
        ASSERT_TRUE(run("update pomvi set qty = 0"));
        MainLayer* garden = quietGarden();
        const GxPoint place(120.0f, 200.0f);
        placeChild(garden, 0, 2, place);
        runFrames(1);
        ASSERT_TRUE(garden->saveChildren());
        const GxPoint finger = swipeToFlick({over(place)});
        // Killed before the flick is let go, the game keeps the child and no gold.
        EXPECT_EQ(saved("select gold from common"), 0);
        EXPECT_EQ(saved("select pomvi from children where key = 0"), 2);
        letGoOfFlick(finger);
        ASSERT_TRUE(garden->inputLocked);
        // Killed from now on, the game keeps the sale, though nothing of it shows yet.
        EXPECT_EQ(saved("select gold from common"), 30);
        EXPECT_EQ(saved("select qty from pomvi where key = 2"), 1);
        EXPECT_EQ(saved("select pomvi from children where key = 0"), -1);
        EXPECT_EQ(garden->goldNumber->getNumber(), 0);
        if (c.left == Moment::kAtTheBox) {
            for (int frame = 0; garden->goldNumber->getNumber() == 0 && frame < 60; ++frame) {
                runFrames(1);
            }
            EXPECT_EQ(garden->goldNumber->getNumber(), 30);
            EXPECT_EQ(garden->soldInFlight.size(), 1u) << "still in the air";
        } else if (c.left == Moment::kAfterTheFlight) {
            runSeconds(1.5);
            EXPECT_FALSE(garden->inputLocked);
        }
        // A tap on the menu bar or the food button saves the garden and leaves.
        garden->willChangeScene();
        EXPECT_EQ(queryInt("select gold from common"), 30);
        EXPECT_EQ(queryInt("select qty from pomvi where key = 2"), 1);
        EXPECT_EQ(queryInt("select count(*) from children where key = 0 and pomvi >= 0 and born_state >= 1"), 0)
            << "the sold child is not back in its slot";

        // The old garden finishes its flight on its way out; the next garden starts from the save.
        runSeconds(0.5);
        MainLayer* next = makeGarden();
        EXPECT_EQ(next->goldNumber->getNumber(), 30);
        runSeconds(0.5);
        // The sold child's slot waits for a birth to come.
        EXPECT_EQ(shownKinds(next)[0], -1);
        ASSERT_TRUE(next->saveChildren());
        EXPECT_EQ(queryInt("select gold from common"), 30);
        EXPECT_EQ(queryInt("select qty from pomvi where key = 2"), 1);
    }
}

// The births planned as a run ends are in the save before any of them is born: a child the garden
// shows, and so may sell, is one whose row the save holds. So a newborn flicked before the garden
// is left or goes to the background empties a row that held it, and a game killed at any moment
// keeps its plan or its sale. While the plan cannot be written (another program reads the save, the
// disk is full) nothing is planned, and the births are planned and written once the save takes them.
TEST_F(ShippingTest, ABirthPlannedAfterASaleIsInTheSaveBeforeTheNewbornCanBeSold)
{
    const WriteHoldCase cases[] = {
        {"killed before the garden is left", WriteHold::kNone},
        {"another program reading the save as the run ends", WriteHold::kOtherProgramReading},
        {"the disk full as the run ends", WriteHold::kDiskFull},
    };
    const GxPoint places[] = {{100.0f, 200.0f}, {160.0f, 200.0f}, {220.0f, 200.0f}, {100.0f, 300.0f},
        {160.0f, 300.0f}, {220.0f, 300.0f}};
    // The five children left in slots 1 to 5 as saved before the first flick, but for their state
    // (they tire as the hours pass).
    std::vector<std::string> othersSaved;
    for (int key = 1; key < 6; ++key) {
        othersSaved.push_back(std::to_string(key) + " 2 " + std::to_string(static_cast<int>(places[key].x)) + " "
                              + std::to_string(static_cast<int>(places[key].y))
                              + " 2013-06-01 11:00:00 2013-06-01 13:00:00 2013-06-01 14:00:00");
    }
    // The child of kind 1 the saved plan holds in slot 0, born an hour after the plan's time and
    // tired ten minutes after the next hour.
    auto plannedRow = [](const char* born, const char* tired, const char* unko) {
        return std::string("0 1 100 200 ") + born + " " + tired + " " + unko + " 0";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        ASSERT_TRUE(run("update common set gold = 0"));
        ASSERT_TRUE(run("update pomvi set qty = 0"));
        MainLayer* garden = quietGarden();
        for (size_t i = 0; i < std::size(places); ++i) {
            placeChild(garden, i, i == 0 ? 1 : 2, places[i]);
        }
        runFrames(1);
        ASSERT_TRUE(garden->saveChildren());
        // Births an hour after the last one planned, one at a time.
        useMasterData(R"({"pomvi_born": [{"time": 3600, "count": 1}, {"time": 3600, "count": 1},
            {"time": 3600, "count": 1}, {"time": 3600, "count": 1}]})");
        const std::string path = gameFile();

        swipeAndFlick({over(places[0])});
        ASSERT_EQ(saved("select gold from common"), 20);
        {
            const SaveWriteHold held(path, c.hold);
            ASSERT_TRUE(held.held());
            runSeconds(1.5);
            ASSERT_FALSE(garden->inputLocked) << "the run has ended";
            if (c.hold == WriteHold::kNone) {
                EXPECT_EQ(savedRows(path)[0],
                    plannedRow("2013-06-01 13:00:00", "2013-06-01 14:10:00", "2013-06-01 14:30:00"))
                    << "the plan is in the save as it is made";
            } else {
                EXPECT_EQ(garden->slots[0].pomvi, -1) << "nothing planned that the save does not hold";
            }
            // The hour passes while the save still takes no write.
            setClock(3601.0);
            runFrames(10);
            if (c.hold != WriteHold::kNone) {
                EXPECT_EQ(savedRows(path)[0], "0 -1 100 200 - - - 0") << "the save holds no plan yet";
                EXPECT_EQ(shownKinds(garden)[0], -1) << "no newborn the save does not hold";
            }
        }
        runFrames(1);
        if (c.hold != WriteHold::kNone) {
            // Planned once the save takes it, from the hour now.
            EXPECT_EQ(savedRows(path)[0],
                plannedRow("2013-06-01 14:00:01", "2013-06-01 15:10:01", "2013-06-01 15:30:01"));
            setClock(7202.0);
        }
        // Born, and its arrival played out.
        runSeconds(0.5);
        ASSERT_EQ(shownKinds(garden), (std::vector<int>{1, 2, 2, 2, 2, 2}));
        // Every child shown is one the save holds, the newborn with the date it was born on.
        std::vector<int> savedKinds;
        for (const std::string& row : savedRows(path)) {
            savedKinds.push_back(std::stoi(row.substr(row.find(' ') + 1)));
        }
        EXPECT_EQ(savedKinds, shownKinds(garden));

        // Killed after the flick, the save holds the sale of the row it held: one more child of kind
        // 1 shipped for 20, its row emptied, the five others as they were.
        swipeAndFlick({over(garden->children[0]->getDisplayNode()->getPosition())});
        EXPECT_EQ(saved("select gold from common"), 40);
        EXPECT_EQ(saved("select qty from pomvi where key = 1"), 2);
        std::vector<std::string> rows = savedRows(path);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].substr(0, 5), "0 -1 ");
        for (int key = 1; key < 6; ++key) {
            EXPECT_EQ(rows[key].substr(0, rows[key].rfind(' ')), othersSaved[key - 1]);
        }
        runSeconds(1.5);
    }
}

// The dates the food gives a child (carried over it, or served over the garden) are in the save as
// they are given: a game killed at any moment keeps them, and a child flicked after the dropping time
// its old dates held sells as the living child the save holds. While the save takes no write
// (another program reads it, the disk is full) the new dates wait, told once in the log, and are
// written once it takes them, before anything is sold.
TEST_F(ShippingTest, TheDatesTheFoodGivesAChildAreInTheSaveBeforeItCanBeSold)
{
    const struct {
        const char* name;
        bool served;
        WriteHold hold;
        // The child's row once the food has been let go.
        const char* row;
    } cases[] = {
        {"carried over the child and let go", false, WriteHold::kNone,
            "0 1 100 200 2013-06-01 11:00:00 2013-06-01 12:10:00 2013-06-01 12:30:00 1"},
        {"served", true, WriteHold::kNone,
            "0 1 100 200 2013-06-01 11:00:00 2013-06-01 12:40:00 2013-06-01 13:00:00 1"},
        {"carried while another program reads the save", false, WriteHold::kOtherProgramReading,
            "0 1 100 200 2013-06-01 11:00:00 2013-06-01 12:10:00 2013-06-01 12:30:00 1"},
        {"carried while the disk is full", false, WriteHold::kDiskFull,
            "0 1 100 200 2013-06-01 11:00:00 2013-06-01 12:10:00 2013-06-01 12:30:00 1"},
    };
    // Tired in two minutes, a dropping in five.
    const char* const before = "0 1 100 200 2013-06-01 11:00:00 2013-06-01 12:02:00 2013-06-01 12:05:00 1";
    const GxPoint place(100.0f, 200.0f);
    const GxPoint food(200.0f, 150.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        setClock(0.0);
        const CaseGame game;
        ASSERT_TRUE(run("update common set gold = 0, gohan = 0, gohan_state = 1, gohan_begin_time = '', "
                        "gohan_end_time = ''"));
        ASSERT_TRUE(run("update pomvi set qty = 0"));
        MainLayer* garden = quietGarden();
        placeChild(garden, 0, 1, place, 120.0, 300.0);
        runFrames(1);
        ASSERT_TRUE(garden->saveChildren());
        const std::string path = gameFile();
        ASSERT_EQ(savedRows(path)[0], before);
        {
            const SaveWriteHold held(path, c.hold);
            ASSERT_TRUE(held.held());
            testing::internal::CaptureStdout();
            fingerDown(food);
            runFrames(1);
            ASSERT_TRUE(garden->foodGrabbed);
            if (c.served) {
                fingerMove(food + GxPoint(0.0f, 190.0f));
            } else {
                fingerMove(over(place));
                runFrames(2);
                ASSERT_TRUE(garden->children[0]->selected) << "the food brought over the child";
                fingerMove(food);
            }
            fingerUp(food);
            runFrames(1);
            ASSERT_EQ(garden->gohanState, c.served ? 2 : 1);
            if (c.hold == WriteHold::kNone) {
                EXPECT_EQ(savedRows(path)[0], c.row) << "in the save as they are given";
            } else {
                runFrames(10);
            }
            const std::string log = testing::internal::GetCapturedStdout();
            if (c.hold != WriteHold::kNone) {
                EXPECT_EQ(savedRows(path)[0], before);
                size_t told = 0;
                for (size_t at = log.find("garden: "); at != std::string::npos; at = log.find("garden: ", at + 1)) {
                    ++told;
                }
                EXPECT_EQ(told, 1u) << "told once, not at every frame that tries again: " << log;
            }
        }
        runFrames(1);
        EXPECT_EQ(savedRows(path)[0], c.row) << "written once the save takes it";

        // Past the dropping time of the old dates, before the new ones: the living child the save
        // holds, sold for its price.
        setClock(450.0);
        runFrames(2);
        ASSERT_NE(garden->children[0]->getMotion(), Pomvi::kMotionUnko);
        swipeAndFlick({over(garden->children[0]->getDisplayNode()->getPosition())});
        EXPECT_EQ(saved("select gold from common"), 20);
        EXPECT_EQ(saved("select qty from pomvi where key = 1"), 1);
        EXPECT_EQ(savedRows(path)[0].substr(0, 5), "0 -1 ");
        runSeconds(1.5);
    }
}

// A child whose dropping time comes while the finger holds it (the walk does not age a child under
// the finger) is flicked as the dropping its dates, and its row, make it: sold for a dropping's
// gold, with no child shipped.
TEST_F(ShippingTest, AChildWhoseDroppingTimeComesUnderTheFingerSellsAsItsDropping)
{
    const CaseGame game;
    ASSERT_TRUE(run("update common set gold = 0"));
    ASSERT_TRUE(run("update pomvi set qty = 0"));
    MainLayer* garden = quietGarden();
    const GxPoint place(160.0f, 200.0f);
    // Kind 1: a child 20 gold, a dropping 2; tired in half a minute, a dropping in one.
    placeChild(garden, 0, 1, place, 30.0, 60.0);
    runFrames(1);
    GxPoint finger = over(place);
    fingerDown(finger);
    runFrames(2);
    ASSERT_TRUE(garden->children[0]->selected);
    setClock(120.0);
    runFrames(2);
    for (int rise = 0; rise < 3; ++rise) {
        finger.y += 20.0f;
        fingerMove(finger);
    }
    letGoOfFlick(finger);
    EXPECT_EQ(saved("select gold from common"), 2) << "sold as a dropping";
    EXPECT_EQ(saved("select coalesce(sum(qty), 0) from pomvi"), 0) << "no child shipped";
    EXPECT_EQ(savedRows(gameFile())[0].substr(0, 5), "0 -1 ");
    runSeconds(1.5);
}

// A sale while the game cannot save would not be kept: at the garden's next entry the child and
// the dropping would be back and the gold gone, and the shop would show the gold without it. So a
// flick sends nothing off and says why, and the garden, its gold and the save agree for the rest of
// the run.
TEST_F(ShippingTest, WhileTheGameCannotSaveAFlickSellsNothingAndSaysWhy)
{
    installSceneFile("Dialog");
    writePicturesNamedIn("Dialog");
    for (const UnsavedRunCase& unsaved : kUnsavedRuns) {
        SCOPED_TRACE(unsaved.name);
        leaveGardens();
        const CaseGame game;
        MainLayer* garden = gardenOfAChildAndADropping();
        testing::internal::CaptureStdout();
        stopSaving(unsaved.how);
        swipeAndFlick({over(kTwoPlaces[0]), over(kTwoPlaces[1])});
        runSeconds(1.0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(garden), "No save, so no shipping.") << output;
        EXPECT_EQ(queryInt("select gold from common"), 834);
        expectNothingSold(garden);

        // The next entry shows what the save holds, which is what the garden showed.
        testing::internal::CaptureStdout();
        MainLayer* next = reenterGarden(garden);
        runFrames(2);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(queryInt("select gold from common"), 834);
        EXPECT_EQ(next->goldNumber->getNumber(), 834);
        EXPECT_EQ(shownKinds(next), kChildAndDroppingShown);
    }
}

// A flick's sale whose write fails (refused, the disk full, the save held by another program) was
// never made: the counter and the gold do not move, the children and the dropping stay where they
// are and are let go of, the save holds them as before, and the player is told why.
TEST_F(ShippingTest, AFlickWhoseSaleCannotBeWrittenSellsNothingAndSaysWhy)
{
    enum class Failure { kRefused, kDiskFull, kHeldByAnother };
    constexpr const char* kFailed = "Not saved, so not shipped.";
    // A full disk and another program's lock pass: the refusal says what to do.
    const struct {
        const char* name;
        Failure failure;
        const char* told;
    } cases[] = {
        {"the sale's write refused", Failure::kRefused, kFailed},
        {"the disk full", Failure::kDiskFull, "No save, so no shipping. / Free some space."},
        {"the save held by another program", Failure::kHeldByAnother, "No save, so no shipping. / Close the other one."},
    };
    installSceneFile("Dialog");
    writePicturesNamedIn("Dialog");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveGardens();
        const CaseGame game;
        MainLayer* garden = gardenOfAChildAndADropping();
        const GxPoint finger = swipeToFlick({over(kTwoPlaces[0]), over(kTwoPlaces[1])});
        testing::internal::CaptureStdout();
        sqlite3* other = nullptr;
        if (c.failure == Failure::kRefused) {
            // The gold is written last: the rows and counts before it go back with it.
            ASSERT_TRUE(run("create trigger refuse before update on common begin select raise(abort, 'no'); end;"));
            letGoOfFlick(finger);
        } else if (c.failure == Failure::kDiskFull) {
            const ScopedFileSizeLimit full(4096);
            letGoOfFlick(finger);
        } else {
            ASSERT_EQ(sqlite3_open(gameFile().c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; update common set gold = 834;", nullptr, nullptr, nullptr),
                SQLITE_OK);
            letGoOfFlick(finger);
            sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        runSeconds(1.0);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(garden), c.told) << output;
        expectNothingSold(garden);
        EXPECT_EQ(saved("select gold from common"), 834);
        EXPECT_EQ(saved("select coalesce(sum(qty), 0) from pomvi"), 0);
        EXPECT_EQ(saved("select pomvi from children where key = 0"), 1);
        EXPECT_EQ(saved("select pomvi from children where key = 1"), 3);
    }
}

TEST_F(ShippingTest, ASaleTheMasterDataCannotPriceBringsNothing)
{
    const struct {
        const char* name;
        const char* price;  // kind 3's "price" and "unko", as JSON
        const char* unko;
        bool dropping;
    } cases[] = {
        {"a child priced below 0", "-10", "4", false},
        {"a dropping worth -2147483649", "40", "-2147483649", true},
        {"a child priced past any amount", "1e300", "4", false},
        {"a dropping priced as a text", "40", "\"4\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sale sale = sellKind3("100", c.price, c.unko, c.dropping);
        EXPECT_EQ(sale.shownBefore, 100);
        EXPECT_EQ(sale.shownAfter, 100);
        EXPECT_EQ(sale.saved, "100");
        EXPECT_EQ(sale.savedType, "integer");
    }
}

TEST_F(ShippingTest, TheGardensGoldStaysAWholeNumberInItsRangeWhateverTheSaveHolds)
{
    const struct {
        const char* name;
        const char* saved;  // the saved gold, as SQL
        const char* price;  // kind 3's "price", as JSON
        int shownBefore;
        int shownAfter;
        const char* after;  // the saved gold after the save, every digit
    } cases[] = {
        {"a sale past the most gold there is", "2147483600", "1000000000", 2147483600, 2147483647, "2147483647"},
        {"a save of 2^63 - 1", "9223372036854775807", "40", 2147483647, 2147483647, "2147483647"},
        {"a save of 2^31", "2147483648", "40", 2147483647, 2147483647, "2147483647"},
        {"a save below 0", "-5", "40", 0, 40, "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sale sale = sellKind3(c.saved, c.price, "4", false);
        EXPECT_EQ(sale.shownBefore, c.shownBefore);
        EXPECT_EQ(sale.shownAfter, c.shownAfter);
        EXPECT_EQ(sale.saved, c.after);
        EXPECT_EQ(sale.savedType, "integer");
    }
}

}  // namespace
}  // namespace gx::test
