/*
 * Shows the shop's items as a sideways-scrolling table of cards, two to a column, in three tabs,
 * and lets the player open a card to buy it. selectTab points m_currentItems and m_currentOwned at
 * one tab's data, and the table callbacks, the paging and the popup opening all read through these
 * pointers, so a tab must be selected before the table is made. A touched card becomes an item
 * index, which openItemDetail hands to the popup; the popup answers through onGoldKnown and
 * onShopDetailClosed, which bring the counter and the cards up to date. A bought garden also leads
 * to a question whose answer onDialogButton writes.
 */
#include "game/screens/shop/ShopLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/scrollPaging.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/shopPictures.h"

using gx::GxPoint;
using gx::GxSize;
using gx::extension::GxTableView;
using gx::extension::GxTableViewCell;

namespace {

constexpr const char* kScreenName = "Shop";
// An array of background pictures in the master data, indexed by the tab number.
constexpr const char* kShopBackTable = "shop_back";
constexpr const char* kNameFont = "SHOP_ITEM_NAME_FONT_NAME";
constexpr const char* kNameFontSize = "SHOP_ITEM_NAME_FONT_SIZE";
constexpr const char* kPriceFont = "SHOP_ITEM_PRICE_FONT_NAME";
constexpr const char* kPriceFontSize = "SHOP_ITEM_PRICE_FONT_SIZE";
constexpr const char* kHouseMoving = "MESSAGE_SHOP_HOUSE_MOVING";
constexpr const char* kHouseMoved = "MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE";
constexpr const char* kHouseMoveFailed = "MESSAGE_SHOP_HOUSE_MOVING_FAILED";
constexpr const char* kSoundOk = "ok";
constexpr const char* kSoundClick = "click";
constexpr const char* kSoundMoney = "money";

// A card: its children in this order, and where they stand.
enum SlotChild : int { kThumbnail = 0, kNameLabel = 1, kPriceLabel = 2, kSoldMark = 3 };
constexpr float kSlotX = 44.0f;
// Measured down from the card's top edge, while the name and price tops below are measured up from
// its bottom edge.
constexpr float kThumbnailTopMargin = 15.0f;
constexpr float kNameTop = 45.0f;
// A name wider than its band (the card's inside, less a margin) is set in a smaller size.
constexpr float kNameMaxWidth = 78.0f;
// A name still too wide at this size is shown at it all the same.
constexpr float kNameLeastFontSize = 6.0f;
constexpr float kFontSizeStep = 0.5f;
// The price sits in its band, right-aligned before the coin (or tag) the card draws after it.
constexpr float kPriceTop = 23.0f;
constexpr float kPriceRightMargin = 16.0f;
// The price's box only; the name's label is sized by its text so that its width can be measured.
// Placed with its top at 23, the box of height 20 covers 3 to 23 above the card's bottom.
const GxSize kLabelBox(94.0f, 20.0f);
constexpr gx::gxColor3B kLabelColour = {0, 0, 0};

// The scene file refers to these handlers by text, so a renamed handler needs its string changed
// on both sides. The casts turn pointers to ShopLayer members into the menu's general type, so
// they may be called only on a ShopLayer.
const MenuHandlerEntry kHandlers[] = {
    {"ShopLayer::tappedGohan", static_cast<gx::GxMenuItemSelector>(&ShopLayer::tappedGohan)},
    {"ShopLayer::tappedOniwa", static_cast<gx::GxMenuItemSelector>(&ShopLayer::tappedOniwa)},
    {"ShopLayer::tappedGold", static_cast<gx::GxMenuItemSelector>(&ShopLayer::tappedGold)},
    {"ShopLayer::tappedNext", static_cast<gx::GxMenuItemSelector>(&ShopLayer::tappedNext)},
    {"ShopLayer::tappedPrev", static_cast<gx::GxMenuItemSelector>(&ShopLayer::tappedPrev)},
};

// Returns a copy of the table, or an empty array when it is missing or not an array, so a tab
// without data shows no cards instead of failing.
picojson::array masterList(const char* table)
{
    const picojson::value& list = masterMember(Common::getInstance()->config, table);
    return list.is<picojson::array>() ? list.get<picojson::array>() : picojson::array();
}

// Null for a missing child list or an index out of range. Callers pass the result through
// dynamic_cast, which keeps null as null, and test it once at the end.
gx::GxNode* childAt(gx::GxNode* node, int index)
{
    gx::GxArray* children = node->getChildren();
    if (children == nullptr || index < 0 || static_cast<uint32_t>(index) >= children->count()) {
        return nullptr;
    }
    return static_cast<gx::GxNode*>(children->at(static_cast<uint32_t>(index)));
}

float configuredFontSize(const char* sizeSetting)
{
    return static_cast<float>(masterInt(Common::getInstance()->getConfigNumber(sizeSetting, 0)));
}

// A label in a box, or sized by its text when `box` is empty.
gx::GxLabelTTF* makeLabel(const char* fontSetting, const char* sizeSetting, const GxSize& box,
    gx::TextHAlign alignment)
{
    const std::string font = Common::getInstance()->getConfigString(fontSetting);
    const float size = configuredFontSize(sizeSetting);
    gx::GxLabelTTF* label = gx::GxLabelTTF::createWithDimensions("", font.c_str(), size, box, alignment);
    if (label != nullptr) {
        label->setColor(kLabelColour);
    }
    return label;
}

// The name in the master data's size, or in the largest smaller one its band holds.
void showName(gx::GxLabelTTF* name, const std::string& text)
{
    float size = configuredFontSize(kNameFontSize);
    // A reused card may still carry the smaller size of its previous name, so measuring starts
    // again from the configured size.
    name->setFontSize(size);
    name->setString(text.c_str());
    const float width = name->getContentSize().width;
    if (width <= kNameMaxWidth) {
        return;
    }
    // Text widths grow with the size: one step to the size that should fit, then half points
    // down for what rounding of the glyphs adds.
    size = std::max(kNameLeastFontSize, std::floor(size * kNameMaxWidth / width / kFontSizeStep) * kFontSizeStep);
    // With size 12 and a measured width of 100, 12 * 78 / 100 is 9.36, rounded down to the half
    // point 9.0. The size is now a multiple of 0.5, as the least size 6.0 is, so the loop below
    // lands exactly on 6.0 and never passes it.
    name->setFontSize(size);
    while (name->getContentSize().width > kNameMaxWidth && size > kNameLeastFontSize) {
        size -= kFontSizeStep;
        name->setFontSize(size);
    }
}

}  // namespace

