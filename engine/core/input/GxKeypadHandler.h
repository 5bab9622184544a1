// One registration of a keypad delegate with the keypad dispatcher; it keeps the delegate alive
// through the delegate's GxObject side.
#pragma once

#include "engine/core/base/GxObject.h"

namespace gx {

class GxKeypadDelegate;

class GxKeypadHandler : public GxObject {
public:
    GxKeypadHandler() = default;
    ~GxKeypadHandler() override;
    // Null (with a log line) for a delegate that is not also a GxObject.
    static GxKeypadHandler* create(GxKeypadDelegate* delegate);
    virtual bool initHandler(GxKeypadDelegate* delegate);

    GxKeypadDelegate* delegate() const { return m_delegate; }

private:
    GxKeypadDelegate* m_delegate = nullptr;
    // The delegate's object side, which holds the reference.
    GxObject* m_delegateObject = nullptr;
};

}  // namespace gx
