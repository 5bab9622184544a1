// The food and garden picker as the game's "Gohan" scene file makes it, driven through the GL view
// under the fixed clock: the rows of both tabs, selecting by row taps, the pick-up checks and what
// they write (a food with the count it uses up, in one transaction), tab switches, a purchase
// reported by the item popup, leaving once, and master data that lacks what the screen reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/screens/gohan/GohanLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/core/ui/ScreenTestSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/common/SoundLogSupport.h"

namespace gx::test {
namespace {

// A row's place in this list is also its key in the save's gohan table: berries stand at index 1,
// so their count is the row with key 1. The picker's rows, selection and counts use that same
// number.
constexpr const char* kFoods = R"([
    {"name": "clover", "description": "a clover", "thumbnail": "gohan00.png"},
    {"name": "berries", "description": "some berries", "thumbnail": "gohan01.png"},
    {"name": "cake", "description": "a honey cake", "thumbnail": "gohan02.png"},
    {"name": "candy", "description": "a star candy", "thumbnail": "gohan03.png"}])";
// Gardens follow the same rule as the foods: volcano is index 2, so owning it means a row with key
// 2 in the garden table, and living in it means common.garden = 2.
constexpr const char* kGardens = R"([
    {"name": "meadow", "description": "the meadow", "thumbnail": "garden00.png"},
    {"name": "forest", "description": "the forest", "thumbnail": "garden01.png"},
    {"name": "volcano", "description": "the volcano", "thumbnail": "garden02.png"},
    {"name": "night", "description": "the night sky", "thumbnail": "garden03.png"}])";
// This is a run of JSON members without the surrounding braces, because useMasterData sets it
// behind the default settings inside the config object. The dialog texts differ from one another,
// so comparing the message is enough to tell which check refused.
constexpr const char* kTexts = R"("MESSAGE_GOHAN_GOHAN_UNIT": "%d left", "MESSAGE_GOHAN_GOHAN_NOTHING": "none",
    "MESSAGE_GOHAN_GARDEN_HAVE": "owned", "MESSAGE_GOHAN_GARDEN_NOTHING": "not owned",
    "MESSAGE_GOHAN_GARDEN_LIVE": "home", "MESSAGE_GOHAN_ALERT_EATING": "eating",
    "MESSAGE_GOHAN_ALERT_EXISTS": "waiting", "MESSAGE_GOHAN_ALERT_SELECTGOHAN": "choose a food",
    "MESSAGE_GOHAN_ALERT_SELECTGARDEN": "choose a garden", "MESSAGE_GOHAN_ALERT_NOGARDEN": "not yours",
    "MESSAGE_GOHAN_ALERT_UPDATE_FAILED": "not placed", "MESSAGE_GOHAN_ALERT_MOVE_FAILED": "not moved",
    "MESSAGE_GOHAN_CANNOT_SAVE": "no save, food kept", "MESSAGE_GOHAN_GARDEN_CANNOT_SAVE": "no save, no move")";

