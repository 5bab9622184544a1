/*
 * Shows the rows of a data source with cells for just the rows near the window, reusing cells that
 * scroll out. rebuildCellOffsets stores where rows start, resizeContent sizes and places the
 * container, and the scroll callbacks reach onScrolled, which recycles cells outside the window
 * and has refreshRow fetch missing ones. The cells in use are sorted by row index, m_usedIndices
 * mirrors their indices, and retired cells wait in m_freeCells. Offsets must be rebuilt before the
 * content is resized or rows are placed. Touches go to the scroll view as well, and a tap is
 * reported when no drag or pinch intervened.
 */
#include "engine/extensions/widgets/GxTableView.h"

#include <algorithm>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/input/GxTouch.h"
#include "engine/extensions/scenefile/GxArrayForObjectSorting.h"
#include "engine/extensions/widgets/GxTableViewDataSource.h"
#include "engine/extensions/widgets/GxTableViewDelegate.h"

namespace gx::extension {

// ---- creation ----

GxTableView::~GxTableView()
{
    gxSafeRelease(m_cellsInUse);
    gxSafeRelease(m_freeCells);
}

GxTableView* GxTableView::create(GxTableViewDataSource* dataSource, const GxSize& viewSize, GxNode* container)
{
    auto* table = new GxTableView();
    table = gxFinishCreate(table, table->initWithSize(viewSize, container));
    if (table == nullptr) {
        return nullptr;
    }
    // The source is set after init, so the offsets and the content size are computed here; without
    // these calls the table would stay empty.
    table->m_dataSource = dataSource;
    table->rebuildCellOffsets();
    table->resizeContent();
    return table;
}

bool GxTableView::initWithSize(const GxSize& viewSize, GxNode* container)
{
    if (!GxScrollView::initWithSize(viewSize, container)) {
        return false;
    }
    gxReplaceRetained(&m_cellsInUse, GxArrayForObjectSorting::create());
    gxReplaceRetained(&m_freeCells, GxArrayForObjectSorting::create());
    m_usedIndices.clear();
    m_fillOrder = kTableViewFillBottomUp;
    // The base init resets the direction to both and the delegate to null, so these two calls must
    // follow it.
    setDirection(kScrollViewDirectionVertical);
    setDelegate(this);
    return true;
}

void GxTableView::setFillOrder(int32_t order)
{
    if (order == m_fillOrder) {
        return;
    }
    m_fillOrder = order;
    // With no cells shown there is nothing to lay out again; the new order applies when the window
    // is next filled.
    if (m_cellsInUse != nullptr && m_cellsInUse->count() > 0) {
        reloadCells();
    }
}

// ---- layout ----

uint32_t GxTableView::cellCount()
{
    return m_dataSource != nullptr ? m_dataSource->cellCount(this) : 0;
}

uint32_t GxTableView::laidOutCellCount() const
{
    // The number of rows at the last rebuild, not what the source says now. Lookups use it so that
    // a source that has since grown cannot lead them past the end of m_cellOffsets.
    return m_cellOffsets.empty() ? 0 : static_cast<uint32_t>(m_cellOffsets.size() - 1);
}

GxSize GxTableView::cellSizeAt(uint32_t index)
{
    return m_dataSource != nullptr ? m_dataSource->cellSizeAtIndex(this, index) : kSizeZero;
}

bool GxTableView::isHorizontal() const
{
    return direction() == kScrollViewDirectionHorizontal;
}

void GxTableView::rebuildCellOffsets()
{
    const uint32_t count = cellCount();
    // One entry more than there are rows, so each row has an end as well as a start. Heights of
    // 40, 60 and 50 give 0, 40, 100 and 150; an empty source gives a single 0.
    m_cellOffsets.assign(static_cast<size_t>(count) + 1, 0.0f);
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        m_cellOffsets[i] = total;
        const GxSize size = cellSizeAt(i);
        total += isHorizontal() ? size.width : size.height;
    }
    m_cellOffsets[count] = total;
}

