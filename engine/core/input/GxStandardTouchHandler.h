// The registration of a standard touch receiver: it gets whole sets of touches, after the
// targeted receivers, without the touches they swallowed.
#pragma once

#include "engine/core/input/GxTouchHandler.h"

namespace gx {

class GxStandardTouchHandler : public GxTouchHandler {
public:
    GxStandardTouchHandler() = default;
    // Null when the receiver is refused.
    static GxStandardTouchHandler* create(GxTouchDelegate* delegate, int32_t priority);
    bool initHandler(GxTouchDelegate* delegate, int32_t priority) override;
};

}  // namespace gx
