/*
 * Runs a table view against a data source that logs each request and notice, and checks which
 * cells exist, where they sit, how they are reused and which touches reach them. The source reads
 * its cell size and count from plain fields, so a test sets these before showTable lays the table
 * out, or changes them later to see what the table does without a reload. Cells circulate between
 * the table's lists of used and free cells: a cell that leaves the window is recycled, and the
 * source takes it back with takeFreeCell when another row is needed. The last test covers the
 * sorted array by itself, without a table.
 */
#include "engine/extensions/widgets/GxTableView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/extensions/scenefile/GxArrayForObjectSorting.h"
#include "engine/extensions/widgets/GxTableViewDataSource.h"
#include "engine/extensions/widgets/GxTableViewDelegate.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"

namespace gx::test {
namespace {

using extension::GxArrayForObjectSorting;
using extension::GxScrollView;
using extension::GxSortedObject;
using extension::GxTableView;
using extension::GxTableViewCell;
using Log = std::vector<std::string>;

constexpr int32_t kTopDown = extension::kTableViewFillTopDown;
constexpr int32_t kBottomUp = extension::kTableViewFillBottomUp;

// The cell colours of the drawing tests, by index.
constexpr Colour kRowColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// A data source and table delegate that logs what the table asks and tells.
class Rows : public extension::GxTableViewDataSource, public extension::GxTableViewDelegate {
public:
    GxSize cellSize(GxTableView* /*table*/) override { return size; }
    uint32_t cellCount(GxTableView* /*table*/) override { return cells; }
    GxTableViewCell* cellAtIndex(GxTableView* table, uint32_t index) override
    {
        // A test that sets makeCell takes over completely: the free list is not asked and no
        // "cell" entry is logged.
        if (makeCell) {
            return makeCell(index);
        }
        // The free list comes first and a new cell is made only when it is empty. The log entry
        // tells the two apart, which is how the tests prove reuse.
        GxTableViewCell* cell = table->takeFreeCell();
        log.push_back("cell " + std::to_string(index) + (cell != nullptr ? " reused" : " new"));
        if (cell == nullptr) {
            cell = new GxTableViewCell();
            // The source gives up its own reference here, so the table has to hold the cell for as
            // long as it uses it.
            cell->autorelease();
        }
        if (painted) {
            // A reused cell still carries the layer of the row it served before, which would
            // otherwise pile up under the new one.
            cell->removeAllChildren();
            const Colour colour = kRowColours[index % std::size(kRowColours)];
            GxLayerColor* layer = GxLayerColor::createWithColor({colour[0], colour[1], colour[2], colour[3]});
            layer->setContentSize(size);
            cell->addChild(layer);
        }
        return cell;
    }

    void onCellTouched(GxTableView* /*table*/, GxTableViewCell* cell) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "touched %u at %g,%g", cell->cellIndex(), static_cast<double>(cell->touchPoint().x),
                      static_cast<double>(cell->touchPoint().y));
        log.push_back(text);
    }
    void onCellHighlighted(GxTableView* /*table*/, GxTableViewCell* cell) override { record("highlighted", cell); }
    void onCellUnhighlighted(GxTableView* /*table*/, GxTableViewCell* cell) override { record("unhighlighted", cell); }
    void onCellWillRecycle(GxTableView* /*table*/, GxTableViewCell* cell) override { record("recycle", cell); }
    void onScrollStopped(GxScrollView* /*view*/) override { log.push_back("stopped"); }
    void onZoomed(GxScrollView* /*view*/) override { log.push_back("zoomed"); }

    int entries(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    GxSize size{200, 100};
    uint32_t cells = 3;
    bool painted = false;
    std::function<GxTableViewCell*(uint32_t)> makeCell;
    Log log;

private:
    void record(const char* what, const GxTableViewCell* cell)
    {
        // The index is read at the time of the call. For "recycle" this means the notice must come
        // while the cell still knows its row, before the index is cleared.
        log.push_back(std::string(what) + " " + std::to_string(cell->cellIndex()));
    }
};

class GxTableViewTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_scene = runNewScene();
    }

    // A table set up as the game does: delegate, direction, fill order, then a reload.
    GxTableView* showTable(int32_t direction, int32_t fillOrder, GxSize viewSize, GxPoint position = GxPoint(20, 40))
    {
        GxTableView* table = GxTableView::create(&rows, viewSize);
        EXPECT_NE(table, nullptr);
        table->setTableDelegate(&rows);
        table->setDirection(direction);
        table->setFillOrder(fillOrder);
        table->setPosition(position);
        table->reloadCells();
        m_scene->addChild(table);
        rows.log.clear();
        return table;
    }

    // The indices of the cells in use, in their order.
    static std::vector<uint32_t> indicesInUse(const GxTableView* table)
    {
        std::vector<uint32_t> indices;
        // The order is that of the table's own list and is not sorted here, so comparing the
        // result also checks that the table keeps its used cells in row order.
        for (GxObject* cell : *table->cellsInUse()) {
            indices.push_back(static_cast<GxTableViewCell*>(cell)->cellIndex());
        }
        return indices;
    }

    GxScene* m_scene = nullptr;
    Rows rows;
};

