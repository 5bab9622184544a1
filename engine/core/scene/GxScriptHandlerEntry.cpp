/*
 * Ties a script function handle to an object's lifetime: numbered at construction, given back to
 * the engine at destruction.
 */
#include "engine/core/scene/GxScriptHandlerEntry.h"

#include "engine/core/scene/GxScriptEngineRegistry.h"

namespace gx {

namespace {
int32_t s_lastEntryId = 0;
}  // namespace

GxScriptHandlerEntry::GxScriptHandlerEntry(int32_t handler)
    : m_handler(handler)
    , m_entryId(++s_lastEntryId)
{
}

GxScriptHandlerEntry::~GxScriptHandlerEntry()
{
    GxScriptEngine* engine = installedScriptEngine();
    // Handle 0 counts as no function.
    if (engine != nullptr && m_handler != 0) {
        engine->releaseScriptHandler(m_handler);
    }
}

GxScriptHandlerEntry* GxScriptHandlerEntry::create(int32_t handler)
{
    auto* entry = new GxScriptHandlerEntry(handler);
    // A caller must retain the entry to keep it beyond the autorelease pool.
    entry->autorelease();
    return entry;
}

}  // namespace gx
