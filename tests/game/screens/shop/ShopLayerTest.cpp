// The shop as the player meets it, over the game's own "Shop" and "ShopDetail" scene files: the
// tabs, the columns of cards and their page buttons, cards opening the item popup, a garden
// bought and moved to, and prices as whole numbers.
#include "game/screens/shop/ShopLayer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/textures/GxTextureCache.h"
#include "game/screens/scrollPaging.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/shop/ShopTestSupport.h"

namespace gx::test {
namespace {

using ShopLayerTest = ShopTest;

std::string labelText(GxNode* card, int child)
{
    const std::vector<GxLabelTTF*> labels = childrenOf<GxLabelTTF>(card);
    return static_cast<size_t>(child) < labels.size() ? labels[static_cast<size_t>(child)]->getString() : "(none)";
}

TEST_F(ShopLayerTest, ColumnsAndPageButtonsFollowTheLengthOfTheList)
{
    const struct {
        int items;
        uint32_t columns;
        bool nextShown;
        // The lower card of the last column.
        bool lastLowerShown;
    } cases[] = {{1, 1, false, false}, {5, 3, false, false}, {6, 3, false, true}, {7, 4, true, false},
        {8, 4, true, true}, {13, 7, true, false}};
    for (const auto& c : cases) {
        useItems(itemList("Food", c.items, {30}, "gohan00.png"), itemList("Garden", 2, {200}, "garden00.png"));
        ShopLayer* shop = openShop(ShopLayer::kTabGohan);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->cellCount(shop->tableView()), c.columns) << c.items;
        EXPECT_FALSE(shop->prevButton()->isVisible()) << c.items << ": no page before the first";
        EXPECT_EQ(shop->nextButton()->isVisible(), c.nextShown) << c.items;
        GxSprite* lower = cardAt(shop, static_cast<int>(std::min(c.columns, 3u)) - 1, 1);
        ASSERT_NE(lower, nullptr) << c.items;
        if (c.columns <= 3) {
            EXPECT_EQ(lower->isVisible(), c.lastLowerShown) << c.items;
        }
        EXPECT_EQ(labelText(cardAt(shop, 0, 0), 0), "Food 0") << c.items;
    }
}

TEST_F(ShopLayerTest, PageButtonsMoveAColumnAtATimeAndIgnoreTapsWhileTheListMoves)
{
    useItems(itemList("Food", 11, {30}, "gohan00.png"), itemList("Garden", 2, {200}, "garden00.png"));
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    extension::GxTableView* table = shop->tableView();
    ASSERT_EQ(shop->cellCount(table), 6u);

    tapNode(shop->nextButton());
    EXPECT_TRUE(isScrollViewMoving(table)) << "the move is animated";
    shop->tappedNext(nullptr);
    runSeconds(0.5);
    EXPECT_FLOAT_EQ(table->containerOffset().x, -94.0f) << "the tap during the move was ignored";
    EXPECT_TRUE(shop->prevButton()->isVisible());
    EXPECT_TRUE(shop->nextButton()->isVisible());

    // To the last page: columns 3 to 5 show; no page after it.
    tapNode(shop->nextButton());
    runSeconds(0.5);
    tapNode(shop->nextButton());
    runSeconds(0.5);
    EXPECT_FLOAT_EQ(table->containerOffset().x, -282.0f);
    EXPECT_FALSE(shop->nextButton()->isVisible());
    shop->tappedNext(nullptr);
    runSeconds(0.5);
    EXPECT_FLOAT_EQ(table->containerOffset().x, -282.0f) << "no column past the last page";

    tapNode(shop->prevButton());
    runSeconds(0.5);
    EXPECT_FLOAT_EQ(table->containerOffset().x, -188.0f);

    // A flick leaves the list decelerating: the page buttons wait for it to stop.
    const GxPoint from = tablePoint(shop, 188 + 200, 60);
    report(Report::kBegin, 1, from.x, kTestSurfaceHeight - from.y);
    for (int step = 1; step <= 3; ++step) {
        nextFrame();
        report(Report::kMove, 1, from.x - 25.0f * step, kTestSurfaceHeight - from.y);
    }
    report(Report::kEnd, 1, from.x - 75.0f, kTestSurfaceHeight - from.y);
    ASSERT_TRUE(isScrollViewMoving(table));
    shop->tappedPrev(nullptr);
    EXPECT_FALSE(table->isAnimatingOffset()) << "no animated move started while decelerating";
    runSeconds(3);
    EXPECT_FALSE(isScrollViewMoving(table));
    EXPECT_EQ(static_cast<int>(table->containerOffset().x) % 94, 0) << "it settles on a whole column";
}

TEST_F(ShopLayerTest, SwitchingTabsShowsTheTabFromItsFirstColumnOnItsOwnCards)
{
    useItems(itemList("Food", 8, {30}, "gohan00.png"), itemList("Garden", 8, {200}, "garden00.png"));
    ShopLayer* shop = openShop(ShopLayer::kTabGohan);
    ASSERT_NE(shop, nullptr);
    tapNode(shop->nextButton());
    runSeconds(0.5);
    ASSERT_FLOAT_EQ(shop->tableView()->containerOffset().x, -94.0f);

    const struct {
        int tab;
        const char* back;
        const char* firstName;
        bool nextShown;
    } cases[] = {{ShopLayer::kTabGarden, "shop_back_garden.png", "Garden 0", true},
        {ShopLayer::kTabGold, "shop_back_gold.png", "300 Gold", false},
        {ShopLayer::kTabGohan, "shop_back_food.png", "Food 0", true}};
    for (const auto& c : cases) {
        tapNode(shop->tabButton(c.tab));
        EXPECT_EQ(shop->tab(), c.tab);
        EXPECT_FLOAT_EQ(shop->tableView()->containerOffset().x, 0.0f) << c.back;
        for (int other : {0, 1, 2}) {
            EXPECT_EQ(shop->tabButton(other)->isEnabled(), other != c.tab) << c.back << " tab " << other;
        }
        GxTexture2D* back = GxTextureCache::getInstance()->loadTexture(c.back);
        const int columns = static_cast<int>(std::min(3u, shop->cellCount(shop->tableView())));
        for (int column = 0; column < columns; ++column) {
            GxSprite* card = cardAt(shop, column, 0);
            ASSERT_NE(card, nullptr) << c.back << " column " << column;
            EXPECT_EQ(card->getTexture(), back) << c.back << " column " << column;
        }
        EXPECT_EQ(labelText(cardAt(shop, 0, 0), 0), c.firstName);
        EXPECT_FALSE(shop->prevButton()->isVisible()) << c.back;
        EXPECT_EQ(shop->nextButton()->isVisible(), c.nextShown) << c.back;
    }
    shop->selectTab(7);
    EXPECT_EQ(shop->itemCount(), 8u) << "another value leaves the list as it was";
}

// The border between the cards is 125 points up the column; a touch goes through the view's
// float transforms, so the cases stand a hair either side of it.
TEST_F(ShopLayerTest, ATouchOpensTheCardUnderItAndTheBorderBelongsToTheUpperCard)
{
    useItems(itemList("Food", 5, {30}, "gohan00.png"), itemList("Garden", 2, {200}, "garden00.png"));
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const struct {
        float x;
        float y;
        int item;
    } cases[] = {{44, 125.02f, 0}, {44, 124.98f, 1}, {94 + 40, 200, 2}, {94 + 50, 20, 3}, {188 + 44, 200, 4},
        {188 + 44, 60, -1}};
    for (const auto& c : cases) {
        tapPoint(tablePoint(shop, c.x, c.y));
        ShopDetailLayer* popup = popupOf(shop);
        if (c.item < 0) {
            EXPECT_EQ(popup, nullptr) << "the hidden card past the list opens nothing";
            continue;
        }
        ASSERT_NE(popup, nullptr) << c.item;
        EXPECT_EQ(popup->category(), "gohan");
        EXPECT_EQ(popup->itemKey(), c.item);
        nextFrame();
        EXPECT_EQ(std::string(popup->label("txtTitle")->getString()), "Food " + std::to_string(c.item));
        tapNode(popup->closeButton());
        EXPECT_EQ(popupOf(shop), nullptr);
    }
}

TEST_F(ShopLayerTest, ClosingThePopupWithoutBuyingKeepsThePageAndTheGold)
{
    useItems(itemList("Food", 8, {30}, "gohan00.png"), itemList("Garden", 2, {200}, "garden00.png"));
    setGold(70);
    ShopLayer* shop = openShop();
    tapNode(shop->nextButton());
    runSeconds(0.5);
    tapPoint(tablePoint(shop, 94 + 44, 200));
    ShopDetailLayer* popup = popupOf(shop);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->itemKey(), 2);
    nextFrame();
    tapNode(popup->closeButton());
    EXPECT_EQ(popupOf(shop), nullptr);
    EXPECT_FLOAT_EQ(shop->tableView()->containerOffset().x, -94.0f);
    EXPECT_EQ(gold(), 70);
    EXPECT_EQ(queryInt("select count(*) from gohan"), 0);
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "70");
}

