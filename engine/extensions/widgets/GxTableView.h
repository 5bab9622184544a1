// GxTableView is a scroll view that shows a long list of rows (cells) while keeping only the
// visible ones as nodes. Its data source tells it how many cells there are and how large each is,
// and builds the cell for an index; the table places the cells along its direction, recycles those
// that scroll out of sight into a queue of free cells the data source reuses, and reports taps and
// highlights on cells to its table delegate. The game's shop, food, parents and collection screens
// are data sources and table delegates.
//
// A table is created, given its delegate, direction, fill order and snap width, then reloaded.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/extensions/widgets/GxScrollViewDelegate.h"
#include "engine/extensions/widgets/GxTableViewCell.h"

namespace gx::extension {

class GxArrayForObjectSorting;
class GxTableViewDataSource;
class GxTableViewDelegate;

// Where a vertical table puts its first cell.
enum GxTableViewFillOrder : int32_t {
    kTableViewFillTopDown = 0,
    kTableViewFillBottomUp = 1,
};

class GxTableView : public GxScrollView, public GxScrollViewDelegate {
public:
    // Creation
    GxTableView() = default;
    ~GxTableView() override;
    // A vertical, bottom-up table over the data source (not retained; null means no cells), laid
    // out and filled at once. Null when initialisation fails.
    static GxTableView* create(GxTableViewDataSource* dataSource, const GxSize& viewSize,
                               GxNode* container = nullptr);
    // The scroll view's initWithSize, then bottom-up, vertical, and the table its own scroll
    // delegate.
    bool initWithSize(const GxSize& viewSize, GxNode* container);

    // Properties
    // A change reloads the cells when some are in use.
    void setFillOrder(int32_t order);
    int32_t fillOrder() const { return m_fillOrder; }
    // Not retained.
    void setTableDelegate(GxTableViewDelegate* delegate) { m_tableDelegate = delegate; }
    GxTableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    GxTableViewDataSource* dataSource() const { return m_dataSource; }

    // Cells
    // Recycles every cell, lays the content out again from the data source and fills the window.
    void reloadCells();
    // The cell in use at the index, or null.
    GxTableViewCell* usedCellAt(uint32_t index) const;
    // Asks the data source for the index's cell again; nothing for an index past the last cell.
    void refreshRow(uint32_t index);
    // The oldest recycled cell (autoreleased), or null when the queue is empty.
    GxTableViewCell* takeFreeCell();
    // The cells in use, sorted by index, and the free queue.
    GxArrayForObjectSorting* cellsInUse() const { return m_cellsInUse; }
    GxArrayForObjectSorting* freeCells() const { return m_freeCells; }

    // The table's own scroll callbacks: every movement refreshes the visible cells; a stop also
    // tells the table delegate, as long as the table has cells.
    void onScrolled(GxScrollView* view) override;
    void onScrollStopped(GxScrollView* view) override;
    void onZoomed(GxScrollView* view) override;

    // Touches: a finger resting on a cell highlights it; lifted inside the table without dragging
    // it taps the cell.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;

private:
    // What the data source reports now (0 without one).
    uint32_t cellCount();
    GxSize cellSizeAt(uint32_t index);
    // The cells of the last layout: rows are placed and searched only among these, so a data
    // source whose count changed without a reload is never read past them.
    uint32_t laidOutCellCount() const;
    bool isHorizontal() const;
    void rebuildCellOffsets();
    void resizeContent();
    GxPoint rawRowOrigin(uint32_t index) const;
    GxPoint rowOrigin(uint32_t index);
    // The cell whose span holds the offset along the direction: 0 before the first cell, -1
    // after the last.
    int32_t searchRowAtOffset(const GxPoint& offset) const;
    uint32_t rowAtOffset(GxPoint offset);
    void recycleCell(GxTableViewCell* cell);
    // The steps every recycled cell takes: the delegate is told and the cell queued; then its
    // index is cleared and it leaves the container.
    void queueFreeCell(GxTableViewCell* cell);
    void detachCell(GxTableViewCell* cell);
    void placeCell(uint32_t index, GxTableViewCell* cell);
    void adoptCell(GxTableViewCell* cell);
    void unhighlightTouchedCell();

    // Under the finger since touch-down; not retained.
    GxTableViewCell* m_touchedCell = nullptr;
    int32_t m_fillOrder = kTableViewFillBottomUp;
    std::set<uint32_t> m_usedIndices;
    // Entry i is where cell i starts along the direction; the last entry is the total length.
    std::vector<float> m_cellOffsets;
    GxArrayForObjectSorting* m_cellsInUse = nullptr;
    // First in, first out.
    GxArrayForObjectSorting* m_freeCells = nullptr;
    GxTableViewDataSource* m_dataSource = nullptr;
    GxTableViewDelegate* m_tableDelegate = nullptr;
    // The direction the content was last laid out for; -1 before the first layout and after a
    // reload.
    int32_t m_oldDirection = -1;
};

}  // namespace gx::extension
