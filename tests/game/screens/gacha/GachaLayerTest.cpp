#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/textures/GxTexture2D.h"
#include "game/core/services/GameRandom.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "game/platform/views/AlertView.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/dictionary/CollectionScreenTest.h"

namespace gx::test {
namespace {

using extension::GxTableViewCell;

class GachaLayerTest : public CollectionScreenTest {
protected:
    GachaLayer* openGacha()
    {
        runFirstScene(GachaLayer::kSceneFile);
        return runningScreen<GachaLayer>();
    }
    // The dialog the screen shows, or null.
    static DialogLayer* openDialog(GachaLayer* gacha)
    {
        DialogLayer* found = nullptr;
        for (uint32_t i = 0; i < gacha->getChildrenCount(); ++i) {
            if (auto* dialog = dynamic_cast<DialogLayer*>(gacha->getChildren()->at(i))) {
                found = dialog;
            }
        }
        return found;
    }
    static std::string dialogText(GachaLayer* gacha)
    {
        DialogLayer* dialog = openDialog(gacha);
        return dialog != nullptr ? dialog->getMessageLabel()->getString() : std::string("(no dialog)");
    }
    // Run tapped, the confirmation answered yes: the movie is asked for.
    void confirmRun(GachaLayer* gacha)
    {
        tapNode(gacha->getRunButton());
        nextFrame();
        DialogLayer* dialog = openDialog(gacha);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialogText(gacha), "Draw for 100 gold?");
        dialog->tappedYes(nullptr);
        nextFrame();
    }
    // The first button the open dialog shows (yes, or OK); null without one.
    static GxMenuItem* firstDialogButton(GachaLayer* gacha)
    {
        DialogLayer* dialog = openDialog(gacha);
        if (dialog == nullptr || dialog->getMenu() == nullptr) {
            return nullptr;
        }
        for (GxObject* child : *dialog->getMenu()->getChildren()) {
            auto* item = dynamic_cast<GxMenuItem*>(child);
            if (item != nullptr && item->isVisible() && item->isEnabled()) {
                return item;
            }
        }
        return nullptr;
    }
    static GxMenuItem* bookButton(GachaLayer* gacha)
    {
        return gacha->getMenu() != nullptr ? gacha->getMenu()->buttonOf(MenuLayer::kDictionary) : nullptr;
    }
    static bool asked(const std::string& request)
    {
        for (const std::string& made : requests()) {
            if (made == request) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GachaLayerTest, TheDrawFollowsTheRatesInOrder)
{
    const struct {
        const char* rows;
        double unit;
        int kind;
    } cases[] = {
        // r = 4 x unit: the first row below 1, the second from 1 (a running total goes on).
        {R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])", 0.0, 5},
        {R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])", 0.2499, 5},
        {R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])", 0.25, 6},
        {R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])", 0.9999, 6},
        // A rate of 0 is never drawn, even by r = 0.
        {R"([{"rate": 0, "pomvi": 5}, {"rate": 5, "pomvi": 6}])", 0.0, 6},
        {R"([{"rate": 2, "pomvi": 1}, {"rate": 0, "pomvi": 2}, {"rate": 2, "pomvi": 3}])", 0.5, 3},
        // Weights need not add up to anything; the kind is truncated.
        {R"([{"rate": 0.5, "pomvi": 7.9}, {"rate": 0.25, "pomvi": 2}])", 0.6, 7},
        {R"([{"rate": 0.5, "pomvi": 7.9}, {"rate": 0.25, "pomvi": 2}])", 0.7, 2},
        // Nothing drives r below 0 (only rounding can do that): the last row.
        {R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])", 1.0, 6},
        // Faulty tables: nothing to draw.
        {R"([])", 0.5, GachaLayer::kNoKind},
        {R"({"rate": 1, "pomvi": 5})", 0.5, GachaLayer::kNoKind},
        {R"([{"rate": 0, "pomvi": 5}])", 0.5, GachaLayer::kNoKind},
        {R"([{"rate": -3, "pomvi": 5}, {"rate": 1, "pomvi": 6}])", 0.0, 6},
        // A rate past the range of a weight counts nothing: it would leave every other row undrawn.
        {R"([{"rate": 1e300, "pomvi": 5}, {"rate": 1, "pomvi": 6}])", 0.0, 6},
        {R"([{"rate": 1e300, "pomvi": 5}, {"rate": 1, "pomvi": 6}])", 0.9, 6},
        {R"([{"rate": "3", "pomvi": 5}, {"rate": 1, "pomvi": 6}])", 0.0, 6},
        {R"([{"rate": 1}])", 0.5, GachaLayer::kNoKind},
        {R"([{"rate": 1, "pomvi": -2}])", 0.5, GachaLayer::kNoKind},
    };
    for (const auto& draw : cases) {
        picojson::value rows;
        ASSERT_TRUE(picojson::parse(rows, draw.rows).empty()) << draw.rows;
        EXPECT_EQ(GachaLayer::kindDrawnAt(rows, draw.unit), draw.kind) << draw.rows << " at " << draw.unit;
    }
}

