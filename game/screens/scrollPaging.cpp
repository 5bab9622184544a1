/*
 * Tests a scroll view's own motion and reloads a table around its saved offset; both accept null.
 */
#include "game/screens/scrollPaging.h"

bool isScrollViewMoving(const gx::extension::GxScrollView* view)
{
    return view != nullptr && (view->isDecelerating() || view->isAnimatingOffset());
}

void reloadCellsInPlace(gx::extension::GxTableView* table)
{
    if (table == nullptr) {
        return;
    }
    // Must be read before the reload loses it; restoring without animation starts no scroll.
    const gx::GxPoint offset = table->containerOffset();
    table->reloadCells();
    table->setContainerOffset(offset, false);
}
