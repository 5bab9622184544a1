// The fixture of the shop tests: the screen tests' fixture (the director on the headless GL
// context, the fixed clock, the built scene files and pictures, the game's tables, taps through
// the GL view) with master data the test gives (item lists of any length), the loaders of the
// shop and its popup, and the desktop's store in place of the recording stub. Helpers find the
// shop's cards, popups and dialogs on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/core/services/Common.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "native/store/LocalStore.h"
#include "native/store/StorePurchases.h"
#include "game/platform/views/AlertView.h"
#include "tests/game/core/ui/ScreenTestSupport.h"

namespace gx::test {

// The settings the shop and its popup read, with texts a test can recognise.
constexpr const char* kShopSettings = R"("SE_EXT": ".ogg", "FADE_SPEED": 0.2,
  "SHOP_ITEM_NAME_FONT_NAME": "DejaVu Sans", "SHOP_ITEM_NAME_FONT_SIZE": 12,
  "SHOP_ITEM_PRICE_FONT_NAME": "DejaVu Sans", "SHOP_ITEM_PRICE_FONT_SIZE": 12,
  "MESSAGE_SHOP_HOUSE_MOVING": "Move there?", "MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE": "Moved.",
  "MESSAGE_SHOP_HOUSE_MOVING_FAILED": "Move failed.", "MESSAGE_GOHAN_GARDEN_CANNOT_SAVE": "No save, no move.",
  "PRICE_UNIT": "G", "REAL_PRICE_UNIT": " yen", "GOHAN_UNIT": " pcs",
  "MESSAGE_SHOP_NOMONEY": "Not enough gold.", "MESSAGE_SHOP_GOLD_FULL": "Gold full.", "MESSAGE_SHOP_BUYITEM_ERROR": "Could not buy.",
  "MESSAGE_SHOP_CANNOT_SAVE": "No save, so no purchase; no gold used.",
  "MESSAGE_SHOP_GOLD_CANNOT_SAVE": "No save, so no gold sold; nothing charged.",
  "MESSAGE_SHOP_BUY_FAILED": "Not bought; no gold used.", "MESSAGE_CANNOT_SAVE_WITH_HINT": "%s / %s",
  "SAVE_HINT_DISK_FULL": "Free some space.", "SAVE_HINT_IN_USE": "Close the other one.",
  "MESSAGE_SHOP_THANKS": "Thank you!", "MESSAGE_SHOP_BUYITEM_CONNECTION": "Connecting...",
  "STORE_ALERT_ERROR_TITLE": "Error", "STORE_ALERT_OK": "OK", "STORE_CONFIRM_BUY": "Buy",
  "STORE_CONFIRM_CANCEL": "Cancel", "MESSAGE_STORE_INVALID_ITEM": "アイテムIDが不正です",
  "MESSAGE_STORE_CANCELLED": "The purchase was cancelled.", "MESSAGE_STORE_UNREACHABLE": "The store cannot be reached.",
  "MESSAGE_STORE_CREDIT_NEXT_START": "It comes at the next start.")";

// A master-data row of an item list: name "<prefix> <index>", the price, a thumbnail of the build.
inline std::string itemRow(const std::string& prefix, int index, double price, const std::string& thumbnail,
    const std::string& extra = "")
{
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", price);
    return R"({"name": ")" + prefix + " " + std::to_string(index) + R"(", "description": "About )" + prefix + " "
           + std::to_string(index) + R"(.", "price": )" + number + R"(, "thumbnail": ")" + thumbnail + "\"" + extra
           + "}";
}

// A list of `count` items whose prices are the given ones in turn.
inline std::string itemList(const std::string& prefix, int count, const std::vector<double>& prices,
    const std::string& thumbnail)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        list += (i > 0 ? ", " : "") + itemRow(prefix, i, prices[static_cast<size_t>(i) % prices.size()], thumbnail);
    }
    return list + "]";
}

// The children of a node of a class, in child order.
template <class T>
std::vector<T*> childrenOf(GxNode* node)
{
    std::vector<T*> found;
    GxArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
        if (T* child = dynamic_cast<T*>(children->at(i))) {
            found.push_back(child);
        }
    }
    return found;
}