TEST_F(GachaLayerTest, DrawsTakeTheGamesRandomSourceOneTimeInFourAgainstThreeInFour)
{
    constexpr int kDraws = 4000;
    GameRandom copy = GameRandom::game();
    std::vector<int> expected;
    for (int i = 0; i < kDraws; ++i) {
        expected.push_back(copy.next() / 2147483648.0 < 0.25 ? 5 : 6);
    }
    int fives = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int kind = GachaLayer::drawPomvi();
        ASSERT_EQ(kind, expected[static_cast<size_t>(i)]) << "draw " << i;
        fives += kind == 5 ? 1 : 0;
    }
    EXPECT_GT(fives, kDraws * 22 / 100);
    EXPECT_LT(fives, kDraws * 28 / 100);
}

TEST_F(GachaLayerTest, ARunTakesTheGoldAtTheYesBeforeTheMovieAndRevealsTheKindWhenItEnds)
{
    setGold(150);
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    EXPECT_STREQ(gacha->getPriceLabel()->getString(), "100");
    // The price stands on its plate.
    ASSERT_NE(gacha->getPricePlate(), nullptr);
    EXPECT_EQ(gacha->getPricePlate()->getPosition().x, 160.0f);
    EXPECT_EQ(gacha->getPricePlate()->getPosition().y, 128.0f);
    EXPECT_TRUE(gacha->getPricePlate()->isVisible());
    EXPECT_TRUE(asked("analytics sendScreenView(Gacha)"));
    GameRandom copy = GameRandom::game();
    const int drawn = copy.next() / 2147483648.0 < 0.25 ? 5 : 6;

    GxTexture2D* idleBack = gacha->getBack()->getTexture();
    confirmRun(gacha);
    ASSERT_TRUE(asked("movie play(gacha.mp4)"));
    EXPECT_TRUE(gacha->isMoviePlaying());
    // Drawn and paid at the yes, before the movie; it shows once the movie has begun.
    EXPECT_EQ(gold(), 50);
    EXPECT_EQ(kindRow(drawn), std::make_pair(1, 1));
    EXPECT_EQ(gacha->getResultPomvi(), nullptr);
    EXPECT_EQ(gacha->getBack()->getTexture(), idleBack);

    ASSERT_TRUE(movie().begin());
    EXPECT_EQ(gold(), 50);
    ASSERT_NE(gacha->getResultPomvi(), nullptr);
    EXPECT_EQ(gacha->getResultPomvi()->getKind(), drawn);
    EXPECT_EQ(gacha->getResultPomvi()->getMotion(), Pomvi::kMotionImpassive);
    GxSprite* figure = gacha->getResultPomvi()->getDisplayNode();
    EXPECT_EQ(figure->getParent(), gacha->getBack());
    EXPECT_FLOAT_EQ(figure->getScale(), 1.5f);
    EXPECT_EQ(figure->getPosition().x, 160.0f);
    EXPECT_EQ(figure->getPosition().y, 260.0f);
    EXPECT_NE(gacha->getBack()->getTexture(), idleBack);
    // Under the cover until the movie has ended.
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 255);
    EXPECT_FALSE(gacha->getRunButton()->isVisible());
    EXPECT_FALSE(gacha->getPriceLabel()->isVisible());
    // No empty plate over the result.
    EXPECT_FALSE(gacha->getPricePlate()->isVisible());
    runSeconds(1.5);
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 255);
    EXPECT_FALSE(gacha->isResultShown());

    // The figure plays its animation.
    const int before = shownFrame(gacha->getResultPomvi());
    runFrames(4);
    EXPECT_NE(shownFrame(gacha->getResultPomvi()), before);

    ASSERT_TRUE(movie().finish());
    EXPECT_TRUE(asked("movie remove()"));
    EXPECT_FALSE(gacha->isMoviePlaying());
    EXPECT_TRUE(gacha->isResultShown());
    runSeconds(1.0);
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);

    // A touch loads the screen anew for the next draw; a second one asks for nothing more.
    tapPoint(GxPoint(160.0f, 300.0f));
    EXPECT_TRUE(gacha->isSceneChangeStarted());
    tapPoint(GxPoint(160.0f, 300.0f));
    GachaLayer* again = screenAfterFade<GachaLayer>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, gacha);
    EXPECT_TRUE(again->getRunButton()->isVisible());
    EXPECT_TRUE(again->getPriceLabel()->isVisible());
    EXPECT_TRUE(again->getPricePlate()->isVisible());
    EXPECT_EQ(gold(), 50);
}

