#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/screens/dicdetail/DicdetailLayer.h"
#include "game/screens/dictionary/DictionaryLayer.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/dictionary/CollectionScreenTest.h"

namespace gx::test {
namespace {

using extension::GxTableViewCell;

class DictionaryLayerTest : public CollectionScreenTest {
protected:
    // The table stands at y 56 in "layerTable", which fills the 320 x 480 window: a page's cell
    // spans y 56-456 on the screen, and its touch rectangles lie around h = 240.
    static constexpr float kCellBottom = 56.0f;

    DictionaryLayer* openBook(int tag = 0)
    {
        runFirstScene(DictionaryLayer::kSceneFile, tag);
        return runningScreen<DictionaryLayer>();
    }
    // The background sprite of the page's cell in use, or null.
    static GxNode* pageBackground(DictionaryLayer* book, int page)
    {
        GxTableViewCell* cell = book->getTableView()->usedCellAt(static_cast<uint32_t>(page));
        if (cell == nullptr || cell->getChildrenCount() == 0) {
            return nullptr;
        }
        return static_cast<GxNode*>(cell->getChildren()->at(0));
    }
    static std::string textOf(GxNode* background, int child)
    {
        auto* label = dynamic_cast<GxLabelTTF*>(static_cast<GxNode*>(background->getChildren()->at(child)));
        return label != nullptr ? label->getString() : "(no label)";
    }
    static PomviFA* creatureOf(GxNode* background, int slot)
    {
        auto* figure = static_cast<GxNode*>(background->getChildren()->at(slot * 2));
        return static_cast<PomviFA*>(figure->getUserPointer());
    }
    static bool showsNewMark(PomviFA* creature) { return creature->newMark && creature->newMark->isVisible(); }
    // The middle of a slot's touch rectangle on the screen, for the page shown.
    static GxPoint slotPoint(int slot)
    {
        const float x = slot < 2 ? 110.0f : 205.0f;
        const float y = slot % 2 == 0 ? 232.0f : 120.0f;
        return GxPoint(x, kCellBottom + y);
    }
};

TEST_F(DictionaryLayerTest, TheTagChoosesThePageAndTheArrowsFollowIt)
{
    const struct {
        const char* categories;
        int tag;
        const char* pageLabel;
        bool prev;
        bool next;
    } cases[] = {
        {R"(["Meadow", "Forest", "Volcano"])", 0, "1/3", false, true},
        {R"(["Meadow", "Forest", "Volcano"])", 1, "2/3", true, true},
        {R"(["Meadow", "Forest", "Volcano"])", 2, "3/3", true, false},
        // The pages follow the kinds, not the categories.
        {R"(["Meadow"])", 0, "1/3", false, true},
        {R"(["Meadow"])", 2, "3/3", true, false},
    };
    for (const auto& page : cases) {
        useMasterData(kGachaRows);
        picojson::value categories;
        ASSERT_TRUE(picojson::parse(categories, page.categories).empty());
        Common::getInstance()->config.get<picojson::object>()["pomvi_category"] = categories;
        DictionaryLayer* book = openBook(page.tag);
        ASSERT_NE(book, nullptr) << page.categories << " page " << page.tag;
        EXPECT_EQ(book->currentPage(), page.tag);
        GxNode* background = pageBackground(book, page.tag);
        ASSERT_NE(background, nullptr) << page.tag;
        EXPECT_EQ(textOf(background, DictionaryLayer::kPageLabelChild), page.pageLabel);
        EXPECT_EQ(book->getPrevButton()->isVisible(), page.prev) << page.categories << " page " << page.tag;
        EXPECT_EQ(book->getNextButton()->isVisible(), page.next) << page.categories << " page " << page.tag;
    }
}

TEST_F(DictionaryLayerTest, FoundKindsShowTheirFigureAndNameOthersTheirSecret)
{
    ASSERT_TRUE(run("update pomvi set new = 1 where key = 1"));
    DictionaryLayer* book = openBook(0);
    ASSERT_NE(book, nullptr);
    GxNode* first = pageBackground(book, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(first, DictionaryLayer::kTitleChild), "Meadow");
    // The four starting kinds; only kind 1 is still new.
    const bool isNew[] = {false, true, false, false};
    for (int slot = 0; slot < 4; ++slot) {
        PomviFA* creature = creatureOf(first, slot);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->getKind(), slot);
        EXPECT_EQ(creature->getMotion(), Pomvi::kMotionImpassive);
        EXPECT_TRUE(creature->player) << slot;
        EXPECT_EQ(textOf(first, slot * 2 + 1), "Name " + std::to_string(slot));
        EXPECT_EQ(showsNewMark(creature), isNew[slot]) << slot;
        EXPECT_FLOAT_EQ(creature->getDisplayNode()->getScale(), 0.5f);
    }
    // The figures are animated.
    const int before = shownFrame(creatureOf(first, 0));
    runFrames(4);
    EXPECT_NE(shownFrame(creatureOf(first, 0)), before);

