/*
 * Shows an announcement that can be shared, and closes in two steps. setup fills the labels bound
 * by assignMember and stores the share text, which the Facebook and Twitter handlers pass on at
 * each tap. OK sets m_closing, starts the hiding timeline, tells the delegate and leaves the
 * removal to a timer. All three handlers check m_closing first, so taps during the hiding do
 * nothing.
 */
#include "game/core/ui/dialogs/DialogShareLayer.h"

#include <iterator>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/screenBinding.h"

namespace {

const MenuHandlerEntry kHandlers[] = {
    {"DialogShareLayer::tappedOk", static_cast<gx::GxMenuItemSelector>(&DialogShareLayer::tappedOk)},
    {"DialogShareLayer::tappedFacebook", static_cast<gx::GxMenuItemSelector>(&DialogShareLayer::tappedFacebook)},
    {"DialogShareLayer::tappedTwitter", static_cast<gx::GxMenuItemSelector>(&DialogShareLayer::tappedTwitter)},
};

}  // namespace

DialogShareLayer* DialogShareLayer::create()
{
    auto* dialog = new DialogShareLayer();
    return gx::gxFinishCreate(dialog, dialog->init());
}

DialogShareLayer::~DialogShareLayer()
{
    gx::releaseObject(m_txtTitle);
    gx::releaseObject(m_txtMessage);
}

void DialogShareLayer::setup(const std::string& title, const std::string& message, const std::string& shareText)
{
    showText(m_txtTitle, kTitleMember, title);
    showText(m_txtMessage, kMessageMember, message);
    m_shareText = shareText;
}

void DialogShareLayer::tappedOk(gx::GxObject* /*sender*/)
{
    // Without this check a second tap during the hiding would start the timeline and tell the
    // delegate again.
    if (m_closing) {
        return;
    }
    // Set before the delegate is called, so a handler reached from within that call already finds
    // the dialog closing.
    m_closing = true;
    // The delegate may take the dialog's parent out of the scene, which drops the last reference
    // to the dialog while this still runs.
    const gx::RetainRef<DialogShareLayer> keepAlive(this);
    Common::getInstance()->playSE(kSoundOk);
    runTimeline(kHideTimeline);
    if (m_delegate != nullptr) {
        m_delegate->onShareDialogClosed(this);
    }
    // Still uses the dialog after the delegate has run, which is why keepAlive has to last to the
    // end of the handler.
    scheduleOnce(static_cast<gx::ScheduleCallback>(&DialogShareLayer::removeSelf), kRemoveDelay);
}

void DialogShareLayer::tappedFacebook(gx::GxObject* /*sender*/)
{
    if (m_closing) {
        return;
    }
    Common::getInstance()->playSE(kSoundOk);
    NativeAccess().shareFacebook(m_shareText);
}

void DialogShareLayer::tappedTwitter(gx::GxObject* /*sender*/)
{
    if (m_closing) {
        return;
    }
    Common::getInstance()->playSE(kSoundOk);
    NativeAccess().shareTwitter(m_shareText);
}

void DialogShareLayer::removeSelf(float /*dt*/)
{
    removeFromParent();
}

gx::GxMenuItemSelector DialogShareLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

bool DialogShareLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    // Each binder is tried until one knows the name; a false from the last means that the name is
    // none of the three.
    return assignMenu(target, memberName, node)
           || assignGxBMemberRetained(this, kTitleMember, m_txtTitle, target, memberName, node)
           || assignGxBMemberRetained(this, kMessageMember, m_txtMessage, target, memberName, node);
}
