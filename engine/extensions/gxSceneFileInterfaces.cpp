// The default answers of the interfaces the game's screens implement for scene files.
#include "engine/extensions/GxBMemberVariableAssigner.h"
#include "engine/extensions/GxBSelectorResolver.h"

namespace gx::extension {

GxCallFuncNSelector GxBSelectorResolver::resolveCallFuncSelector(GxObject*, const char*)
{
    return nullptr;
}

bool GxBMemberVariableAssigner::assignCustomProperty(GxObject*, const char*, GxBValue*)
{
    return false;
}

}  // namespace gx::extension
