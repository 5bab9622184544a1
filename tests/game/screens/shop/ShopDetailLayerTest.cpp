// The item popup over the shop, on the game's "ShopDetail" scene file: the count and its limits,
// foods and gardens bought for gold in one database transaction, gold packs bought through the
// desktop's store on every path, and a popup that goes away while the store works.
#include "game/screens/shop/ShopDetailLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Gold.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/shop/ShopTestSupport.h"

namespace gx::test {
namespace {

// An opener other than the shop (the food and garden picker is one): it records what the popup
// reports and answers as it is told.
struct Opener : ShopCallbackDelegate {
    // What the popup is told when it reports: 1 lets it go and 0 keeps it on the screen.
    int answer = 1;
    int calls = 0;
    std::string category;
    // The key and the count start at -1, which no case expects of a report, so a report that never
    // came cannot pass for a real one.
    int itemKey = -1;
    int count = -1;

    virtual ~Opener() = default;
    int onShopDetailClosed(ShopDetailLayer* /*popup*/, const std::string& closedCategory, int closedKey,
        int closedCount) override
    {
        ++calls;
        category = closedCategory;
        itemKey = closedKey;
        count = closedCount;
        return answer;
    }
};

// The fixture keeps the shop under the popup, because a purchase takes the popup away while the
// thanks and the gold label are still to be read from the shop.
class ShopDetailLayerTest : public ShopTest {
protected:
    // The popup of an item of a tab, opened from the shop as a touch on its card opens it.
    ShopDetailLayer* openPopup(int tab, int item)
    {
        // Each call opens a new shop and replaces m_shop, so a popup or shop pointer kept from an
        // earlier case must not be used after it.
        m_shop = openShop(tab);
        // The helper returns a pointer, and ASSERT macros work only in functions that return void.
        // A null is handed back for the caller's own ASSERT_NE to stop on.
        if (m_shop == nullptr) {
            return nullptr;
        }
        // The popup is looked up one frame after the item is opened, and null comes back if none
        // is on the shop by then.
        m_shop->openItemDetail(item);
        nextFrame();
        return popupOf(m_shop);
    }
    static std::string text(ShopDetailLayer* popup, const char* label)
    {
        // A label the popup does not have reads as "(none)", so it cannot be mistaken for one that
        // is there and empty. The test of an unread gold expects exactly that empty text.
        return popup->label(label) != nullptr ? popup->label(label)->getString() : "(none)";
    }
    // Answers the alert on the screen with its first button (Buy, or OK).
    static void answerAlert()
    {
        // A failed assertion leaves only this helper, not the test that called it. It does keep
        // choose from being called on a null alert.
        ASSERT_NE(AlertView::topmost(), nullptr);
        AlertView::topmost()->choose(0);
    }

