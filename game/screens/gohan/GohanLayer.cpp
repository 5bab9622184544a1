/*
 * Drives a two-tab picker for foods and gardens. On entry the master rows and the player's
 * holdings are read, and a table view then asks this layer for its cells one by one. A row's index
 * is also its key in the save, so the selection, the counts and the owned set share one numbering.
 * The shown tab decides which rows, fill method and write path apply, and changing it clears the
 * selection. Holdings count only once a complete read has succeeded; until then row taps,
 * purchases and pick-ups try the read again. A successful pick-up writes the save first and leaves
 * the screen afterwards.
 */
#include "game/screens/gohan/GohanLayer.h"

#include <iterator>
#include <utility>

#include "engine/core/actions/GxCallFuncND.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/interval/GxFadeIn.h"
#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTexture2D.h"
#include "game/core/services/Common.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/ui/screenBinding.h"
#include "game/core/text/textFormat.h"
#include "game/screens/common/screenLabel.h"
#include "game/screens/scrollPaging.h"
#include "game/screens/shop/ShopDetailLayer.h"

using gx::GxPoint;
using gx::GxRect;
using gx::GxSize;
using gx::extension::GxScrollView;
using gx::extension::GxTableView;
using gx::extension::GxTableViewCell;

namespace {

constexpr const char* kScreenName = "FoodSelect";
constexpr const char* kGardenScene = "Main";
constexpr const char* kItemPopupScene = "ShopDetail";
constexpr const char* kFoodTable = "gohan";
constexpr const char* kGardenTable = "garden";
constexpr const char* kSoundClick = "click";
constexpr const char* kSoundOk = "ok";
constexpr const char* kSoundCancel = "cancel";

// The tab look: the screen background and the pick-up button's images.
struct TabLook {
    const char* background;
    const char* pickupNormal;
    const char* pickupPressed;
};
// Indexed directly by the tab number, kTabFoods (0) and kTabGardens (1), so the entries must stay
// in the order of those constants.
const TabLook kTabLooks[] = {
    {"gohan-back-gohan.png", "gohan-pick-gohan-bn.png", "gohan-pick-gohan-bp.png"},
    {"gohan-back-oniwa.png", "gohan-pick-oniwa-bn.png", "gohan-pick-oniwa-bp.png"},
};

// Row pictures by parity: background and selection.
struct RowLook {
    const char* background;
    const char* selection;
};
const RowLook kEvenRow = {"gohan-cell-back-even.png", "gohan-cell-back-even-select.png"};
const RowLook kOddRow = {"gohan-cell-back-odd.png", "gohan-cell-back-odd-select.png"};

// A new cell's labels: their first texts, fonts and places in the row.
constexpr const char* kCellFont = "Helvetica";
constexpr float kNameFontSize = 18.0f;
constexpr float kCountFontSize = 12.0f;
// "Living here" shares the count's line at the row's right end, clear of the row's rounded edge.
constexpr float kLiveFontSize = 12.0f;
// The label is anchored at its right edge, so it ends at x = 292 - 10 = 282 and a longer text
// grows to the left.
constexpr float kLiveRightMargin = 10.0f;
constexpr float kTextX = 74.0f;
// The name hangs a little below the row's rounded top edge, the count stands on its bottom.
constexpr float kNameTopMargin = 3.0f;
constexpr float kCountY = 2.0f;
// These first values are placeholders: cellAtIndex fills a new cell before handing it to the
// table. The "living here" label may keep its first text, but only while it is hidden.
constexpr const char* kFirstName = "あいうえお";
constexpr const char* kFirstCount = "1個あります";
constexpr const char* kFirstLive = "今住んでます";
constexpr const char* kFirstThumbnail = "garden01.png";
constexpr float kFlashSeconds = 0.08f;

const gx::gxColor3B kBlack = {0, 0, 0};
const gx::gxColor3B kWhite = {255, 255, 255};

// Ties the handler names used by the scene file to the member functions. A new button handler
// needs an entry here, since resolveMenuSelector passes only this table on.
const MenuHandlerEntry kHandlers[] = {
    {"GohanLayer::tappedGohan", static_cast<gx::GxMenuItemSelector>(&GohanLayer::tappedGohan)},
    {"GohanLayer::tappedOniwa", static_cast<gx::GxMenuItemSelector>(&GohanLayer::tappedOniwa)},
    {"GohanLayer::tappedClose", static_cast<gx::GxMenuItemSelector>(&GohanLayer::tappedClose)},
    {"GohanLayer::tappedPickup", static_cast<gx::GxMenuItemSelector>(&GohanLayer::tappedPickup)},
};

// Gives null for a null parent, an index past the last child or a child of another type. Lookups
// can therefore be chained: without a background, the parts below it come out null as well.
template <class T>
T* childAt(gx::GxNode* node, size_t index)
{
    if (node == nullptr || node->getChildrenCount() <= index) {
        return nullptr;
    }
    return dynamic_cast<T*>(node->getChildren()->at(static_cast<uint32_t>(index)));
}

// A missing texture keeps the picture the node already has. Unlike setThumbnail this sets no
// texture rect, so it suits pictures that replace one another at the same size.
void setSpriteTexture(gx::GxNode* node, gx::GxTexture2D* texture)
{
    if (auto* sprite = dynamic_cast<gx::GxSprite*>(node); sprite != nullptr && texture != nullptr) {
        sprite->setTexture(texture);
    }
}

void setLabelText(gx::GxLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

gx::GxNode* makeLabel(const char* text, float fontSize, const gx::gxColor3B& colour, const GxPoint& anchor,
    const GxPoint& at)
{
    return makeScreenLabel(text, kCellFont, fontSize, colour, anchor, at);
}

}  // namespace

GohanLayer* GohanLayer::create()
{
    auto* layer = new GohanLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

GohanLayer::~GohanLayer()
{
    // The table can outlive this layer while another owner still retains it. Clearing the delegate
    // keeps it from sending delegate calls to a destroyed object.
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
    }
}

// ---- entry ----

void GohanLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kScreenName);
    // The order matters: createList reloads the table, which asks at once for the row count and
    // the cells, so the master rows and holdings must already be in place. A failed read does not
    // stop the entry; the rows then appear without any word on what is held.
    m_foodRows = m_faults.copyRows(kFoodTable);
    m_gardenRows = m_faults.copyRows(kGardenTable);
    readHoldings();
    createList();
    showItemDetail();
}