// The tests share one pattern: prepare master data and save rows, open the picker with enter(),
// act by row taps or direct button handlers, then compare the screen with what SQL finds in the
// save. An ASSERT inside a void helper ends that helper alone and the calling test goes on, so a
// test that needs a row checks for it again.
class GohanLayerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Texts and both tables have to be parsed before a picker opens, since its rows are built
        // from them. A test that wants other master data calls useMasterData again before enter().
        useMasterData(kTexts, kFoods, kGardens);
        extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
            "GohanLayer", layer_loaders::GohanLayerLoader::create());
        writeScene("Main", plainScreenJson(false, 100));
        holdFoodsAndGardens();
    }
    // Held: 3 clovers, no berries (a row of 0), 1 cake; the meadow (lived in) and the volcano.
    static void holdFoodsAndGardens()
    {
        // Berries with a row of 0 and candy with no row at all are two different states of the
        // save that have to look the same in the list.
        ASSERT_TRUE(run("insert into gohan(key,qty) values(0,3),(1,0),(2,1)"));
        // Only the volcano is added. The meadow already has its row in the new save, which is why
        // a later test finds a garden sum of 2.
        ASSERT_TRUE(run("insert into garden(key,qty) values(2,1)"));
        ASSERT_TRUE(run("update common set garden = 0, gohan_state = 0"));
    }
    static void useMasterData(const std::string& texts, const std::string& foods, const std::string& gardens)
    {
        // The tables are pasted in as raw JSON text, so a caller can also pass null, an empty
        // object or malformed rows. With the usual texts the result reads {"config": {defaults,
        // texts}, "gohan": [...], "garden": [...]}.
        const std::string document = std::string(R"({"config": {)") + kDefaultSettings + ", " + texts
            + R"(}, "gohan": )" + foods + R"(, "garden": )" + gardens + "}";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }

    // A new picker is opened on the save as it stands, so save rows must be written before this
    // call. The scene check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value; callers test the returned pointer instead.
    GohanLayer* enter()
    {
        EXPECT_NE(runFirstScene("Gohan"), nullptr);
        runFrames(2);
        return runningScreen<GohanLayer>();
    }
    void tapRow(GohanLayer* screen, int row)
    {
        // The table has cells just for the rows it currently shows. A row scrolled out of view
        // gives null here, and the tap fails with the row number instead of going astray.
        auto* cell = screen->tableView()->usedCellAt(static_cast<uint32_t>(row));
        ASSERT_NE(cell, nullptr) << row;
        // The point is inside the row's own space and is then turned into world coordinates, so
        // the tap lands correctly wherever the list is scrolled. Rows are 42 high, which makes 21
        // the middle.
        tapPoint(cell->localToWorld(GxPoint(146.0f, 21.0f)));
    }
    // The parts belong to the cell in use at this moment. Tests fetch them again after a tab
    // switch or a purchase instead of keeping them, because the list may have filled its cells
    // anew.
    static GohanLayer::CellParts row(GohanLayer* screen, int index)
    {
        return GohanLayer::cellParts(screen->tableView()->usedCellAt(static_cast<uint32_t>(index)));
    }
    // The message of the dialog over the screen; empty when there is none.
    static std::string dialogMessage(GohanLayer* screen)
    {
        std::string message;
        // Dialogs are direct children of the screen. If several were open, the last one in child
        // order would give the message.
        for (GxObject* child : *screen->getChildren()) {
            if (auto* dialog = dynamic_cast<DialogLayer*>(child)) {
                message = dialog->getMessageLabel()->getString();
            }
        }
        return message;
    }
    static void closeDialogs(GohanLayer* screen)
    {
        // The dialogs are gathered first and removed in a second loop, because removing a node
        // changes the child array that the first loop is walking through.
        std::vector<GxNode*> dialogs;
        for (GxObject* child : *screen->getChildren()) {
            if (auto* dialog = dynamic_cast<DialogLayer*>(child)) {
                dialogs.push_back(dialog);
            }
        }
        for (GxNode* dialog : dialogs) {
            dialog->removeFromParent();
        }
    }
    static bool usesPicture(GxSprite* sprite, const char* name)
    {
        // Pictures are compared by texture identity: the cache is keyed by resolved path, so the
        // short name has to be resolved before the lookup.
        const std::string path = GxFileUtils::getInstance()->resolvePath(name);
        return sprite->getTexture() == GxTextureCache::getInstance()->findTextureByKey(path.c_str());
    }
    // A missing label gives a text of its own, so it cannot pass for a label that is there but
    // empty.
    static std::string text(GxLabelTTF* label) { return label != nullptr ? label->getString() : "<none>"; }
};

TEST_F(GohanLayerTest, OnEntryNothingIsSelectedAndTheFoodsAreListedWithWhatIsHeld)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // A selection of -1 means no row is chosen; 0 cannot serve for that, as it is the first row.
    EXPECT_EQ(screen->selection(), -1);
    EXPECT_EQ(text(screen->nameLabel()), "");
    EXPECT_EQ(text(screen->descriptionLabel()), "");
    EXPECT_FALSE(screen->image()->isVisible());
    // The 480-point window gets the short list, its top 54 below the window's top.
    EXPECT_EQ(screen->tableView()->viewSize().height, 210.0f);
    // The top edge is 216 + 210 = 426, which is 54 below 480.
    EXPECT_EQ(screen->tableView()->getPosition().y, 216.0f);
    struct Case {
        int row;
        const char* name;
        const char* count;
        const char* background;
        const char* thumbnail;
    };
    // The row number picks the background, counting from 0, so the first row is an even one.
    // Berries and candy both read "none", one from a row of 0 and the other from no row.
    const Case cases[] = {
        {0, "clover", "3 left", "gohan-cell-back-even.png", "gohan00.png"},
        {1, "berries", "none", "gohan-cell-back-odd.png", "gohan01.png"},
        {2, "cake", "1 left", "gohan-cell-back-even.png", "gohan02.png"},
        {3, "candy", "none", "gohan-cell-back-odd.png", "gohan03.png"},
    };
    for (const Case& c : cases) {
        const GohanLayer::CellParts parts = row(screen, c.row);
        ASSERT_NE(parts.thumbnail, nullptr) << c.row;
        EXPECT_EQ(text(parts.name), c.name);
        EXPECT_EQ(text(parts.count), c.count);
        EXPECT_FALSE(parts.live->isVisible());
        EXPECT_FALSE(parts.selection->isVisible());
        EXPECT_TRUE(usesPicture(parts.background, c.background)) << c.row;
        EXPECT_TRUE(usesPicture(parts.thumbnail, c.thumbnail)) << c.row;
    }
    // The first row at the top.
    EXPECT_GT(screen->tableView()->usedCellAt(0)->getPosition().y, screen->tableView()->usedCellAt(3)->getPosition().y);
}