    // Null until a test opens a shop, and not owned here. openPopup sets it, as do the tests that
    // load the popup themselves.
    ShopLayer* m_shop = nullptr;
};

TEST_F(ShopDetailLayerTest, AnOpenerOfItsOwnSeesTheHeldGoldAndDecidesWhetherThePopupGoes)
{
    const struct {
        const char* name;
        // The opener's answer, or -1 for a popup opened without a delegate.
        int answer;
        int tab;
        bool buy;
        // The count the opener should hear: 0 for a popup closed without buying, otherwise the
        // number bought. The -1 of the case without a delegate is not compared with anything.
        int reportedCount;
        bool popupStays;
    } cases[] = {
        {"closed, the opener lets it go", 1, ShopLayer::kTabGohan, false, 0, false},
        {"closed, the opener keeps it", 0, ShopLayer::kTabGohan, false, 0, true},
        {"closed without a delegate", -1, ShopLayer::kTabGohan, false, -1, false},
        {"food bought, the opener lets it go", 1, ShopLayer::kTabGohan, true, 1, false},
        {"gold pack bought, the opener keeps it", 0, ShopLayer::kTabGold, true, 1, true},
        {"gold pack bought, the opener lets it go", 1, ShopLayer::kTabGold, true, 1, false},
    };
    for (const auto& c : cases) {
        setGold(250);
        // The shop is on the food tab in every case, even for a gold pack: the popup takes its
        // item from setItem and not from the tab beneath it.
        m_shop = openShop(ShopLayer::kTabGohan);
        ASSERT_NE(m_shop, nullptr);
        Opener opener;
        opener.answer = c.answer;
        // The popup is loaded by hand, not through openItemDetail, so that the test can choose its
        // delegate. The cast gives null if the scene file's root is not a ShopDetailLayer.
        auto* popup = dynamic_cast<ShopDetailLayer*>(Common::getInstance()->loadLayer(ShopDetailLayer::kSceneFile, m_shop));
        ASSERT_NE(popup, nullptr) << c.name;
        if (c.answer >= 0) {
            // The popup is given the address of a local of this loop round, so it has to be gone
            // before the round ends. That is why the cases in which it stays close it at the
            // bottom.
            popup->setDelegate(&opener);
        }
        const char* category = c.tab == ShopLayer::kTabGold ? ShopDetailLayer::kCategoryGold
                                                            : ShopDetailLayer::kCategoryGohan;
        // Popups set up with true here show the held gold in txtGold, while one opened from the
        // shop keeps that label hidden, as the single panel test checks.
        popup->setItem(category, 1, true);
        m_shop->addChild(popup);
        nextFrame();
        EXPECT_TRUE(popup->label("txtGold")->isVisible()) << c.name;
        EXPECT_EQ(text(popup, "txtGold"), "250") << c.name;

        if (!c.buy) {
            tapNode(popup->closeButton());
        } else if (c.tab == ShopLayer::kTabGold) {
            tapNode(popup->buyButton());
            // A gold pack is not bought within the tap: the store needs some frames to answer
            // before the popup can report.
            runFrames(4);
        } else {
            tapNode(popup->buyButton());
            DialogLayer* thanks = dialogOf(popup);
            ASSERT_NE(thanks, nullptr) << c.name;
            // A food purchase first puts up the thanks over the popup. The popup is done only when
            // that dialog has been answered, so the report is checked after this.
            thanks->tappedYes(nullptr);
        }
        runFrames(2);
        // Exactly one report per popup: neither the tap and the thanks together nor the extra
        // frames may make a second one.
        EXPECT_EQ(opener.calls, c.answer >= 0 ? 1 : 0) << c.name;
        if (c.answer >= 0) {
            EXPECT_EQ(opener.category, category) << c.name;
            EXPECT_EQ(opener.itemKey, 1) << c.name;
            EXPECT_EQ(opener.count, c.reportedCount) << c.name;
        }
        EXPECT_EQ(popupOf(m_shop) != nullptr, c.popupStays) << c.name;
        if (c.popupStays) {
            // An opener that keeps the popup must get one that still works, so both buttons have
            // to be enabled again after the close or the purchase.
            EXPECT_TRUE(popup->closeButton()->isEnabled()) << c.name;
            EXPECT_TRUE(popup->buyButton()->isEnabled()) << c.name;
            // The opener lets it go at last: nothing is left behind.
            if (DialogLayer* thanks = dialogOf(m_shop)) {
                // The thanks for a gold pack lies on the shop and not on the popup. It is answered
                // first so that the close button below can be reached; after a plain close there
                // is no such dialog.
                thanks->tappedYes(nullptr);
                runFrames(2);
            }
            // The same opener now answers 1, so a second close takes away the popup that its first
            // answer had kept.
            opener.answer = 1;
            tapNode(popup->closeButton());
            runFrames(2);
            EXPECT_EQ(popupOf(m_shop), nullptr) << c.name;
        }
    }
}

TEST_F(ShopDetailLayerTest, TheCountStopsAtWhatTheGoldPaysAndAtNinetyNine)
{
    const struct {
        // The price is a double because it goes into the item list as a JSON number; 1e9 is the
        // upper end of the range the master data accepts.
        double price;
        int gold;
        // More taps than the limit allows, except where the limit is met exactly. With 100 gold at
        // 30 each, three cost 90 and four would cost 120, so five taps end at 3. With 29 gold not
        // even one can be paid for, yet the count stays at 1 and the total at 30G.
        int incTaps;
        int count;
        const char* total;
    } cases[] = {{30, 100, 5, 3, "90G"}, {1, 1000, 120, 99, "99G"}, {30, 29, 1, 1, "30G"}, {30, 90, 2, 3, "90G"},
        // The dearest price an item may have: three of them would pass the most gold there is.
        {1e9, 2147483647, 3, 2, "2000000000G"}};
    for (const auto& c : cases) {
        // The items are replaced before the shop is opened, so that both its cards and the popup
        // are built from this price.
        useItems(itemList("Food", 1, {c.price}, "gohan00.png"), itemList("Garden", 1, {200}, "garden00.png"));
        setGold(c.gold);
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(text(popup, "txtBuyCount"), "1 pcs");
        for (int i = 0; i < c.incTaps; ++i) {
            tapNode(popup->incButton());
        }
        // In the dearest case two cost 2000000000, which 2147483647 gold pays. Three would cost
        // 3000000000, more than a 32-bit int holds, so a product computed in int could slip past
        // the limit.
        EXPECT_EQ(popup->buyCount(), c.count) << c.price << " x " << c.incTaps;
        EXPECT_EQ(text(popup, "txtBuyCount"), std::to_string(c.count) + " pcs");
        EXPECT_EQ(text(popup, "txtTotalPrice"), c.total);
        // From a count of n, n - 1 taps reach 1. The three taps beyond that press the button at
        // its lower end.
        for (int i = 0; i < c.count + 2; ++i) {
            tapNode(popup->decButton());
        }
        EXPECT_EQ(popup->buyCount(), 1) << "never below one";
    }
}

// Opened from the food picker while another program holds the save and no gold is known (a gold
// write that was not kept forgets it), the popup shows no gold rather than none, and the count is
// not held to a gold it could not read: once the save is let go, the next + reads the gold again.
TEST_F(ShopDetailLayerTest, AGoldThePopupCouldNotReadIsNeitherShownNorCountedAsNone)
{
    const struct {
        const char* name;
        // Whether a gold is known when the popup opens under the lock.
        bool goldKnown;
        const char* shownWhileHeld;
    } cases[] = {
        {"the last gold known", true, "250"},
        {"no gold known", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a game of its own, so what the first one knew of the gold and the foods
        // it bought do not reach the second.
        const CaseGame game;
        setGold(250);
        m_shop = openShop(ShopLayer::kTabGohan);
        ASSERT_NE(m_shop, nullptr);
        // The capture spans the time under the lock and the purchase after it, so a failed check
        // at the end can print all that was logged on the way.
        testing::internal::CaptureStdout();
        HeldSave other;
        ASSERT_TRUE(other.held());
        if (!c.goldKnown) {
            // The write has to fail here: the refused write is what makes the game forget the 250
            // that setGold had left known.
            ASSERT_FALSE(Gold::write(250, "a gold write the lock keeps out"));
        }
        auto* popup = dynamic_cast<ShopDetailLayer*>(Common::getInstance()->loadLayer(ShopDetailLayer::kSceneFile, m_shop));
        ASSERT_NE(popup, nullptr);
        // The item is set while the save is held, so this is the moment at which the popup cannot
        // read the gold.
        popup->setItem(ShopDetailLayer::kCategoryGohan, 0, true);
        m_shop->addChild(popup);
        nextFrame();
        EXPECT_EQ(text(popup, "txtGold"), c.shownWhileHeld);

        other.release();
        for (int i = 0; i < 2; ++i) {
            // The first + comes after the release and finds the gold again. Two taps take the
            // count from 1 to 3, and 3 x 30 = 90 is within the 250.
            tapNode(popup->incButton());
        }
        EXPECT_EQ(text(popup, "txtGold"), "250");
        EXPECT_EQ(popup->buyCount(), 3);
        EXPECT_EQ(text(popup, "txtTotalPrice"), "90G");
        tapNode(popup->buyButton());
        const std::string output = testing::internal::GetCapturedStdout();
        // 250 less 90 leaves 160, and the popup's own label below must follow while the thanks is
        // still up.
        EXPECT_EQ(gold(), 160) << output;
        EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 3);
        EXPECT_EQ(text(popup, "txtGold"), "160");
    }
}

TEST_F(ShopDetailLayerTest, ACountOfFoodsReadsInTheUnitOfItsNumber)
{
    const struct {
        const char* name;
        // Settings added to the game's own as JSON text. With GOHAN_UNIT_ONE a count of exactly 1
        // gets its own unit, while 0, 2 and 11 keep the common one; without it, 1 reads like the
        // rest.
        const char* moreSettings;
        int held;
        int incTaps;
        const char* haveText;
        const char* buyText;
    } cases[] = {
        {"one held, one to buy", R"("GOHAN_UNIT_ONE": " pc")", 1, 0, "1 pc", "1 pc"},
        {"none held, two to buy", R"("GOHAN_UNIT_ONE": " pc")", 0, 1, "0 pcs", "2 pcs"},
        {"two held, eleven to buy", R"("GOHAN_UNIT_ONE": " pc")", 2, 10, "2 pcs", "11 pcs"},
        {"a language with one unit for every count", "", 1, 0, "1 pcs", "1 pcs"},
    };
    for (const auto& c : cases) {
        // At a price of 1 the 100 gold set below pays for every count used here, so the gold never
        // stops the + button before eleven.
        useItems(itemList("Food", 1, {1}, "gohan00.png"), itemList("Garden", 1, {200}, "garden00.png"), kGoldList,
            c.moreSettings);
        ASSERT_TRUE(run("delete from gohan"));
        // The row is written even for a count of 0: a food that was eaten up keeps its row, and it
        // must read as "0 pcs".
        ASSERT_TRUE(run("insert into gohan(key, qty) values(0, " + std::to_string(c.held) + ")"));
        setGold(100);
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
        ASSERT_NE(popup, nullptr) << c.name;
        for (int i = 0; i < c.incTaps; ++i) {
            tapNode(popup->incButton());
        }
        // The held count and the count to buy pick their units separately: with none held and two
        // to buy, both take the plural, and with two held and eleven to buy, both do again.
        EXPECT_EQ(text(popup, "txtHaveCount"), c.haveText) << c.name;
        EXPECT_EQ(text(popup, "txtBuyCount"), c.buyText) << c.name;
        tapNode(popup->closeButton());
        runFrames(2);
    }
}

TEST_F(ShopDetailLayerTest, BuyingAFoodAddsToWhatIsHeldAndTakesTheGoldOnce)
{
    const struct {
        const char* name;
        int held;  // -1: no row
        // The popup starts at one, so the number bought is incTaps + 1. Two taps buy 3 foods for
        // 90: 100 gold becomes 10, and 5 foods held become 8.
        int incTaps;
        int gold;
        const char* message;
        int qty;  // -1: no row
        int goldAfter;
    } cases[] = {
        {"a food never bought", -1, 2, 100, "Thank you!", 3, 10},
        {"a food held 5 times", 5, 2, 90, "Thank you!", 8, 0},
        {"a food bought and eaten up", 0, 1, 60, "Thank you!", 2, 0},
        {"too little gold", -1, 0, 29, "Not enough gold.", -1, 29},
    };
    for (const auto& c : cases) {
        // The table is emptied first, so that a case with -1 really starts without a row and the
        // purchase has to make one.
        ASSERT_TRUE(run("delete from gohan"));
        if (c.held >= 0) {
            ASSERT_TRUE(run("insert into gohan(key, qty) values(0, " + std::to_string(c.held) + ")"));
        }
        setGold(c.gold);
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
        ASSERT_NE(popup, nullptr) << c.name;
        // A food without a row is shown as 0 held, hence the max over the -1 that stands for no
        // row.
        EXPECT_EQ(text(popup, "txtHaveCount"), std::to_string(std::max(c.held, 0)) + " pcs") << c.name;
        EXPECT_EQ(text(popup, "txtUnitPrice"), "30G");
        for (int i = 0; i < c.incTaps; ++i) {
            tapNode(popup->incButton());
        }
        tapNode(popup->buyButton());
        EXPECT_EQ(dialogText(popup), c.message) << c.name;
        EXPECT_EQ(queryInt("select qty from gohan where key = 0"), c.qty) << c.name;
        EXPECT_EQ(gold(), c.goldAfter) << c.name;
        // SQLite gives a type to each stored value and not only to the column, so a gold can equal
        // the expected number and still not be an integer. The price starts out as a JSON number,
        // which makes this worth checking.
        EXPECT_EQ(queryInt("select typeof(gold) = 'integer' from common"), 1) << c.name;
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        const bool bought = c.qty >= 0;
        // Answering the thanks closes the popup, while answering the refusal leaves it open, so
        // the player can choose again.
        EXPECT_EQ(popupOf(m_shop) == nullptr, bought) << c.name << ": the popup goes after a purchase only";
        // The shop's own label must agree with the save in both outcomes, since it is what the
        // player sees once the popup is gone.
        EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), std::to_string(c.goldAfter)) << c.name;
    }
}