using Indices = std::vector<uint32_t>;

// Filling from the top puts cell i at content height - (i + 1) x cell height, so cell 0 of three
// sits at 300 - 100 = 200; filling from the bottom puts it at i x cell height. Both vertical
// tables start with the content's top at the window's top, which is 250 - 300 = -50.
TEST_F(GxTableViewTest, FillOrderAndDirectionDecideWhereEachCellSits)
{
    struct Case {
        const char* what;
        int32_t direction;
        int32_t fillOrder;
        GxSize cell;
        uint32_t count;
        GxSize view;
        GxSize content;
        GxPoint offset;
        std::vector<GxPoint> positions;
    };
    const Case cases[] = {
        // The first cell at the top: the window shows cells 0 and 1 and the top half of cell 2.
        {"top-down", kVertical, kTopDown, {200, 100}, 3, {200, 250}, {200, 300}, {0, -50}, {{0, 200}, {0, 100}, {0, 0}}},
        {"bottom-up", kVertical, kBottomUp, {200, 100}, 3, {200, 250}, {200, 300}, {0, -50}, {{0, 0}, {0, 100}, {0, 200}}},
        {"horizontal", kHorizontal, kBottomUp, {94, 80}, 10, {200, 80}, {940, 80}, {0, 0}, {{0, 0}, {94, 0}, {188, 0}}},
    };
    for (const Case& c : cases) {
        rows.size = c.cell;
        rows.cells = c.count;
        GxTableView* table = showTable(c.direction, c.fillOrder, c.view);
        EXPECT_TRUE(table->getContentSize().equals(c.content)) << c.what;
        EXPECT_TRUE(table->containerOffset().equals(c.offset)) << c.what;
        Indices expected;
        for (uint32_t i = 0; i < c.positions.size(); ++i) {
            expected.push_back(i);
            GxTableViewCell* cell = table->usedCellAt(i);
            ASSERT_NE(cell, nullptr) << c.what << " cell " << i;
            EXPECT_EQ(cell->getParent(), table->container()) << c.what;
            EXPECT_TRUE(cell->getAnchorPoint().equals(kPointZero)) << c.what;
            EXPECT_TRUE(cell->getPosition().equals(c.positions[i])) << c.what << " cell " << i;
        }
        // The comparison is exact, so a cell made for a row outside the window fails the test as
        // well as a missing one.
        EXPECT_EQ(indicesInUse(table), expected) << c.what;
        table->removeFromParent();
    }
}