bool GohanLayer::readHoldings()
{
    // The results are gathered in locals and moved into the members only after all three
    // statements have come back. If the last one fails, the counts and gardens already read are
    // dropped, so the screen never mixes old and new holdings.
    std::map<int, int> foodCounts;
    std::set<int> ownedGardens;
    int currentGarden = 0;
    {
        SqlStatement foods(sql::kSelectGohans);
        while (foods.step()) {
            foodCounts[foods.getInt("key")] = foods.getInt("qty");
        }
        // step() returns false at the end of the rows as well as on an error. Without this test a
        // read that broke off halfway would pass for a short but complete list.
        if (foods.hasFailed()) {
            return false;
        }
    }
    {
        SqlStatement gardens(sql::kSelectOwnedGardens);
        while (gardens.step()) {
            ownedGardens.insert(gardens.getInt("key"));
        }
        if (gardens.hasFailed()) {
            return false;
        }
    }
    SqlStatement current(sql::kSelectGarden);
    // A save without a row here is not a failure: the current garden is then 0.
    if (current.step()) {
        currentGarden = current.getInt("garden");
    }
    if (current.hasFailed()) {
        return false;
    }
    m_foodCounts = std::move(foodCounts);
    m_ownedGardens = std::move(ownedGardens);
    m_currentGarden = currentGarden;
    m_holdingsRead = true;
    return true;
}

bool GohanLayer::catchUpWithSave()
{
    // Once a read has succeeded this is a plain flag test, so it costs nothing to call before an
    // action. When it does read, it also refills the list, so a caller that holds a cell must look
    // it up again afterwards.
    if (m_holdingsRead) {
        return true;
    }
    if (!readHoldings()) {
        return false;
    }
    reloadCellsInPlace(m_tableView.get());
    return true;
}