ShopLayer* ShopLayer::create()
{
    auto* shop = new ShopLayer();
    shop->m_gohanItems = masterList(ShopDetailLayer::kCategoryGohan);
    shop->m_gardenItems = masterList(ShopDetailLayer::kCategoryGarden);
    shop->m_goldItems = masterList(ShopDetailLayer::kCategoryGold);
    // The answer is not needed here: after a failed read openItemDetail tries again before it
    // offers a garden.
    shop->readOwnedGardens();
    return gx::gxFinishCreate(shop, shop->init());
}

// Collects the keys of the gardens held at least once. The keys are the gardens' indexes in the
// master list, which is why fillItemSlot and openItemDetail can look an index up in the set
// directly.
bool ShopLayer::readOwnedGardens()
{
    std::set<int> owned;
    SqlStatement gardens(sql::kSelectGardens);
    while (gardens.step()) {
        if (gardens.getInt("qty") >= 1) {
            owned.insert(gardens.getInt("key"));
        }
    }
    // The loop ends both after the last row and on an error. The rows are gathered in a local set,
    // so a read that broke off halfway leaves the earlier set and m_gardensRead untouched.
    if (gardens.hasFailed()) {
        return false;
    }
    m_ownedGardens = std::move(owned);
    m_gardensRead = true;
    return true;
}

ShopLayer::~ShopLayer()
{
    // The table keeps pointers to this layer as its data source and delegate.
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
    }
}

gx::GxMenuItemSelector ShopLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector ShopLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

bool ShopLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "btGohan", btGohan, target, memberName, node);
    assignGxBMember(this, "btOniwa", btOniwa, target, memberName, node);
    assignGxBMember(this, "btGold", btGold, target, memberName, node);
    assignGxBMember(this, "btNext", btNext, target, memberName, node);
    assignGxBMember(this, "btPrev", btPrev, target, memberName, node);
    assignGxBMember(this, "layerTable", layerTable, target, memberName, node);
    assignGxBMember(this, "txtGold", txtGold, target, memberName, node);
    return false;
}

