// GxBSelectorResolver: implemented by the game's screens to turn the handler names a scene file
// gives its menu items, call-function actions and controls into member functions of the screen.
// A screen converts its own member functions to the engine's handler types; a null handler means
// the name is unknown.
#pragma once

#include "engine/core/actions/GxCallFuncN.h"
#include "engine/extensions/widgets/GxControlEvent.h"
#include "engine/render/layers/GxMenuItem.h"

namespace gx {
class GxObject;
}

namespace gx::extension {

class GxBSelectorResolver {
public:
    virtual ~GxBSelectorResolver() = default;

    virtual GxMenuItemSelector resolveMenuSelector(GxObject* target, const char* selectorName) = 0;
    virtual GxCallFuncNSelector resolveCallFuncSelector(GxObject* target, const char* selectorName);
    virtual GxControlSelector resolveControlSelector(GxObject* target, const char* selectorName) = 0;
};

}  // namespace gx::extension
