#include "game/screens/shop/ShopDetailLayer.h"

#include <limits>
#include <optional>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/shop/shopPictures.h"

namespace {

constexpr const char* kScreenName = "ShopDetail";
constexpr const char* kPriceUnit = "PRICE_UNIT";
constexpr const char* kRealPriceUnit = "REAL_PRICE_UNIT";
constexpr const char* kGohanUnit = "GOHAN_UNIT";
constexpr const char* kGohanUnitOne = "GOHAN_UNIT_ONE";
constexpr const char* kNoMoney = "MESSAGE_SHOP_NOMONEY";
constexpr const char* kThanks = "MESSAGE_SHOP_THANKS";
constexpr const char* kBuyError = "MESSAGE_SHOP_BUYITEM_ERROR";
// A purchase for gold whose write failed while the game can still save.
constexpr const char* kBuyFailed = "MESSAGE_SHOP_BUY_FAILED";
constexpr const char* kGoldFull = "MESSAGE_SHOP_GOLD_FULL";
constexpr const char* kSoundOk = "ok";
constexpr const char* kSoundCancel = "cancel";
constexpr const char* kSoundClick = "click";

const MenuHandlerEntry kHandlers[] = {
    {"ShopDetailLayer::tappedClose", static_cast<gx::GxMenuItemSelector>(&ShopDetailLayer::tappedClose)},
    {"ShopDetailLayer::tappedInc", static_cast<gx::GxMenuItemSelector>(&ShopDetailLayer::tappedInc)},
    {"ShopDetailLayer::tappedDec", static_cast<gx::GxMenuItemSelector>(&ShopDetailLayer::tappedDec)},
    {"ShopDetailLayer::tappedBuy", static_cast<gx::GxMenuItemSelector>(&ShopDetailLayer::tappedBuy)},
};

std::string setting(const char* key)
{
    return Common::getInstance()->getConfigString(key);
}

// The word after a count of foods: languages that tell one from many ("1 serving", "2 servings")
// give the master data a unit for exactly one; others use the one unit for every count.
std::string foodUnit(int64_t count)
{
    const std::string unit = setting(kGohanUnit);
    return count == 1 ? Common::getInstance()->getConfigString(kGohanUnitOne, unit) : unit;
}

bool execute(SqlStatement& statement)
{
    return statement.isPrepared() && statement.execute();
}

// A change with two whole-number parameters; false when it could not be made.
bool writePair(const char* text, int first, int second)
{
    SqlStatement statement(text);
    statement.bindInt(first);
    statement.bindInt(second);
    return execute(statement);
}

// Whether the gold the product credits fits beside the gold held: past the most the save holds, a
// pack would be paid for in full and credited only in part. A gold that cannot be read now is left
// to the credit, which then waits for the next start.
bool creditFits(const std::string& productId)
{
    const std::optional<int> held = Gold::held();
    if (!held) {
        return true;
    }
    int64_t total = *held;
    for (const int points : GoldCredits::pointsOf(productId)) {
        total += points;
    }
    return total <= Gold::kMax;
}

}  // namespace

ShopDetailLayer* ShopDetailLayer::create()
{
    auto* popup = new ShopDetailLayer();
    // The last gold known while the save cannot be read: the purchase reads it again.
    popup->m_gold = Gold::known();
    return gx::gxFinishCreate(popup, popup->init());
}

ShopDetailLayer::~ShopDetailLayer()
{
    // A store answer that comes after the popup is gone must not reach it.
    if (m_waitingForStore) {
        NativeAccess::getInstance()->buyForget(this);
    }
}


void ShopDetailLayer::setItem(const std::string& category, int itemKey, bool showGold)
{
    m_category = category;
    m_itemKey = itemKey;
    m_row = masterElement(masterMember(Common::getInstance()->config, category), itemKey);
    if (!hasItem()) {
        gx::engineLog("ShopDetailLayer: %s has no item %d; nothing can be bought", category.c_str(), itemKey);
    }
    if (showGold) {
        if (spGold) {
            spGold->setVisible(true);
        }
        if (txtGold) {
            txtGold->setVisible(true);
        }
        showKnownGold();
    }
}