TEST_F(ShopLayerTest, ABoughtGardenIsSoldAndTheMoveThereIsOffered)
{
    const struct {
        int answer;
        int garden;
        const char* after;
    } cases[] = {{DialogCallbackDelegate::kButtonYes, 1, "Moved."}, {DialogCallbackDelegate::kButtonNo, 0, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(run("delete from garden where key <> 0"));
        ASSERT_TRUE(run("update common set garden = 0"));
        setGold(1000);
        ShopLayer* shop = openShop(ShopLayer::kTabGarden);
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(childrenOf<GxSprite>(cardAt(shop, 0, 0)).back()->isVisible()) << "garden 0 is owned";
        EXPECT_FALSE(childrenOf<GxSprite>(cardAt(shop, 0, 1)).back()->isVisible());

        tapPoint(tablePoint(shop, 44, 60));
        ShopDetailLayer* popup = popupOf(shop);
        ASSERT_NE(popup, nullptr);
        nextFrame();
        tapNode(popup->buyButton());
        EXPECT_EQ(dialogText(popup), "Thank you!");
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        EXPECT_EQ(popupOf(shop), nullptr) << "the popup went after the thanks";
        EXPECT_EQ(gold(), 500) << "garden 1 costs 500";
        EXPECT_EQ(std::string(shop->goldLabel()->getString()), "500");
        EXPECT_TRUE(childrenOf<GxSprite>(cardAt(shop, 0, 1)).back()->isVisible()) << "the bought garden is sold";
        EXPECT_EQ(dialogText(shop), "Move there?");

        DialogLayer* question = dialogOf(shop);
        if (c.answer == DialogCallbackDelegate::kButtonYes) {
            question->tappedYes(nullptr);
        } else {
            question->tappedNo(nullptr);
        }
        EXPECT_EQ(queryInt("select garden from common"), c.garden);
        EXPECT_EQ(dialogText(shop), c.after);
        if (DialogLayer* moved = dialogOf(shop)) {
            moved->tappedYes(nullptr);
        }
        tapPoint(tablePoint(shop, 44, 60));
        EXPECT_EQ(popupOf(shop), nullptr) << "an owned garden cannot be bought again";
    }
}

// A move the save does not take would show the old garden at the garden's next entry: it is never
// told as done. While the game cannot save (it may stop between the purchase and the answer) the
// yes is refused with the reason; a write that fails is told as such.
TEST_F(ShopLayerTest, AMoveThatIsNotKeptIsToldAndTheGardenStaysTheSame)
{
    const struct {
        const char* name;
        // How the game comes to be unable to save; none: it can, but the move's write is refused.
        std::optional<UnsavedRun> unsaved;
        const char* told;
    } cases[] = {
        {kUnsavedRuns[0].name, kUnsavedRuns[0].how, "No save, no move."},
        {kUnsavedRuns[1].name, kUnsavedRuns[1].how, "No save, no move."},
        {"the move's write refused", std::nullopt, "Move failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        setGold(1000);
        ShopLayer* shop = openShop(ShopLayer::kTabGarden);
        ASSERT_NE(shop, nullptr);
        tapPoint(tablePoint(shop, 44, 60));
        ShopDetailLayer* popup = popupOf(shop);
        ASSERT_NE(popup, nullptr);
        nextFrame();
        tapNode(popup->buyButton());
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        ASSERT_EQ(dialogText(shop), "Move there?");
        testing::internal::CaptureStdout();
        if (c.unsaved) {
            stopSaving(*c.unsaved);
        } else {
            ASSERT_TRUE(run("create trigger keepGarden before update of garden on common begin select raise(abort, 'kept'); end"));
        }
        dialogOf(shop)->tappedYes(nullptr);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(shop), c.told) << output;
        EXPECT_EQ(queryInt("select garden from common"), 0);
        EXPECT_EQ(queryInt("select qty from garden where key = 1"), 1) << "the garden bought stays bought";
        dialogOf(shop)->tappedYes(nullptr);
    }
}

// The counter shows the gold the save holds: after a purchase for gold as soon as it is kept
// (under the thanks, not once they are closed), and while another program holds the save the last
// gold known rather than nothing.
TEST_F(ShopLayerTest, TheCounterShowsTheGoldLeftAtOnceAndTheLastGoldKnownWhileTheSaveIsHeld)
{
    setGold(250);
    ShopLayer* shop = openShop(ShopLayer::kTabGohan);
    ASSERT_NE(shop, nullptr);
    shop->openItemDetail(0);
    nextFrame();
    ShopDetailLayer* popup = popupOf(shop);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->buyButton());
    ASSERT_EQ(dialogText(popup), "Thank you!");
    EXPECT_EQ(gold(), 220);
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "220") << "under the thanks";
    dialogOf(popup)->tappedYes(nullptr);
    nextFrame();
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "220");

    testing::internal::CaptureStdout();
    HeldSave other;
    ASSERT_TRUE(other.held());
    shop = openShop(ShopLayer::kTabGarden);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(shop, nullptr) << output;
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "220") << output;
    other.release();
    // The gardens it could not read are read when a card is touched: the one owned is not offered.
    shop->openItemDetail(0);
    EXPECT_EQ(popupOf(shop), nullptr) << "garden 0 is owned";
    EXPECT_TRUE(childrenOf<GxSprite>(cardAt(shop, 0, 0)).back()->isVisible());
}

