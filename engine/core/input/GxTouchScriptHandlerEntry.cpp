/*
 * Creates script touch entries through a factory that marks each new one for autorelease, so a
 * caller that wants to keep an entry has to retain it; the settings are fixed at construction.
 */
#include "engine/core/input/GxTouchScriptHandlerEntry.h"

namespace gx {

GxTouchScriptHandlerEntry::GxTouchScriptHandlerEntry(int32_t handler, bool multiTouch, int32_t priority,
                                                     bool swallowsTouches)
    : GxScriptHandlerEntry(handler)
    , m_multiTouch(multiTouch)
    , m_priority(priority)
    , m_swallowsTouches(swallowsTouches)
{
}

GxTouchScriptHandlerEntry* GxTouchScriptHandlerEntry::create(int32_t handler, bool multiTouch, int32_t priority,
                                                             bool swallowsTouches)
{
    auto* entry = new GxTouchScriptHandlerEntry(handler, multiTouch, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

}  // namespace gx