// With the container at 40 - 50 = -10, row 0 covers heights 190 to 290, row 1 covers 90 to 190 and
// row 2 covers -10 to 90. The sample at 39 would belong to row 2 and is black because the window
// cuts the row off at 40.
TEST_F(GxTableViewTest, VisibleCellsDrawInTheirRowsClippedToTheWindow)
{
    rows.painted = true;
    showTable(kVertical, kTopDown, GxSize(200, 250));
    nextFrame();
    struct Sample {
        int x;
        int y;
        Colour colour;
    };
    // The window is (20, 40)-(220, 290); the container sits 50 below it.
    const Sample samples[] = {
        {100, 289, kRowColours[0]}, {100, 190, kRowColours[0]}, {100, 189, kRowColours[1]}, {100, 90, kRowColours[1]},
        {100, 89, kRowColours[2]},  {219, 40, kRowColours[2]},  {100, 39, kBlack},          {100, 290, kBlack},
        {19, 100, kBlack},          {220, 100, kBlack},
    };
    for (const Sample& s : samples) {
        EXPECT_EQ(colourAt(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
}

// The cell that leaves is recycled before the new row is asked for, so one cell can serve both and
// no new one is made.
TEST_F(GxTableViewTest, ScrollingByOneCellRecyclesTheCellThatLeftForTheNextRow)
{
    rows.size = GxSize(94, 80);
    rows.cells = 10;
    GxTableView* table = showTable(kHorizontal, kBottomUp, GxSize(200, 80));
    table->setSnapWidth(94);
    GxTableViewCell* first = table->usedCellAt(0);
    ASSERT_NE(first, nullptr);
    // 8 points pass the threshold (and end the highlight); the next 94 scroll one cell.
    fingerDown(1, GxPoint(200, 80));
    fingerMove(1, GxPoint(192, 80));
    EXPECT_EQ(rows.log, (Log{"highlighted 1", "unhighlighted 1"}));
    rows.log.clear();
    // The window now shows 94 to 294 of the content. Cell 0 ends exactly at 94 and counts as gone,
    // while cell 3 begins at 3 x 94 = 282 and comes in.
    fingerMove(1, GxPoint(98, 80));
    EXPECT_FLOAT_EQ(table->containerOffset().x, -94);
    EXPECT_EQ(rows.log, (Log{"recycle 0", "cell 3 reused"}));
    EXPECT_EQ(table->usedCellAt(3), first);
    EXPECT_EQ(table->usedCellAt(0), nullptr);
    EXPECT_EQ(indicesInUse(table), (Indices{1, 2, 3}));
    EXPECT_EQ(table->freeCells()->count(), 0u);
    EXPECT_TRUE(first->getPosition().equals(GxPoint(282, 0)));

    // Let go without a fling: the table rests on the cell's edge.
    rows.log.clear();
    // The offset is already a multiple of the snap width, so coming to rest moves nothing. The log
    // holds the stop alone, with no cell recycled or asked for.
    fingerCancel(1, GxPoint(98, 80));
    runFrames(20);
    EXPECT_FLOAT_EQ(table->containerOffset().x, -94);
    EXPECT_EQ(indicesInUse(table), (Indices{1, 2, 3}));
    EXPECT_EQ(rows.log, (Log{"stopped"}));
}

// The notices come in a fixed order: the highlight at the press, then at the release its end, the
// touch and the stop of the scroll view. The touch point is measured inside the cell, here 210 -
// 180 = 30 above its lower edge.
TEST_F(GxTableViewTest, TapOnACellHighlightsItThenTouchesItWhereTheFingerWas)
{
    rows.size = GxSize(200, 60);
    rows.cells = 5;
    GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 200));
    // Bottom-up content 300 high in a 200 window rests with its top at the window's top.
    EXPECT_TRUE(table->containerOffset().equals(GxPoint(0, -100)));
    // (50, 150) is container point (30, 210): cell 3, which starts at 180.
    fingerDown(1, GxPoint(50, 150));
    EXPECT_EQ(rows.log, (Log{"highlighted 3"}));
    fingerUp(1, GxPoint(50, 150));
    // The frame after the press, which delivers a release that came with it.
    nextFrame();
    EXPECT_EQ(rows.log, (Log{"highlighted 3", "unhighlighted 3", "touched 3 at 30,30", "stopped"}));
}

// Each gesture starts on cell 3 like the tap above but must not end in a "touched" entry.
TEST_F(GxTableViewTest, CellHighlightEndsWithoutATouchWhenTheFingerDragsLeavesOrIsJoined)
{
    struct Case {
        const char* what;
        // The gesture is stored as a function because it has to run after its table has been built
        // and shown.
        std::function<void()> gesture;
        Log log;
    };
    const Case cases[] = {
        {"dragged past the threshold",
         [this] {
             fingerDown(1, GxPoint(50, 150));
             fingerMove(1, GxPoint(50, 158));
             fingerUp(1, GxPoint(50, 158));
         },
         {"highlighted 3", "unhighlighted 3"}},
        // A vertical table ignores sideways moves, so the finger leaves the table still resting.
        {"lifted outside the table",
         [this] {
             fingerDown(1, GxPoint(30, 150));
             fingerMove(1, GxPoint(10, 150));
             fingerUp(1, GxPoint(10, 150));
         },
         {"highlighted 3", "stopped"}},
        {"joined by a second finger",
         [this] {
             fingerDown(1, GxPoint(50, 150));
             fingerDown(2, GxPoint(150, 100));
             fingerUp(2, GxPoint(150, 100));
             fingerUp(1, GxPoint(50, 150));
         },
         {"highlighted 3", "unhighlighted 3", "stopped"}},
        {"cancelled",
         [this] {
             fingerDown(1, GxPoint(50, 150));
             fingerCancel(1, GxPoint(50, 150));
         },
         {"highlighted 3", "stopped", "unhighlighted 3"}},
    };
    rows.size = GxSize(200, 60);
    rows.cells = 5;
    for (const Case& c : cases) {
        GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 200));
        c.gesture();
        // Press and release come in the same frame in these gestures, so the release arrives with
        // the next one. The log is compared right after it, before later frames can add entries of
        // their own.
        nextFrame();
        EXPECT_EQ(rows.log, c.log) << c.what;
        // Movement left over from the gesture ends here, before the table is removed and the next
        // one takes its place.
        runFrames(20);
        table->removeFromParent();
    }
}