// A purchase reads the gold the save holds: when another copy of the game has spent or credited
// gold since the counter was drawn, the counter (and the gold of a popup that shows its own, as the
// food picker's does) shows what was read, also when the purchase is refused for it or its write
// fails, never the gold of the opening that the refusal contradicts.
TEST_F(ShopLayerTest, TheGoldShownIsTheGoldThePurchaseReadAlsoWhenItIsRefused)
{
    const struct {
        const char* name;
        int goldLeftElsewhere;
        bool nearlyFullDisk;
        const char* told;
        const char* shown;
    } cases[] = {
        {"spent below the price", 20, false, "Not enough gold.", "20"},
        {"spent, and the purchase's write finds the disk full", 200, true,
            "No save, so no purchase; no gold used. / Free some space.", "200"},
        {"credited", 1000, false, "Thank you!", "970"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        setGold(250);
        ShopLayer* shop = openShop(ShopLayer::kTabGohan);
        ASSERT_NE(shop, nullptr);
        auto* popup = dynamic_cast<ShopDetailLayer*>(Common::getInstance()->loadLayer(ShopDetailLayer::kSceneFile, shop));
        ASSERT_NE(popup, nullptr);
        popup->setDelegate(shop);
        popup->setItem(ShopDetailLayer::kCategoryGohan, 0, true);
        shop->addChild(popup);
        nextFrame();
        ASSERT_EQ(std::string(shop->goldLabel()->getString()), "250");
        ASSERT_TRUE(HeldSave::writeAsAnotherCopy("update common set gold = " + std::to_string(c.goldLeftElsewhere)));
        testing::internal::CaptureStdout();
        {
            std::optional<ScopedJournalRoom> nearlyFull;
            if (c.nearlyFullDisk) {
                nearlyFull.emplace(kOnePageJournal);
            }
            tapNode(popup->buyButton());
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), c.told) << output;
        EXPECT_EQ(std::string(shop->goldLabel()->getString()), c.shown) << "under the message";
        EXPECT_EQ(std::string(popup->label("txtGold")->getString()), c.shown);
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        if (popupOf(shop) != nullptr) {
            tapNode(popup->closeButton());
        }
        EXPECT_EQ(std::string(shop->goldLabel()->getString()), c.shown);
    }
}