void ShopDetailLayer::showKnownGold()
{
    // A gold that could not be read is shown as nothing, never as none.
    if (txtGold && txtGold->isVisible()) {
        const std::string shown = m_gold ? std::to_string(*m_gold) : std::string();
        txtGold->setString(shown.c_str());
    }
}

gx::GxMenuItemSelector ShopDetailLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector ShopDetailLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

bool ShopDetailLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "txtDescription", txtDescription, target, memberName, node);
    assignGxBMember(this, "txtUnitPrice", txtUnitPrice, target, memberName, node);
    assignGxBMember(this, "txtTitle", txtTitle, target, memberName, node);
    assignGxBMember(this, "txtHaveCount", txtHaveCount, target, memberName, node);
    assignGxBMember(this, "txtBuyCount", txtBuyCount, target, memberName, node);
    assignGxBMember(this, "txtTotalPrice", txtTotalPrice, target, memberName, node);
    assignGxBMember(this, "txtGold", txtGold, target, memberName, node);
    assignGxBMember(this, "menu", menu, target, memberName, node);
    assignGxBMember(this, "btDec", btDec, target, memberName, node);
    assignGxBMember(this, "btInc", btInc, target, memberName, node);
    assignGxBMember(this, "btClose", btClose, target, memberName, node);
    assignGxBMember(this, "btBuy", btBuy, target, memberName, node);
    assignGxBMember(this, "spBack", spBack, target, memberName, node);
    assignGxBMember(this, "spGold", spGold, target, memberName, node);
    assignGxBMember(this, "spImage", spImage, target, memberName, node);
    return false;
}

gx::GxLabelTTF* ShopDetailLayer::label(const char* memberName) const
{
    const struct {
        const char* name;
        const gx::RetainRef<gx::GxLabelTTF>& label;
    } labels[] = {{"txtDescription", txtDescription}, {"txtUnitPrice", txtUnitPrice}, {"txtTitle", txtTitle},
        {"txtHaveCount", txtHaveCount}, {"txtBuyCount", txtBuyCount}, {"txtTotalPrice", txtTotalPrice},
        {"txtGold", txtGold}};
    for (const auto& entry : labels) {
        if (std::string(entry.name) == memberName) {
            return entry.label.get();
        }
    }
    return nullptr;
}

void ShopDetailLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common* common = Common::getInstance();
    common->sendScreenView(kScreenName);
    if (menu) {
        menu->setTouchPriority(kMenuTouchPriority);
    }
    m_buyCount = 1;
    // Checked where it is read: a price of -100 would pay the player for every purchase.
    m_unitPrice = hasItem() ? common->getRowInt(m_category, m_itemKey, "price") : 0;
    if (txtTitle) {
        txtTitle->setString(masterString(masterMember(m_row, "name"), "").c_str());
    }
    if (txtDescription) {
        txtDescription->setString(masterString(masterMember(m_row, "description"), "").c_str());
    }
    showAmount(txtUnitPrice.get(), m_unitPrice, setting(isGold() ? kRealPriceUnit : kPriceUnit));
    showWholePicture(spImage.get(), masterString(masterMember(m_row, "thumbnail"), ""));

    if (m_category != kCategoryGohan) {
        for (gx::GxNode* node : {static_cast<gx::GxNode*>(btDec.get()), static_cast<gx::GxNode*>(btInc.get()),
                 static_cast<gx::GxNode*>(txtTotalPrice.get()), static_cast<gx::GxNode*>(txtHaveCount.get()),
                 static_cast<gx::GxNode*>(txtBuyCount.get())}) {
            if (node != nullptr) {
                node->setVisible(false);
            }
        }
        if (spBack) {
            // The texture rectangle stays: the single panel has the size of the other.
            if (gx::GxTexture2D* back = gx::GxTextureCache::getInstance()->loadTexture(kSingleBackImage)) {
                spBack->setTexture(back);
            }
        }
        return;
    }
    SqlStatement have(sql::kSelectGohanQty);
    have.bindInt(m_itemKey);
    const bool row = have.step();
    m_haveCount = row ? have.getInt("qty") : 0;
    // A count that could not be read is not shown as none.
    if (have.hasFailed()) {
        if (txtHaveCount) {
            txtHaveCount->setString("");
        }
    } else {
        showAmount(txtHaveCount.get(), m_haveCount, foodUnit(m_haveCount));
    }
    updateCount();
}

