/*
 * Forwards keyboard input along two routes. Text and deletions go to the one attached delegate, if
 * there is one, while show and hide notifications go through notifyAll to the whole list in list
 * order.
 */
#include "engine/core/input/GxTextInputDispatcher.h"

#include "engine/core/input/GxTextInputDelegate.h"

namespace gx {

GxTextInputDispatcher* GxTextInputDispatcher::getInstance()
{
    // A local static is constructed once, on the first call, even when threads race to make it.
    static GxTextInputDispatcher dispatcher;
    return &dispatcher;
}

void GxTextInputDispatcher::dispatchInsertText(const char* text, int length)
{
    if (text != nullptr && length > 0 && m_attached != nullptr) {
        m_attached->insertText(text, length);
    }
}

void GxTextInputDispatcher::dispatchDeleteBackward()
{
    if (m_attached != nullptr) {
        m_attached->deleteBackward();
    }
}

void GxTextInputDispatcher::notifyAll(void (GxTextInputDelegate::*notification)(GxKeyboardNotificationInfo&),
                                      GxKeyboardNotificationInfo& info)
{
    // The notification is a pointer to a virtual member, so each delegate's own override runs. The
    // same info record is passed by reference, so a change made by one delegate is seen by the
    // next.
    for (GxTextInputDelegate* delegate : m_delegates) {
        (delegate->*notification)(info);
    }
}

void GxTextInputDispatcher::dispatchKeyboardWillShow(GxKeyboardNotificationInfo& info)
{
    notifyAll(&GxTextInputDelegate::keyboardWillShow, info);
}

void GxTextInputDispatcher::dispatchKeyboardDidShow(GxKeyboardNotificationInfo& info)
{
    notifyAll(&GxTextInputDelegate::keyboardDidShow, info);
}

void GxTextInputDispatcher::dispatchKeyboardWillHide(GxKeyboardNotificationInfo& info)
{
    notifyAll(&GxTextInputDelegate::keyboardWillHide, info);
}

void GxTextInputDispatcher::dispatchKeyboardDidHide(GxKeyboardNotificationInfo& info)
{
    notifyAll(&GxTextInputDelegate::keyboardDidHide, info);
}

}  // namespace gx
