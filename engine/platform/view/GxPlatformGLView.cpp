/*
 * Keeps one unowned pointer for the whole process; a later registration replaces the earlier one.
 */
#include "engine/platform/view/GxPlatformGLView.h"

namespace gx {

namespace {
GxPlatformGLView* s_current = nullptr;
}  // namespace

GxPlatformGLView::~GxPlatformGLView()
{
    // A view already replaced leaves its successor registered.
    if (s_current == this) {
        s_current = nullptr;
    }
}

GxPlatformGLView* GxPlatformGLView::current()
{
    return s_current;
}

void GxPlatformGLView::registerAsCurrent()
{
    s_current = this;
}

}  // namespace gx