TEST_F(ShopDetailLayerTest, APriceTheMasterDataCannotHaveTakesNoGoldAndGivesNone)
{
    const struct {
        int tab;
        // Each price breaks the rule in its own way: below 0, below what a 32-bit int holds,
        // beyond every integer type, and a text in place of a number. Taken as it stands, -100
        // would raise the gold from 234 to 334.
        const char* price;  // as JSON
        const char* logged;  // the log line after "gx: master data: "
    } cases[] = {
        {ShopLayer::kTabGohan, "-100", "gohan[0].price is -100, outside 0 to 1000000000; the default is used"},
        {ShopLayer::kTabGohan, "-2147483649",
            "gohan[0].price is -2147483649, outside 0 to 1000000000; the default is used"},
        {ShopLayer::kTabGohan, "1e300", "gohan[0].price is 1e+300, outside 0 to 1000000000; the default is used"},
        {ShopLayer::kTabGohan, "\"30\"", "gohan[0].price is not a number; the default is used"},
        {ShopLayer::kTabGarden, "-100", "garden[0].price is -100, outside 0 to 1000000000; the default is used"},
    };
    for (const auto& c : cases) {
        // The row is written out as JSON here because itemList is given its prices as numbers, and
        // one case needs the quoted text "30".
        const std::string row = std::string(R"([{"name": "Odd", "description": "Odd.", "thumbnail": "gohan00.png", )")
                                + R"("price": )" + c.price + "}]";
        // Only the tab under test gets the odd row; the other keeps an ordinary list, so the log
        // line can come from one item alone.
        useItems(c.tab == ShopLayer::kTabGohan ? row : itemList("Food", 1, {30}, "gohan00.png"),
            c.tab == ShopLayer::kTabGarden ? row : itemList("Garden", 1, {200}, "garden00.png"));
        // With both tables empty, a quantity of 1 afterwards can only come from this purchase.
        ASSERT_TRUE(run("delete from gohan"));
        ASSERT_TRUE(run("delete from garden"));
        setGold(234);
        // The capture starts before the shop opens, because the price is first read for the cards
        // and the log line may be written then, before the popup exists.
        testing::internal::CaptureStdout();
        ShopDetailLayer* popup = openPopup(c.tab, 0);
        ASSERT_NE(popup, nullptr) << c.price;
        // The default put in place of a refused price is 0, so the item is free and can be bought
        // with whatever gold is held.
        EXPECT_EQ(text(popup, "txtUnitPrice"), "0G") << c.price;
        tapNode(popup->buyButton());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), "Thank you!") << c.price;
        // The item is the player's, for nothing: the gold neither falls nor grows.
        EXPECT_EQ(gold(), 234) << c.price;
        EXPECT_EQ(queryText("select typeof(gold) from common"), "integer") << c.price;
        EXPECT_EQ(queryInt(c.tab == ShopLayer::kTabGohan ? "select qty from gohan where key = 0"
                                                         : "select qty from garden where key = 0"),
            1)
            << c.price;
        // Said once, however often the card and the popup read it.
        const std::string line = std::string("gx: master data: ") + c.logged + "\n";
        EXPECT_NE(output.find(line), std::string::npos) << c.price << "\n" << output;
        // The first and the last place of the line being the same means that it occurs exactly
        // once.
        EXPECT_EQ(output.find(line), output.rfind(line)) << c.price << "\n" << output;
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), "234") << c.price;
    }
}

