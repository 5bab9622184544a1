// ShopCallbackDelegate: how the shop's item popup (ShopDetailLayer) reports back to the screen
// that opened it, the shop or the food and garden picker. The popup has already written the
// purchase; the opener only refreshes what it shows. It is not owned by the popup.
#pragma once

#include <string>

class ShopDetailLayer;

class ShopCallbackDelegate {
public:
    // The popup was closed without buying (count 0) or `count` of the item were bought (always 1
    // for gardens and gold packs). The category is "gohan", "garden" or "gold", the item key the
    // item's index in that master table. Returning 1 asks the popup to remove itself; anything
    // else leaves it open.
    virtual int onShopDetailClosed(ShopDetailLayer* popup, const std::string& category, int itemKey, int count) = 0;
    // A purchase for gold read the gold the save holds, and this is it now: what the purchase left
    // once kept, or what it found when it was refused (too little, a write that failed), while the
    // popup still shows its message. An opener that shows the gold shows it now. Nothing by default.
    virtual void onGoldKnown(ShopDetailLayer* /*popup*/, int /*gold*/) {}

protected:
    // Never deleted through this interface: the opener owns itself.
    ~ShopCallbackDelegate() = default;
};