TEST_F(GohanLayerTest, TheGardenTabShowsWhatIsOwnedAndWhereThePlayerLives)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // The handlers are called directly with no sender. This tests what the button does and not
    // where it lies on the screen.
    screen->tappedOniwa(nullptr);
    EXPECT_TRUE(usesPicture(screen->background(), "gohan-back-oniwa.png"));
    EXPECT_TRUE(usesPicture(static_cast<GxSprite*>(screen->pickupButton()->getNormalImage()), "gohan-pick-oniwa-bn.png"));
    EXPECT_TRUE(usesPicture(static_cast<GxSprite*>(screen->pickupButton()->getSelectedImage()), "gohan-pick-oniwa-bp.png"));
    struct Case {
        int row;
        const char* name;
        const char* count;
        bool live;
    };
    // Owning and living are separate facts: meadow and volcano are both owned, but the live mark
    // appears on the meadow alone, since common.garden is 0.
    const Case cases[] = {
        {0, "meadow", "owned", true},
        {1, "forest", "not owned", false},
        {2, "volcano", "owned", false},
        {3, "night", "not owned", false},
    };
    for (const Case& c : cases) {
        const GohanLayer::CellParts parts = row(screen, c.row);
        EXPECT_EQ(text(parts.name), c.name);
        EXPECT_EQ(text(parts.count), c.count);
        EXPECT_EQ(parts.live->isVisible(), c.live) << c.row;
        if (c.live) {
            EXPECT_EQ(text(parts.live), "home");
        }
    }
    // Going back has to restore the background and the counts of the food tab; row 0 is the clover
    // again and no longer the meadow.
    screen->tappedGohan(nullptr);
    EXPECT_TRUE(usesPicture(screen->background(), "gohan-back-gohan.png"));
    EXPECT_EQ(text(row(screen, 0).count), "3 left");
}

TEST_F(GohanLayerTest, RowTapsSelectHeldRowsAndFlashEveryRow)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    struct Case {
        bool gardens;
        int row;
        int selection;
        std::vector<std::string> sounds;
        const char* name;
    };
    // The cases run on one screen and build on each other. Row 2 is chosen first on each tab, so
    // the taps after it can show that a refused row leaves the selection at 2 and plays no click.
    const Case cases[] = {
        {false, 0, 0, {"click"}, "clover"},
        {false, 2, 2, {"click"}, "cake"},
        {false, 1, 2, {}, "cake"},       // none held: the item popup, the selection stays
        {true, 2, 2, {"click"}, "volcano"},
        {true, 0, 2, {}, "volcano"},     // the garden lived in: only the flash
        {true, 3, 2, {}, "volcano"},     // not owned: the item popup
    };
    for (const Case& c : cases) {
        // The tab button is pressed only when the tab really changes. A needless press would clear
        // the selection, and the case that taps berries could no longer find cake still selected.
        if (c.gardens != (screen->tab() == GohanLayer::kTabGardens)) {
            if (c.gardens) {
                screen->tappedOniwa(nullptr);
            } else {
                screen->tappedGohan(nullptr);
            }
        }
        EXPECT_EQ(soundsOf([&] { tapRow(screen, c.row); }), c.sounds) << c.gardens << " " << c.row;
        EXPECT_EQ(screen->selection(), c.selection) << c.gardens << " " << c.row;
        EXPECT_EQ(text(screen->nameLabel()), c.name);
        // The flash: the selection shown and the texts white, then back after 0.16 s.
        const GohanLayer::CellParts parts = row(screen, c.row);
        EXPECT_TRUE(parts.selection->isVisible());
        EXPECT_EQ(parts.name->getColor().r, 255);
        // Waiting 0.2 s passes the end of the 0.16 s flash, so the next case starts with the row
        // back in its resting colours.
        runSeconds(0.2);
        EXPECT_FALSE(parts.selection->isVisible());
        EXPECT_EQ(parts.name->getColor().r, 0);
    }
    // The selection still comes from the volcano tap, two cases earlier. The taps on the meadow
    // and on the night garden must not have changed the picture or the description.
    EXPECT_TRUE(screen->image()->isVisible());
    EXPECT_TRUE(usesPicture(screen->image(), "garden02.png"));
    EXPECT_EQ(text(screen->descriptionLabel()), "the volcano");
}

TEST_F(GohanLayerTest, ARowNotHeldOpensTheShopsItemPopupOverThePickerForThatItem)
{
    // SetUp registers just the picker's own loader. The popup's loader is added here so the layer
    // opened by the tap is a real ShopDetailLayer that the cast below can find.
    extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
        "ShopDetailLayer", layer_loaders::ShopDetailLayerLoader::create());
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    const struct {
        bool gardens;
        int row;
        const char* category;
    } cases[] = {{false, 1, "gohan"}, {true, 3, "garden"}};
    // The food case comes first because the loop only ever switches towards the garden tab and
    // never back.
    for (const auto& c : cases) {
        if (c.gardens) {
            screen->tappedOniwa(nullptr);
        }
        tapRow(screen, c.row);
        ShopDetailLayer* popup = nullptr;
        for (GxObject* child : *screen->getChildren()) {
            if (auto* found = dynamic_cast<ShopDetailLayer*>(child)) {
                popup = found;
            }
        }
        ASSERT_NE(popup, nullptr) << c.category;
        EXPECT_EQ(popup->category(), c.category);
        // The popup is given the row index as its item key, together with the category of the open
        // tab: row 3 of the gardens becomes "garden" and 3.
        EXPECT_EQ(popup->itemKey(), c.row);
        // The popup is taken away so the next case cannot find this one and pass on it.
        popup->removeFromParent();
    }
}

