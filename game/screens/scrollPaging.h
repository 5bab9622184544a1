// What the scrolling lists of the screens share: whether their scroll view is moving by itself,
// so that the page buttons of the shop, the parent selection and the collection can ignore taps
// meanwhile; and a reload that keeps the list where it stands, for the shop, the parent selection
// and the food picker when what their rows show has changed.
#pragma once

#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/extensions/widgets/GxTableView.h"

// True while the scroll view decelerates after a drag or runs an animated offset change.
bool isScrollViewMoving(const gx::extension::GxScrollView* view);

// Makes the table's cells again at the offset it had: a plain reload returns it to its first row
// or column. Nothing for a null table.
void reloadCellsInPlace(gx::extension::GxTableView* table);
