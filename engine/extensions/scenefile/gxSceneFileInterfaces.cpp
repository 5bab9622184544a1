// The default answers of the interfaces the game's screens implement for scene files.
#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"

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