void ShopDetailLayer::showAmount(gx::GxLabelTTF* label, int64_t amount, const std::string& unit)
{
    if (label != nullptr) {
        label->setString((std::to_string(amount) + unit).c_str());
    }
}

void ShopDetailLayer::updateCount()
{
    showAmount(txtBuyCount.get(), m_buyCount, foodUnit(m_buyCount));
    showAmount(txtTotalPrice.get(), static_cast<int64_t>(m_buyCount) * m_unitPrice, setting(kPriceUnit));
}

void ShopDetailLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ShopDetailLayer::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    return true;
}

void ShopDetailLayer::touchEnded(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/) {}

void ShopDetailLayer::tappedInc(gx::GxObject* /*sender*/)
{
    // A gold the popup could not read is read again; one still unread holds the count to nothing
    // but the most, since the purchase checks the gold it spends.
    if (!m_gold) {
        m_gold = Gold::known();
        showKnownGold();
    }
    // In 64 bits: a price near the top of an int times a count would overflow an int.
    const int64_t total = static_cast<int64_t>(m_unitPrice) * (m_buyCount + 1);
    if (m_buyCount >= kMaxBuyCount || (m_gold && total > *m_gold)) {
        return;
    }
    ++m_buyCount;
    Common::getInstance()->playSE(kSoundClick);
    updateCount();
}

void ShopDetailLayer::tappedDec(gx::GxObject* /*sender*/)
{
    if (m_buyCount < 2) {
        return;
    }
    --m_buyCount;
    Common::getInstance()->playSE(kSoundClick);
    updateCount();
}

void ShopDetailLayer::tappedClose(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundCancel);
    reportAndClose(0);
}

bool ShopDetailLayer::reportAndClose(int count)
{
    // Kept until the frame ends: the delegate or the removal may drop the last reference while
    // this popup's handler is still running.
    retain();
    autorelease();
    if (m_delegate != nullptr && m_delegate->onShopDetailClosed(this, m_category, m_itemKey, count) != 1) {
        return false;
    }
    removeFromParent();
    return true;
}

void ShopDetailLayer::tappedBuy(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundOk);
    if (!hasItem()) {
        gx::engineLog("ShopDetailLayer: %s item %d is not in the master data", m_category.c_str(), m_itemKey);
        return;
    }
    // Before the gold is checked or the store asked: nothing bought now would be kept.
    if (SaveGuard::refuseOver(this, isGold() ? SaveGuard::Action::BuyGoldPack : SaveGuard::Action::BuyForGold)) {
        return;
    }
    if (isGold()) {
        buyFromStore();
    } else {
        buyForGold();
    }
}

void ShopDetailLayer::buyFromStore()
{
    NativeAccess* native = NativeAccess::getInstance();
    if (!native->buyCanMake()) {
        showMessage(kBuyError, nullptr, this);
        return;
    }
    const std::string productId = masterString(masterMember(m_row, "itemid"), "");
    if (!creditFits(productId)) {
        gx::engineLog("ShopDetailLayer: %s is not sold now: the gold it credits would pass the most the save holds",
            productId.c_str());
        showMessage(kGoldFull, nullptr, this);
        return;
    }
    setStoreButtonsEnabled(false);
    m_waitingForStore = true;
    native->buyItem(productId, &ShopDetailLayer::onPurchaseResult, this);
}