// Finger 1 has passed the threshold when finger 2 goes down on a cell. Finger 2 is lifted last,
// when no drag is left, and even then it must not count as a tap.
TEST_F(GxTableViewTest, FingerRefusedDuringADragNeitherPicksNorTapsACell)
{
    rows.size = GxSize(200, 60);
    rows.cells = 5;
    showTable(kVertical, kBottomUp, GxSize(200, 200));
    fingerDown(1, GxPoint(150, 60));
    fingerMove(1, GxPoint(150, 68));
    rows.log.clear();
    fingerDown(2, GxPoint(50, 150));
    fingerUp(1, GxPoint(150, 68));
    fingerUp(2, GxPoint(50, 150));
    for (const std::string& entry : rows.log) {
        EXPECT_EQ(entry.find("touched"), std::string::npos) << entry;
        // The search also matches "unhighlighted", so neither the start nor the end of a highlight
        // may appear.
        EXPECT_EQ(entry.find("highlighted"), std::string::npos) << entry;
    }
}

// The free list works as a queue. Cells 0, 1 and 2 go in one after the other and come out in the
// same order, so each row gets its former cell back; taken from the other end, row 0 would get the
// cell of row 2.
TEST_F(GxTableViewTest, ReloadingRecyclesEveryCellAndHandsThemOutOldestFirst)
{
    GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 250));
    std::vector<GxTableViewCell*> inUse;
    for (uint32_t i = 0; i < 3; ++i) {
        inUse.push_back(table->usedCellAt(i));
    }
    table->reloadCells();
    // The cells come back for the same rows in the order they went.
    EXPECT_EQ(table->usedCellAt(0), inUse[0]);
    EXPECT_EQ(table->usedCellAt(2), inUse[2]);
    EXPECT_GE(rows.entries("stopped"), 1);

    // Reloading with no rows recycles the cells and asks for none, so the free list is left
    // holding all three for the checks below.
    rows.cells = 0;
    rows.log.clear();
    table->reloadCells();
    EXPECT_EQ(rows.log, (Log{"recycle 0", "recycle 1", "recycle 2"}));
    EXPECT_EQ(table->container()->getChildrenCount(), 0u);
    EXPECT_EQ(table->cellsInUse()->count(), 0u);
    EXPECT_TRUE(table->getContentSize().equals(kSizeZero));
    for (GxTableViewCell* cell : inUse) {
        EXPECT_EQ(cell->cellIndex(), extension::kCellIndexNone);
        EXPECT_EQ(table->takeFreeCell(), cell);
    }
    // Three cells went in and three came out; an empty list answers with null, which is what makes
    // the data source build a new cell.
    EXPECT_EQ(table->takeFreeCell(), nullptr);
}

// Setting the order the table already has must not cost a reload, as a reload would put "recycle"
// entries in the log. A real change lays the rows out again at once, with no call to reloadCells,
// and moves row 0 from 0 to 200.
TEST_F(GxTableViewTest, SameFillOrderChangesNothingAndANewOneReloads)
{
    GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 250));
    table->setFillOrder(kBottomUp);
    EXPECT_TRUE(rows.log.empty());
    table->setFillOrder(kTopDown);
    EXPECT_EQ(rows.entries("recycle 0"), 1);
    EXPECT_TRUE(table->usedCellAt(0)->getPosition().equals(GxPoint(0, 200)));
}