TEST_F(GachaLayerTest, ADrawnKindIsNewInTheBookAndItsPageOpensWithItsFigure)
{
    setGold(100);
    // Only kind 6 can be drawn: the second page's third slot.
    useMasterData(R"([{"rate": 1, "pomvi": 6}])");
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    confirmRun(gacha);
    ASSERT_TRUE(movie().begin());
    ASSERT_TRUE(movie().finish());
    runSeconds(1.0);
    ASSERT_NE(gacha->getMenu(), nullptr);
    tapNode(gacha->getMenu()->buttonOf(MenuLayer::kDictionary));
    auto* book = screenAfterFade<DictionaryLayer>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getNewKinds(), std::set<int>{6});
    book->tappedNext(nullptr);
    runSeconds(0.5);
    ASSERT_EQ(book->currentPage(), 1);
    GxTableViewCell* cell = book->getTableView()->usedCellAt(1);
    ASSERT_NE(cell, nullptr);
    auto* background = static_cast<GxNode*>(cell->getChildren()->at(0));
    auto* figure = static_cast<GxNode*>(background->getChildren()->at(2 * 2));
    auto* creature = static_cast<PomviFA*>(figure->getUserPointer());
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->getKind(), 6);
    EXPECT_EQ(creature->getMotion(), Pomvi::kMotionImpassive);
    ASSERT_TRUE(creature->newMark);
    EXPECT_TRUE(creature->newMark->isVisible());
    // Slot 2 of the page: its touch rectangle (165, 192, 80, 80) above the cell's corner at y 56.
    tapPoint(GxPoint(205.0f, 56.0f + 232.0f));
    auto* detail = screenAfterFade<DicdetailLayer>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getTag(), 6);
    EXPECT_EQ(kindRow(6), std::make_pair(1, 0));
    ASSERT_NE(detail->getDetailPomvi(), nullptr);
    const int before = shownFrame(detail->getDetailPomvi());
    runFrames(4);
    EXPECT_NE(shownFrame(detail->getDetailPomvi()), before);
}

TEST_F(GachaLayerTest, TheKindIsBookedByWhetherItHasARow)
{
    const struct {
        const char* setup;
        int kind;
        std::pair<int, int> row;
    } cases[] = {
        // One of the starting kinds: (0, 0) goes up by one and stays not new.
        {"", 2, {1, 0}},
        // Born in the garden, shipped four times.
        {"update pomvi set qty = 4 where key = 3", 3, {5, 0}},
        // Found and still new.
        {"insert into pomvi(key, qty, new) values(7, 2, 1)", 7, {3, 1}},
        // Never seen: its first copy, marked new.
        {"", 9, {1, 1}},
    };
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    for (const auto& booking : cases) {
        if (booking.setup[0] != '\0') {
            ASSERT_TRUE(run(booking.setup));
        }
        setGold(100);
        useMasterData(R"([{"rate": 1, "pomvi": )" + std::to_string(booking.kind) + "}]");
        EXPECT_EQ(gacha->drawAndBook(), GachaLayer::Booking::Booked) << "kind " << booking.kind;
        EXPECT_EQ(kindRow(booking.kind), booking.row) << "kind " << booking.kind;
        // Gold equal to the price is enough and leaves nothing.
        EXPECT_EQ(gold(), 0) << "kind " << booking.kind;
    }
}

