#include "native/store/StoreTexts.h"

#include "game/core/Common.h"

std::string StoreTexts::get(const char* key)
{
    return Common::getInstance()->getConfigString(key);
}

bool StoreTexts::available()
{
    return Common::getInstance()->hasConfig();
}
