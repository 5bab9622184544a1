// DialogCallbackDelegate: how a yes/no dialog reports its buttons to the screen that opened it
// (the shop, its item popup, the gacha). The screen decides whether the dialog closes; it is not
// owned by the dialog.
#pragma once

class DialogLayer;

class DialogCallbackDelegate {
public:
    static constexpr int kButtonNo = 0;
    // Yes, or OK of a one-button dialog.
    static constexpr int kButtonYes = 1;

    // A button was tapped; true lets the dialog close itself, false keeps it open (the delegate
    // may have changed it or opened another one).
    virtual bool onDialogButton(DialogLayer* dialog, int button) = 0;

protected:
    ~DialogCallbackDelegate() = default;
};
