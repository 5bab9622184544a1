// GxKeypadDispatcher keeps the receivers of the back and menu keys, in registration order. The
// director owns the one dispatcher; layers with the keypad switched on register while they run.
// Registering a delegate twice gives it two handlers; each removal takes one away.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxArray;
class GxKeypadDelegate;

class GxKeypadDispatcher : public GxObject {
public:
    GxKeypadDispatcher();
    ~GxKeypadDispatcher() override;
    static GxKeypadDispatcher* create();

    // Null does nothing.
    void addDelegate(GxKeypadDelegate* delegate);
    void removeDelegate(GxKeypadDelegate* delegate);
    void forceAddDelegate(GxKeypadDelegate* delegate);
    // Removes the first handler of the delegate, if any.
    void forceRemoveDelegate(GxKeypadDelegate* delegate);

    // The GxKeypadHandler of each registration, in order.
    GxArray* getHandlers() const { return m_handlers; }

private:
    GxArray* m_handlers;
};

}  // namespace gx
