#include "native/store/StoreTexts.h"

#include "game/core/Common.h"

std::string StoreTexts::get(const char* key)
{
    return Common::getInstance()->getConfigString(key);
}

bool StoreTexts::available()
{
    const Common* common = Common::getInstance();
    return common->configError.empty() && !common->config.is<picojson::null>();
}