// A shop opened while another program holds the save cannot tell which gardens are owned: no garden
// card opens its popup until the save answers, so one the player owns is never offered for sale (a
// purchase that could only fail). Foods are sold whatever the player holds.
TEST_F(ShopLayerTest, AGardenTheShopCouldNotTellIsNotOfferedUntilTheSaveAnswers)
{
    const struct {
        const char* name;
        int tab;
        int item;
        bool heldAtTap;
        bool opens;
    } cases[] = {
        {"an owned garden, still held", ShopLayer::kTabGarden, 0, true, false},
        {"a garden not owned, still held", ShopLayer::kTabGarden, 1, true, false},
        {"an owned garden, let go", ShopLayer::kTabGarden, 0, false, false},
        {"a garden not owned, let go", ShopLayer::kTabGarden, 1, false, true},
        {"a food, still held", ShopLayer::kTabGohan, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        setGold(1000);
        testing::internal::CaptureStdout();
        HeldSave other;
        ASSERT_TRUE(other.held());
        ShopLayer* shop = openShop(c.tab);
        ASSERT_NE(shop, nullptr);
        if (!c.heldAtTap) {
            other.release();
        }
        shop->openItemDetail(c.item);
        nextFrame();
        other.release();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(popupOf(shop) != nullptr, c.opens);
        EXPECT_EQ(queryInt("select count(*) from garden"), 1);
        EXPECT_EQ(gold(), 1000);
    }
}

TEST_F(ShopLayerTest, PricesAreShownAsWholeNumbersAtAnySize)
{
    useItems(itemList("Food", 3, {30, 1000000, 99.9}, "gohan00.png"), itemList("Garden", 1, {1e9}, "garden00.png"));
    ShopLayer* shop = openShop();
    EXPECT_EQ(labelText(cardAt(shop, 0, 0), 1), "30");
    EXPECT_EQ(labelText(cardAt(shop, 0, 1), 1), "1000000");
    EXPECT_EQ(labelText(cardAt(shop, 1, 0), 1), "99");
    tapNode(shop->tabButton(ShopLayer::kTabGarden));
    EXPECT_EQ(labelText(cardAt(shop, 0, 0), 1), "1000000000");
    tapNode(shop->tabButton(ShopLayer::kTabGold));
    EXPECT_EQ(labelText(cardAt(shop, 0, 1), 1), "1000000");
}

TEST_F(ShopLayerTest, ANameWiderThanItsCardIsSetSmallerToFitAndAShortOneKeepsItsSize)
{
    // The card's inside, less a margin each side; the master data's size is 12.
    constexpr float kBand = 78.0f;
    const struct {
        const char* prefix;
        bool smaller;
    } cases[] = {
        {"Food", false},
        {"はちみつケー", true},
        {"Honey cake deluxe", true},
    };
    for (const auto& c : cases) {
        useItems(itemList(c.prefix, 1, {30}, "gohan00.png"), itemList("Garden", 1, {200}, "garden00.png"));
        ShopLayer* shop = openShop(ShopLayer::kTabGohan);
        ASSERT_NE(shop, nullptr) << c.prefix;
        const std::vector<GxLabelTTF*> labels = childrenOf<GxLabelTTF>(cardAt(shop, 0, 0));
        ASSERT_FALSE(labels.empty()) << c.prefix;
        GxLabelTTF* name = labels.front();
        EXPECT_EQ(std::string(name->getString()), std::string(c.prefix) + " 0");
        EXPECT_LE(name->getContentSize().width, kBand) << c.prefix;
        EXPECT_EQ(name->getFontSize() < 12.0f, c.smaller) << c.prefix << " at " << name->getFontSize();
        EXPECT_GE(name->getFontSize(), 6.0f) << c.prefix;
    }
}

TEST_F(ShopLayerTest, TheShopOpensOnTheTabOfItsTagAndShowsTheHeldGold)
{
    setGold(1234);
    ShopLayer* shop = openShop(ShopLayer::kTabGold);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->tab(), ShopLayer::kTabGold);
    EXPECT_FALSE(shop->tabButton(ShopLayer::kTabGold)->isEnabled());
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "1234");
    EXPECT_EQ(labelText(cardAt(shop, 0, 0), 0), "300 Gold");
    const std::vector<std::string> screens = [] {
        std::vector<std::string> found;
        for (const NativeRequest& request : NativeAccessObjC::getInstance()->requestLog().requests()) {
            if (request.operation == "sendScreenView") {
                found.push_back(request.argument);
            }
        }
        return found;
    }();
    EXPECT_EQ(screens, std::vector<std::string>{"Shop"});
}

}  // namespace
}  // namespace gx::test