void GohanLayer::createList()
{
    const GxSize window = gx::GxDirector::getInstance()->getWinSize();
    // Both heights hold whole rows of 42: 210 is five rows and 294 is seven. A change of
    // kRowHeight needs new list heights too.
    const float height = window.height == 480.0f ? kShortListHeight : kListHeight;
    GxTableView* table = GxTableView::create(this, GxSize(kRowWidth, height));
    if (table == nullptr) {
        m_faults.report("the list cannot be made");
        return;
    }
    m_tableView = table;
    table->setDirection(gx::extension::kScrollViewDirectionVertical);
    table->setFillOrder(gx::extension::kTableViewFillTopDown);
    // Positions count from the window's bottom, so the list's lower edge is worked out from the
    // top: in a window 480 high, 480 - 54 - 210 = 216.
    table->setPosition(GxPoint(kListX, window.height - kListTopMargin - height));
    table->setTableDelegate(this);
    table->setSnapHeight(static_cast<int32_t>(kRowHeight));
    if (layerTable) {
        layerTable->addChild(table);
    } else {
        m_faults.report("the scene file has no \"layerTable\"");
        addChild(table);
    }
    // Cells are made last, when the direction, fill order and parent are settled.
    table->reloadCells();
}

// ---- detail and tabs ----

std::string GohanLayer::rowText(int index, const char* field)
{
    const std::vector<picojson::value>& rows = currentRows();
    // The index may come from outside, as the item key given to onShopDetailClosed does, so it is
    // checked against the rows of the shown tab. The negative test stands before the cast to an
    // unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) {
        m_faults.report("row " + std::to_string(index) + " is not in \"" + currentTable() + "\"");
        return std::string();
    }
    return m_faults.rowText(rows[static_cast<size_t>(index)], currentTable(), static_cast<size_t>(index), field);
}

void GohanLayer::showItemDetail()
{
    // kNoSelection is -1, so any negative selection counts as none and is never used as a row
    // number.
    if (m_selection <= kNoSelection) {
        setLabelText(txtName.get(), "");
        setLabelText(txtDescription.get(), "");
        if (spImage) {
            spImage->setVisible(false);
        }
        return;
    }
    setLabelText(txtName.get(), rowText(m_selection, "name"));
    setLabelText(txtDescription.get(), rowText(m_selection, "description"));
    if (spImage) {
        spImage->setVisible(true);
        setThumbnail(spImage.get(), rowText(m_selection, "thumbnail"));
    }
}

void GohanLayer::setThumbnail(gx::GxSprite* sprite, const std::string& fileName)
{
    gx::GxTexture2D* texture = m_faults.picture(fileName);
    if (texture == nullptr) {
        // Without its picture the row shows no thumbnail rather than another row's.
        sprite->setVisible(false);
        return;
    }
    sprite->setVisible(true);
    sprite->setTexture(texture);
    const GxSize size = texture->getContentSize();
    // The rect is set to the whole texture, so a cell reused from a row with a picture of another
    // size shows this one uncut.
    sprite->setTextureRect(GxRect(0.0f, 0.0f, size.width, size.height));
}

void GohanLayer::tappedGohan(gx::GxObject* /*sender*/)
{
    switchTab(kTabFoods);
}

void GohanLayer::tappedOniwa(gx::GxObject* /*sender*/)
{
    switchTab(kTabGardens);
}

void GohanLayer::switchTab(int tab)
{
    Common::getInstance()->playSE(kSoundClick);
    const TabLook& look = kTabLooks[tab];
    if (spBack) {
        setSpriteTexture(spBack.get(), m_faults.picture(look.background));
    }
    if (btPickup) {
        setSpriteTexture(btPickup->getNormalImage(), m_faults.picture(look.pickupNormal));
        // One texture serves both the pressed and the disabled image, so the button looks the same
        // in those two states.
        gx::GxTexture2D* pressed = m_faults.picture(look.pickupPressed);
        setSpriteTexture(btPickup->getSelectedImage(), pressed);
        setSpriteTexture(btPickup->getDisabledImage(), pressed);
    }
    // The tab and the selection change before the detail and the table are refreshed, because both
    // read through currentRows(). The old selection has to go: index 3 among the foods is a
    // different item from index 3 among the gardens.
    m_tab = tab;
    m_selection = kNoSelection;
    showItemDetail();
    if (m_tableView) {
        m_tableView->reloadCells();
    }
}

// ---- the list ----

GxSize GohanLayer::cellSize(GxTableView* /*table*/)
{
    return GxSize(kRowWidth, kRowHeight);
}

uint32_t GohanLayer::cellCount(GxTableView* /*table*/)
{
    // The count follows the shown tab, so the table must be reloaded whenever m_tab changes.
    return static_cast<uint32_t>(currentRows().size());
}

