/*
 * Keeps touches from passing a dialog and gives its derived classes the helpers to bind the menu,
 * show text and run timelines. The menu has to be bound before the dialog enters the scene,
 * because onEnterScene is where it gets its priority.
 */
#include "game/core/ui/dialogs/ModalDialogLayer.h"

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "game/core/ui/screenBinding.h"

ModalDialogLayer::~ModalDialogLayer()
{
    gx::releaseObject(m_menu);
}

gx::extension::GxControlSelector ModalDialogLayer::resolveControlSelector(gx::GxObject* /*target*/, const char* /*selectorName*/)
{
    return nullptr;
}

void ModalDialogLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    if (m_menu != nullptr) {
        // Puts the buttons ahead of the dialog's own touch handling, which would otherwise be able
        // to claim their taps.
        m_menu->setTouchPriority(kMenuTouchPriority);
    }
}

void ModalDialogLayer::addToTouchDispatcher()
{
    // The last argument asks for swallowing: a touch that touchBegan claims goes no further.
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ModalDialogLayer::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    // Claims the touch wherever it lands, since false would let it pass to the screen below.
    return true;
}

void ModalDialogLayer::touchEnded(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/) {}

bool ModalDialogLayer::assignMenu(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    return assignGxBMemberRetained(this, kMenuMember, m_menu, target, memberName, node);
}

void ModalDialogLayer::showText(gx::GxLabelTTF* label, const char* memberName, const std::string& text)
{
    if (label == nullptr) {
        gx::engineLog("dialog: the scene file has no label %s for \"%s\"", memberName, text.c_str());
        return;
    }
    label->setString(text.c_str());
}

void ModalDialogLayer::runTimeline(const char* name)
{
    gx::extension::GxBAnimationManager* timelines = getAnimationManager();
    if (timelines == nullptr) {
        gx::engineLog("dialog: no timeline player for %s", name);
        return;
    }
    timelines->runSequenceNamed(name);
}
