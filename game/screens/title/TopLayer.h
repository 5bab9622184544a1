// TopLayer: the title screen, the first scene of every run: the root layer of the scene file
// "Top", whose title art and four buttons (review, sound, more games, help) come from the file. On
// entering it reports the screen view, brings up the title's web strip and ad elements and counts
// one occasion of full-screen-ad placement 0. Any touch the buttons do not take opens the garden
// ("Main" with tag 19) with a cross-fade; the help button opens "Help". Either leaves once per
// visit. The sound button mutes the music player and remembers its level in table `common`
// (column `volume`), or restores it. With the master data's "USE_DEBUG_MODE" on, each sound tap
// also shows the next of 64 creature and effect animations over a pair of guide lines.
#pragma once

#include <string>

#include "engine/extensions/animation/FAPlayer.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/drawing/GxDrawNode.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"

class TopLayer : public GxBaseLayer, public gx::extension::GxBSelectorResolver {
public:
    // The garden's start parameter when it is opened from the title.
    static constexpr int kGardenTag = 19;
    static constexpr int kDebugTableSize = 64;
    // The tag of the debug viewer's name label.
    static constexpr int kDebugNameTag = 11037;

    // Creation: made by the scene-file loader.
    static TopLayer* create();
    ~TopLayer() override;

    // Button handlers of the scene file.
    void tappedReview(gx::GxObject* sender);
    void tappedSound(gx::GxObject* sender);
    void tappedMoreGames(gx::GxObject* sender);
    void tappedHelp(gx::GxObject* sender);

    // The debug viewer's next step: the next animation of the debug table, or nothing when the
    // master data's "USE_DEBUG_MODE" is 0.
    void showDebugInfo();
    // The animation file of a debug table entry (0 to 63).
    static const std::string& debugFileName(int index);

    // Scene-file binding: "TopLayer::tappedReview", "::tappedSound", "::tappedMoreGames",
    // "::tappedHelp", in this order.
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;

    // Touches that no button took: a targeted, swallowing receiver of priority 0 that claims every
    // touch and opens the garden when one ends.
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void onEnterScene() override;

    // Properties
    bool isSceneChanging() const { return m_sceneChanging; }
    gx::extension::FAPlayer* getDebugPlayer() const { return m_debugPlayer.get(); }
    int getDebugIndex() const { return m_debugIndex; }

protected:
    TopLayer() = default;

private:
    // The first request of the visit: marks the screen as leaving, plays the tap sound and hides
    // the web strip; false for every later one.
    bool startLeaving();
    // Mutes an audible music player, remembering its level, or restores a silent one.
    void toggleMusic();
    // A guide line of the debug viewer, added to the layer.
    gx::GxDrawNode* addGuideLine(const gx::GxPoint& from, const gx::GxPoint& to);

    gx::RetainRef<gx::extension::FAPlayer> m_debugPlayer;
    int m_debugIndex = 0;
    bool m_sceneChanging = false;
    // Children of the layer, which keeps them.
    gx::GxDrawNode* m_guideLineV = nullptr;
    gx::GxDrawNode* m_guideLineH = nullptr;
};

namespace layer_loaders {
using TopLayerLoader = ScreenLayerLoader<TopLayer>;
}  // namespace layer_loaders
