// GohanLayer: the food and garden picker, the root of the scene file "Gohan", opened from the
// garden's food button with the zoom-in and left back to the garden ("Main") with the zoom-out.
// Two tabs list every food of the master table "gohan" and every garden of "garden", each row
// with its name, thumbnail and what the player holds of it (tables `gohan` and `garden`). A held
// row is selected and shown in the detail (name, description, picture); Pick up then places the
// food in the garden (it waits there to be served: state 1) or moves to the garden. A row the
// player does not hold opens the shop's item popup ("ShopDetail") over the picker; what is bought
// there shows in the list at once.
//
// Pick up refuses, with a one-button dialog, while a food is being eaten or still waits, and
// without a held selection, as the save holds them when it is tapped. A placed food is written in
// one transaction with the count it uses up (taken off the save's count): both or neither; when the
// database refuses, the player is told and the screen stays. While the game cannot save nothing is
// placed or moved: Pick up refuses first and says why (SaveGuard), and the food stays held, as the
// list shows. What the player holds that could not be read at the entry (another program holding
// the save) shows as nothing said, neither held nor not; it is read again at the next row tap,
// purchase or Pick up, and nothing is placed or moved until it reads (a garden row's tap neither
// chooses the garden nor offers it for sale meanwhile). Each visit leaves once. Whatever the master
// data lacks shows as an empty text or no picture, with one log line.
#pragma once

#include <picojson.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/widgets/GxTableView.h"
#include "engine/extensions/widgets/GxTableViewDataSource.h"
#include "engine/extensions/widgets/GxTableViewDelegate.h"
#include "engine/render/layers/GxMenuItemImage.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/screens/common/ScreenDataFaults.h"
#include "game/screens/shop/ShopCallbackDelegate.h"