TEST_F(GohanLayerTest, PickUpOnTheFoodTabChecksTheGardenAndTheSelection)
{
    struct Case {
        const char* what;
        int state;
        const char* endTime;  // SQL
        int tapRow;           // -1: nothing selected
        const char* refusal;  // null: placed
    };
    // State 0 means no food is set out, 1 that one is waiting and 2 that one is being eaten. State
    // 2 blocks only while its end time lies ahead: an end time a minute ago or an empty one lets a
    // new food be placed.
    const Case cases[] = {
        {"being eaten", 2, "datetime('now', '+1 hour')", 0, "eating"},
        {"waiting", 1, "''", 0, "waiting"},
        {"nothing selected", 0, "''", -1, "choose a food"},
        {"eaten up, nothing selected", 2, "datetime('now', '-1 minute')", -1, "choose a food"},
        {"eaten up", 2, "datetime('now', '-1 minute')", 0, nullptr},
        {"eaten, no end time", 2, "''", 2, nullptr},
        {"no food", 0, "''", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Food 3 is stored beforehand because no case taps row 3. A refused pick-up therefore
        // leaves 3 in place, and a placed one must replace it. The begin time is filled in too, so
        // that clearing it can be seen.
        ASSERT_TRUE(run(("update common set gohan = 3, gohan_state = " + std::to_string(c.state)
                         + ", gohan_begin_time = datetime('now', '-2 hour'), gohan_end_time = " + c.endTime)
                            .c_str()));
        // The save lives on from case to case while the screen is new, so counts used up by an
        // earlier placement are set back here.
        ASSERT_TRUE(run("update gohan set qty = 3 where key = 0"));
        ASSERT_TRUE(run("update gohan set qty = 1 where key = 2"));
        GohanLayer* screen = enter();
        ASSERT_NE(screen, nullptr) << c.what;
        if (c.tapRow >= 0) {
            tapRow(screen, c.tapRow);
        }
        // The button answers with "ok" before the outcome is known, for refusals as well. Only the
        // first sound is compared, as more may follow it.
        EXPECT_EQ(soundsOf([&] { screen->tappedPickup(nullptr); }).front(), "ok") << c.what;
        if (c.refusal != nullptr) {
            EXPECT_EQ(dialogMessage(screen), c.refusal) << c.what;
            EXPECT_FALSE(screen->isLeaving()) << c.what;
            // State and food are read as one number: while food 3 is being eaten the result is 2 *
            // 10 + 3 = 23, and it must still be 23 after the refusal.
            EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), c.state * 10 + 3) << c.what;
            // No food was used up: 3 clovers, 0 berries and 1 cake make 4.
            EXPECT_EQ(queryInt("select sum(qty) from gohan"), 4) << c.what;
            closeDialogs(screen);
            continue;
        }
        EXPECT_EQ(dialogMessage(screen), "") << c.what;
        EXPECT_TRUE(screen->isLeaving()) << c.what;
        // A placed food has state 1, so the clover gives 10 and the cake 12.
        EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 10 + c.tapRow) << c.what;
        // Placing also empties both times. Otherwise the new food would carry the hours of the one
        // before it.
        EXPECT_EQ(queryInt("select count(*) from common where gohan_begin_time = '' and gohan_end_time = ''"), 1);
        SqlStatement held("select qty from gohan where key = ?");
        held.bindInt(c.tapRow);
        ASSERT_TRUE(held.step());
        // One piece is used up: the clover goes from 3 to 2 and the cake from 1 to 0. The step
        // above must find a row, so a food used up completely stays in the table with a count of
        // 0.
        EXPECT_EQ(held.getIntAt(0), c.tapRow == 0 ? 2 : 0) << c.what;
        runSeconds(0.5);
        EXPECT_EQ(markerOf(runningScreen<GxNode>()), 100) << c.what;
    }
}

TEST_F(GohanLayerTest, AfterLeavingNeitherButtonChangesTheSceneAgain)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 0);
    screen->tappedPickup(nullptr);
    ASSERT_TRUE(screen->isLeaving());
    // Close does nothing once the screen is leaving, and its missing sound is the sign of that.
    EXPECT_EQ(soundsOf([&] { screen->tappedClose(nullptr); }), std::vector<std::string>{});
    // A second pick-up meets the food it has just placed.
    screen->tappedPickup(nullptr);
    EXPECT_EQ(dialogMessage(screen), "waiting");
    // One clover was taken, not two: the second pick-up was refused by the state that the first
    // one wrote.
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 2);
    runSeconds(0.5);
    EXPECT_EQ(markerOf(runningScreen<GxNode>()), 100);
}