TEST_F(GachaLayerTest, WithoutEnoughGoldThePlayerIsSentToTheShopsGoldTabOnce)
{
    writeScene("Shop", plainScreenJson(true, 7));
    setGold(99);
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    tapNode(gacha->getRunButton());
    nextFrame();
    EXPECT_EQ(dialogText(gacha), "Not enough gold.");
    openDialog(gacha)->tappedYes(nullptr);
    EXPECT_TRUE(gacha->isSceneChangeStarted());
    EXPECT_FALSE(asked("movie play(gacha.mp4)"));
    EXPECT_EQ(gacha->onDialogButton(nullptr, DialogCallbackDelegate::kButtonYes), true);

    runSeconds(0.5);
    GxScene* scene = m_director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->getChildrenCount(), 0u);
    auto* shop = static_cast<GxNode*>(scene->getChildren()->at(0));
    EXPECT_EQ(markerOf(shop), 7);
    EXPECT_EQ(shop->getTag(), 2);
    EXPECT_EQ(MenuLayer::currentMenu, MenuLayer::kShop);
    EXPECT_EQ(gold(), 99);
}

// The gold is checked again where the draw is booked: another copy of the game that spends it
// between the run button and the yes leaves a draw that cannot be paid for in full, and it is not
// made (never paid for with less than its price); the player is sent to the shop as at the run
// button. What the other copy left is enough, the draw takes its price from that.
TEST_F(GachaLayerTest, GoldSpentElsewhereBeforeTheYesIsReadAgainWhenTheDrawIsBooked)
{
    writeScene("Shop", plainScreenJson(true, 7));
    const struct {
        // The gold another copy of the game leaves while the question is open.
        int goldLeftElsewhere;
        bool drawn;
        const char* told;
        int goldAfter;
    } cases[] = {
        {0, false, "Not enough gold.", 0},
        {99, false, "Not enough gold.", 99},
        {100, true, "(no dialog)", 0},
        {250, true, "(no dialog)", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goldLeftElsewhere);
        setGold(300);
        const int drawnBefore = queryInt("select sum(qty) from pomvi");
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        platform().requestLog().clear();
        tapNode(gacha->getRunButton());
        nextFrame();
        DialogLayer* question = openDialog(gacha);
        ASSERT_NE(question, nullptr);
        ASSERT_TRUE(HeldSave::writeAsAnotherCopy("update common set gold = " + std::to_string(c.goldLeftElsewhere)));
        testing::internal::CaptureStdout();
        question->tappedYes(nullptr);
        nextFrame();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(asked("movie play(gacha.mp4)"), c.drawn) << output;
        EXPECT_EQ(dialogText(gacha), c.told);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore + (c.drawn ? 1 : 0));
        if (!c.drawn) {
            EXPECT_TRUE(gacha->getRunButton()->isVisible());
            openDialog(gacha)->tappedYes(nullptr);
            EXPECT_TRUE(gacha->isSceneChangeStarted()) << "sent to the shop";
        }
        runSeconds(0.5);
    }
}

TEST_F(GachaLayerTest, AGoldSavedOutsideItsRangePaysForADrawAsTheNearestGoldThereCanBe)
{
    const struct {
        const char* saved;  // the saved gold, as SQL
        bool drawn;
        const char* after;  // the saved gold after the run, every digit
    } cases[] = {
        {"9223372036854775807", true, "2147483547"},
        {"2147483648", true, "2147483547"},
        // A save below 0 holds no gold: the run is refused and nothing is written.
        {"-5", false, "-5"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run(std::string("update common set gold = ") + c.saved));
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr) << c.saved;
        testing::internal::CaptureStdout();
        if (c.drawn) {
            confirmRun(gacha);
            EXPECT_TRUE(movie().begin()) << c.saved;
            EXPECT_TRUE(movie().finish()) << c.saved;
        } else {
            tapNode(gacha->getRunButton());
            nextFrame();
            EXPECT_EQ(dialogText(gacha), "Not enough gold.") << c.saved;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gacha->getResultPomvi() != nullptr, c.drawn) << c.saved;
        EXPECT_EQ(queryText("select gold from common"), c.after) << c.saved;
        EXPECT_EQ(queryText("select typeof(gold) from common"), "integer") << c.saved;
    }
}

