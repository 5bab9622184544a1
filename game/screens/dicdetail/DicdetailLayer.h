// DicdetailLayer: the collection's detail page of one found creature kind, the root layer of the
// scene file "Dicdetail", opened by the collection book with the kind as its tag. It shows the
// kind's animated creature in its impassive pose, its name, birth text, sale price, how many of
// it the player has shipped or drawn in the gacha (both count; nothing while another program holds
// the save), its message and a comment; the texts' places and fonts come from the scene file. A
// touch on the back area ("spBack") returns to the collection book on the kind's page, once.
#pragma once

#include <string>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"

class DicdetailLayer : public GxBaseLayer,
                       public gx::extension::GxBSelectorResolver,
                       public gx::extension::GxBMemberVariableAssigner {
public:
    static constexpr const char* kSceneFile = "Dicdetail";

    // Creation: made by the scene-file loader.
    static DicdetailLayer* create();
    ~DicdetailLayer() override;

    // The page has no buttons: both resolvers give none. Members: the nine labels "txtName",
    // "txtBirth", "txtPointLabel", "txtPoint", "txtSaleLabel", "txtSale", "txtMessageLabel",
    // "txtMessage", "txtComment" and the back area "spBack".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Fills the page for the kind of the tag.
    void onEnterScene() override;
    // A targeted receiver of priority 0 that swallows: only touches on the back area are claimed,
    // and one that ends there opens the collection book on the kind's page.
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

    // The message as the page shows it: the text up to its first line break.
    static std::string firstLine(const std::string& message);
    // A price as the page shows it: up to six significant digits, whole prices without decimals.
    static std::string priceText(double price);

    // Properties
    PomviFA* getDetailPomvi() const { return detailPomvi.get(); }
    bool isSceneChanging() const { return sceneChanging; }
    gx::GxSprite* getBack() const { return spBack.get(); }
    // The label bound under the member name, or null.
    gx::GxLabelTTF* label(const char* memberName) const;

private:
    DicdetailLayer() = default;
    // True when the touch's location lies on the back area.
    bool isOnBack(gx::GxTouch* touch) const;
    void standCreature(int kind);

    gx::RetainRef<gx::GxLabelTTF> txtName;
    gx::RetainRef<gx::GxLabelTTF> txtBirth;
    gx::RetainRef<gx::GxLabelTTF> txtPointLabel;
    gx::RetainRef<gx::GxLabelTTF> txtPoint;
    gx::RetainRef<gx::GxLabelTTF> txtSaleLabel;
    gx::RetainRef<gx::GxLabelTTF> txtSale;
    gx::RetainRef<gx::GxLabelTTF> txtMessageLabel;
    gx::RetainRef<gx::GxLabelTTF> txtMessage;
    gx::RetainRef<gx::GxLabelTTF> txtComment;
    gx::RetainRef<gx::GxSprite> spBack;
    gx::RetainRef<PomviFA> detailPomvi;
    bool sceneChanging = false;
};

namespace layer_loaders {
using DicdetailLayerLoader = ScreenLayerLoader<DicdetailLayer>;
}  // namespace layer_loaders