gx::GxMenuItem* ShopLayer::tabButton(int tab) const
{
    switch (tab) {
    case kTabGohan:
        return btGohan.get();
    case kTabGarden:
        return btOniwa.get();
    case kTabGold:
        return btGold.get();
    default:
        return nullptr;
    }
}

size_t ShopLayer::itemCount() const
{
    return m_currentItems->size();
}

// Tells the category by which list m_currentItems points at, not by m_tab; a list that is neither
// gardens nor gold counts as food. The text also names the master table in which the price and the
// popup's item are looked up.
const char* ShopLayer::currentCategory() const
{
    if (m_currentItems == &m_gardenItems) {
        return ShopDetailLayer::kCategoryGarden;
    }
    return m_currentItems == &m_goldItems ? ShopDetailLayer::kCategoryGold : ShopDetailLayer::kCategoryGohan;
}

void ShopLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kScreenName);
    // Entering again builds a new table, so the old one is taken out first. Clearing the pointer
    // also keeps selectTab below from reloading the removed table.
    if (m_tableView) {
        m_tableView->removeFromParent();
        m_tableView = nullptr;
    }
    // The tag set by the opener names the first tab. This comes before the table is created, since
    // the table gets its cell counts and cells from the list chosen here.
    selectTab(getTag());
    GxTableView* table = GxTableView::create(this, GxSize(kTableWidth, kTableHeight));
    if (table == nullptr || !layerTable) {
        gx::engineLog("ShopLayer: no table for the items");
        return;
    }
    m_tableView = table;
    table->setDirection(gx::extension::kScrollViewDirectionHorizontal);
    table->setFillOrder(gx::extension::kTableViewFillTopDown);
    const GxSize window = gx::GxDirector::getInstance()->getWinSize();
    // Laid out horizontally, the table is as high as its window: it sits half of it below the
    // middle of the screen.
    table->setPosition(GxPoint(kTableX, window.height / 2 - table->viewSize().height / 2));
    table->setTableDelegate(this);
    // After a drag the columns settle on whole columns.
    table->setSnapWidth(static_cast<int32_t>(kColumnWidth));
    layerTable->addChild(table);
    table->reloadCells();
    refreshGold();
}

// Switches the list, the owned set, the tab buttons and the background together. An unknown tab
// number changes m_tab alone and leaves the rest as it was.
void ShopLayer::selectTab(int tab)
{
    m_tab = tab;
    switch (tab) {
    case kTabGohan:
        m_currentItems = &m_gohanItems;
        // Null means that items of this tab can be bought repeatedly: no sold mark is drawn and no
        // tap is refused for being owned.
        m_currentOwned = nullptr;
        break;
    case kTabGarden:
        m_currentItems = &m_gardenItems;
        m_currentOwned = &m_ownedGardens;
        break;
    case kTabGold:
        m_currentItems = &m_goldItems;
        m_currentOwned = nullptr;
        break;
    default:
        return;
    }
    for (int other : {kTabGohan, kTabGarden, kTabGold}) {
        if (gx::GxMenuItem* button = tabButton(other)) {
            // The open tab's own button is disabled, so it cannot be chosen again while its cards
            // are shown.
            button->setEnabled(other != tab);
        }
    }
    // Must be set before the reload, because cellAtIndex compares and sets the card backgrounds
    // from it.
    m_backImage = masterString(masterElement(masterMember(Common::getInstance()->config, kShopBackTable), tab), "");
    if (m_tableView) {
        m_tableView->reloadCells();
    }
}

void ShopLayer::tappedGohan(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundOk);
    selectTab(kTabGohan);
}

void ShopLayer::tappedOniwa(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundOk);
    selectTab(kTabGarden);
}

void ShopLayer::tappedGold(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundOk);
    selectTab(kTabGold);
}

void ShopLayer::refreshGold()
{
    // While the save cannot be read, the last gold known (none at all leaves the counter as it is).
    const std::optional<int> gold = Gold::known();
    if (gold) {
        showGold(*gold);
    }
}

void ShopLayer::showGold(int gold)
{
    m_gold = gold;
    if (txtGold) {
        txtGold->setString(std::to_string(m_gold).c_str());
    }
}

// The popup reports here while it is still open, so the counter is right before onShopDetailClosed
// runs.
void ShopLayer::onGoldKnown(ShopDetailLayer* /*popup*/, int gold)
{
    showGold(gold);
}

