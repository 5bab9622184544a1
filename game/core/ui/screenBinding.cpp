/*
 * Searches a screen's handler table in order by substring; the empty name is refused first because
 * strstr would find it in the very first entry.
 */
#include "game/core/ui/screenBinding.h"

gx::GxMenuItemSelector findMenuHandler(const gx::GxObject* screen, const gx::GxObject* target, const char* selectorName,
    const MenuHandlerEntry* handlers, size_t count)
{
    if (target != screen || selectorName == nullptr || selectorName[0] == '\0') {
        return nullptr;
    }
    for (size_t index = 0; index < count; ++index) {
        if (std::strstr(handlers[index].fullName, selectorName) != nullptr) {
            return handlers[index].handler;
        }
    }
    return nullptr;
}