void GxTableView::resizeContent()
{
    const uint32_t count = laidOutCellCount();
    GxSize size;
    if (count > 0) {
        const float total = m_cellOffsets[count];
        size = isHorizontal() ? GxSize(total, viewSize().height) : GxSize(viewSize().width, total);
    }
    // Comes before placing, because the lowest offset depends on the new content size.
    setContentSize(size);
    // An unchanged direction keeps the current offset; reloadCells sets m_oldDirection to -1 to
    // force placing. A vertical table starts at its lowest offset, which shows the upper end: a
    // window of 200 over content of 500 starts at -300.
    if (direction() != m_oldDirection) {
        // Placing the content reports a stop, which fills the window with cells.
        setContainerOffset(isHorizontal() ? kPointZero : GxPoint(0.0f, lowestContainerOffset().y), false);
        m_oldDirection = direction();
    }
}

GxPoint GxTableView::rawRowOrigin(uint32_t index) const
{
    const float start = m_cellOffsets[index];
    return isHorizontal() ? GxPoint(start, 0.0f) : GxPoint(0.0f, start);
}

GxPoint GxTableView::rowOrigin(uint32_t index)
{
    GxPoint origin = rawRowOrigin(index);
    if (m_fillOrder == kTableViewFillTopDown) {
        // Stored offsets grow from the first row, whereas y grows upwards. With heights of 40, 60
        // and 50, row 1 starts at 40 and is placed at 150 - 40 - 60 = 50.
        origin.y = container()->getContentSize().height - origin.y - cellSizeAt(index).height;
    }
    return origin;
}