TEST_F(ShopDetailLayerTest, ASavedGoldOutsideItsRangeIsShownAndSpentAsTheNearestGoldThereCanBe)
{
    const struct {
        const char* saved;  // the saved gold, as SQL
        const char* shown;
        const char* message;
        // The value is first brought to 2147483647 and the price is then taken off: 2147483647 -
        // 30 = 2147483617. A save of -5 keeps its -5, because a refused purchase writes nothing,
        // not even a corrected gold.
        const char* after;  // the saved gold after buying one food of 30, every digit
    } cases[] = {
        {"9223372036854775807", "2147483647", "Thank you!", "2147483617"},
        {"2147483648", "2147483647", "Thank you!", "2147483617"},
        {"2147483647", "2147483647", "Thank you!", "2147483617"},
        // A save below 0 holds no gold: nothing can be bought and nothing is written.
        {"-5", "0", "Not enough gold.", "-5"},
    };
    for (const auto& c : cases) {
        // The gold is written as SQL text so that values beyond an int, or below 0, reach the
        // table unchanged.
        ASSERT_TRUE(run(std::string("update common set gold = ") + c.saved));
        testing::internal::CaptureStdout();
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
        ASSERT_NE(popup, nullptr) << c.saved;
        EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), c.shown) << c.saved;
        EXPECT_EQ(std::to_string(popup->gold()), c.shown) << c.saved;
        tapNode(popup->buyButton());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), c.message) << c.saved;
        // Read as text, so that every digit is compared and no conversion to an int can hide a
        // value that is too large.
        EXPECT_EQ(queryText("select gold from common"), c.after) << c.saved;
        EXPECT_EQ(queryText("select typeof(gold) from common"), "integer") << c.saved;
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
    }
}