void ShopDetailLayer::buyForGold()
{
    const GoldPurchase purchase = writeGoldPurchase();
    // The gold the purchase read, or left, is what the save holds now: shown at once, under the
    // message, never the gold of the opening that a refusal for too little would contradict.
    if (purchase != GoldPurchase::kGoldUnread) {
        showKnownGold();
        if (m_delegate != nullptr) {
            m_delegate->onGoldKnown(this, gold());
        }
    }
    if (purchase == GoldPurchase::kShortOfGold) {
        showMessage(kNoMoney, nullptr, this);
        return;
    }
    if (purchase != GoldPurchase::kKept) {
        // Nothing was written: the player keeps the gold and is told why the purchase failed and
        // that no gold was used.
        gx::engineLog("ShopDetailLayer: buying %s %d failed; nothing was written", m_category.c_str(), m_itemKey);
        Common::getInstance()->showDialog(this, SaveGuard::failedWriteMessage(SaveGuard::Action::BuyForGold, kBuyFailed),
            false, nullptr);
        return;
    }
    Common::getInstance()->database.reopen();
    showMessage(kThanks, this, this);
}

ShopDetailLayer::GoldPurchase ShopDetailLayer::writeGoldPurchase()
{
    const int64_t total = static_cast<int64_t>(m_unitPrice) * m_buyCount;
    SqlTransaction purchase;
    if (!purchase.isActive()) {
        return GoldPurchase::kGoldUnread;
    }
    // The gold of the database, not of the popup's opening: it may have been credited since. One
    // that cannot be read is no gold at all: nothing is bought, and the player is not told it is
    // too little.
    const std::optional<int> held = Gold::held();
    if (!held) {
        return GoldPurchase::kGoldUnread;
    }
    m_gold = *held;
    if (total > *held) {
        return GoldPurchase::kShortOfGold;
    }
    const bool written = m_category == kCategoryGohan ? writeFoodCount()
                                                      : writePair(sql::kInsertGarden, m_itemKey, m_buyCount);
    if (!written) {
        return GoldPurchase::kNotWritten;
    }
    // The total is at most the gold held, so what is left is inside the range of gold.
    const int64_t left = *held - total;
    if (!Gold::write(left, "the gold left after a purchase") || !purchase.commit()) {
        return GoldPurchase::kNotWritten;
    }
    m_gold = static_cast<int>(left);
    Gold::remember(*m_gold);
    return GoldPurchase::kKept;
}

bool ShopDetailLayer::writeFoodCount()
{
    SqlStatement have(sql::kSelectGohanQty);
    have.bindInt(m_itemKey);
    const bool row = have.step();
    // A count that cannot be read is not a first purchase: its row would be made again.
    if (have.hasFailed()) {
        return false;
    }
    if (!row) {
        return writePair(sql::kInsertGohan, m_itemKey, m_buyCount);
    }
    // Refused rather than cut short: the player would pay for foods that are not counted.
    const int64_t count = static_cast<int64_t>(have.getInt("qty")) + m_buyCount;
    if (count > std::numeric_limits<int>::max()) {
        gx::engineLog("ShopDetailLayer: %lld of food %d are more than a count holds", static_cast<long long>(count),
            m_itemKey);
        return false;
    }
    return writePair(sql::kUpdateGohanQty, static_cast<int>(count), m_itemKey);
}

void ShopDetailLayer::onPurchaseResult(void* param, bool ok)
{
    static_cast<ShopDetailLayer*>(param)->purchaseFinished(ok);
}

void ShopDetailLayer::purchaseFinished(bool ok)
{
    m_waitingForStore = false;
    if (!ok) {
        // The store side has told the player why (also when the purchase is credited later).
        setStoreButtonsEnabled(true);
        return;
    }
    // The game has credited the purchase (GoldCredits) before the store side reported it.
    if (const std::optional<int> known = Gold::known()) {
        m_gold = known;
    }
    // Over the opener, so that it stays when the popup goes.
    showMessage(kThanks, nullptr, getParent());
    if (!reportAndClose(m_buyCount)) {
        setStoreButtonsEnabled(true);
    }
}

bool ShopDetailLayer::onDialogButton(DialogLayer* /*dialog*/, int /*button*/)
{
    reportAndClose(m_buyCount);
    return true;
}

void ShopDetailLayer::setStoreButtonsEnabled(bool enabled)
{
    for (gx::GxMenuItem* button : {btClose.get(), btBuy.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void ShopDetailLayer::showMessage(const char* settingKey, DialogCallbackDelegate* delegate, gx::GxNode* parent)
{
    Common::getInstance()->showDialog(parent, setting(settingKey), false, delegate);
}
