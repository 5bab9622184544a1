// A script function handle held by a layer for its touch, keypad or accelerometer events. The
// handle is released through the installed script engine when the entry is destroyed; without
// an engine no entry is ever attached.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxScriptHandlerEntry : public GxObject {
public:
    static GxScriptHandlerEntry* create(int32_t handler);
    ~GxScriptHandlerEntry() override;

    int32_t getHandler() const { return m_handler; }
    // Numbers entries in creation order across the process; the first entry gets 1.
    int32_t getEntryId() const { return m_entryId; }

protected:
    explicit GxScriptHandlerEntry(int32_t handler);

private:
    int32_t m_handler;
    int32_t m_entryId;
};

}  // namespace gx