    // A page without a found kind hides its category too.
    book = openBook(1);
    ASSERT_NE(book, nullptr);
    GxNode* second = pageBackground(book, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf(second, DictionaryLayer::kTitleChild), "? ? ?");
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(creatureOf(second, slot)->getKind(), 4 + slot);
        EXPECT_EQ(creatureOf(second, slot)->getMotion(), Pomvi::kMotionSecret);
        EXPECT_EQ(textOf(second, slot * 2 + 1), "???");
        EXPECT_FALSE(showsNewMark(creatureOf(second, slot)));
    }

    // Finding one kind of the page reveals the category name.
    ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(6, 1, 1)"));
    book = openBook(1);
    ASSERT_NE(book, nullptr);
    second = pageBackground(book, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf(second, DictionaryLayer::kTitleChild), "Forest");
    EXPECT_EQ(textOf(second, 2 * 2 + 1), "Name 6");
    EXPECT_EQ(creatureOf(second, 2)->getMotion(), Pomvi::kMotionImpassive);
    EXPECT_TRUE(showsNewMark(creatureOf(second, 2)));
    EXPECT_EQ(textOf(second, 0 * 2 + 1), "???");
}

// The pages follow the kinds the game has, whatever the category list holds: a page it does not
// name is titled by the secret category text, and the list is reported once, with its file.
TEST_F(DictionaryLayerTest, EveryKindHasItsPageWhenTheCategoryListIsShortMissingOrDamaged)
{
    const struct {
        const char* categories;  // as JSON; null leaves the list out
        const char* titles[3];   // of the three pages, with a kind found on each
        const char* logged;      // the list's line, without "gx: config.json: " before it
    } cases[] = {
        {kCategories, {"Meadow", "Forest", "Volcano"}, nullptr},
        {R"(["Meadow"])", {"Meadow", "? ? ?", "? ? ?"},
            "pomvi_category names 1 of the book's 3 pages; the others are titled by DICTIONARY_CATEGORY_SECRET"},
        {R"(["Meadow", 7, "Volcano"])", {"Meadow", "? ? ?", "Volcano"},
            "pomvi_category[1] is not a text; its page is titled by DICTIONARY_CATEGORY_SECRET"},
        {"[]", {"? ? ?", "? ? ?", "? ? ?"}, "pomvi_category is empty; the game reads it as empty"},
        {"{}", {"? ? ?", "? ? ?", "? ? ?"}, "pomvi_category is not a list; the game reads it as empty"},
        {R"("x")", {"? ? ?", "? ? ?", "? ? ?"}, "pomvi_category is not a list; the game reads it as empty"},
        {"0", {"? ? ?", "? ? ?", "? ? ?"}, "pomvi_category is not a list; the game reads it as empty"},
        {nullptr, {"? ? ?", "? ? ?", "? ? ?"}, "pomvi_category is missing; the game reads it as empty"},
    };
    ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(5, 1, 0), (9, 1, 0)"));
    for (const auto& c : cases) {
        const std::string which = c.categories != nullptr ? c.categories : "(none)";
        testing::internal::CaptureStdout();
        ASSERT_TRUE(Common::getInstance()->parseConfig(masterDocument(kGachaRows, "", c.categories), "config.json"));
        // Each page opened twice: the line still comes once.
        for (int visit = 0; visit < 2; ++visit) {
            for (int page = 0; page < 3; ++page) {
                DictionaryLayer* book = openBook(page);
                ASSERT_NE(book, nullptr) << which;
                EXPECT_EQ(book->cellCount(book->getTableView()), 3u) << which;
                GxNode* background = pageBackground(book, page);
                ASSERT_NE(background, nullptr) << which << " page " << page;
                EXPECT_EQ(textOf(background, DictionaryLayer::kTitleChild), c.titles[page]) << which << " page " << page;
                EXPECT_EQ(textOf(background, DictionaryLayer::kPageLabelChild), std::to_string(page + 1) + "/3");
                EXPECT_EQ(creatureOf(background, 3)->getKind(), page * 4 + 3) << which;
            }
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(output, "pomvi_category"), c.logged != nullptr ? 1 : 0) << which << "\n" << output;
        if (c.logged != nullptr) {
            EXPECT_NE(output.find(std::string("gx: config.json: ") + c.logged + "\n"), std::string::npos)
                << which << "\n" << output;
        }
        EXPECT_EQ(output.find("gx: gx:"), std::string::npos) << output;
    }
}