GohanLayer::CellParts GohanLayer::cellParts(gx::GxNode* cell)
{
    // The numbers mirror the order of the addChild calls in buildCell: selection 0, name 1, count
    // 2, live 3, thumbnail 4, all under the background. Adding or moving a node there means
    // changing these indexes as well.
    auto* background = childAt<gx::GxSprite>(cell, 0);
    return {background, childAt<gx::GxSprite>(background, 0), childAt<gx::GxLabelTTF>(background, 1),
        childAt<gx::GxLabelTTF>(background, 2), childAt<gx::GxLabelTTF>(background, 3),
        childAt<gx::GxSprite>(background, 4)};
}

GxTableViewCell* GohanLayer::buildCell(bool odd)
{
    const RowLook& look = odd ? kOddRow : kEvenRow;
    auto* cell = new GxTableViewCell();
    cell->autorelease();
    gx::GxSprite* background = gx::GxSprite::createWithFile(look.background);
    if (background == nullptr) {
        m_faults.report(std::string("no picture \"") + look.background + "\"");
        // An empty sprite stands in for a missing picture, so the children still have a parent and
        // cellParts still finds them. It is given the row's size because the thumbnail is placed
        // by the background's height below.
        background = gx::GxSprite::create();
        background->setContentSize(GxSize(kRowWidth, kRowHeight));
    }
    background->setAnchorPoint(GxPoint(0.0f, 0.0f));
    background->setPosition(GxPoint(0.0f, 0.0f));
    cell->addChild(background);

    gx::GxSprite* selection = gx::GxSprite::createWithFile(look.selection);
    if (selection == nullptr) {
        m_faults.report(std::string("no picture \"") + look.selection + "\"");
        selection = gx::GxSprite::create();
    }
    selection->setAnchorPoint(GxPoint(0.0f, 0.0f));
    selection->setPosition(GxPoint(0.0f, 0.0f));
    background->addChild(selection);

    // The thumbnail hangs from the background's own height, while the name is placed from
    // kRowHeight, with its top at 42 - 3 = 39.
    const float height = background->getContentSize().height;
    background->addChild(makeLabel(kFirstName, kNameFontSize, kBlack, GxPoint(0.0f, 1.0f),
        GxPoint(kTextX, kRowHeight - kNameTopMargin)));
    background->addChild(makeLabel(kFirstCount, kCountFontSize, kBlack, GxPoint(0.0f, 0.0f), GxPoint(kTextX, kCountY)));
    // Dark like the row's other texts: the rows are cream.
    background->addChild(makeLabel(
        kFirstLive, kLiveFontSize, kBlack, GxPoint(1.0f, 0.0f), GxPoint(kRowWidth - kLiveRightMargin, kCountY)));

    gx::GxSprite* thumbnail = gx::GxSprite::createWithFile(kFirstThumbnail);
    if (thumbnail == nullptr) {
        thumbnail = gx::GxSprite::create();
    }
    thumbnail->setAnchorPoint(GxPoint(0.0f, 1.0f));
    thumbnail->setPosition(GxPoint(0.0f, height));
    background->addChild(thumbnail);
    return cell;
}

GxTableViewCell* GohanLayer::cellAtIndex(GxTableView* table, uint32_t index)
{
    const bool odd = index % 2 != 0;
    GxTableViewCell* cell = table->takeFreeCell();
    if (cell == nullptr) {
        cell = buildCell(odd);
    } else {
        // A free cell may come from a row of the other parity or from the other tab, so its
        // pictures are set again for this index.
        const RowLook& look = odd ? kOddRow : kEvenRow;
        const CellParts reused = cellParts(cell);
        setSpriteTexture(reused.background, m_faults.picture(look.background));
        setSpriteTexture(reused.selection, m_faults.picture(look.selection));
    }
    const CellParts parts = cellParts(cell);
    if (parts.selection != nullptr) {
        parts.selection->setVisible(false);
        parts.selection->stopAllActions();
    }
    const int row = static_cast<int>(index);
    if (m_tab != kTabFoods) {
        fillGardenRow(parts, row);
    } else {
        fillFoodRow(parts, row);
    }
    if (parts.thumbnail != nullptr) {
        setThumbnail(parts.thumbnail, rowText(row, "thumbnail"));
    }
    return cell;
}

