// DialogLayer: the game's message box, the scene file "Dialog" laid over a screen by
// Common::showDialog. It shows a message with yes and no buttons (timeline "yesno") or a single OK
// button (timeline "yes") and reports the tapped button to its DialogCallbackDelegate, which
// decides whether the dialog closes; without a delegate either button closes it. Closing plays
// "ok" or "cancel" and removes the dialog from its parent. The shop, its item popup and the gacha
// use it.
#pragma once

#include <string>

#include "game/core/ui/dialogs/DialogCallbackDelegate.h"
#include "game/core/ui/dialogs/ModalDialogLayer.h"
#include "game/core/ui/ScreenLayerLoader.h"

class DialogLayer : public ModalDialogLayer {
public:
    static constexpr const char* kMessageMember = "txtMessage";
    static constexpr const char* kYesNoTimeline = "yesno";
    static constexpr const char* kOkTimeline = "yes";

    // Creation: made by the scene-file loader.
    static DialogLayer* create();
    ~DialogLayer() override;

    // Shows the message and the buttons (yes and no with `yesNo`, else OK); the delegate may be
    // null.
    void setup(const std::string& message, DialogCallbackDelegate* delegate, bool yesNo);

    // Button handlers of the scene file.
    void tappedYes(gx::GxObject* sender);
    void tappedNo(gx::GxObject* sender);

    // Scene-file binding: "DialogLayer::tappedYes", "DialogLayer::tappedNo"; "menu", "txtMessage".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    DialogCallbackDelegate* getDelegate() const { return m_delegate; }
    gx::GxLabelTTF* getMessageLabel() const { return m_txtMessage; }

private:
    DialogLayer() = default;
    // Reports the button; closes with the sound unless the delegate keeps the dialog open.
    void answer(int button, const char* sound);

    DialogCallbackDelegate* m_delegate = nullptr;
    gx::GxLabelTTF* m_txtMessage = nullptr;
};

namespace layer_loaders {
using DialogLayerLoader = ScreenLayerLoader<DialogLayer>;
}  // namespace layer_loaders
