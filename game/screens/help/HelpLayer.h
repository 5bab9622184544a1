// HelpLayer: the help menu, a top-level screen loaded from the scene file "Help" with the menu bar
// nested in it and four buttons, one per help topic. A tap on a topic drops the shared texture
// cache and cross-fades to the page viewer ("HelpDetail", HelpDetailLayer) with the topic (0 to 3)
// as its start parameter; the first tap of a visit wins, later ones do nothing. Reached from the
// menu bar and from the title's help button. Reports the screen view "Help"; writes nothing.
#pragma once

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/ui/menu/MenuLayer.h"

class HelpLayer : public GxBaseLayer,
                  public gx::extension::GxBSelectorResolver,
                  public gx::extension::GxBMemberVariableAssigner {
public:
    static constexpr const char* kSceneFile = "Help";
    static constexpr const char* kScreenName = "Help";
    static constexpr int kTopicCount = 4;

    // Creation: made by the scene-file loader.
    static HelpLayer* create();
    ~HelpLayer() override;

    // Button handlers of the scene file: topics 0 to 3.
    void tappedHelp1(gx::GxObject* sender);
    void tappedHelp2(gx::GxObject* sender);
    void tappedHelp3(gx::GxObject* sender);
    void tappedHelp4(gx::GxObject* sender);

    // Opens the page viewer on a topic after dropping the texture cache, as the menu bar does;
    // needs no help menu. True when the scene change is under way.
    static bool openPage(int topic);

    // Scene-file binding: "HelpLayer::tappedHelp1" to "::tappedHelp4" in this order; the members
    // "menu" and "btHelp1" to "btHelp4".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reports the screen view.
    void onEnterScene() override;
    // Allows a topic tap again and takes the four topic buttons off the screen.
    void onExitScene() override;

    // Properties
    MenuLayer* getMenu() const { return menu.get(); }
    // The button of a topic (0 to 3); null for another value or when the file lacks it.
    gx::GxMenuItem* topicButton(int topic) const;
    bool isSceneChanging() const { return sceneChanging; }

private:
    HelpLayer() = default;
    // The first topic tap of the visit opens the topic; later taps do nothing.
    void tappedTopic(int topic);

    gx::RetainRef<MenuLayer> menu;
    gx::RetainRef<gx::GxMenuItem> btHelp1;
    gx::RetainRef<gx::GxMenuItem> btHelp2;
    gx::RetainRef<gx::GxMenuItem> btHelp3;
    gx::RetainRef<gx::GxMenuItem> btHelp4;
    bool sceneChanging = false;
};

namespace layer_loaders {
using HelpLayerLoader = ScreenLayerLoader<HelpLayer>;
}  // namespace layer_loaders