TEST_F(GohanLayerTest, CloseLeavesOnceWithTheCancelSound)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Both taps fall into one recording, so a second departure would show up as a second "cancel".
    EXPECT_EQ(soundsOf([&] {
        screen->tappedClose(nullptr);
        screen->tappedClose(nullptr);
    }),
        std::vector<std::string>{"cancel"});
    EXPECT_TRUE(screen->isLeaving());
    runSeconds(0.5);
    EXPECT_EQ(markerOf(runningScreen<GxNode>()), 100);
    // Closing must not place anything.
    EXPECT_EQ(queryInt("select gohan_state from common"), 0);
}

TEST_F(GohanLayerTest, PickUpOnTheGardenTabMovesToAnOwnedGardenOnly)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // This gives the tab switch below a selection to clear; without it the check for -1 would
    // prove nothing.
    tapRow(screen, 0);
    // A tab switch clears the selection, also to the tab already shown.
    screen->tappedGohan(nullptr);
    EXPECT_EQ(screen->selection(), -1);
    EXPECT_EQ(text(screen->nameLabel()), "");
    screen->tappedOniwa(nullptr);
    screen->tappedPickup(nullptr);
    EXPECT_EQ(dialogMessage(screen), "choose a garden");
    closeDialogs(screen);
    // A garden the player does not own cannot be chosen.
    screen->onShopDetailClosed(nullptr, "garden", 3, 0);
    // The row tap works right after a popup that closed with a count of 0, and the volcano is
    // chosen rather than garden 3.
    tapRow(screen, 2);
    screen->tappedPickup(nullptr);
    EXPECT_EQ(dialogMessage(screen), "");
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_EQ(queryInt("select garden from common"), 2);
    // Moving uses nothing up, unlike placing a food: meadow and volcano are both still owned.
    EXPECT_EQ(queryInt("select sum(qty) from garden"), 2);
}

TEST_F(GohanLayerTest, APurchaseInThePopupSelectsTheRowAndKeepsTheListWhereItWas)
{
    // Twelve foods, so the list scrolls.
    std::string foods = "[";
    for (int i = 0; i < 12; ++i) {
        foods += (i > 0 ? "," : "") + std::string(R"({"name": "food)") + std::to_string(i)
                 + R"(", "description": "d", "thumbnail": "gohan00.png"})";
    }
    useMasterData(kTexts, foods + "]", kGardens);
    // Only food0 with 3 and food1 with 0 keep a row, so the foods further down start without one.
    ASSERT_TRUE(run("delete from gohan where key > 1"));
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // The rows are 12 * 42 = 504 high in a view of 210, so the top of the list lies at an offset
    // of -294. Adding 84 scrolls two rows away and gives -210.
    screen->tableView()->setContainerOffset(GxPoint(0.0f, -(12 * 42.0f - 210.0f) + 84.0f), false);
    const GxPoint offset = screen->tableView()->containerOffset();
    int shown = 0;
    while (screen->tableView()->usedCellAt(static_cast<uint32_t>(shown)) == nullptr) {
        // The search steps forward and is bounded in the same check, so a list without cells fails
        // here instead of looping for ever.
        ASSERT_LT(++shown, 12);
    }
    // Rows 0 and 1 have to be out of view. The later cases buy exactly those, to show that
    // selecting a hidden row does not pull the list to it.
    ASSERT_GT(shown, 1);
    struct Case {
        int key;
        int count;
        int selection;
        int held;
    };
    // The purchases add up on one screen: a food without a row goes to 2, the row of 0 goes to 5,
    // and food0 goes from 3 to 4. A bought count of 0 leaves the selection at -1.
    const Case cases[] = {
        {shown, 0, -1, 0},   // closed without buying: nothing changes
        {shown, 2, shown, 2},
        {1, 5, 1, 5},        // a row of 0 gets its count
        {0, 1, 0, 4},
    };
    for (const Case& c : cases) {
        // The picker receives the key and the number bought, not the new total.
        EXPECT_EQ(screen->onShopDetailClosed(nullptr, "gohan", c.key, c.count), 1);
        EXPECT_EQ(screen->selection(), c.selection) << c.key << " " << c.count;
        EXPECT_EQ(screen->foodCount(c.key), c.held) << c.key << " " << c.count;
        EXPECT_TRUE(screen->tableView()->containerOffset().equals(offset));
    }
    // The label follows the last purchase even though its row is scrolled out of view.
    EXPECT_EQ(text(screen->nameLabel()), "food0");
    EXPECT_EQ(text(row(screen, shown).count), "2 left");
    // The garden tab takes a bought garden whatever the category says.
    screen->tappedOniwa(nullptr);
    screen->onShopDetailClosed(nullptr, "gohan", 1, 1);
    EXPECT_TRUE(screen->ownsGarden(1));
    EXPECT_EQ(text(row(screen, 1).count), "owned");
}

