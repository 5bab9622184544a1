// DialogShareLayer: the garden's announcement of a new kind or a shipping milestone, the scene
// file "DialogShare" laid over the garden by Common::showShareDialog at z-order 60000. It shows a
// title and a message; its Facebook and Twitter buttons post the prepared share text through
// NativeAccess as often as the player likes, and OK runs the "hide" timeline, tells its
// DialogShareCallbackDelegate and leaves 1/6 s later, once the hiding has been seen. Only the
// first OK counts.
#pragma once

#include <string>

#include "game/core/ui/dialogs/DialogShareCallbackDelegate.h"
#include "game/core/ui/dialogs/ModalDialogLayer.h"
#include "game/core/ui/ScreenLayerLoader.h"

class DialogShareLayer : public ModalDialogLayer {
public:
    static constexpr const char* kTitleMember = "txtTitle";
    static constexpr const char* kMessageMember = "txtMessage";
    static constexpr const char* kHideTimeline = "hide";
    // How long the hiding timeline is seen before the dialog leaves.
    static constexpr float kRemoveDelay = 0.16666667f;

    // Creation: made by the scene-file loader.
    static DialogShareLayer* create();
    ~DialogShareLayer() override;

    // Told when OK is tapped; may be null. Set by Common::showShareDialog before setup.
    void setDelegate(DialogShareCallbackDelegate* delegate) { m_delegate = delegate; }
    DialogShareCallbackDelegate* getDelegate() const { return m_delegate; }
    void setup(const std::string& title, const std::string& message, const std::string& shareText);

    // Button handlers of the scene file.
    void tappedOk(gx::GxObject* sender);
    void tappedFacebook(gx::GxObject* sender);
    void tappedTwitter(gx::GxObject* sender);
    // Scheduled by OK: removes the dialog from its parent.
    void removeSelf(float dt);

    // Scene-file binding: "DialogShareLayer::tappedOk", "::tappedFacebook", "::tappedTwitter";
    // "menu", "txtTitle", "txtMessage".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    const std::string& getShareText() const { return m_shareText; }
    gx::GxLabelTTF* getTitleLabel() const { return m_txtTitle; }
    gx::GxLabelTTF* getMessageLabel() const { return m_txtMessage; }
    bool isClosing() const { return m_closing; }

private:
    DialogShareLayer() = default;

    gx::GxLabelTTF* m_txtTitle = nullptr;
    gx::GxLabelTTF* m_txtMessage = nullptr;
    DialogShareCallbackDelegate* m_delegate = nullptr;
    std::string m_shareText;
    // Set by the first OK: the dialog is on its way out and its buttons do nothing more.
    bool m_closing = false;
};

namespace layer_loaders {
using DialogShareLayerLoader = ScreenLayerLoader<DialogShareLayer>;
}  // namespace layer_loaders