TEST_F(ShopDetailLayerTest, AFoodCountThatWouldPassTheMostACountHoldsIsNotBought)
{
    ASSERT_TRUE(run("delete from gohan"));
    ASSERT_TRUE(run("insert into gohan(key, qty) values(0, 2147483647)"));
    // 100 gold pays for one food at 30, so the refusal can only come from the count: 2147483647 +
    // 1 no longer fits a 32-bit int.
    setGold(100);
    ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
    ASSERT_NE(popup, nullptr);
    testing::internal::CaptureStdout();
    tapNode(popup->buyButton());
    testing::internal::GetCapturedStdout();
    // Paying for a food that is not counted would lose the gold.
    EXPECT_EQ(dialogText(popup), "Not bought; no gold used.");
    EXPECT_EQ(gold(), 100);
    // Both halves of the purchase are checked: the gold is not taken, and the count neither wraps
    // round nor changes.
    EXPECT_EQ(queryText("select qty from gohan where key = 0"), "2147483647");
}

TEST_F(ShopDetailLayerTest, GoldCreditedWhileThePopupIsOpenIsKept)
{
    setGold(100);
    ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gold(), 100);
    // Meanwhile the store side credits a purchase of an earlier run.
    ASSERT_TRUE(run("update common set gold = gold + 400"));
    tapNode(popup->buyButton());
    // 100 + 400 - 30 = 470. Writing back the popup's own 100 less the price would give 70 and lose
    // the 400.
    EXPECT_EQ(gold(), 470) << "the price is taken off the gold there is, not off what the popup read";
}

TEST_F(ShopDetailLayerTest, AFailedWriteIsReportedAndNothingOfThePurchaseIsKept)
{
    const struct {
        const char* name;
        // Each trigger makes SQLite abort one of the two writes of a purchase. Whichever of them
        // runs first, the other must not remain, and that holds only if both are in one
        // transaction.
        const char* trigger;
    } cases[] = {
        {"the food's row", "create trigger refuse before insert on gohan begin select raise(abort, 'full'); end;"},
        {"the gold", "create trigger refuse before update on common begin select raise(abort, 'full'); end;"},
    };
    for (const auto& c : cases) {
        setGold(100);
        // The trigger is made after the gold is set, since the second one refuses every update of
        // the common table.
        ASSERT_TRUE(run(c.trigger));
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGohan, 0);
        ASSERT_NE(popup, nullptr);
        testing::internal::CaptureStdout();
        tapNode(popup->buyButton());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), "Not bought; no gold used.") << c.name << ": never thanked for";
        EXPECT_EQ(gold(), 100) << c.name;
        EXPECT_EQ(queryInt("select count(*) from gohan"), 0) << c.name;
        // The next case uses the same trigger name and has to set the gold again, so the trigger
        // must be gone before it starts.
        ASSERT_TRUE(run("drop trigger refuse"));
    }
}

// A purchase whose own write meets a full disk is told as a refusal: why, that no gold was used,
// and what to do; once space is freed, the same popup buys.
TEST_F(ShopDetailLayerTest, APurchaseWhoseWriteFindsTheDiskFullSaysWhyAndGoesThroughOnceSpaceIsFreed)
{
    const struct {
        const char* name;
        int tab;
        int item;
        const char* held;
    } items[] = {
        {"a food", ShopLayer::kTabGohan, 0, "select count(*) from gohan"},
        {"a garden", ShopLayer::kTabGarden, 1, "select count(*) from garden where key = 1"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const CaseGame game;
        // 600 gold pays for either item, the food at 30 or the garden at 500, so a refusal here is
        // never about the price.
        setGold(600);
        ShopDetailLayer* popup = openPopup(item.tab, item.item);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Common::getInstance()->database.reopen());
        testing::internal::CaptureStdout();
        {
            // The limit lives only as long as this block, so it covers the purchase alone. The
            // checks and the second purchase run without it.
            const ScopedFileSizeLimit full(4096);
            tapNode(popup->buyButton());
        }
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), "No save, so no purchase; no gold used. / Free some space.") << output;
        EXPECT_EQ(gold(), 600);
        EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), "600");
        EXPECT_EQ(queryInt(item.held), 0);

        // The refusal has to be answered before the popup's own button can be tapped again.
        dialogOf(popup)->tappedYes(nullptr);
        nextFrame();
        testing::internal::CaptureStdout();
        tapNode(popup->buyButton());
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogText(popup), "Thank you!") << output;
        // The two items have different prices, so only a fall in the gold is checked; the query
        // after it shows that the item itself was kept.
        EXPECT_LT(gold(), 600);
        EXPECT_EQ(queryInt(item.held), 1);
    }
}