TEST_F(GohanLayerTest, AFoodThatCannotBePlacedWritesNothingAndIsTold)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 0);
    // The count cannot be written: the placement goes with it.
    ASSERT_TRUE(run("create trigger keepFood before update on gohan begin select raise(abort, 'kept'); end"));
    screen->tappedPickup(nullptr);
    EXPECT_EQ(dialogMessage(screen), "not placed");
    EXPECT_FALSE(screen->isLeaving());
    // In SQLite, raise(abort) undoes just the statement that failed. State 0 together with a count
    // of 3 therefore shows that the transaction as a whole was rolled back.
    EXPECT_EQ(queryInt("select gohan_state from common"), 0);
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 3);
    closeDialogs(screen);
    ASSERT_TRUE(run("drop trigger keepFood"));
    // The selection has survived the refusal, so the second attempt succeeds without another row
    // tap.
    screen->tappedPickup(nullptr);
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 10);
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 2);
}

TEST_F(GohanLayerTest, AGardenThatCannotBeChosenIsToldAsAMoveAndTheScreenStays)
{
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->tappedOniwa(nullptr);
    tapRow(screen, 2);
    // The trigger covers only updates that name the garden column, so it blocks the move and
    // leaves other writes to common alone.
    ASSERT_TRUE(run("create trigger keepGarden before update of garden on common begin select raise(abort, 'kept'); end"));
    screen->tappedPickup(nullptr);
    EXPECT_EQ(dialogMessage(screen), "not moved");
    EXPECT_FALSE(screen->isLeaving());
    EXPECT_EQ(queryInt("select garden from common"), 0);
}

// A food placed, or a garden chosen, while the game cannot save would not be kept: the garden
// would find the food still held and the old garden lived in. Pick up refuses before anything is
// written, also when it is the write that finds the game unable to save, and says why; the list
// still shows what the save holds.
TEST_F(GohanLayerTest, WhileTheGameCannotSaveNothingIsPlacedOrMovedAndThePlayerIsToldWhy)
{
    // The volcano is picked on the garden tab, yet the first row is what gets compared: the meadow
    // must still read as owned and lived in, as it would not after a move.
    const struct {
        const char* name;
        bool gardens;
        int row;
        const char* told;
        // What the first row of the tab shows afterwards, as before the pick.
        const char* firstCount;
        bool firstLivedIn;
    } picks[] = {
        {"a food", false, 0, "no save, food kept", "3 left", false},
        {"a garden", true, 2, "no save, no move", "owned", true},
    };
    for (const UnsavedRunCase& unsaved : kUnsavedRuns) {
        for (const auto& pick : picks) {
            SCOPED_TRACE(std::string(unsaved.name) + ", " + pick.name);
            // The order matters: first the case's own game, then its rows, then the picker, which
            // reads the save as it opens.
            const CaseGame game;
            holdFoodsAndGardens();
            GohanLayer* screen = enter();
            ASSERT_NE(screen, nullptr);
            if (pick.gardens) {
                screen->tappedOniwa(nullptr);
            }
            tapRow(screen, pick.row);
            testing::internal::CaptureStdout();
            // Saving stops after the row tap, so the picker has already read the counts and has a
            // selection. Pick up alone meets the trouble.
            stopSaving(unsaved.how);
            screen->tappedPickup(nullptr);
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(dialogMessage(screen), pick.told) << output;
            EXPECT_FALSE(screen->isLeaving());
            EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 0);
            EXPECT_EQ(queryInt("select garden from common"), 0);
            EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 3);
            // The count is checked in the save and on the screen separately, since the picker
            // keeps its own copy and could have lowered that one.
            EXPECT_EQ(screen->foodCount(0), 3);
            EXPECT_EQ(text(row(screen, 0).count), pick.firstCount);
            EXPECT_EQ(row(screen, 0).live->isVisible(), pick.firstLivedIn);
            runSeconds(0.5);
            // Half a second is the time other tests allow for reaching Main, so finding the same
            // picker here means no departure was started.
            EXPECT_EQ(runningScreen<GohanLayer>(), screen);
        }
    }
    // The save fails under the food's write itself: the food is told as kept, not to be tried again.
    const CaseGame game;
    holdFoodsAndGardens();
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 0);
    testing::internal::CaptureStdout();
    SqlDatabase& database = Common::getInstance()->database;
    // The connection is opened afresh before the file is damaged. Pages it had already cached
    // could otherwise hide the damage from the write.
    ASSERT_TRUE(database.reopen());
    // The damage is limited to the root page of the gohan table. The common table stays readable,
    // which the query for state and food below depends on.
    ASSERT_TRUE(damageRootPage(sqlite3_db_filename(database.connection(), "main"), "gohan"));
    screen->tappedPickup(nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(database.canSave()) << output;
    EXPECT_EQ(dialogMessage(screen), "no save, food kept") << output;
    EXPECT_FALSE(screen->isLeaving());
    EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 0) << "the placing is rolled back";
    // The count comes from the screen because a query on gohan would run into the damaged page.
    EXPECT_EQ(screen->foodCount(0), 3);
}