// One cell is a whole column with both its cards; the upper and lower card are told apart only in
// onCellTouched.
GxSize ShopLayer::cellSize(GxTableView* table)
{
    return GxSize(kColumnWidth, table->viewSize().height);
}

uint32_t ShopLayer::cellCount(GxTableView* /*table*/)
{
    // Rounded up, so an odd last item gets its own column: 7 items make 4 columns, and an empty
    // list makes none.
    return static_cast<uint32_t>((m_currentItems->size() + 1) / 2);
}

// Takes a used cell from the table when there is one and builds a new one otherwise, then fills
// both cards. The upper card is child 0 and the lower one child 1; the reuse branch and the
// filling below rely on that order.
GxTableViewCell* ShopLayer::cellAtIndex(GxTableView* table, uint32_t index)
{
    GxTableViewCell* cell = table->takeFreeCell();
    if (cell != nullptr) {
        auto* upper = dynamic_cast<gx::GxSprite*>(childAt(cell, 0));
        auto* lower = dynamic_cast<gx::GxSprite*>(childAt(cell, 1));
        // The upper card stands for both in the comparison below, since the two backgrounds are
        // always changed together. If the picture cannot be loaded, the cards keep the background
        // they have.
        gx::GxTexture2D* back = gx::GxTextureCache::getInstance()->loadTexture(m_backImage.c_str());
        // A card of another tab takes this tab's background.
        if (upper != nullptr && lower != nullptr && back != nullptr && upper->getTexture() != back) {
            showWholePicture(upper, m_backImage);
            showWholePicture(lower, m_backImage);
        }
    } else {
        cell = new GxTableViewCell();
        if (!gx::gxFinishCreate(cell, cell->init())) {
            return nullptr;
        }
        const float slotY[] = {kUpperSlotY, 0.0f};
        for (const float y : slotY) {
            gx::GxSprite* slot = gx::GxSprite::create();
            // The background comes before buildItemSlot, which places the card's parts by the size
            // this picture gives the slot.
            showWholePicture(slot, m_backImage);
            slot->setAnchorPoint(GxPoint(0.5f, 0.0f));
            slot->setPosition(GxPoint(kSlotX, y));
            cell->addChild(slot);
            buildItemSlot(slot);
        }
    }
    // Column 3 holds item 6 above and item 7 below.
    const int first = static_cast<int>(index) * 2;
    fillItemSlot(dynamic_cast<gx::GxSprite*>(childAt(cell, 0)), first);
    fillItemSlot(dynamic_cast<gx::GxSprite*>(childAt(cell, 1)), first + 1);
    return cell;
}

// Makes the parts of an empty card once; fillItemSlot later only changes their contents.
void ShopLayer::buildItemSlot(gx::GxSprite* slot)
{
    const GxSize size = slot->getContentSize();
    gx::GxSprite* thumbnail = gx::GxSprite::create();
    thumbnail->setAnchorPoint(GxPoint(0.5f, 1.0f));
    thumbnail->setPosition(GxPoint(size.width / 2, size.height - kThumbnailTopMargin));

    gx::GxLabelTTF* name = makeLabel(kNameFont, kNameFontSize, GxSize(), gx::kTextHAlignCenter);
    gx::GxLabelTTF* price = makeLabel(kPriceFont, kPriceFontSize, kLabelBox, gx::kTextHAlignRight);
    gx::GxSprite* sold = gx::GxSprite::createWithFile(kSoldImage);
    // Returns before any child is added, so a failed card has no parts at all; fillItemSlot finds
    // them missing and hides the slot.
    if (name == nullptr || price == nullptr || sold == nullptr) {
        gx::engineLog("ShopLayer: a card cannot be built");
        return;
    }
    // Anchored at the middle of its top edge, the name stays centred and keeps its top line when
    // showName makes it smaller.
    name->setAnchorPoint(GxPoint(0.5f, 1.0f));
    name->setPosition(GxPoint(size.width / 2, kNameTop));
    price->setAnchorPoint(GxPoint(1.0f, 1.0f));
    price->setPosition(GxPoint(size.width - kPriceRightMargin, kPriceTop));
    sold->setVisible(false);
    sold->setAnchorPoint(GxPoint(0.0f, 0.0f));
    sold->setPosition(GxPoint(0.0f, 0.0f));
    // The order of adding must match SlotChild, because the parts are found again by position.
    slot->addChild(thumbnail);
    slot->addChild(name);
    slot->addChild(price);
    slot->addChild(sold);
}