TEST_F(DictionaryLayerTest, FontSizesTheEngineRefusesStillGiveEveryPageItsLabels)
{
    const char* sizes[] = {"1e9", "-5", "3000", "\"16\"", "[11]", "null"};
    const char* keys[] = {"DICTIONARY_POMVI_NAME_FONT_SIZE", "DICTIONARY_CATEGORY_NAME_FONT_SIZE",
        "DICTIONARY_PAGE_FONT_SIZE"};
    for (const char* size : sizes) {
        useMasterData(kGachaRows);
        picojson::value value;
        ASSERT_TRUE(picojson::parse(value, size).empty()) << size;
        picojson::object& settings = Common::getInstance()->config.get<picojson::object>()["config"].get<picojson::object>();
        for (const char* key : keys) {
            settings[key] = value;
        }
        testing::internal::CaptureStdout();
        DictionaryLayer* book = openBook(0);
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_NE(book, nullptr) << size;
        GxNode* page = pageBackground(book, 0);
        ASSERT_NE(page, nullptr) << size;
        EXPECT_EQ(textOf(page, DictionaryLayer::kTitleChild), "Meadow") << size;
        EXPECT_EQ(textOf(page, DictionaryLayer::kPageLabelChild), "1/3") << size;
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(textOf(page, slot * 2 + 1), "Name " + std::to_string(slot)) << size;
        }
        // In the sizes the game ships with, not in a stand-in font for a size no font takes.
        const struct {
            int child;
            float fontSize;
        } labels[] = {{DictionaryLayer::kTitleChild, 16.0f}, {DictionaryLayer::kPageLabelChild, 12.0f}, {1, 11.0f},
            {3, 11.0f}, {5, 11.0f}, {7, 11.0f}};
        for (const auto& shown : labels) {
            auto* label = dynamic_cast<GxLabelTTF*>(static_cast<GxNode*>(page->getChildren()->at(shown.child)));
            ASSERT_NE(label, nullptr) << size << " child " << shown.child;
            EXPECT_EQ(label->getFontSize(), shown.fontSize) << size << " child " << shown.child;
            EXPECT_GT(label->getContentSize().width, 0.0f) << size << " child " << shown.child;
        }
        EXPECT_EQ(output.find("is refused"), std::string::npos) << size << "\n" << output;
    }
}

TEST_F(DictionaryLayerTest, TappingAFoundKindClearsItsNewMarkAndOpensItsPageOnce)
{
    ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(5, 2, 1)"));
    DictionaryLayer* book = openBook(1);
    ASSERT_NE(book, nullptr);
    // Kind 4 (slot 0) is not found: nothing happens.
    tapPoint(slotPoint(0));
    EXPECT_FALSE(book->isSceneChanging());
    // Kind 5 is slot 1.
    tapPoint(slotPoint(1));
    EXPECT_TRUE(book->isSceneChanging());
    EXPECT_EQ(kindRow(5), std::make_pair(2, 0));
    tapPoint(slotPoint(1));
    DicdetailLayer* detail = screenAfterFade<DicdetailLayer>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getTag(), 5);
    EXPECT_STREQ(detail->label("txtName")->getString(), "Name 5");

    // Its back area returns to the kind's page.
    tapNode(detail->getBack());
    DictionaryLayer* again = screenAfterFade<DictionaryLayer>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTag(), 1);
    EXPECT_EQ(again->currentPage(), 1);
    EXPECT_EQ(again->getNewKinds().count(5), 0u);
    EXPECT_EQ(again->getFoundKinds().count(5), 1u);
}