// Opened while another program holds the save, the picker does not know what the player holds:
// the rows say nothing of it (never "none"). Once the other program lets go, the next row tap,
// purchase or Pick up reads it, and a placed food is taken off the save's own count: a food
// bought meanwhile in the item popup is neither lost nor counted from the empty list.
TEST_F(GohanLayerTest, OpenedWhileTheSaveIsHeldItPlacesOnlyFromWhatTheSaveHoldsOnceItIsLetGo)
{
    extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
        "ShopDetailLayer", layer_loaders::ShopDetailLayerLoader::create());
    // The three steps are the ways in which the picker first reads the save after it is let go:
    // the purchase report, a row tap, or Pick up itself.
    enum class Step { kBuyInThePopup, kTapTheRow, kNothing };
    // In the first case 3 clovers become 4 by buying and 3 by placing, yet the row still says "4
    // left", because it shows the count from before the placing. In the last case nothing reads
    // the save before Pick up, so "3 left" shows that even a refused pick-up reads it.
    const struct {
        const char* name;
        // The food being eaten when the screen opens.
        bool eating;
        Step step;
        const char* told;
        // The clovers held afterwards, and the food state and food, as state * 10 + food.
        int clovers;
        int placed;
        // What the clovers' row shows at the end.
        const char* shown;
    } cases[] = {
        {"one bought in the popup, then placed", false, Step::kBuyInThePopup, "", 3, 10, "4 left"},
        {"placed once the save is let go", false, Step::kTapTheRow, "", 2, 10, "3 left"},
        {"a food still being eaten", true, Step::kTapTheRow, "eating", 3, 23, "3 left"},
        {"nothing chosen", false, Step::kNothing, "choose a food", 3, 3, "3 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        holdFoodsAndGardens();
        // Food 3 marks an untouched placement, giving 23 while eating and 3 with state 0. The gold
        // is there for the purchase.
        ASSERT_TRUE(run("update common set gohan = 3, gold = 100"));
        if (c.eating) {
            ASSERT_TRUE(run("update common set gohan_state = 2, gohan_end_time = datetime('now', '+1 hour')"));
        }
        testing::internal::CaptureStdout();
        // The save has to be held before the picker opens, as opening is when it would normally
        // read what the player has.
        HeldSave other;
        ASSERT_TRUE(other.held());
        GohanLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        // Clover is held and berries are not, but both rows stay empty: an unread count must not
        // look like a count of 0.
        EXPECT_EQ(text(row(screen, 0).count), "");
        EXPECT_EQ(text(row(screen, 1).count), "");
        if (c.step == Step::kBuyInThePopup) {
            // Still held: the row cannot say the clover is held, so its tap opens the popup.
            tapRow(screen, 0);
        }
        // The hold ends after the popup has opened but before anything is bought, so the purchase
        // itself can be written.
        other.release();
        if (c.step == Step::kBuyInThePopup) {
            ShopDetailLayer* popup = nullptr;
            for (GxObject* child : *screen->getChildren()) {
                popup = popup != nullptr ? popup : dynamic_cast<ShopDetailLayer*>(child);
            }
            ASSERT_NE(popup, nullptr);
            popup->tappedBuy(nullptr);
            ASSERT_EQ(queryInt("select qty from gohan where key = 0"), 4) << "the popup writes what the save holds";
            DialogLayer* thanks = nullptr;
            for (GxObject* child : *popup->getChildren()) {
                thanks = thanks != nullptr ? thanks : dynamic_cast<DialogLayer*>(child);
            }
            ASSERT_NE(thanks, nullptr);
            // Confirming the thanks dialog is the step that passes the purchase on to the picker,
            // which then selects the clover and shows the new count.
            thanks->tappedYes(nullptr);
            EXPECT_EQ(screen->selection(), 0);
            EXPECT_EQ(text(row(screen, 0).count), "4 left");
        } else if (c.step == Step::kTapTheRow) {
            tapRow(screen, 0);
            EXPECT_EQ(screen->selection(), 0);
            // Tapping the clover has filled in the berries too, so the tap reads the whole list
            // and not just its own row.
            EXPECT_EQ(text(row(screen, 1).count), "none");
        }
        screen->tappedPickup(nullptr);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogMessage(screen), c.told) << output;
        // An empty message stands for a food that was placed, and only then may the screen be
        // leaving.
        EXPECT_EQ(screen->isLeaving(), c.told[0] == '\0');
        EXPECT_EQ(queryInt("select qty from gohan where key = 0"), c.clovers);
        EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), c.placed);
        EXPECT_EQ(text(row(screen, 0).count), c.shown);
        runSeconds(0.5);
    }
}