// Sets every part on each call, hidden or shown, since a reused card still holds the state of
// another item or tab.
void ShopLayer::fillItemSlot(gx::GxSprite* slot, int index)
{
    if (slot == nullptr) {
        return;
    }
    auto* thumbnail = dynamic_cast<gx::GxSprite*>(childAt(slot, kThumbnail));
    auto* name = dynamic_cast<gx::GxLabelTTF*>(childAt(slot, kNameLabel));
    auto* price = dynamic_cast<gx::GxLabelTTF*>(childAt(slot, kPriceLabel));
    gx::GxNode* sold = childAt(slot, kSoldMark);
    if (thumbnail == nullptr || name == nullptr || price == nullptr || sold == nullptr) {
        slot->setVisible(false);
        return;
    }
    // False for the lower half of the last column of an odd list: with 7 items, index 7 is hidden.
    // The sign is tested first because a negative index would become a huge size_t.
    const bool shown = index >= 0 && static_cast<size_t>(index) < m_currentItems->size();
    for (gx::GxNode* node : {static_cast<gx::GxNode*>(slot), static_cast<gx::GxNode*>(thumbnail),
             static_cast<gx::GxNode*>(name), static_cast<gx::GxNode*>(price)}) {
        node->setVisible(shown);
    }
    if (!shown) {
        sold->setVisible(false);
        return;
    }
    const picojson::value& row = (*m_currentItems)[static_cast<size_t>(index)];
    showWholePicture(thumbnail, masterString(masterMember(row, "thumbnail"), ""));
    showName(name, masterString(masterMember(row, "name"), ""));
    // Whole numbers at any size: 1000000, not 1e+06. The price the popup would take.
    price->setString(wholeNumberText(Common::getInstance()->getRowNumber(currentCategory(), index, "price")).c_str());
    // Gardens alone have an owned set, so the mark stays hidden on the other tabs.
    sold->setVisible(m_currentOwned != nullptr && m_currentOwned->count(index) != 0);
}

void ShopLayer::tappedNext(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundClick);
    if (m_tableView) {
        // The container's offset goes negative as the table scrolls on. Two columns in, -2 - 1
        // gives -3; from -2.5 the sum -3.5 is cut toward zero to -3, the next whole column.
        const int column = static_cast<int>(std::trunc(m_tableView->containerOffset().x / kColumnWidth - 1));
        // Moves only while a full window of columns remains from the target on. The count is made
        // an int before the subtraction, so a list shorter than the window gives a negative limit
        // and no move.
        if (-column <= static_cast<int>(cellCount(m_tableView.get())) - kVisibleColumns) {
            moveToColumn(column);
        }
    }
    updatePageButtons();
}

void ShopLayer::tappedPrev(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundClick);
    if (m_tableView) {
        // Two columns in, -2 + 1 gives -1. At the start 0 + 1 gives 1, which the test below
        // refuses, while a table half a column in gets 0 and returns to the start.
        const int column = static_cast<int>(std::trunc(m_tableView->containerOffset().x / kColumnWidth + 1));
        if (column <= 0) {
            moveToColumn(column);
        }
    }
    updatePageButtons();
}

// `column` is the offset in columns: 0 or negative.
void ShopLayer::moveToColumn(int column)
{
    // A tap during a running scroll is dropped: the offset it was worked out from is only a
    // passing one.
    if (isScrollViewMoving(m_tableView.get())) {
        return;
    }
    const GxPoint offset = m_tableView->containerOffset();
    m_tableView->setContainerOffset(GxPoint(static_cast<float>(column) * kColumnWidth, offset.y), true);
}

// Hides the arrow that leads nowhere. A tap on an arrow calls this when the move may have only
// begun, so onScrollStopped calls it again for the offset finally reached.
void ShopLayer::updatePageButtons()
{
    if (!btPrev || !btNext || !m_tableView) {
        return;
    }
    btPrev->setVisible(true);
    btNext->setVisible(true);
    const int page = static_cast<int>(std::trunc(-m_tableView->containerOffset().x / kColumnWidth));
    const int lastPage = static_cast<int>(cellCount(m_tableView.get())) - kVisibleColumns;
    if (page == 0) {
        btPrev->setVisible(false);
    }
    // The size test covers lists that fit in the window: their last page may be negative, and page
    // 0 would then never equal it.
    if (page == lastPage || m_currentItems->size() <= static_cast<size_t>(kVisibleColumns * 2)) {
        btNext->setVisible(false);
    }
}

