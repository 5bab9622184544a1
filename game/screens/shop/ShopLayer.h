// ShopLayer: the shop, the root of the scene file "Shop", opened by the menu bar (tab 0) or by the
// gacha when the player lacks gold (tab 2); its tag is the tab to show. Three tabs sell foods
// (master "gohan"), gardens ("garden") and gold packs for real money ("gold"). A horizontal table
// shows two item cards per 94-point column, three columns at a time; the page buttons move it a
// column at a time and ignore taps while it moves. Touching a card opens the item popup
// (ShopDetailLayer, "ShopDetail") over the shop; a purchase refreshes the gold and the cards in
// place (the gold a purchase for gold read as soon as it reads it: under the thanks, or under a
// refusal, when another copy of the game has spent it since), and after a garden the shop asks
// whether to move there at once ("update common set garden = ?"); a move that is not written is
// told as such, and while the game cannot save it is refused with the reason (SaveGuard). Owned gardens show the sold mark and cannot be opened; while
// the save cannot tell which gardens are owned (another program holding it) no garden opens. The
// screen writes nothing else; the popup writes the purchases. The counter shows the gold of the
// save, and while the save cannot be read (another program holding it) the last gold known.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include <picojson.h>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/widgets/GxTableView.h"
#include "engine/extensions/widgets/GxTableViewDataSource.h"
#include "engine/extensions/widgets/GxTableViewDelegate.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/ui/dialogs/DialogCallbackDelegate.h"
#include "game/screens/shop/ShopCallbackDelegate.h"

class ShopLayer : public GxBaseLayer,
                  public gx::extension::GxBSelectorResolver,
                  public gx::extension::GxBMemberVariableAssigner,
                  public gx::extension::GxTableViewDelegate,
                  public gx::extension::GxTableViewDataSource,
                  public DialogCallbackDelegate,
                  public ShopCallbackDelegate {
public:
    enum Tab : int {
        kTabGohan = 0,
        kTabGarden = 1,
        kTabGold = 2,
    };
    static constexpr const char* kSceneFile = "Shop";
    static constexpr float kColumnWidth = 94.0f;
    static constexpr int kVisibleColumns = 3;
    static constexpr float kTableWidth = 280.0f;
    static constexpr float kTableHeight = 250.0f;
    static constexpr float kTableX = 22.0f;
    // Where a cell's upper card begins; a touch at or above it opens the upper item.
    static constexpr float kUpperSlotY = 125.0f;
    static constexpr const char* kSoldImage = "shop-item-sold.png";

    // Creation: made by the scene-file loader; copies the three item lists and reads the owned
    // gardens.
    static ShopLayer* create();
    ~ShopLayer() override;

    // Button handlers of the scene file.
    void tappedGohan(gx::GxObject* sender);
    void tappedOniwa(gx::GxObject* sender);
    void tappedGold(gx::GxObject* sender);
    void tappedNext(gx::GxObject* sender);
    void tappedPrev(gx::GxObject* sender);

    // Behaviour
    // Shows the tab's list from its first column; another value changes nothing but the tab.
    void selectTab(int tab);
    // Shows the gold of the database; while it cannot be read, the last gold known.
    void refreshGold();
    // The page buttons after the table's offset: none back on the first page, none on to the last.
    void updatePageButtons();
    // Opens the item popup over the shop; nothing past the list, on an owned garden, or on any garden
    // while the save cannot tell which are owned.
    void openItemDetail(int index);

    // The popup's report: a purchase refreshes the gold and the cards (keeping the page) and, for
    // a garden, asks about moving there. Always 1: the popup goes.
    int onShopDetailClosed(ShopDetailLayer* popup, const std::string& category, int itemKey, int count) override;
    // A purchase for gold read the gold: the counter shows it at once, under the popup's message.
    void onGoldKnown(ShopDetailLayer* popup, int gold) override;
    // The moving question: yes moves to the garden in the tag and says so.
    bool onDialogButton(DialogLayer* dialog, int button) override;

    // The table: columns of two cards.
    gx::GxSize cellSize(gx::extension::GxTableView* table) override;
    gx::extension::GxTableViewCell* cellAtIndex(gx::extension::GxTableView* table, uint32_t index) override;
    uint32_t cellCount(gx::extension::GxTableView* table) override;
    void onCellTouched(gx::extension::GxTableView* table, gx::extension::GxTableViewCell* cell) override;
    void onScrollStopped(gx::extension::GxScrollView* view) override;
    void onZoomed(gx::extension::GxScrollView* view) override;

    // Scene-file binding: "ShopLayer::tappedGohan", "::tappedOniwa", "::tappedGold",
    // "::tappedNext", "::tappedPrev", in this order; the buttons "btGohan", "btOniwa", "btGold",
    // "btNext", "btPrev", the table's parent "layerTable" and the gold label "txtGold".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reports the screen view, shows the tab of the tag and builds the table.
    void onEnterScene() override;

    // Properties
    int tab() const { return m_tab; }
    int gold() const { return m_gold; }
    gx::extension::GxTableView* tableView() const { return m_tableView.get(); }
    const std::set<int>& ownedGardens() const { return m_ownedGardens; }
    gx::GxMenuItem* tabButton(int tab) const;
    gx::GxMenuItem* nextButton() const { return btNext.get(); }
    gx::GxMenuItem* prevButton() const { return btPrev.get(); }
    gx::GxLabelTTF* goldLabel() const { return txtGold.get(); }
    // The shown list's size.
    size_t itemCount() const;

private:
    ShopLayer() = default;

    // The category of the shown list: "gohan", "garden" or "gold".
    const char* currentCategory() const;
    void buildItemSlot(gx::GxSprite* slot);
    void fillItemSlot(gx::GxSprite* slot, int index);
    void moveToColumn(int column);
    // Reads the gardens owned; false, leaving what is shown, when the save cannot be read.
    bool readOwnedGardens();
    void showGold(int gold);

    gx::RetainRef<gx::GxMenuItem> btGohan;
    gx::RetainRef<gx::GxMenuItem> btOniwa;
    gx::RetainRef<gx::GxMenuItem> btGold;
    gx::RetainRef<gx::GxLayer> layerTable;
    gx::RetainRef<gx::GxMenuItem> btPrev;
    gx::RetainRef<gx::GxMenuItem> btNext;
    gx::RetainRef<gx::GxLabelTTF> txtGold;
    gx::RetainRef<gx::extension::GxTableView> m_tableView;
    picojson::array m_gohanItems;
    picojson::array m_gardenItems;
    picojson::array m_goldItems;
    std::set<int> m_ownedGardens;
    bool m_gardensRead = false;
    const picojson::array* m_currentItems = &m_gohanItems;
    const std::set<int>* m_currentOwned = nullptr;
    int m_gold = 0;
    int m_tab = kTabGohan;
    std::string m_backImage;
};


namespace layer_loaders {
using ShopLayerLoader = ScreenLayerLoader<ShopLayer>;
}  // namespace layer_loaders
