// ShopDetailLayer: the item popup of the shop and of the food and garden picker, the root of the
// scene file "ShopDetail". It shows one item of a master table ("gohan", "garden" or "gold": its
// name, description, picture and unit price) and buys it: foods in a count of 1 to 99 and gardens
// one at a time for gold, gold packs for real money through the store (NativeAccess::buyItem).
// It is modal while open: a swallowing touch receiver at -130 under its own buttons at -200.
//
// The popup writes a gold-priced purchase itself, in one database transaction: the held gold is
// read there, the food's count or the garden row written and the price taken off as a decrement,
// all committed together or not at all (a failed write is reported, never thanked for; a gold or a
// count that cannot be read there buys nothing), and the opener is told the gold left as soon as it
// is kept, or the gold found when the purchase was refused (ShopCallbackDelegate::onGoldKnown). A store
// purchase is credited in the game's one place for it (GoldCredits), which the store side has do
// it before it reports success; the popup then only thanks the player. Then it tells its
// ShopCallbackDelegate (category, item key, count; 0 when closed without buying) and removes
// itself when the delegate answers 1. A popup that goes away while the store works is forgotten
// by the store, and the purchase is credited all the same. While the game cannot save nothing is
// bought: the popup refuses before the gold is checked or the store asked, and says why (SaveGuard).
#pragma once

#include <picojson.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/ui/dialogs/DialogCallbackDelegate.h"
#include "game/screens/shop/ShopCallbackDelegate.h"

class ShopDetailLayer : public GxBaseLayer,
                        public gx::extension::GxBSelectorResolver,
                        public gx::extension::GxBMemberVariableAssigner,
                        public DialogCallbackDelegate {
public:
    static constexpr const char* kSceneFile = "ShopDetail";
    static constexpr const char* kCategoryGohan = "gohan";
    static constexpr const char* kCategoryGarden = "garden";
    static constexpr const char* kCategoryGold = "gold";
    static constexpr int32_t kTouchPriority = -130;
    static constexpr int32_t kMenuTouchPriority = -200;
    static constexpr int kMaxBuyCount = 99;
    // The panel of the gardens and gold packs, which have no count controls.
    static constexpr const char* kSingleBackImage = "shopDetail-back-single.png";

    // Creation: made by the scene-file loader; reads the held gold (the last gold known while the
    // save cannot be read, none when no gold is known: it is read again at the next +).
    static ShopDetailLayer* create();
    ~ShopDetailLayer() override;

    // Set up by the opener before the popup is added: the delegate (not owned), then the item:
    // category, its index in that master table, and whether the held gold is shown.
    void setDelegate(ShopCallbackDelegate* delegate) { m_delegate = delegate; }
    void setItem(const std::string& category, int itemKey, bool showGold);

    // Button handlers of the scene file.
    void tappedClose(gx::GxObject* sender);
    void tappedInc(gx::GxObject* sender);
    void tappedDec(gx::GxObject* sender);
    void tappedBuy(gx::GxObject* sender);
    // Shows the count and the total price.
    void updateCount();

    // The store's answer to a purchase: the popup is the context.
    static void onPurchaseResult(void* param, bool ok);
    // The thanks dialog's OK: tells the delegate of the purchase; the dialog closes.
    bool onDialogButton(DialogLayer* dialog, int button) override;

    // Scene-file binding: "ShopDetailLayer::tappedClose", "::tappedInc", "::tappedDec",
    // "::tappedBuy", in this order; the labels "txtDescription", "txtUnitPrice", "txtTitle",
    // "txtHaveCount", "txtBuyCount", "txtTotalPrice", "txtGold", the menu "menu", the buttons
    // "btDec", "btInc", "btClose", "btBuy" and the sprites "spBack", "spGold", "spImage".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Fills the texts from the item; the menu's buttons come before the popup's own receiver.
    void onEnterScene() override;
    // Touches: every touch that reaches the popup is claimed and swallowed.
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

    // Properties
    const std::string& category() const { return m_category; }
    int itemKey() const { return m_itemKey; }
    int buyCount() const { return m_buyCount; }
    int haveCount() const { return m_haveCount; }
    int unitPrice() const { return m_unitPrice; }
    // The gold the popup knows; 0 while it knows none.
    int gold() const { return m_gold.value_or(0); }
    // True from a store purchase's start until the store answers.
    bool isWaitingForStore() const { return m_waitingForStore; }
    gx::GxMenuItem* closeButton() const { return btClose.get(); }
    gx::GxMenuItem* buyButton() const { return btBuy.get(); }
    gx::GxMenuItem* incButton() const { return btInc.get(); }
    gx::GxMenuItem* decButton() const { return btDec.get(); }
    gx::GxLabelTTF* label(const char* memberName) const;

private:
    ShopDetailLayer() = default;

    bool isGold() const { return m_category == kCategoryGold; }
    bool hasItem() const { return m_row.is<picojson::object>(); }
    void buyForGold();
    void buyFromStore();
    // How a purchase for gold ended: kept, or nothing written since the gold held does not reach
    // the price, a write failed after the gold was read, or the gold could not be read.
    enum class GoldPurchase { kKept, kShortOfGold, kNotWritten, kGoldUnread };
    // The food's count or the garden's row and the gold, in one database transaction.
    GoldPurchase writeGoldPurchase();
    // The food's new count (its row made for a first purchase); false when it failed or would pass
    // the most a count holds.
    bool writeFoodCount();
    void purchaseFinished(bool ok);
    // The gold known into its label, when shown; an empty text while none is known.
    void showKnownGold();
    void setStoreButtonsEnabled(bool enabled);
    // Tells the delegate and removes the popup when it answers 1 (or when there is none); true
    // when removed.
    bool reportAndClose(int count);
    void showMessage(const char* setting, DialogCallbackDelegate* delegate, gx::GxNode* parent);
    // "<count><unit>" into the label.
    static void showAmount(gx::GxLabelTTF* label, int64_t amount, const std::string& unit);

    ShopCallbackDelegate* m_delegate = nullptr;
    gx::RetainRef<gx::GxLabelTTF> txtDescription;
    gx::RetainRef<gx::GxLabelTTF> txtUnitPrice;
    gx::RetainRef<gx::GxLabelTTF> txtTitle;
    gx::RetainRef<gx::GxLabelTTF> txtHaveCount;
    gx::RetainRef<gx::GxLabelTTF> txtBuyCount;
    gx::RetainRef<gx::GxLabelTTF> txtTotalPrice;
    gx::RetainRef<gx::GxMenu> menu;
    gx::RetainRef<gx::GxMenuItem> btDec;
    gx::RetainRef<gx::GxMenuItem> btInc;
    gx::RetainRef<gx::GxMenuItem> btClose;
    gx::RetainRef<gx::GxMenuItem> btBuy;
    gx::RetainRef<gx::GxSprite> spBack;
    gx::RetainRef<gx::GxSprite> spGold;
    gx::RetainRef<gx::GxLabelTTF> txtGold;
    gx::RetainRef<gx::GxSprite> spImage;
    std::string m_category;
    int m_itemKey = 0;
    picojson::value m_row;
    int m_buyCount = 1;
    int m_haveCount = 0;
    int m_unitPrice = 0;
    // Nullopt while the popup knows no gold: it is never shown or counted as none.
    std::optional<int> m_gold;
    bool m_waitingForStore = false;
};

namespace layer_loaders {
using ShopDetailLayerLoader = ScreenLayerLoader<ShopDetailLayer>;
}  // namespace layer_loaders