TEST_F(ShopDetailLayerTest, GardensAndGoldPacksAreBoughtOneAtATimeOnTheSinglePanel)
{
    const struct {
        int tab;
        int item;
        const char* title;
        const char* unitPrice;
    } cases[] = {{ShopLayer::kTabGarden, 1, "Garden 1", "500G"}, {ShopLayer::kTabGold, 1, "1000 Gold", "1000000 yen"}};
    for (const auto& c : cases) {
        ShopDetailLayer* popup = openPopup(c.tab, c.item);
        ASSERT_NE(popup, nullptr) << c.title;
        EXPECT_EQ(text(popup, "txtTitle"), c.title);
        EXPECT_EQ(text(popup, "txtUnitPrice"), c.unitPrice);
        // The casts give the buttons and labels one common type, which a braced list in a
        // range-for needs. What is hidden is all that belongs to choosing or showing a count.
        for (GxNode* hidden : {static_cast<GxNode*>(popup->decButton()), static_cast<GxNode*>(popup->incButton()),
                 static_cast<GxNode*>(popup->label("txtTotalPrice")), static_cast<GxNode*>(popup->label("txtHaveCount")),
                 static_cast<GxNode*>(popup->label("txtBuyCount"))}) {
            EXPECT_FALSE(hidden->isVisible()) << c.title;
        }
        // The panel's picture is taken to be the first sprite among the popup's children, so a
        // sprite placed before it in the scene would break this check.
        std::vector<GxSprite*> sprites = childrenOf<GxSprite>(popup);
        ASSERT_FALSE(sprites.empty());
        // This compares texture pointers, which works because the cache hands out the same texture
        // for the same file name.
        EXPECT_EQ(sprites.front()->getTexture(), GxTextureCache::getInstance()->loadTexture("shopDetail-back-single.png"));
        EXPECT_FALSE(popup->label("txtGold")->isVisible()) << "the shop does not show the gold in the popup";
    }
    const struct {
        int gold;
        const char* message;
        int owned;
        int goldAfter;
    } purchases[] = {{499, "Not enough gold.", -1, 499}, {500, "Thank you!", 1, 0}, {600, "Thank you!", 1, 100}};
    for (const auto& c : purchases) {
        // A garden bought in the round before would hide a refusal, so its row is removed. Only
        // key 1 is touched, and other gardens stay as they are.
        ASSERT_TRUE(run("delete from garden where key = 1"));
        setGold(c.gold);
        ShopDetailLayer* garden = openPopup(ShopLayer::kTabGarden, 1);
        ASSERT_NE(garden, nullptr);
        tapNode(garden->buyButton());
        EXPECT_EQ(dialogText(garden), c.message) << c.gold;
        EXPECT_EQ(queryInt("select qty from garden where key = 1"), c.owned) << c.gold;
        EXPECT_EQ(gold(), c.goldAfter) << c.gold;
    }
}

TEST_F(ShopDetailLayerTest, AGoldPackIsBoughtThroughTheStoreOnEveryPath)
{
    const struct {
        const char* name;
        LocalStore::Mode mode;
        int goldAfter;
        // The dialog over the shop (thanks) or over the popup (cannot buy), and the store's alert.
        const char* shopDialog;
        const char* popupDialog;
        const char* alert;
        // Only a completed purchase takes the popup away. After every other answer it stays with
        // its buttons enabled, so the player can try again.
        bool popupStays;
    } cases[] = {
        {"purchase", LocalStore::Mode::Buy, 400, "Thank you!", "", "", false},
        {"cancel", LocalStore::Mode::Cancel, 100, "", "", "The purchase was cancelled.", true},
        {"payments not allowed", LocalStore::Mode::Refuse, 100, "", "Could not buy.", "", true},
        {"request failure", LocalStore::Mode::Fail, 100, "", "", "The store cannot be reached.", true},
        {"invalid product", LocalStore::Mode::Invalid, 100, "", "", "アイテムIDが不正です", true},
    };
    for (const auto& c : cases) {
        // A new store for each case, put in before the popup opens, so that no answer of the
        // previous mode is left over.
        installStore(c.mode);
        setGold(100);
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGold, 0);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(text(popup, "txtUnitPrice"), "120 yen");
        tapNode(popup->buyButton());
        // The store may answer within the tap itself, and then there is no waiting to look at.
        // While there is, both buttons must be off, or a second purchase or a close could come in
        // between.
        if (popup->isWaitingForStore()) {
            EXPECT_FALSE(popup->closeButton()->isEnabled()) << c.name << ": the popup waits for the store";
            EXPECT_FALSE(popup->buyButton()->isEnabled()) << c.name;
        }
        runFrames(4);
        EXPECT_EQ(gold(), c.goldAfter) << c.name;
        EXPECT_EQ(dialogText(m_shop), c.shopDialog) << c.name;
        EXPECT_EQ(popupOf(m_shop) != nullptr, c.popupStays) << c.name;
        if (c.popupStays) {
            EXPECT_EQ(dialogText(popup), c.popupDialog) << c.name;
            EXPECT_TRUE(popup->closeButton()->isEnabled()) << c.name;
            EXPECT_TRUE(popup->buyButton()->isEnabled()) << c.name;
        }
        const AlertView* alert = AlertView::topmost();
        EXPECT_EQ(alert != nullptr ? alert->message() : "", c.alert) << c.name;
        if (alert != nullptr) {
            // The alert is dismissed here, since otherwise the next case would find it as the
            // topmost one.
            answerAlert();
        }
        EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), std::to_string(c.goldAfter)) << c.name;
        // No purchase may stay open in the journal: a row left there is credited at a later start,
        // as the test of a refused credit shows.
        EXPECT_EQ(queryInt("select count(*) from store_journal"), 0) << c.name;
    }
}

