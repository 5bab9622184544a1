// GxTableViewCell is one row of a table view: a node the data source fills for an index. While it
// is in use it is a child of the table's container and its index is its sort key; once it scrolls
// out of sight the table clears its index and queues it for the data source to reuse. The game
// makes cells with the plain constructor and autoreleases them.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNode.h"
#include "engine/extensions/scenefile/GxArrayForObjectSorting.h"

namespace gx::extension {

// The index of a cell that is not in use, and of no cell.
constexpr uint32_t kCellIndexNone = kSortedIndexNone;

class GxTableViewCell : public GxNode, public GxSortableObject {
public:
    GxTableViewCell() = default;

    uint32_t cellIndex() const { return m_index; }
    void setCellIndex(uint32_t index) { m_index = index; }
    void clearIndex() { m_index = kCellIndexNone; }
    // Where the last touch that tapped the cell was, relative to the cell's lower-left corner;
    // written by the table just before it reports the tap.
    const GxPoint& touchPoint() const { return m_touchPoint; }

    void setSortKey(uint32_t key) override { m_index = key; }
    uint32_t sortKey() const override { return m_index; }

private:
    friend class GxTableView;

    uint32_t m_index = kCellIndexNone;
    GxPoint m_touchPoint;
};

}  // namespace gx::extension
