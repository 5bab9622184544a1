// DialogShareCallbackDelegate: how a share dialog tells the screen that opened it (the garden)
// that the player closed it with OK. It is not owned by the dialog.
#pragma once

class DialogShareLayer;

class DialogShareCallbackDelegate {
public:
    // OK was tapped: the hiding timeline has started and the dialog leaves 1/6 s later.
    virtual void onShareDialogClosed(DialogShareLayer* dialog) = 0;

protected:
    ~DialogShareCallbackDelegate() = default;
};