// A book opened while another program holds the save cannot tell which kinds were found: every kind
// is hidden, and the book reads them again at the next tap on a page, so a found kind opens its page
// once the other program lets go. A tap the save cannot answer opens nothing; one on a kind the book
// showed found opens its page even while the save is held, its new mark kept for a later visit.
TEST_F(DictionaryLayerTest, AKindTheBookCouldNotReadIsReadAgainAtTheNextTap)
{
    const struct {
        const char* name;
        bool heldAtEntry;
        bool heldAtTap;
        // The tap on kind 5 opens its page; its new flag afterwards; what its slot shows then.
        bool opens;
        int newAfter;
        const char* shownName;
    } cases[] = {
        {"held at the entry, let go before the tap", true, false, true, 0, "Name 5"},
        {"held at the entry and at the tap", true, true, false, 1, "???"},
        {"taken after the entry, before the tap", false, true, true, 1, "Name 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run("delete from pomvi where key = 5"));
        ASSERT_TRUE(run("insert into pomvi(key, qty, new) values(5, 2, 1)"));
        std::optional<HeldSave> other;
        if (c.heldAtEntry) {
            other.emplace();
            ASSERT_TRUE(other->held());
        }
        testing::internal::CaptureStdout();
        DictionaryLayer* book = openBook(1);
        ASSERT_NE(book, nullptr);
        GxNode* page = pageBackground(book, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(creatureOf(page, 1)->getMotion(), c.heldAtEntry ? Pomvi::kMotionSecret : Pomvi::kMotionImpassive);
        if (c.heldAtTap && !other) {
            other.emplace();
            ASSERT_TRUE(other->held());
        } else if (!c.heldAtTap && other) {
            other->release();
        }
        tapPoint(slotPoint(1));
        other.reset();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(book->isSceneChanging(), c.opens);
        EXPECT_EQ(textOf(pageBackground(book, 1), 1 * 2 + 1), c.shownName);
        EXPECT_EQ(kindRow(5), std::make_pair(2, c.newAfter));
        if (c.opens) {
            DicdetailLayer* detail = screenAfterFade<DicdetailLayer>();
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->getTag(), 5);
        }
    }
}

TEST_F(DictionaryLayerTest, ArrowsStepOnePageAndWaitForASlideToEnd)
{
    DictionaryLayer* book = openBook(0);
    ASSERT_NE(book, nullptr);
    book->tappedPrev(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->currentPage(), 0);

    book->tappedNext(nullptr);
    // Still sliding: the click plays, but no second move starts.
    book->tappedNext(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_TRUE(book->getPrevButton()->isVisible());
    EXPECT_TRUE(book->getNextButton()->isVisible());

    book->tappedNext(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->currentPage(), 2);
    EXPECT_FALSE(book->getNextButton()->isVisible());
    book->tappedNext(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->currentPage(), 2);

    book->tappedPrev(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->currentPage(), 1);
}

TEST_F(DictionaryLayerTest, ADragSettlesOnTheNearerPage)
{
    const struct {
        float distance;
        int page;
    } drags[] = {
        {100.0f, 0},
        {140.0f, 0},
        {200.0f, 1},
        {250.0f, 1},
    };
    for (const auto& drag : drags) {
        DictionaryLayer* book = openBook(0);
        ASSERT_NE(book, nullptr);
        // A slow drag to the left over the upper half of the page, clear of the arrows, in surface
        // pixels from the top.
        constexpr int kSteps = 20;
        const float startX = 270.0f;
        const float y = 150.0f;
        report(Report::kBegin, 1, startX, y);
        for (int step = 1; step <= kSteps; ++step) {
            nextFrame();
            report(Report::kMove, 1, startX - drag.distance * static_cast<float>(step) / kSteps, y);
        }
        // The finger rests before it lifts: no fling carries the page on.
        nextFrame();
        report(Report::kMove, 1, startX - drag.distance, y);
        report(Report::kEnd, 1, startX - drag.distance, y);
        runSeconds(1.0);
        EXPECT_EQ(book->currentPage(), drag.page) << drag.distance;
        EXPECT_EQ(static_cast<int>(book->getTableView()->containerOffset().x), -320 * drag.page) << drag.distance;
        EXPECT_EQ(book->getPrevButton()->isVisible(), drag.page > 0) << drag.distance;
        EXPECT_FALSE(book->isSceneChanging()) << drag.distance;
    }
}

TEST_F(DictionaryLayerTest, RecycledPagesKeepTheirCreaturesAndHiddenPlayersGoOnAMemoryWarning)
{
    DictionaryLayer* book = openBook(0);
    ASSERT_NE(book, nullptr);
    for (int tour = 0; tour < 2; ++tour) {
        for (int step = 0; step < 2; ++step) {
            book->tappedNext(nullptr);
            runSeconds(0.5);
        }
        for (int step = 0; step < 2; ++step) {
            book->tappedPrev(nullptr);
            runSeconds(0.5);
        }
        EXPECT_EQ(book->currentPage(), 0);
    }
    const size_t icons = book->getIconCount();
    EXPECT_LE(icons, 12u);
    book->tappedNext(nullptr);
    runSeconds(0.5);
    book->tappedPrev(nullptr);
    runSeconds(0.5);
    EXPECT_EQ(book->getIconCount(), icons);

    // A found kind's figure that a recycled page turned into a secret keeps a player it no longer
    // shows; the memory warning drops that one only.
    GxNode* first = pageBackground(book, 0);
    ASSERT_NE(first, nullptr);
    PomviFA* hidden = creatureOf(first, 0);
    hidden->setMotion(Pomvi::kMotionSecret);
    ASSERT_TRUE(hidden->player);
    book->releaseCaches();
    EXPECT_FALSE(hidden->player);
    EXPECT_TRUE(creatureOf(first, 1)->player);
}

}  // namespace
}  // namespace gx::test