// On the garden tab of a picker opened while another program holds the save, a row cannot tell
// whether the garden is owned: until the save answers a tap neither chooses it nor offers it for
// sale (an owned garden would be sold again); once it answers, the tap reads the save first.
TEST_F(GohanLayerTest, AGardenRowThePickerCouldNotReadIsNeitherChosenNorSoldUntilTheSaveAnswers)
{
    extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
        "ShopDetailLayer", layer_loaders::ShopDetailLayerLoader::create());
    // Each garden is tapped once with the save held and once after it is let go. Held, the two
    // give the same result; let go, the owned one is selected and the other opens the popup.
    const struct {
        const char* name;
        // The meadow (0) is lived in, the volcano (2) owned, the forest (1) not.
        int row;
        bool heldAtTap;
        int selection;
        bool popup;
    } cases[] = {
        {"an owned garden, still held", 2, true, -1, false},
        {"a garden not owned, still held", 1, true, -1, false},
        {"an owned garden, let go", 2, false, 2, false},
        {"a garden not owned, let go", 1, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        holdFoodsAndGardens();
        testing::internal::CaptureStdout();
        HeldSave other;
        ASSERT_TRUE(other.held());
        GohanLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        screen->tappedOniwa(nullptr);
        EXPECT_EQ(text(row(screen, c.row).count), "");
        if (!c.heldAtTap) {
            other.release();
        }
        tapRow(screen, c.row);
        // This ends the hold for the cases that kept it during the tap. In the others it is a
        // second release.
        other.release();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(screen->selection(), c.selection);
        // A popup over a garden whose ownership is unknown would offer it for sale, so its absence
        // is checked along with the selection.
        bool popupOpen = false;
        for (GxObject* child : *screen->getChildren()) {
            popupOpen = popupOpen || dynamic_cast<ShopDetailLayer*>(child) != nullptr;
        }
        EXPECT_EQ(popupOpen, c.popup);
        runSeconds(0.5);
    }
}

TEST_F(GohanLayerTest, AWindowOtherThan480PointsHighGetsTheLongList)
{
    // The new height is set and handed to the director before enter(), because the list's size and
    // place are decided for the window the picker opens in.
    m_view.setDesignResolutionSize(320.0f, 568.0f, kResolutionShowAll);
    m_director->setGLView(&m_view);
    GohanLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    // The long list shows 7 rows of 42, the short one 5.
    EXPECT_EQ(screen->tableView()->viewSize().height, 294.0f);
    // The top edge is 220 + 294 = 514, again 54 below the window's height of 568.
    EXPECT_EQ(screen->tableView()->getPosition().y, 220.0f);
}

TEST_F(GohanLayerTest, MasterDataThatLacksWhatTheScreenReadsShowsEmptyRowsAndLogsOnce)
{
    struct Case {
        const char* what;
        std::string texts;
        std::string foods;
        std::string gardens;
        const char* count;  // of the first row, 3 held
    };
    // Just the first %d takes the number, so "%d %d" with 3 held gives "3 %d". A text with no
    // place for it gives way to the bare number 3.
    const Case cases[] = {
        {"no tables, no texts", R"("X": 1)", "null", "{}", ""},
        {"rows without fields", R"("MESSAGE_GOHAN_GOHAN_UNIT": "%d %d")", R"([{}, 7, {"name": 5, "thumbnail": "none.png"}])",
            R"([{"thumbnail": ""}])", "3 %d"},
        {"a count text without a place for the number", R"("MESSAGE_GOHAN_GOHAN_UNIT": "pieces")",
            R"([{"name": "a", "description": "b", "thumbnail": "gohan00.png"}])", "null", "3"},
    };
    for (const Case& c : cases) {
        useMasterData(c.texts, c.foods, c.gardens);
        // An earlier case may have placed a food, so its count and the state are set back before
        // the next picker opens.
        ASSERT_TRUE(run("update gohan set qty = 3 where key = 0"));
        ASSERT_TRUE(run("update common set gohan_state = 0"));
        GohanLayer* screen = enter();
        ASSERT_NE(screen, nullptr) << c.what;
        // Without usable tables there may be no row at all, and then the row checks are skipped.
        // The screen must still open and answer its buttons.
        if (screen->tableView()->usedCellAt(0) != nullptr) {
            EXPECT_EQ(text(row(screen, 0).count), c.count) << c.what;
            tapRow(screen, 0);
            EXPECT_EQ(screen->selection(), 0);
        }
        // Whether this places the food or is refused is left open here; the following steps only
        // need it to return.
        screen->tappedPickup(nullptr);
        closeDialogs(screen);
        screen->tappedOniwa(nullptr);
        if (screen->tableView()->usedCellAt(0) != nullptr) {
            tapRow(screen, 0);
        }
        // The number is taken after both tabs have been shown, so showing the gardens once more
        // meets no fault that is new. An unchanged number then means that known faults are not
        // reported again.
        const size_t reports = screen->dataFaults().reportCount();
        screen->tappedOniwa(nullptr);
        EXPECT_EQ(screen->dataFaults().reportCount(), reports) << c.what << ": each fault is logged once";
        EXPECT_GT(reports, 0u) << c.what;
        runSeconds(0.3);
    }
}

}  // namespace
}  // namespace gx::test
