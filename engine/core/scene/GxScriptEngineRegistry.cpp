/*
 * Keeps the registry in a function-local static, built on first use, so start-up order does not
 * matter.
 */
#include "engine/core/scene/GxScriptEngineRegistry.h"

namespace gx {

GxScriptEngineRegistry* GxScriptEngineRegistry::getInstance()
{
    static GxScriptEngineRegistry registry;
    return &registry;
}

GxScriptEngine* installedScriptEngine()
{
    return GxScriptEngineRegistry::getInstance()->getScriptEngine();
}

}  // namespace gx