TEST_F(GachaLayerTest, SayingNoLeavesEverythingAsItWas)
{
    setGold(500);
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    tapNode(gacha->getRunButton());
    nextFrame();
    ASSERT_NE(openDialog(gacha), nullptr);
    openDialog(gacha)->tappedNo(nullptr);
    runFrames(2);
    EXPECT_EQ(openDialog(gacha), nullptr);
    EXPECT_FALSE(asked("movie play(gacha.mp4)"));
    EXPECT_FALSE(gacha->isMoviePlaying());
    EXPECT_TRUE(gacha->getRunButton()->isVisible());
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(queryInt("select count(*) from pomvi"), 4);
    // Touches meanwhile are claimed and ignored.
    tapPoint(GxPoint(160.0f, 300.0f));
    EXPECT_FALSE(gacha->isSceneChangeStarted());
}

TEST_F(GachaLayerTest, AMovieThatCannotBePlayedIsToldInTheDevicesLanguageFromTheGamesMasterData)
{
    const struct {
        const char* language;
        const char* file;
        const char* title;
        const char* message;
    } languages[] = {
        {"ja", "config.json", "ポムヴィのおにわ", "ガチャの動画を再生できませんでした。ひいた結果をお見せします。"},
        {"en", "config.eng.json", "Pomvi Garden", "The gacha movie could not be played. Here is your draw."},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        std::ifstream built(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/" + language.file, std::ios::binary);
        root.write(std::string("resources-iphone/") + language.file,
            std::string(std::istreambuf_iterator<char>(built), std::istreambuf_iterator<char>()));
        platform().device().setPreferredLanguages(std::vector<std::string>{language.language});
        ASSERT_TRUE(Common::getInstance()->loadConfig()) << Common::getInstance()->configError;
        setGold(300);
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        tapNode(gacha->getRunButton());
        nextFrame();
        DialogLayer* confirmation = openDialog(gacha);
        ASSERT_NE(confirmation, nullptr);
        confirmation->tappedYes(nullptr);
        nextFrame();
        ASSERT_TRUE(movie().finish());
        AlertView* alert = AlertView::topmost();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), language.title);
        EXPECT_EQ(alert->message(), language.message);
        EXPECT_EQ(gold(), 200) << "the draw was paid at the yes";
        alert->choose(0);
        EXPECT_TRUE(gacha->isResultShown());
        EXPECT_NE(gacha->getResultPomvi(), nullptr);
    }
    platform().device().setPreferredLanguages(std::nullopt);
}

// The draw is booked at the yes, before its movie: a movie that ends without having begun still
// shows the draw that was paid for.
TEST_F(GachaLayerTest, AMovieThatEndsWithoutBeginningStillRevealsThePaidDraw)
{
    const struct {
        const char* name;
        bool fromBackground;
        bool alert;
    } endings[] = {
        // The player could not open or decode the movie: only the finished callback comes, and
        // the player is told.
        {"movie failed", false, true},
        // The game came back from the background before the movie began: nothing to tell.
        {"back from the background", true, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        setGold(300);
        const int drawnBefore = queryInt("select sum(qty) from pomvi");
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        GameRandom copy = GameRandom::game();
        const int drawn = copy.next() / 2147483648.0 < 0.25 ? 5 : 6;
        confirmRun(gacha);
        if (ending.fromBackground) {
            gacha->willEnterForeground();
            // The movie's callbacks are gone with the player.
            EXPECT_FALSE(movie().begin());
        } else {
            ASSERT_TRUE(movie().finish());
        }
        AlertView* alert = AlertView::topmost();
        if (ending.alert) {
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), "No movie; here is the draw.");
            EXPECT_EQ(alert->buttons(), std::vector<std::string>{"OK"});
            alert->choose(0);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
        EXPECT_FALSE(gacha->isMoviePlaying());
        EXPECT_FALSE(movie().isLoaded());
        EXPECT_EQ(gold(), 200);
        EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore + 1);
        // The result as the movie's end shows it: the drawn kind, the cover fading away.
        EXPECT_TRUE(gacha->isResultShown());
        ASSERT_NE(gacha->getResultPomvi(), nullptr);
        EXPECT_EQ(gacha->getResultPomvi()->getKind(), drawn);
        EXPECT_FALSE(gacha->getRunButton()->isVisible());
        runSeconds(1.0);
        EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);
        // A touch loads the screen anew for the next draw.
        tapPoint(GxPoint(160.0f, 300.0f));
        EXPECT_TRUE(gacha->isSceneChangeStarted());
        runSeconds(0.5);
    }
}