void GohanLayer::fillGardenRow(const CellParts& parts, int index)
{
    Common* common = Common::getInstance();
    setLabelText(parts.name, rowText(index, "name"));
    // Until the save has been read the row says nothing of what is owned or lived in.
    if (!m_holdingsRead) {
        setLabelText(parts.count, "");
    } else {
        setLabelText(parts.count, common->getConfigString(
                                      ownsGarden(index) ? "MESSAGE_GOHAN_GARDEN_HAVE" : "MESSAGE_GOHAN_GARDEN_NOTHING"));
    }
    if (parts.live == nullptr) {
        return;
    }
    // m_currentGarden is 0 until a read succeeds, so without the flag garden 0 would be marked as
    // lived in. The label is shown or hidden on every fill, since a reused cell keeps its last
    // state.
    const bool livedIn = m_holdingsRead && index == m_currentGarden;
    if (livedIn) {
        parts.live->setString(common->getConfigString("MESSAGE_GOHAN_GARDEN_LIVE").c_str());
    }
    parts.live->setVisible(livedIn);
}

void GohanLayer::fillFoodRow(const CellParts& parts, int index)
{
    setLabelText(parts.name, rowText(index, "name"));
    // This is 0 for a food not held and also while the holdings are unread. The flag below tells
    // the two apart: an unread count stays blank instead of claiming there is none.
    const int quantity = foodCount(index);
    if (!m_holdingsRead) {
        setLabelText(parts.count, "");
    } else {
        setLabelText(parts.count, quantity != 0 ? foodCountText(quantity)
                                                : Common::getInstance()->getConfigString("MESSAGE_GOHAN_GOHAN_NOTHING"));
    }
    // The label belongs to garden rows, and this cell may have been one before the tab changed.
    if (parts.live != nullptr) {
        parts.live->setVisible(false);
    }
}

std::string GohanLayer::foodCountText(int quantity) const
{
    const std::string format = Common::getInstance()->getConfigString("MESSAGE_GOHAN_GOHAN_UNIT");
    const std::string text = formatText(format, {quantity});
    // A format without a place for the quantity (also the key itself, when it is missing) would
    // hide it: the quantity is shown alone then.
    if (text == formatText(format, {})) {
        return std::to_string(quantity);
    }
    return text;
}

int GohanLayer::foodCount(int key) const
{
    const auto found = m_foodCounts.find(key);
    return found != m_foodCounts.end() ? found->second : 0;
}

void GohanLayer::flashRow(const CellParts& parts)
{
    if (parts.selection == nullptr) {
        return;
    }
    parts.selection->setVisible(true);
    for (gx::GxLabelTTF* label : {parts.name, parts.count, parts.live}) {
        if (label != nullptr) {
            label->setColor(kWhite);
        }
    }
    // A second tap during a flash drops the running sequence, so its closing callback cannot end
    // the new flash early. The new one takes 0.08 + 0.08 = 0.16 seconds, then calls
    // unhighlightCell.
    parts.selection->stopAllActions();
    parts.selection->runAction(gx::GxSequence::create(gx::GxFadeIn::create(kFlashSeconds),
        gx::GxFadeOut::create(kFlashSeconds),
        gx::GxCallFuncND::create(
            this, static_cast<gx::GxCallFuncNDSelector>(&GohanLayer::unhighlightCell), parts.background),
        nullptr));
}

void GohanLayer::unhighlightCell(gx::GxNode* /*node*/, void* background)
{
    const auto* row = static_cast<gx::GxNode*>(background);
    // The callback carries the background, but cellParts starts from the cell, hence the step up
    // to the parent. A null or detached background gives null parts, and nothing is changed.
    const CellParts parts = cellParts(row != nullptr ? row->getParent() : nullptr);
    for (gx::GxLabelTTF* label : {parts.name, parts.count, parts.live}) {
        if (label != nullptr) {
            label->setColor(kBlack);
        }
    }
    if (parts.selection != nullptr) {
        parts.selection->setVisible(false);
    }
}

