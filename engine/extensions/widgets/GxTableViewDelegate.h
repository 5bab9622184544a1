// GxTableViewDelegate hears what happens to a table view's cells: a tap, the highlight while a
// finger rests on a cell, and a cell about to be recycled. Of the scroll callbacks, the table
// passes on only onScrollStopped. The game's table screens implement it.
#pragma once

#include "engine/extensions/widgets/GxScrollViewDelegate.h"

namespace gx::extension {

class GxTableView;
class GxTableViewCell;

class GxTableViewDelegate : public GxScrollViewDelegate {
public:
    // A finger went down and up on the cell without dragging; the cell's touch point tells where.
    virtual void onCellTouched(GxTableView* table, GxTableViewCell* cell) = 0;
    virtual void onCellHighlighted(GxTableView* /*table*/, GxTableViewCell* /*cell*/) {}
    virtual void onCellUnhighlighted(GxTableView* /*table*/, GxTableViewCell* /*cell*/) {}
    // The cell leaves the container for the free queue.
    virtual void onCellWillRecycle(GxTableView* /*table*/, GxTableViewCell* /*cell*/) {}
};

}  // namespace gx::extension
