// The receiver of on-screen keyboard input and keyboard notifications, with the record the
// platform's keyboard glue fills when the keyboard shows or hides.
#pragma once

#include "engine/core/math/GxGeometry.h"

namespace gx {

struct GxKeyboardNotificationInfo {
    // The keyboard's frame at the start and at the end of its animation, in points.
    GxRect begin;
    GxRect end;
    float duration = 0.0f;
};

class GxTextInputDelegate {
public:
    virtual ~GxTextInputDelegate() = default;

    // length bytes of text.
    virtual void insertText(const char* text, int length) = 0;
    virtual void deleteBackward() = 0;
    virtual void keyboardWillShow(GxKeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidShow(GxKeyboardNotificationInfo& info) = 0;
    virtual void keyboardWillHide(GxKeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidHide(GxKeyboardNotificationInfo& info) = 0;
};

}  // namespace gx