void GohanLayer::onCellTouched(GxTableView* /*table*/, GxTableViewCell* cell)
{
    // The row number is taken before the save may be read again. Refilling can give this row
    // another cell, and the number is what finds it.
    const int index = static_cast<int>(cell->cellIndex());
    // A save that answers again since the entry is read first: the tap acts on what it holds, and
    // the rows, filled again, show it.
    if (!m_holdingsRead && catchUpWithSave() && m_tableView) {
        if (GxTableViewCell* refilled = m_tableView->usedCellAt(static_cast<uint32_t>(index))) {
            cell = refilled;
        }
    }
    flashRow(cellParts(cell));
    if (m_tab != kTabFoods) {
        // Until the save tells which gardens are owned none is chosen, nor sold again.
        if (!m_holdingsRead) {
            return;
        }
        if (!ownsGarden(index)) {
            openItemPopup(kGardenTable, index);
            return;
        }
        // The garden lived in is not a choice.
        if (index == m_currentGarden) {
            return;
        }
        Common::getInstance()->playSE(kSoundClick);
        m_selection = index;
        showItemDetail();
        return;
    }
    // While the holdings are unread the count is 0 too, so a food row then opens the popup,
    // whereas a garden row does nothing more than flash.
    if (foodCount(index) == 0) {
        openItemPopup(kFoodTable, index);
        return;
    }
    m_selection = index;
    Common::getInstance()->playSE(kSoundClick);
    showItemDetail();
}

void GohanLayer::onScrollStopped(GxScrollView* /*view*/) {}

void GohanLayer::onZoomed(GxScrollView* /*view*/) {}

// ---- the item popup ----

void GohanLayer::openItemPopup(const char* category, int index)
{
    auto* popup = dynamic_cast<ShopDetailLayer*>(Common::getInstance()->loadLayer(kItemPopupScene, this));
    if (popup == nullptr) {
        m_faults.report("the item popup cannot be opened");
        return;
    }
    // The delegate is set before the popup is shown, so that its closing reaches
    // onShopDetailClosed with the item and the count bought.
    popup->setDelegate(this);
    popup->setItem(category, index, true);
    Common::getInstance()->playSE(kSoundOk);
    addChild(popup);
}

int GohanLayer::onShopDetailClosed(ShopDetailLayer* /*popup*/, const std::string& /*category*/, int itemKey, int count)
{
    // A count of 0 or less means nothing was bought, so the list and the selection stay as they
    // were.
    if (count <= 0) {
        return 1;
    }
    // The tab shown decides what was bought: the popup was opened from one of its rows. The
    // purchase was kept; holdings the screen could not read are read now, with it.
    const bool shownHoldings = m_holdingsRead;
    if (m_tab != kTabFoods) {
        m_ownedGardens.insert(itemKey);
    } else if (shownHoldings) {
        m_foodCounts[itemKey] += count;
    }
    m_selection = itemKey;
    showItemDetail();
    // catchUpWithSave refills the list itself when it reads. The reload here covers the other
    // cases: holdings changed just above, or a save that still cannot be read.
    if (shownHoldings || !catchUpWithSave()) {
        reloadCellsInPlace(m_tableView.get());
    }
    return 1;
}

// ---- pick up ----

const char* GohanLayer::gardenRefusal() const
{
    // Tested first because a selection of -1 would also fail the ownership test, but with the
    // message meant for a garden not owned. Null at the end means the move may go ahead.
    if (m_selection <= kNoSelection) {
        return "MESSAGE_GOHAN_ALERT_SELECTGARDEN";
    }
    if (!ownsGarden(m_selection)) {
        return "MESSAGE_GOHAN_ALERT_NOGARDEN";
    }
    return nullptr;
}

void GohanLayer::refuse(const char* messageKey)
{
    tell(Common::getInstance()->getConfigString(messageKey));
}

void GohanLayer::tell(const std::string& message)
{
    Common::getInstance()->showDialog(this, message, false, nullptr);
}

GohanLayer::Placing GohanLayer::placeFood()
{
    // The checks read the save inside the placing's transaction, so nothing changes between them
    // and the writes.
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        // An empty Placing is neither done nor refused, which tappedPickup reports as a failed
        // write. A refusal carries the key of its own message instead.
        return {};
    }
    {
        SqlStatement state(sql::kSelectGohanTimeLeft);
        const bool row = state.step();
        // A state that cannot be read is not one without a food: the food being eaten, or the one
        // waiting, would be replaced.
        if (state.hasFailed()) {
            return {};
        }
        // No row counts as state 0, which blocks nothing. A food marked as eating blocks only
        // while its time is above 0; at 0 or below, a new one may be placed.
        const int foodState = row ? state.getInt("gohan_state") : 0;
        if (foodState == kFoodEating && state.getDouble("gohan_time") > 0.0) {
            return {false, "MESSAGE_GOHAN_ALERT_EATING"};
        }
        if (foodState == kFoodWaiting) {
            return {false, "MESSAGE_GOHAN_ALERT_EXISTS"};
        }
    }
    if (m_selection <= kNoSelection) {
        return {false, "MESSAGE_GOHAN_ALERT_SELECTGOHAN"};
    }
    {
        SqlStatement held(sql::kSelectGohanQty);
        held.bindInt(m_selection);
        const bool row = held.step();
        if (held.hasFailed()) {
            return {};
        }
        if (!row || held.getInt("qty") <= 0) {
            return {false, "MESSAGE_GOHAN_ALERT_SELECTGOHAN"};
        }
    }
    // Used up by the save's own count, never by one the screen shows.
    SqlStatement useUp(sql::kUseUpGohan);
    useUp.bindInt(m_selection);
    if (!useUp.executeOnRows()) {
        return {};
    }
    SqlStatement place(sql::kChooseGohan);
    place.bindInt(m_selection);
    place.bindInt(kFoodWaiting);
    // This is the only commit. Each earlier return, or a failed write here, leaves the transaction
    // uncommitted, so the food taken off the count above is not lost without being placed.
    return {place.execute() && transaction.commit(), nullptr};
}

