/*
 * Carries the message box from binding to closing. The scene-file reader finds the button handlers
 * through resolveMenuSelector and hands over the menu and label through assignMember; setup then
 * fills the label and starts the timeline that fits the buttons. Both taps meet in answer, which
 * asks the delegate before it closes. Call setup after the file has been read, since an unbound
 * label gets no text.
 */
#include "game/core/ui/dialogs/DialogLayer.h"

#include <iterator>

#include "game/core/services/Common.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/screenBinding.h"

namespace {

const MenuHandlerEntry kHandlers[] = {
    {"DialogLayer::tappedYes", static_cast<gx::GxMenuItemSelector>(&DialogLayer::tappedYes)},
    {"DialogLayer::tappedNo", static_cast<gx::GxMenuItemSelector>(&DialogLayer::tappedNo)},
};

}  // namespace

DialogLayer* DialogLayer::create()
{
    auto* dialog = new DialogLayer();
    return gx::gxFinishCreate(dialog, dialog->init());
}

DialogLayer::~DialogLayer()
{
    // Gives back the reference taken when assignMember bound the label.
    gx::releaseObject(m_txtMessage);
}

void DialogLayer::setup(const std::string& message, DialogCallbackDelegate* delegate, bool yesNo)
{
    m_delegate = delegate;
    showText(m_txtMessage, kMessageMember, message);
    runTimeline(yesNo ? kYesNoTimeline : kOkTimeline);
}

void DialogLayer::tappedYes(gx::GxObject* /*sender*/)
{
    answer(DialogCallbackDelegate::kButtonYes, kSoundOk);
}

void DialogLayer::tappedNo(gx::GxObject* /*sender*/)
{
    answer(DialogCallbackDelegate::kButtonNo, kSoundCancel);
}

void DialogLayer::answer(int button, const char* sound)
{
    // The delegate may take the dialog's parent out of the scene, which drops the last reference
    // to the dialog while this still runs.
    const gx::RetainRef<DialogLayer> keepAlive(this);
    // Asked before the sound is played, so a dialog that is kept open stays silent.
    if (m_delegate != nullptr && !m_delegate->onDialogButton(this, button)) {
        return;
    }
    Common::getInstance()->playSE(sound);
    removeFromParent();
}

gx::GxMenuItemSelector DialogLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

bool DialogLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    // The chain stops at the first binder that knows the name, so the label is tried only when the
    // name is not the menu's.
    return assignMenu(target, memberName, node)
           || assignGxBMemberRetained(this, kMessageMember, m_txtMessage, target, memberName, node);
}
