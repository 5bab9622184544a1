// ModalDialogLayer: what the game's two dialogs (DialogLayer, DialogShareLayer) share. A dialog
// is the root of its scene file, laid over the running screen by Common::showDialog or
// Common::showShareDialog: while it is shown it claims and swallows every touch that reaches its
// priority (-450), and its button menu, bound from the file as "menu", is served first (-500), so
// nothing below the dialog can be tapped. A dialog removes itself from its parent when it closes;
// the handler that closes it holds a reference to it until it returns, so a delegate that drops
// the dialog's parent meanwhile does not free it under the handler.
#pragma once

#include <cstdint>
#include <string>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"

class ModalDialogLayer : public GxBaseLayer,
                         public gx::extension::GxBSelectorResolver,
                         public gx::extension::GxBMemberVariableAssigner {
public:
    static constexpr int32_t kTouchPriority = -450;
    static constexpr int32_t kMenuTouchPriority = -500;
    // The scene file's member name of the button menu.
    static constexpr const char* kMenuMember = "menu";
    static constexpr const char* kSoundOk = "ok";
    static constexpr const char* kSoundCancel = "cancel";

    ~ModalDialogLayer() override;

    // Properties
    gx::GxMenu* getMenu() const { return m_menu; }

    // GxBSelectorResolver: the dialogs have no control buttons.
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;

    // Touches: every touch that reaches the dialog is claimed and swallowed, and nothing is done
    // with it.
    void onEnterScene() override;
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

protected:
    ModalDialogLayer() = default;

    // Binds "menu"; true when the name was it (the member is then the node when it is a menu,
    // else null).
    bool assignMenu(gx::GxObject* target, const char* memberName, gx::GxNode* node);
    // Shows the text on a label member; a scene file without the label is logged.
    static void showText(gx::GxLabelTTF* label, const char* memberName, const std::string& text);
    // Runs the named timeline of the dialog's scene file; logged when there is no player.
    void runTimeline(const char* name);

private:
    gx::GxMenu* m_menu = nullptr;
};
