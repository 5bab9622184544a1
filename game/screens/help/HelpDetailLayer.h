// HelpDetailLayer: the help page viewer, loaded from the scene file "HelpDetail" with the topic
// (0 to 3) as its root layer's tag. On entering it stacks the pictures that the master table
// "help" lists for the topic top to bottom (the first on top) in the file's scroll view, 320
// points wide, and opens at the top of the first picture; the player scrolls them vertically. A
// picture that cannot be loaded is left out with a log line; a topic the table does not have
// leaves the scroll view as the file made it. The back button cross-fades to the help menu once.
// Reports the screen view "HelpDetail"; writes nothing.
#pragma once

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/widgets/GxScrollView.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/ui/ScreenLayerLoader.h"

class HelpDetailLayer : public GxBaseLayer,
                        public gx::extension::GxBSelectorResolver,
                        public gx::extension::GxBMemberVariableAssigner {
public:
    static constexpr const char* kSceneFile = "HelpDetail";
    static constexpr const char* kScreenName = "HelpDetail";
    // The master table of the pages: per topic, the picture file names top to bottom.
    static constexpr const char* kPagesTable = "help";
    // The width of the stacked pages, the width of the screen.
    static constexpr float kPageWidth = 320.0f;

    // Creation: made by the scene-file loader.
    static HelpDetailLayer* create();
    ~HelpDetailLayer() override;

    // Button handler of the scene file: back to the help menu, once.
    void tappedBack(gx::GxObject* sender);

    // Scene-file binding: "HelpDetailLayer::tappedBack"; the member "scrollView" (retained).
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reports the screen view and builds the topic's page.
    void onEnterScene() override;

    // Properties
    gx::extension::GxScrollView* getScrollView() const { return scrollView; }
    bool isSceneChanging() const { return sceneChanging; }

private:
    HelpDetailLayer() = default;
    // Stacks the topic's pictures in a new container of the scroll view, at its top.
    void buildPage(int topic);

    gx::extension::GxScrollView* scrollView = nullptr;
    bool sceneChanging = false;
};

namespace layer_loaders {
using HelpDetailLayerLoader = ScreenLayerLoader<HelpDetailLayer>;
}  // namespace layer_loaders