class GohanLayer : public GxBaseLayer,
                   public gx::extension::GxBSelectorResolver,
                   public gx::extension::GxBMemberVariableAssigner,
                   public gx::extension::GxTableViewDelegate,
                   public gx::extension::GxTableViewDataSource,
                   public ShopCallbackDelegate {
public:
    static constexpr const char* kSceneFile = "Gohan";
    static constexpr int kTabFoods = 0;
    static constexpr int kTabGardens = 1;
    static constexpr int kNoSelection = -1;
    // The food states of table `common`: a picked food waits in the garden, a food is being eaten.
    static constexpr int kFoodWaiting = 1;
    static constexpr int kFoodEating = 2;
    // A row of the list, and the list's width and heights (short window, any other).
    static constexpr float kRowWidth = 292.0f;
    static constexpr float kRowHeight = 42.0f;
    static constexpr float kShortListHeight = 210.0f;
    static constexpr float kListHeight = 294.0f;
    // The list's left edge, and its top below the window's top edge.
    static constexpr float kListX = 14.0f;
    static constexpr float kListTopMargin = 54.0f;
    // The master-data texts told to the player when a placed food, or the garden chosen, cannot be
    // stored while the game can still save.
    static constexpr const char* kUpdateFailedMessage = "MESSAGE_GOHAN_ALERT_UPDATE_FAILED";
    static constexpr const char* kMoveFailedMessage = "MESSAGE_GOHAN_ALERT_MOVE_FAILED";

    // Creation: made by the scene-file loader.
    static GohanLayer* create();
    ~GohanLayer() override;

    // Button handlers of the scene file.
    void tappedGohan(gx::GxObject* sender);
    void tappedOniwa(gx::GxObject* sender);
    void tappedClose(gx::GxObject* sender);
    void tappedPickup(gx::GxObject* sender);

    // Shows the selected row in the detail; an empty detail without a selection.
    void showItemDetail();

    // Scene-file binding: "GohanLayer::tappedGohan", "::tappedOniwa", "::tappedClose",
    // "::tappedPickup", in this order; the members "txtName", "txtDescription", "spImage",
    // "spBack", "btPickup" and "layerTable".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reads what the player holds and builds the list.
    void onEnterScene() override;

    // The list: one row per food or garden of the master data.
    gx::GxSize cellSize(gx::extension::GxTableView* table) override;
    gx::extension::GxTableViewCell* cellAtIndex(gx::extension::GxTableView* table, uint32_t index) override;
    uint32_t cellCount(gx::extension::GxTableView* table) override;
    // A tap flashes the row; a held row is selected, a row not held opens the item popup.
    void onCellTouched(gx::extension::GxTableView* table, gx::extension::GxTableViewCell* cell) override;
    void onScrollStopped(gx::extension::GxScrollView* view) override;
    void onZoomed(gx::extension::GxScrollView* view) override;

    // The item popup closed: what was bought joins the list and is selected. Always 1.
    int onShopDetailClosed(ShopDetailLayer* popup, const std::string& category, int itemKey, int count) override;

    // Ends a row's flash (the callback of its flash sequence): black texts, selection hidden.
    void unhighlightCell(gx::GxNode* node, void* background);

    // Properties
    int tab() const { return m_tab; }
    int selection() const { return m_selection; }
    int currentGarden() const { return m_currentGarden; }
    bool isLeaving() const { return m_leaving; }
    // The quantity held of a food; 0 when it has no row.
    int foodCount(int key) const;
    bool ownsGarden(int key) const { return m_ownedGardens.count(key) != 0; }
    gx::extension::GxTableView* tableView() const { return m_tableView.get(); }
    gx::GxLabelTTF* nameLabel() const { return txtName.get(); }
    gx::GxLabelTTF* descriptionLabel() const { return txtDescription.get(); }
    gx::GxSprite* image() const { return spImage.get(); }
    gx::GxSprite* background() const { return spBack.get(); }
    gx::GxMenuItemImage* pickupButton() const { return btPickup.get(); }
    const ScreenDataFaults& dataFaults() const { return m_faults; }

    // The nodes of a list cell, in the order the cell holds them.
    struct CellParts {
        gx::GxSprite* background;
        gx::GxSprite* selection;
        gx::GxLabelTTF* name;
        gx::GxLabelTTF* count;
        gx::GxLabelTTF* live;
        gx::GxSprite* thumbnail;
    };
    // The parts of a cell this layer built; all null for any other node.
    static CellParts cellParts(gx::GxNode* cell);

private:
    GohanLayer() = default;

    const std::vector<picojson::value>& currentRows() const { return m_tab != kTabFoods ? m_gardenRows : m_foodRows; }
    const char* currentTable() const { return m_tab != kTabFoods ? "garden" : "gohan"; }
    // The row's text field; empty, with a log line, when the row or the field is missing.
    std::string rowText(int index, const char* field);

    // Entry steps
    // Reads the foods held, the gardens owned and the garden lived in; false, with what the screen
    // shows left as it was, when any of them cannot be read.
    bool readHoldings();
    // Reads the holdings again when they could not be read before, and shows them; true once the
    // screen shows what the save holds.
    bool catchUpWithSave();
    void createList();

    void switchTab(int tab);
    // A new cell with its five nodes, in their order.
    gx::extension::GxTableViewCell* buildCell(bool odd);
    void fillGardenRow(const CellParts& parts, int index);
    void fillFoodRow(const CellParts& parts, int index);
    // The count text of a held food.
    std::string foodCountText(int quantity) const;
    void setThumbnail(gx::GxSprite* sprite, const std::string& fileName);
    void flashRow(const CellParts& parts);
    void openItemPopup(const char* category, int index);

    // Pick up
    // What became of a placing: done, or refused with the key of its text, or neither when the
    // save could not be read or written (nothing was written then).
    struct Placing {
        bool done = false;
        const char* refusal = nullptr;
    };
    const char* gardenRefusal() const;
    void refuse(const char* messageKey);
    // A one-button dialog over the picker.
    void tell(const std::string& message);
    // Checks the food state and the selected food's count in the save and, when they allow, places
    // the food and uses one up, all in one transaction.
    Placing placeFood();
    // Makes the selected garden the one lived in; false when it was not written.
    bool moveToGarden();
    void leave();

    gx::RetainRef<gx::GxLabelTTF> txtName;
    gx::RetainRef<gx::GxLabelTTF> txtDescription;
    gx::RetainRef<gx::GxSprite> spBack;
    gx::RetainRef<gx::GxSprite> spImage;
    gx::RetainRef<gx::GxMenuItemImage> btPickup;
    std::map<int, int> m_foodCounts;
    std::set<int> m_ownedGardens;
    std::vector<picojson::value> m_foodRows;
    std::vector<picojson::value> m_gardenRows;
    gx::RetainRef<gx::GxLayer> layerTable;
    gx::RetainRef<gx::extension::GxTableView> m_tableView;
    int m_tab = kTabFoods;
    int m_currentGarden = 0;
    int m_selection = kNoSelection;
    // The holdings above are what the save held: every read of them came back.
    bool m_holdingsRead = false;
    bool m_leaving = false;
    ScreenDataFaults m_faults{"GohanLayer"};
};

namespace layer_loaders {
using GohanLayerLoader = ScreenLayerLoader<GohanLayer>;
}  // namespace layer_loaders