// Refreshing recycles the row's cell and asks the source for it again. The free list is otherwise
// empty, so the same cell comes back, and it returns to its place between rows 0 and 2 and not to
// the end of the list.
TEST_F(GxTableViewTest, RefreshingARowAsksForItsCellAgainWithinTheLaidOutRows)
{
    GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 250));
    GxTableViewCell* second = table->usedCellAt(1);
    table->refreshRow(1);
    EXPECT_EQ(rows.log, (Log{"recycle 1", "cell 1 reused"}));
    EXPECT_EQ(table->usedCellAt(1), second);
    EXPECT_EQ(indicesInUse(table), (Indices{0, 1, 2}));

    // Rows past the last, and rows the source added without a reload, are left alone.
    rows.log.clear();
    table->refreshRow(3);
    table->refreshRow(extension::kCellIndexNone);
    // The table goes by the row count of its last layout. The source now offers ten rows, but row
    // 7 is unknown to the table until the next reload, and setting the offset does not bring it in
    // either.
    rows.cells = 10;
    table->refreshRow(7);
    table->setContainerOffset(GxPoint(0, -50), false);
    EXPECT_EQ(rows.log, (Log{"stopped"}));
    EXPECT_EQ(indicesInUse(table), (Indices{0, 1, 2}));
}

// A source may answer with no cell, or with one that already serves another row. Either way the
// row stays empty, the other rows are untouched and one line is logged. A cell taken twice would
// otherwise have to stand in two rows at once.
TEST_F(GxTableViewTest, CellsTheDataSourceCannotGiveAreRefusedWithALogLine)
{
    GxTableView* table = showTable(kVertical, kBottomUp, GxSize(200, 250));
    GxTableViewCell* inUse = table->usedCellAt(0);
    struct Case {
        const char* what;
        std::function<GxTableViewCell*(uint32_t)> make;
    };
    const Case cases[] = {
        {"no cell", [](uint32_t) { return static_cast<GxTableViewCell*>(nullptr); }},
        {"a cell in use", [inUse](uint32_t) { return inUse; }},
    };
    for (const Case& c : cases) {
        rows.makeCell = c.make;
        // Output is captured around the refresh alone, so the count covers the lines of that one
        // call. In the second case row 2 is already empty, and refreshing it asks the source all
        // the same.
        testing::internal::CaptureStdout();
        table->refreshRow(2);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(output), 1) << c.what << ": " << output;
        EXPECT_EQ(table->usedCellAt(2), nullptr) << c.what;
        EXPECT_EQ(indicesInUse(table), (Indices{0, 1})) << c.what;
    }
}

// Keys decide everything in this array: where an object goes in, where it is looked up and what is
// removed. The objects passed to the lookups are mere carriers of a key.
TEST(GxArrayForObjectSortingTest, KeepsObjectsOrderedByKey)
{
    // This test has no fixture, so it opens an autorelease pool for itself and takes the pool
    // stack down at the end.
    GxAutoreleasePoolStack::getInstance()->push();
    GxArrayForObjectSorting* sorted = GxArrayForObjectSorting::create();
    for (uint32_t key : {9u, 2u, 5u}) {
        auto* object = new GxSortedObject(key);
        sorted->insertSorted(object);
        // The array holds a reference of its own, which keeps the object alive after this release;
        // the keys are read from it later.
        object->release();
    }
    const auto keys = [&] {
        std::vector<uint32_t> result;
        for (GxObject* object : *sorted) {
            result.push_back(static_cast<GxSortedObject*>(object)->sortKey());
        }
        return result;
    };
    EXPECT_EQ(keys(), (std::vector<uint32_t>{2, 5, 9}));

    struct Case {
        uint32_t key;
        uint32_t index;
        bool found;
    };
    // The index is that of the first key not below the one sought, whether or not it is present.
    // In 2, 5, 9 the key 3 gives 1, the place of 5, and 12 gives 3, the end. An index alone
    // therefore does not show that a key exists; findByKey does.
    const Case cases[] = {{3, 1, false}, {5, 1, true}, {12, 3, false}, {0, 0, false}, {9, 2, true}, {6, 2, false}};
    for (const Case& c : cases) {
        GxSortedObject probe(c.key);
        EXPECT_EQ(sorted->indexOfSorted(&probe), c.index) << c.key;
        EXPECT_EQ(sorted->findByKey(c.key) != nullptr, c.found) << c.key;
    }
    EXPECT_EQ(sorted->indexOfSorted(nullptr), extension::kSortedIndexNone);

    // Key 6 maps to index 2, where 9 is stored. Removal has to compare the keys as well, or it
    // would take out 9.
    GxSortedObject absent(6);
    sorted->removeSorted(&absent);
    EXPECT_EQ(keys(), (std::vector<uint32_t>{2, 5, 9}));
    // A separate object with an equal key is enough to remove the stored 5, so identity plays no
    // part.
    GxSortedObject five(5);
    sorted->removeSorted(&five);
    EXPECT_EQ(keys(), (std::vector<uint32_t>{2, 9}));
    GxAutoreleasePoolStack::destroyInstance();
}

}  // namespace
}  // namespace gx::test