// A draw is booked at the yes, before its movie; one that is not booked plays no movie and takes
// nothing. While the game cannot save it is refused at the run button or at the yes, with the
// reason; a booking that fails at the yes (its write refused, another program holding the save) is
// told with its reason in the game's dialog. The screen stays at its start.
TEST_F(GachaLayerTest, ADrawThatCannotBeBookedPlaysNoMovieSaysWhyAndTakesNothing)
{
    enum class Moment { kRunTapped, kQuestionOpen };
    enum class Failure { kDamagedInPlay, kCarryWaits, kWriteRefused, kHeldByAnother };
    constexpr const char* kRefused = "No save, so no draw; no gold used.";
    constexpr const char* kFailed = "No draw made; no gold used.";
    // A lock held by another program passes: the refusal says what to do.
    constexpr const char* kHeld = "No save, so no draw; no gold used. / Close the other one.";
    const struct {
        const char* name;
        Moment moment;
        Failure failure;
        // What the dialog says.
        const char* told;
    } cases[] = {
        {"damaged, at the run button", Moment::kRunTapped, Failure::kDamagedInPlay, kRefused},
        {"a carry waiting, at the run button", Moment::kRunTapped, Failure::kCarryWaits, kRefused},
        {"damaged while the question is open", Moment::kQuestionOpen, Failure::kDamagedInPlay, kRefused},
        {"a carry waiting from the question on", Moment::kQuestionOpen, Failure::kCarryWaits, kRefused},
        {"the draw's write refused at the yes", Moment::kQuestionOpen, Failure::kWriteRefused, kFailed},
        {"the save held by another program at the yes", Moment::kQuestionOpen, Failure::kHeldByAnother, kHeld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        setGold(300);
        const int drawnBefore = queryInt("select sum(qty) from pomvi");
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        platform().requestLog().clear();
        sqlite3* other = nullptr;
        const auto stopKeeping = [&c, &other] {
            if (c.failure == Failure::kDamagedInPlay) {
                stopSaving(UnsavedRun::DamagedInPlay);
            } else if (c.failure == Failure::kCarryWaits) {
                stopSaving(UnsavedRun::CarryWaits);
            } else if (c.failure == Failure::kWriteRefused) {
                ASSERT_TRUE(run("create trigger refuse before update on common begin select raise(abort, 'no'); end;"));
            } else {
                const std::string path = sqlite3_db_filename(Common::getInstance()->database.connection(), "main");
                ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; update common set gold = 300;", nullptr, nullptr,
                              nullptr),
                    SQLITE_OK);
            }
        };
        if (c.moment == Moment::kRunTapped) {
            stopKeeping();
        }
        tapNode(gacha->getRunButton());
        nextFrame();
        if (c.moment == Moment::kQuestionOpen) {
            DialogLayer* question = openDialog(gacha);
            ASSERT_NE(question, nullptr);
            ASSERT_EQ(dialogText(gacha), "Draw for 100 gold?");
            stopKeeping();
            testing::internal::CaptureStdout();
            question->tappedYes(nullptr);
            nextFrame();
            testing::internal::GetCapturedStdout();
        }
        if (other != nullptr) {
            sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        EXPECT_FALSE(asked("movie play(gacha.mp4)")) << "no movie for a draw that is not booked";
        EXPECT_EQ(dialogText(gacha), c.told);
        EXPECT_EQ(AlertView::topmost(), nullptr);
        EXPECT_EQ(gold(), 300);
        EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore);
        // The screen's start, not an empty stage: the run button and the price, no cover.
        EXPECT_FALSE(gacha->isMoviePlaying());
        EXPECT_FALSE(gacha->isResultShown());
        EXPECT_EQ(gacha->getResultPomvi(), nullptr);
        EXPECT_TRUE(gacha->getRunButton()->isVisible());
        EXPECT_TRUE(gacha->getPriceLabel()->isVisible());
        EXPECT_TRUE(gacha->getPricePlate()->isVisible());
        EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);
    }
}