TEST_F(ShopDetailLayerTest, AGoldPackThatWouldPassTheMostGoldHeldIsNotSold)
{
    // Credited past the top, the pack would be paid for in full and kept only in part.
    constexpr int kPackPoints = 300;
    const struct {
        int64_t gold;
        // A pack of 300 on top of kMax - 300 lands exactly on kMax and is sold. One gold more
        // would end at kMax + 1 and is refused, as is a gold already full.
        bool sold;
    } cases[] = {{Gold::kMax - kPackPoints, true}, {Gold::kMax - kPackPoints + 1, false}, {Gold::kMax, false}};
    for (const auto& c : cases) {
        installStore(LocalStore::Mode::Buy);
        ASSERT_TRUE(run(("update common set gold = " + std::to_string(c.gold)).c_str()));
        ShopDetailLayer* popup = openPopup(ShopLayer::kTabGold, 0);
        ASSERT_NE(popup, nullptr) << c.gold;
        testing::internal::CaptureStdout();
        tapNode(popup->buyButton());
        runFrames(4);
        const std::string output = testing::internal::GetCapturedStdout();
        // Sold, the gold ends at kMax exactly; refused, it keeps its value to the last unit.
        EXPECT_EQ(gold(), c.sold ? Gold::kMax : c.gold) << c.gold << output;
        EXPECT_EQ(dialogText(m_shop), c.sold ? "Thank you!" : "") << c.gold;
        if (!c.sold) {
            ASSERT_EQ(popupOf(m_shop), popup) << c.gold;
            EXPECT_EQ(dialogText(popup), "Gold full.") << c.gold;
            // The refusal comes before any request to the store, so the popup is not waiting and,
            // as checked below, there is neither an alert nor a journal row.
            EXPECT_FALSE(popup->isWaitingForStore()) << c.gold << ": the store is never asked";
            EXPECT_EQ(countOf(output, "gx: ShopDetailLayer: gold.pack1 is not sold now"), 1) << output;
        }
        EXPECT_EQ(AlertView::topmost(), nullptr) << c.gold;
        EXPECT_EQ(queryInt("select count(*) from store_journal"), 0) << c.gold << ": no purchase begun or left";
    }
}

TEST_F(ShopDetailLayerTest, AStoreCreditThatCannotBeWrittenIsNotThankedForAndComesAtTheNextLaunch)
{
    installStore(LocalStore::Mode::Buy);
    setGold(100);
    // The store itself works in this test; only the credit fails, because the trigger aborts every
    // update of the table that holds the gold.
    ASSERT_TRUE(run("create trigger refuse before update on common begin select raise(abort, 'full'); end;"));
    ShopDetailLayer* popup = openPopup(ShopLayer::kTabGold, 0);
    ASSERT_NE(popup, nullptr);
    testing::internal::CaptureStdout();
    tapNode(popup->buyButton());
    runFrames(4);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(dialogText(m_shop), "") << "never thanked for";
    // The purchase is not finished for the player, so the popup stays, and its buttons have to
    // work again although no gold came.
    ASSERT_EQ(popupOf(m_shop), popup) << "the popup stays";
    EXPECT_TRUE(popup->closeButton()->isEnabled());
    EXPECT_TRUE(popup->buyButton()->isEnabled());
    ASSERT_NE(AlertView::topmost(), nullptr);
    EXPECT_EQ(AlertView::topmost()->message(), "It comes at the next start.");
    answerAlert();
    // The journal row is what carries the paid pack over to the next launch. If it were removed
    // when the credit failed, the 300 gold would be lost.
    EXPECT_EQ(queryInt("select count(*) from store_journal"), 1) << "kept in the store";

    ASSERT_TRUE(run("drop trigger refuse"));
    // Installing the store again plays the next launch: it finds the journal row and, with the
    // trigger gone, can write the credit.
    installStore(LocalStore::Mode::Buy);
    runFrames(2);
    // 100 + 300 = 400, and the row is gone with it, so a further launch has nothing left to credit
    // a second time.
    EXPECT_EQ(gold(), 400) << "credited once at the next launch";
    EXPECT_EQ(queryInt("select count(*) from store_journal"), 0);
}