class ShopTest : public ScreenTest {
protected:
    // The gold packs of every test: two packs of the build's store identifiers.
    static constexpr const char* kGoldList =
        R"([{"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": "A bag.",
             "thumbnail": "gold00.png"},
            {"itemid": "gold.pack2", "point": 1000, "price": 1000000, "name": "1000 Gold", "description": "A heap.",
             "thumbnail": "gold01.png"}])";

    void SetUp() override
    {
        ScreenTest::SetUp();
        useItems(itemList("Food", 4, {30, 50}, "gohan00.png"), itemList("Garden", 4, {200, 500}, "garden00.png"));
        registerShopLoaders();
        installStore(LocalStore::Mode::Buy);
    }

    // The master data: the shop's settings and these food and garden lists.
    // More settings, when given, are "config" members (JSON text) after the shop's own.
    static void useItems(const std::string& foods, const std::string& gardens, const std::string& gold = kGoldList,
        const std::string& moreSettings = "")
    {
        const std::string settings = kShopSettings + (moreSettings.empty() ? "" : ", " + moreSettings);
        const std::string document = std::string(R"({"config": {)") + settings + R"(}, "gohan": )" + foods
                                     + R"(, "garden": )" + gardens + R"(, "gold": )" + gold
                                     + R"(, "shop_back": ["shop_back_food.png", "shop_back_garden.png",
                                        "shop_back_gold.png"], "fullad": []})";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }
    // The desktop's store in the platform services, answering as the mode says.
    static LocalStore* installStore(LocalStore::Mode mode)
    {
        auto store = std::make_unique<LocalStore>(mode);
        LocalStore* kept = store.get();
        NativeAccessObjC* platform = NativeAccessObjC::getInstance();
        platform->installStore(
            std::make_unique<StorePurchases>(std::move(store), GoldCredits::getInstance(), &platform->requestLog()));
        return kept;
    }

    // The shop on a tab, entered in place of the running scene; its lists are read now.
    ShopLayer* openShop(int tab = 0)
    {
        GxScene* scene = runFirstScene(ShopLayer::kSceneFile, tab);
        return scene != nullptr ? dynamic_cast<ShopLayer*>(scene->getChildren()->at(0)) : nullptr;
    }
    // A card of the shop: the upper (0) or lower (1) slot of a column in use, or null.
    static GxSprite* cardAt(ShopLayer* shop, int column, int slot)
    {
        extension::GxTableViewCell* cell = shop->tableView()->usedCellAt(static_cast<uint32_t>(column));
        const std::vector<GxSprite*> slots = childrenOf<GxSprite>(cell);
        return static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)] : nullptr;
    }
    // The point of the screen at a place of a column of the table (x and y in the column's points).
    static GxPoint tablePoint(ShopLayer* shop, float columnX, float columnY)
    {
        return shop->tableView()->container()->localToWorld(GxPoint(columnX, columnY));
    }

    // The item popup over the shop, or null.
    static ShopDetailLayer* popupOf(ShopLayer* shop)
    {
        const std::vector<ShopDetailLayer*> popups = childrenOf<ShopDetailLayer>(shop);
        return popups.empty() ? nullptr : popups.back();
    }
    // The message of the dialog shown last over the node, or "" without one.
    static std::string dialogText(GxNode* parent)
    {
        const std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(parent);
        if (dialogs.empty() || dialogs.back()->getMessageLabel() == nullptr) {
            return "";
        }
        return dialogs.back()->getMessageLabel()->getString();
    }
    static DialogLayer* dialogOf(GxNode* parent)
    {
        const std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(parent);
        return dialogs.empty() ? nullptr : dialogs.back();
    }

    static void setGold(int gold) { ASSERT_TRUE(run("update common set gold = " + std::to_string(gold))); }
    static int gold() { return queryInt("select gold from common"); }

private:
    static void registerShopLoaders()
    {
        extension::GxNodeLoaderLibrary* library = extension::GxNodeLoaderLibrary::getInstance();
        library->registerLoader("ShopLayer", layer_loaders::ShopLayerLoader::create());
        library->registerLoader("ShopDetailLayer", layer_loaders::ShopDetailLayerLoader::create());
    }
};

}  // namespace gx::test
