// MenuLayer: the menu bar of the five top-level screens ("Main", "Shop", "Gacha", "Dictionary",
// "Help"): five buttons (garden, shop, gacha, collection, help) read from the bar's own scene file,
// "Menu", which those screens nest; a screen binds the bar as its member "menu" where it needs it.
// On entering, the bar greys out the button of the screen it is shown on (currentMenu, which the
// bar's handlers set when they leave for another top-level screen), and shows the "new" badge
// while the collection holds unseen kinds. A tap drops the shared texture cache (the next screen
// loads its pictures afresh, the old ones go with their nodes) and cross-fades to the screen; each
// bar starts at most one scene change.
#pragma once

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"

class MenuLayer : public GxBaseLayer,
                  public gx::extension::GxBSelectorResolver,
                  public gx::extension::GxBMemberVariableAssigner {
public:
    // The screens of the bar, the values of currentMenu.
    enum Screen : int {
        kMain = 0,
        kShop = 1,
        kGacha = 2,
        kDictionary = 3,
        kHelp = 4,
    };
    // The bar's own scene file, nested by the screens that show it.
    static constexpr const char* kSceneFile = "Menu";

    // The screen the bar is shown on: its button is disabled when a bar enters. Set by the bar's
    // handlers, jumpToShop and the title's help button once their scene change is under way.
    static int currentMenu;

    // Creation: made by the scene-file loader.
    static MenuLayer* create();
    ~MenuLayer() override;

    // Button handlers of the scene file.
    void tappedMain(gx::GxObject* sender);
    void tappedShop(gx::GxObject* sender);
    void tappedGacha(gx::GxObject* sender);
    void tappedDictionary(gx::GxObject* sender);
    void tappedHelp(gx::GxObject* sender);

    // Opens the shop on a tab (0 foods, 1 gardens, 2 gold) after dropping the texture cache; needs
    // no bar (the gacha sends a player short of gold there). True when the change is under way.
    static bool jumpToShop(int tab);
    // Shows the "new" badge when a kind is flagged new in the collection, hides it otherwise.
    void updateNewBadge();
    // A held bar takes no taps: a finger already on one of its buttons is let go of (its release
    // opens nothing, as with any menu disabled under a finger) and new ones pass on to the screen
    // under the bar. The gacha holds its bar from the confirmed draw until the result shows, so
    // that a paid draw is never left unseen.
    void setHeld(bool held);
    // Releases the shared texture cache and starts an empty one.
    static void dropTextureCache();

    // Scene-file binding: the handlers by name ("MenuLayer::tappedDictionary", "::tappedGacha",
    // "::tappedHelp", "::tappedMain", "::tappedShop", in this order); the members "menuMain",
    // "btMain", "btShop", "btGacha", "btDictionary", "btHelp" and "spNew".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Greys out the current screen's button, allows one scene change again, updates the badge and
    // logs the process's resident memory.
    void onEnterScene() override;

    // Properties
    gx::GxMenu* getMenuMain() const { return menuMain.get(); }
    // The button of a screen of the bar; null for another value or when the file lacks it.
    gx::GxMenuItem* buttonOf(int screen) const;
    gx::GxSprite* getNewBadge() const { return spNew.get(); }
    bool isSceneChanging() const { return m_sceneChanging; }

private:
    MenuLayer() = default;
    // The first tap of the bar's visit: marks the bar as leaving and plays the tap sound; false
    // for every later tap.
    bool startLeaving();
    // The handlers' way out: one scene change per bar, then the bar's value for the screen. When
    // the screen cannot be opened the bar stays usable.
    void leaveFor(const char* scene, int screen);

    gx::RetainRef<gx::GxMenu> menuMain;
    gx::RetainRef<gx::GxMenuItem> btMain;
    gx::RetainRef<gx::GxMenuItem> btShop;
    gx::RetainRef<gx::GxMenuItem> btGacha;
    gx::RetainRef<gx::GxMenuItem> btDictionary;
    gx::RetainRef<gx::GxMenuItem> btHelp;
    gx::RetainRef<gx::GxSprite> spNew;
    bool m_sceneChanging = false;
};

namespace layer_loaders {
using MenuLayerLoader = ScreenLayerLoader<MenuLayer>;
}  // namespace layer_loaders
