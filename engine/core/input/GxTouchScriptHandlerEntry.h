// The script touch handler of a layer: besides the function handle it says how the layer
// registers with the touch dispatcher (all touches at once or one by one, priority, swallowing).
#pragma once

#include <cstdint>

#include "engine/core/scene/GxScriptHandlerEntry.h"

namespace gx {

class GxTouchScriptHandlerEntry : public GxScriptHandlerEntry {
public:
    static GxTouchScriptHandlerEntry* create(int32_t handler, bool multiTouch, int32_t priority, bool swallowsTouches);

    bool isMultiTouch() const { return m_multiTouch; }
    int32_t getPriority() const { return m_priority; }
    bool swallowsTouches() const { return m_swallowsTouches; }

private:
    GxTouchScriptHandlerEntry(int32_t handler, bool multiTouch, int32_t priority, bool swallowsTouches);

    bool m_multiTouch;
    int32_t m_priority;
    bool m_swallowsTouches;
};

}  // namespace gx