int32_t GxTableView::searchRowAtOffset(const GxPoint& offset) const
{
    const float along = isHorizontal() ? offset.x : offset.y;
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(laidOutCellCount()) - 1;
    while (high >= low) {
        const int64_t middle = low + (high - low) / 2;
        const float start = m_cellOffsets[static_cast<size_t>(middle)];
        const float end = m_cellOffsets[static_cast<size_t>(middle) + 1];
        // Both ends count, so a point on a border fits two rows and the one the search meets first
        // is taken: with starts 0, 40, 100 and end 150, an offset of 40 gives row 1.
        if (along >= start && along <= end) {
            return static_cast<int32_t>(middle);
        }
        if (along < start) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    // A point before the first row counts as row 0, and one past the last gives -1. An empty table
    // also gives 0, which rowAtOffset turns into no row by its own count test.
    return low <= 0 ? 0 : -1;
}

uint32_t GxTableView::rowAtOffset(GxPoint offset)
{
    if (m_fillOrder == kTableViewFillTopDown) {
        offset.y = container()->getContentSize().height - offset.y;
    }
    const int32_t row = searchRowAtOffset(offset);
    if (row < 0 || static_cast<uint32_t>(row) >= laidOutCellCount()) {
        return kCellIndexNone;
    }
    return static_cast<uint32_t>(row);
}

// ---- cells ----

GxTableViewCell* GxTableView::usedCellAt(uint32_t index) const
{
    if (m_usedIndices.count(index) == 0) {
        return nullptr;
    }
    return static_cast<GxTableViewCell*>(m_cellsInUse->findByKey(index));
}

GxTableViewCell* GxTableView::takeFreeCell()
{
    if (m_freeCells == nullptr || m_freeCells->count() == 0) {
        return nullptr;
    }
    auto* cell = static_cast<GxTableViewCell*>(m_freeCells->at(0));
    // Removing the cell from the queue may drop the last reference, so the autorelease keeps it
    // alive long enough for the caller to use or retain it.
    cell->retain();
    cell->autorelease();
    m_freeCells->removeAt(0, true);
    return cell;
}

void GxTableView::placeCell(uint32_t index, GxTableViewCell* cell)
{
    cell->setAnchorPoint(kPointZero);
    cell->setPosition(rowOrigin(index));
    // adoptCell files the cell under this index, so a cell must be placed before it is adopted.
    cell->setCellIndex(index);
}

void GxTableView::adoptCell(GxTableViewCell* cell)
{
    if (cell->getParent() != container()) {
        container()->addChild(cell);
    }
    m_cellsInUse->insertSorted(cell);
    m_usedIndices.insert(cell->cellIndex());
}

void GxTableView::queueFreeCell(GxTableViewCell* cell)
{
    // Called while the cell still has its index and parent, so the delegate can see which row it
    // is leaving.
    if (m_tableDelegate != nullptr) {
        m_tableDelegate->onCellWillRecycle(this, cell);
    }
    m_freeCells->append(cell);
}

void GxTableView::detachCell(GxTableViewCell* cell)
{
    // A cell that no longer shows its row cannot be tapped any more.
    if (cell == m_touchedCell) {
        m_touchedCell = nullptr;
    }
    cell->clearIndex();
    if (cell->getParent() == container()) {
        container()->removeChildWithCleanup(cell, true);
    }
}

void GxTableView::recycleCell(GxTableViewCell* cell)
{
    // The free queue holds the cell before the cells in use let it go.
    queueFreeCell(cell);
    // The index is the key for both removals, so detachCell, which clears it, comes last.
    m_cellsInUse->removeSorted(cell);
    m_usedIndices.erase(cell->cellIndex());
    detachCell(cell);
}

void GxTableView::refreshRow(uint32_t index)
{
    if (index == kCellIndexNone || index >= laidOutCellCount()) {
        return;
    }
    // Recycled before the source is asked, so the source can get this same cell back from the free
    // queue.
    if (GxTableViewCell* used = usedCellAt(index)) {
        recycleCell(used);
    }
    GxTableViewCell* cell = m_dataSource != nullptr ? m_dataSource->cellAtIndex(this, index) : nullptr;
    // The row stays out of m_usedIndices, so the next onScrolled that covers it asks again.
    if (cell == nullptr) {
        engineLog("table view: the data source gave no cell for row %u", index);
        return;
    }
    // A cell that still has an index is showing another row; placing it here would move it away
    // from there and file it twice.
    if (cell->cellIndex() != kCellIndexNone) {
        engineLog("table view: the data source gave row %u a cell in use for row %u", index, cell->cellIndex());
        return;
    }
    placeCell(index, cell);
    adoptCell(cell);
}

void GxTableView::reloadCells()
{
    // Makes resizeContent place the content at its start again instead of keeping the offset.
    m_oldDirection = -1;
    GxArrayForObjectSorting* retired = m_cellsInUse;
    // The old list is set aside before the delegate is called, so its callbacks meet an empty list
    // and do not change the one being walked.
    m_cellsInUse = GxArrayForObjectSorting::create();
    m_cellsInUse->retain();
    m_usedIndices.clear();
    if (retired != nullptr) {
        for (GxObject* object : *retired) {
            auto* cell = static_cast<GxTableViewCell*>(object);
            queueFreeCell(cell);
            detachCell(cell);
        }
        retired->release();
    }
    rebuildCellOffsets();
    resizeContent();
    if (laidOutCellCount() > 0) {
        // resizeContent may already have filled the window through the scroll callback; this pass
        // then fetches just the rows still missing.
        onScrollStopped(this);
    }
}

// ---- scroll callbacks ----

void GxTableView::onScrolled(GxScrollView* /*view*/)
{
    const uint32_t count = laidOutCellCount();
    if (count == 0) {
        return;
    }
    const uint32_t last = count - 1;
    // The window is measured in the container's units: at scale 2, a window of 200 covers 100
    // points of content.
    const float windowWidth = viewSize().width / container()->getScaleX();
    const float windowHeight = viewSize().height / container()->getScaleY();
    const bool topDown = m_fillOrder == kTableViewFillTopDown;

    GxPoint offset = -containerOffset();
    if (topDown) {
        // Rows count from the top here, so the first visible row is at the window's upper edge.
        // With ten rows of 50, a window of 200 and an offset of -300, the edges 500 and 300 flip
        // to 0 and 200, giving rows 0 to 4.
        offset.y += windowHeight;
    }
    uint32_t start = rowAtOffset(offset);
    // Past the end of the content there is no row, so the last one stands in and the range stays
    // valid.
    if (start == kCellIndexNone) {
        start = last;
    }
    offset.y += topDown ? -windowHeight : windowHeight;
    offset.x += windowWidth;
    uint32_t end = rowAtOffset(offset);
    if (end == kCellIndexNone) {
        end = last;
    }

    // The list is sorted, so cells outside the range sit at its two ends. Both ends are trimmed
    // before new rows are fetched, which puts those cells in the free queue for reuse.
    while (m_cellsInUse->count() > 0) {
        auto* first = static_cast<GxTableViewCell*>(m_cellsInUse->at(0));
        if (first->cellIndex() >= start) {
            break;
        }
        recycleCell(first);
    }
    while (m_cellsInUse->count() > 0) {
        auto* lastUsed = static_cast<GxTableViewCell*>(m_cellsInUse->last());
        if (lastUsed->cellIndex() > last || lastUsed->cellIndex() <= end) {
            break;
        }
        recycleCell(lastUsed);
    }
    for (uint32_t index = start; index <= end; ++index) {
        if (m_usedIndices.count(index) == 0) {
            refreshRow(index);
        }
    }
}

void GxTableView::onScrollStopped(GxScrollView* view)
{
    // An empty table has nothing to refresh and nothing to report.
    if (laidOutCellCount() == 0) {
        return;
    }
    // Refreshed before the report, so the table's delegate finds the cells for the final offset.
    onScrolled(view);
    if (m_tableDelegate != nullptr) {
        m_tableDelegate->onScrollStopped(this);
    }
}

// Nothing to do here: applyZoom goes on to correct the offset, which reports a stop and so
// refreshes the rows.
void GxTableView::onZoomed(GxScrollView* /*view*/)
{
}

// ---- touches ----

void GxTableView::unhighlightTouchedCell()
{
    if (m_tableDelegate != nullptr) {
        m_tableDelegate->onCellUnhighlighted(this, m_touchedCell);
    }
    // Cleared after the call, which still needs the cell.
    m_touchedCell = nullptr;
}

bool GxTableView::touchBegan(GxTouch* touch, GxEvent* event)
{
    if (!isVisible()) {
        return false;
    }
    // A touch the scroll view refuses is not this table's: it neither picks nor drops a cell.
    if (!GxScrollView::touchBegan(touch, event)) {
        return false;
    }
    if (touches()->count() == 1) {
        // Container coordinates already include the scroll offset and scale. A row without a cell
        // gives null and so no highlight.
        const uint32_t index = rowAtOffset(container()->worldToLocal(touch->location()));
        m_touchedCell = index != kCellIndexNone ? usedCellAt(index) : nullptr;
        if (m_touchedCell != nullptr && m_tableDelegate != nullptr) {
            m_tableDelegate->onCellHighlighted(this, m_touchedCell);
        }
    } else if (m_touchedCell != nullptr) {
        // A second finger begins a pinch, so the first one no longer counts as a tap.
        unhighlightTouchedCell();
    }
    return true;
}

void GxTableView::touchMoved(GxTouch* touch, GxEvent* event)
{
    // The base runs first because it sets the moved flag. Once that is set the touch is a scroll,
    // and touchEnded finds no cell to report.
    GxScrollView::touchMoved(touch, event);
    if (m_touchedCell != nullptr && isTouchMoved()) {
        unhighlightTouchedCell();
    }
}

void GxTableView::touchEnded(GxTouch* touch, GxEvent* event)
{
    if (!isVisible()) {
        return;
    }
    if (m_touchedCell != nullptr) {
        GxTableViewCell* cell = m_touchedCell;
        // Cleared before the callbacks, so nothing they trigger can unhighlight the same cell a
        // second time.
        m_touchedCell = nullptr;
        GxRect box = getBoundingBox();
        if (GxNode* parent = getParent()) {
            box.origin = parent->localToWorld(box.origin);
        }
        const GxPoint location = touch->location();
        if (box.containsPoint(location) && m_tableDelegate != nullptr) {
            // Held: the delegate may reload the table, which recycles the cell.
            cell->retain();
            m_tableDelegate->onCellUnhighlighted(this, cell);
            // The touch relative to the cell's corner, set before onCellTouched so the delegate
            // can read it. A touch at y 180 with the cell at 200, the container at -100 and the
            // table at 50 gives 180 - 200 + 100 - 50 = 30.
            cell->m_touchPoint = location - cell->getPosition() - containerOffset() - getPosition();
            m_tableDelegate->onCellTouched(this, cell);
            cell->release();
        }
    }
    // Runs after the tap callbacks, which therefore still see the touch as tracked.
    GxScrollView::touchEnded(touch, event);
}

void GxTableView::touchCancelled(GxTouch* touch, GxEvent* event)
{
    GxScrollView::touchCancelled(touch, event);
    // Tested after the base call, which may refresh the rows; detachCell clears the field if the
    // touched cell was recycled.
    if (m_touchedCell != nullptr) {
        unhighlightTouchedCell();
    }
}

}  // namespace gx::extension
