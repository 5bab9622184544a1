#include "game/screens/scrollPaging.h"

bool isScrollViewMoving(const gx::extension::GxScrollView* view)
{
    return view != nullptr && (view->isDecelerating() || view->isAnimatingOffset());
}
