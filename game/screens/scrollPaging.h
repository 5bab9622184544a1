// What the paged lists of the shop, the parent selection and the collection share: whether their
// scroll view is moving by itself, so that their page buttons can ignore taps meanwhile.
#pragma once

#include "engine/extensions/widgets/GxScrollView.h"

// True while the scroll view decelerates after a drag or runs an animated offset change.
bool isScrollViewMoving(const gx::extension::GxScrollView* view);
