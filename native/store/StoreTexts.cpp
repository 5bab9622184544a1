/*
 * Looks each text up afresh through the game's singletons on every call, so nothing is cached
 * here.
 */
#include "native/store/StoreTexts.h"

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"

std::string StoreTexts::get(const char* key)
{
    return Common::getInstance()->getConfigString(key);
}

std::string StoreTexts::noticeTitle()
{
    return NativeAccess::getInstance()->alertTitle();
}

bool StoreTexts::available()
{
    return Common::getInstance()->hasConfig();
}