bool GohanLayer::moveToGarden()
{
    // Does not check the selection itself: tappedPickup must have passed gardenRefusal first.
    SqlStatement move(sql::kUpdateGarden);
    move.bindInt(m_selection);
    return move.execute();
}

void GohanLayer::tappedPickup(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundOk);
    const bool food = m_tab != kTabGardens;
    const SaveGuard::Action action = food ? SaveGuard::Action::PlaceFood : SaveGuard::Action::MoveGarden;
    const char* failedKey = food ? kUpdateFailedMessage : kMoveFailedMessage;
    // Before the picker's own checks: a food placed or a garden chosen now would not be kept, and
    // the food would be held again, or the old garden lived in, at the next screen.
    if (SaveGuard::refuseOver(this, action)) {
        return;
    }
    // What the screen could not read at its entry is read now: its checks are made on what the
    // save holds, never on the empty lists of a read that failed.
    if (!catchUpWithSave()) {
        gx::engineLog("GohanLayer: what the player holds cannot be read; nothing is %s", food ? "placed" : "chosen");
        tell(SaveGuard::failedWriteMessage(action, failedKey));
        return;
    }
    // Only gardens are checked here, against the holdings in memory. The checks for a food sit in
    // placeFood, inside its transaction.
    if (!food) {
        if (const char* refusal = gardenRefusal()) {
            refuse(refusal);
            return;
        }
    }
    const Placing placing = food ? placeFood() : Placing{moveToGarden(), nullptr};
    // The refusal is looked at before done, since a refused placing is not done either and would
    // otherwise get the failure text.
    if (placing.refusal != nullptr) {
        refuse(placing.refusal);
        return;
    }
    if (!placing.done) {
        gx::engineLog("GohanLayer: the %s %d could not be %s", food ? "food" : "garden", m_selection,
            food ? "placed" : "chosen");
        tell(SaveGuard::failedWriteMessage(action, failedKey));
        return;
    }
    leave();
}

void GohanLayer::leave()
{
    if (m_leaving) {
        return;
    }
    // The flag takes the result of the scene change, so when the change is not accepted a later
    // tap can try again.
    m_leaving = Common::getInstance()->changeScene(kGardenScene, 0, kTransitionZoomOut);
}

void GohanLayer::tappedClose(gx::GxObject* /*sender*/)
{
    // Tested here as well as in leave(), so that further taps during the transition do not repeat
    // the cancel sound.
    if (m_leaving) {
        return;
    }
    Common::getInstance()->playSE(kSoundCancel);
    leave();
}

// ---- scene-file binding ----

gx::GxMenuItemSelector GohanLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector GohanLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    // No control handlers are offered; the buttons are bound through resolveMenuSelector.
    return nullptr;
}

// The result is false whether or not a name matched, so it does not tell the caller that a node
// was taken. A node the scene file lacks leaves its member unset, which is why the other methods
// test these members before use.
bool GohanLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "txtName", txtName, target, memberName, node);
    assignGxBMember(this, "txtDescription", txtDescription, target, memberName, node);
    assignGxBMember(this, "spImage", spImage, target, memberName, node);
    assignGxBMember(this, "spBack", spBack, target, memberName, node);
    assignGxBMember(this, "btPickup", btPickup, target, memberName, node);
    assignGxBMember(this, "layerTable", layerTable, target, memberName, node);
    return false;
}
