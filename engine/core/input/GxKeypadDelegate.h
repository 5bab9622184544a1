// The receiver of the device's back and menu keys. Layers with the keypad switched on register
// with the director's keypad dispatcher while they run; every implementer is also a GxObject.
#pragma once

namespace gx {

class GxKeypadDelegate {
public:
    virtual ~GxKeypadDelegate() = default;
    virtual void backKeyPressed() = 0;
    virtual void menuKeyPressed() = 0;
};

}  // namespace gx