TEST_F(GachaLayerTest, ReturningFromTheBackgroundDuringTheMovieEndsIt)
{
    setGold(100);
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    confirmRun(gacha);
    ASSERT_TRUE(movie().begin());
    gacha->willEnterForeground();
    EXPECT_TRUE(gacha->isResultShown());
    EXPECT_FALSE(gacha->isMoviePlaying());
    EXPECT_FALSE(movie().isLoaded());
    EXPECT_NE(gacha->getResultPomvi(), nullptr);
    EXPECT_EQ(gold(), 0);
    runSeconds(1.0);
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);
    // Not a second time.
    gacha->willEnterForeground();
    EXPECT_FALSE(movie().finish());
}

TEST_F(GachaLayerTest, ATableWithNothingToDrawPlaysNoMovieAndTakesNoGold)
{
    const char* tables[] = {R"([])", R"([{"rate": 0, "pomvi": 5}])", R"([{"rate": 1, "pomvi": 40}])"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        setGold(100);
        useMasterData(table);
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        platform().requestLog().clear();
        testing::internal::CaptureStdout();
        confirmRun(gacha);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(asked("movie play(gacha.mp4)"));
        EXPECT_EQ(dialogText(gacha), "No draw made; no gold used.");
        EXPECT_EQ(gacha->getResultPomvi(), nullptr);
        EXPECT_EQ(gold(), 100);
        EXPECT_EQ(queryInt("select count(*) from pomvi"), 4);
        EXPECT_FALSE(gacha->isMoviePlaying());
        EXPECT_TRUE(gacha->getRunButton()->isVisible());
    }
}

// The draw was booked at the yes: a screen left before its movie began still leaves it in the book.
TEST_F(GachaLayerTest, AScreenLeftDuringTheMovieTakesTheMovieWithIt)
{
    setGold(100);
    const int drawnBefore = queryInt("select sum(qty) from pomvi");
    {
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr);
        confirmRun(gacha);
        ASSERT_TRUE(movie().isLoaded());
    }
    writeScene("Other", plainScreenJson(false, 3));
    runFirstScene("Other");
    runFrames(2);
    EXPECT_EQ(runningScreen<GachaLayer>(), nullptr);
    EXPECT_FALSE(movie().isLoaded());
    EXPECT_FALSE(movie().begin());
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(queryInt("select sum(qty) from pomvi"), drawnBefore + 1);
}

TEST_F(GachaLayerTest, TheMenuBarTakesNoTapFromTheYesUntilTheMovieIsOver)
{
    enum class Ending { kResult, kMovieFailed, kBackBeforeItBegan };
    const struct {
        const char* name;
        Ending ending;
    } endings[] = {
        {"the result shows", Ending::kResult},
        {"the movie could not be played", Ending::kMovieFailed},
        {"back from the background before the movie began", Ending::kBackBeforeItBegan},
    };
    for (const auto& c : endings) {
        setGold(100);
        // Opened from the bar, as the last case left it: the book's button is on.
        MenuLayer::currentMenu = MenuLayer::kGacha;
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr) << c.name;
        GxMenuItem* book = bookButton(gacha);
        ASSERT_NE(book, nullptr) << c.name;
        confirmRun(gacha);
        tapNode(book);
        runFrames(2);
        ASSERT_EQ(runningScreen<GachaLayer>(), gacha) << c.name << ": no bar tap before the movie begins";
        if (c.ending == Ending::kResult) {
            ASSERT_TRUE(movie().begin()) << c.name;
            tapNode(book);
            runFrames(2);
            ASSERT_EQ(runningScreen<GachaLayer>(), gacha) << c.name << ": no bar tap while the draw is hidden";
            ASSERT_TRUE(movie().finish()) << c.name;
            EXPECT_TRUE(gacha->isResultShown()) << c.name;
        } else if (c.ending == Ending::kMovieFailed) {
            ASSERT_TRUE(movie().finish()) << c.name;
            ASSERT_NE(AlertView::topmost(), nullptr) << c.name;
            AlertView::topmost()->choose(0);
        } else {
            gacha->willEnterForeground();
        }
        EXPECT_FALSE(gacha->isSceneChangeStarted()) << c.name;
        // Once the movie is over the bar leads away again.
        tapNode(book);
        EXPECT_NE(screenAfterFade<DictionaryLayer>(), nullptr) << c.name;
    }
}