TEST_F(ShopDetailLayerTest, TheStoreCreditAddsThePointsToTheGoldThereIsThen)
{
    // In this mode the store puts up a confirmation and waits, which leaves time to change the
    // gold between the tap on Buy and the credit.
    installStore(LocalStore::Mode::Ask);
    setGold(100);
    ShopDetailLayer* popup = openPopup(ShopLayer::kTabGold, 0);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->buyButton());
    runFrames(2);
    ASSERT_NE(AlertView::topmost(), nullptr) << "the confirmation";
    EXPECT_EQ(AlertView::topmost()->title(), "300 Gold");
    // Touches under the popup are swallowed while it waits: the tabs do not answer.
    tapNode(m_shop->tabButton(ShopLayer::kTabGohan));
    EXPECT_EQ(m_shop->tab(), ShopLayer::kTabGold);
    // The gold is changed behind the popup's back, after it has opened and before the purchase is
    // confirmed.
    ASSERT_TRUE(run("update common set gold = 500"));
    answerAlert();
    runFrames(2);
    EXPECT_EQ(gold(), 800) << "an increment: 500 + 300, not the 100 read at the opening + 300";
    EXPECT_EQ(popupOf(m_shop), nullptr);
    // The popup is already gone at this point, so a thanks placed on it would have gone with it.
    EXPECT_EQ(dialogText(m_shop), "Thank you!") << "the thanks stays on the shop";
}

TEST_F(ShopDetailLayerTest, APopupThatGoesWhileTheStoreWorksIsNeverCalledAndThePurchaseIsStillCredited)
{
    installStore(LocalStore::Mode::Ask);
    setGold(100);
    // The second pack, worth 1000 gold, so its credit cannot be mistaken for the 300 of the first.
    ShopDetailLayer* popup = openPopup(ShopLayer::kTabGold, 1);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->buyButton());
    runFrames(2);
    ASSERT_NE(AlertView::topmost(), nullptr);
    // The screen is left while the confirmation is up: the popup is destroyed with the shop.
    openShop(ShopLayer::kTabGohan);
    // These frames let the old shop go. From here on the popup pointer is dangling and the test
    // must not touch it.
    runFrames(2);
    // The alert does not belong to the shop and outlives it, so the purchase can still be
    // confirmed when nobody is left to be told.
    answerAlert();
    runFrames(2);
    // 100 + 1000 = 1100: the credit must not depend on the popup, which was gone before the
    // answer.
    EXPECT_EQ(gold(), 1100) << "credited by the store side from the master data";
    EXPECT_EQ(queryInt("select count(*) from store_journal"), 0);
}

// Nothing bought while the game cannot save would be kept: the popup refuses every purchase before
// the gold is checked or the store is asked, and says why and that nothing was spent.
TEST_F(ShopDetailLayerTest, WhileTheGameCannotSaveNothingIsBoughtAndThePlayerIsToldWhy)
{
    const struct {
        const char* name;
        int tab;
        int item;
        const char* told;
    } items[] = {
        {"a food", ShopLayer::kTabGohan, 0, "No save, so no purchase; no gold used."},
        {"a garden", ShopLayer::kTabGarden, 1, "No save, so no purchase; no gold used."},
        {"a gold pack", ShopLayer::kTabGold, 0, "No save, so no gold sold; nothing charged."},
    };
    for (const UnsavedRunCase& unsaved : kUnsavedRuns) {
        for (const auto& item : items) {
            SCOPED_TRACE(std::string(unsaved.name) + ", " + item.name);
            // Saving is stopped in every round, so each one needs a fresh game that can save again
            // at its start.
            const CaseGame game;
            setGold(600);
            // A store that would sell at once, together with gold enough for the food and the
            // garden, leaves the stopped saving as the only ground for a refusal.
            installStore(LocalStore::Mode::Buy);
            ShopDetailLayer* popup = openPopup(item.tab, item.item);
            ASSERT_NE(popup, nullptr);
            // Requests made while the shop was opening are dropped, so the loop below sees only
            // what followed the tap.
            platform().requestLog().clear();
            testing::internal::CaptureStdout();
            // Saving stops after the popup has opened, so the check must be made at the tap; a
            // state remembered from the opening would still say that all is well.
            stopSaving(unsaved.how);
            tapNode(popup->buyButton());
            // The frames give a store request, if one were wrongly made, time to appear in the log
            // or as an alert.
            runFrames(4);
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(dialogText(popup), item.told) << output;
            EXPECT_FALSE(popup->isWaitingForStore());
            EXPECT_EQ(AlertView::topmost(), nullptr) << "no word of the store";
            for (const std::string& request : requests()) {
                // Searching backwards from position 0 can match only at the very start, so this
                // tests for the prefix and not for the word somewhere inside.
                EXPECT_EQ(request.rfind("store ", 0), std::string::npos) << "the store is never asked: " << request;
            }
            EXPECT_EQ(gold(), 600);
            EXPECT_EQ(std::string(m_shop->goldLabel()->getString()), "600");
            // The food and garden tables are checked as well as the gold, since an item given for
            // nothing would leave the 600 untouched.
            EXPECT_EQ(queryInt("select count(*) from gohan"), 0);
            EXPECT_EQ(queryInt("select count(*) from garden where key = 1"), 0);
        }
    }
}

}  // namespace
}  // namespace gx::test
