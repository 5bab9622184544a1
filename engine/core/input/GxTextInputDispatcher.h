// GxTextInputDispatcher passes on-screen keyboard input and keyboard notifications from the GL
// view's keyboard glue to text-input receivers: typed text and deletions to the receiver with the
// keyboard focus (the attached delegate), show and hide notifications to every registered one.
// Nothing in the program registers or attaches a receiver, so every dispatch reaches nobody.
#pragma once

#include <list>

namespace gx {

class GxTextInputDelegate;
struct GxKeyboardNotificationInfo;

class GxTextInputDispatcher {
public:
    // Made on first use; lives until the process ends.
    static GxTextInputDispatcher* getInstance();

    // Nothing for null text, a length below 1, or no attached delegate.
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(GxKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(GxKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(GxKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(GxKeyboardNotificationInfo& info);

private:
    GxTextInputDispatcher() = default;
    void notifyAll(void (GxTextInputDelegate::*notification)(GxKeyboardNotificationInfo&),
                   GxKeyboardNotificationInfo& info);

    std::list<GxTextInputDelegate*> m_delegates;
    GxTextInputDelegate* m_attached = nullptr;
};

}  // namespace gx