TEST_F(GachaLayerTest, AFingerTheBarTookBeforeTheYesAndLiftedInTheSameFrameNeverLeavesADrawUnseen)
{
    const struct {
        const char* name;
        // The bar's finger is lifted before the yes's, both before the next frame.
        bool barFirst;
    } orders[] = {
        // The bar leaves first: the yes that follows plays nothing and takes nothing.
        {"the bar's finger first", true},
        // The yes first: the bar lets go of its finger, whose lifting then opens nothing.
        {"the yes first", false},
    };
    constexpr intptr_t kYesFinger = 1;
    constexpr intptr_t kBarFinger = 2;
    for (const auto& c : orders) {
        setGold(100);
        platform().requestLog().clear();
        MenuLayer::currentMenu = MenuLayer::kGacha;
        GachaLayer* gacha = openGacha();
        ASSERT_NE(gacha, nullptr) << c.name;
        GxMenuItem* book = bookButton(gacha);
        ASSERT_NE(book, nullptr) << c.name;
        fingerOnNode(Report::kBegin, book, kBarFinger);
        tapNode(gacha->getRunButton(), kYesFinger);
        nextFrame();
        GxMenuItem* yes = firstDialogButton(gacha);
        ASSERT_NE(yes, nullptr) << c.name;
        fingerOnNode(Report::kBegin, yes, kYesFinger);
        if (c.barFirst) {
            fingerOnNode(Report::kEnd, book, kBarFinger);
            fingerOnNode(Report::kEnd, yes, kYesFinger);
        } else {
            fingerOnNode(Report::kEnd, yes, kYesFinger);
            fingerOnNode(Report::kEnd, book, kBarFinger);
        }
        runFrames(2);
        if (c.barFirst) {
            EXPECT_FALSE(asked("movie play(gacha.mp4)")) << c.name;
            EXPECT_FALSE(movie().begin()) << c.name;
            EXPECT_EQ(gold(), 100) << c.name;
            EXPECT_NE(screenAfterFade<DictionaryLayer>(), nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(asked("movie play(gacha.mp4)")) << c.name;
        EXPECT_FALSE(book->isSelected()) << c.name;
        ASSERT_TRUE(movie().begin()) << c.name;
        ASSERT_TRUE(movie().finish()) << c.name;
        runSeconds(0.5);
        EXPECT_EQ(runningScreen<GachaLayer>(), gacha) << c.name;
        EXPECT_TRUE(gacha->isResultShown()) << c.name;
        EXPECT_EQ(gold(), 0) << c.name;
    }
}

TEST_F(GachaLayerTest, BindsItsButtonAndMembersByName)
{
    GachaLayer* gacha = openGacha();
    ASSERT_NE(gacha, nullptr);
    EXPECT_NE(gacha->resolveMenuSelector(gacha, "tappedRun"), nullptr);
    EXPECT_NE(gacha->resolveMenuSelector(gacha, "GachaLayer::tappedRun"), nullptr);
    EXPECT_EQ(gacha->resolveMenuSelector(gacha, "tappedShop"), nullptr);
    EXPECT_EQ(gacha->resolveControlSelector(gacha, "tappedRun"), nullptr);
    EXPECT_NE(gacha->getBack(), nullptr);
    EXPECT_NE(gacha->getPricePlate(), nullptr);
    EXPECT_NE(gacha->getLayerFade(), nullptr);
    EXPECT_EQ(gacha->getLayerFade()->getOpacity(), 0);
}

}  // namespace
}  // namespace gx::test
