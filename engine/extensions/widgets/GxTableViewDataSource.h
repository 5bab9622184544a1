// GxTableViewDataSource is what a table view asks about its rows: how many there are, how large
// each is, and the cell showing a row. The game's table screens implement it; a data source
// reuses the cells the table recycled (GxTableView::takeFreeCell) before making new ones.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"

namespace gx::extension {

class GxTableView;
class GxTableViewCell;

class GxTableViewDataSource {
public:
    virtual ~GxTableViewDataSource() = default;

    // The size of one cell; every cell has the size of cellSize unless overridden.
    virtual GxSize cellSizeAtIndex(GxTableView* table, uint32_t /*index*/) { return cellSize(table); }
    virtual GxSize cellSize(GxTableView* table) = 0;
    // A free cell taken from the table, or a new one, filled for the index.
    virtual GxTableViewCell* cellAtIndex(GxTableView* table, uint32_t index) = 0;
    virtual uint32_t cellCount(GxTableView* table) = 0;
};

}  // namespace gx::extension