void ShopLayer::onCellTouched(GxTableView* /*table*/, GxTableViewCell* cell)
{
    const int column = static_cast<int>(cell->cellIndex());
    const bool upper = cell->touchPoint().y >= kUpperSlotY;
    // In column 3 a touch on the upper card gives item 6, on the lower one item 7. The empty half
    // of an odd last column gives an index equal to the list's size, which openItemDetail turns
    // away.
    openItemDetail(column * 2 + (upper ? 0 : 1));
}

void ShopLayer::onScrollStopped(gx::extension::GxScrollView* /*view*/)
{
    updatePageButtons();
}

void ShopLayer::onZoomed(gx::extension::GxScrollView* /*view*/) {}

// The index serves as the item key throughout: for the popup's master row, the owned set and the
// key that comes back in onShopDetailClosed.
void ShopLayer::openItemDetail(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_currentItems->size()) {
        return;
    }
    // Gardens the save could not tell at the entry are read again: an owned one shows its mark
    // and is not offered, and none is offered while the save cannot tell which are owned.
    if (!m_gardensRead && readOwnedGardens()) {
        reloadCellsInPlace(m_tableView.get());
    }
    if (m_currentOwned != nullptr && (!m_gardensRead || m_currentOwned->count(index) != 0)) {
        return;
    }
    // Null both when nothing was loaded and when the scene's root is of another class.
    auto* popup = dynamic_cast<ShopDetailLayer*>(Common::getInstance()->loadLayer(ShopDetailLayer::kSceneFile, this));
    if (popup == nullptr) {
        gx::engineLog("ShopLayer: the scene file %s holds no item popup", ShopDetailLayer::kSceneFile);
        return;
    }
    popup->setDelegate(this);
    // Must come before addChild, since the popup fills its texts from the item when it enters the
    // scene.
    popup->setItem(currentCategory(), index, false);
    Common::getInstance()->playSE(kSoundOk);
    addChild(popup);
}

// Answers 1 in every case, which lets the popup remove itself. A count below 1 means nothing was
// bought, so no sound is played and no card changes.
int ShopLayer::onShopDetailClosed(ShopDetailLayer* /*popup*/, const std::string& category, int itemKey, int count)
{
    if (count < 1) {
        return 1;
    }
    Common* common = Common::getInstance();
    if (category == ShopDetailLayer::kCategoryGarden) {
        // The popup has already written the garden's row, so the key is added here without another
        // read, and the reload below draws the sold mark.
        m_ownedGardens.insert(itemKey);
        // The dialog's answer brings no garden key, so the layer's tag holds it until
        // onDialogButton reads it; nothing may change the tag in between.
        setTag(itemKey);
        common->showDialog(this, common->getConfigString(kHouseMoving), true, this);
    }
    // Also brings in a gold pack's credit, which is made on the store's side and not by the
    // popup's own write.
    refreshGold();
    common->playSE(kSoundMoney);
    // The page stays where it was.
    reloadCellsInPlace(m_tableView.get());
    return 1;
}

bool ShopLayer::onDialogButton(DialogLayer* /*dialog*/, int button)
{
    // Declining gives up only the move: the garden was paid for and stored before the question was
    // asked.
    if (button != kButtonYes) {
        return true;
    }
    // Asked before the write: the save may have failed since the purchase, and a move that is not
    // kept would show the old garden at the garden's next entry.
    if (SaveGuard::refuseOver(this, SaveGuard::Action::MoveGarden)) {
        return true;
    }
    Common* common = Common::getInstance();
    SqlStatement move(sql::kUpdateGarden);
    move.bindInt(getTag());
    if (!move.execute()) {
        gx::engineLog("ShopLayer: the move to garden %d was not written", getTag());
        common->showDialog(this, SaveGuard::failedWriteMessage(SaveGuard::Action::MoveGarden, kHouseMoveFailed),
            false, nullptr);
        return true;
    }
    common->showDialog(this, common->getConfigString(kHouseMoved), false, nullptr);
    return true;
}
