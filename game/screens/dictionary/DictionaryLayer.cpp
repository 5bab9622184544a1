/*
 * Shows the creature kinds as a sideways scrolling table of pages and opens the detail page of a
 * found kind that is tapped. onEnterScene reads the save, builds the table and jumps to the page
 * in the tag; the table then asks cellAtIndex for its pages, which makes nodes only when no free
 * cell is left and fills them anew each time. foundKinds and newKinds decide what a slot shows and
 * whether it opens. The current page is not stored: it is worked out from the container's x
 * offset, which is 0 on the first page and falls as the pages advance.
 */
#include "game/screens/dictionary/DictionaryLayer.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/common/foundKinds.h"
#include "game/screens/common/screenLabel.h"
#include "game/screens/scrollPaging.h"

using gx::GxPoint;
using gx::extension::GxTableView;
using gx::extension::GxTableViewCell;

namespace {

constexpr const char* kSoundOk = "ok";
constexpr const char* kSoundClick = "click";
constexpr const char* kDetailScene = "Dicdetail";
constexpr const char* kKindTable = "pomvi";
constexpr const char* kCategoryTable = "pomvi_category";
constexpr const char* kNameField = "name";
constexpr const char* kScaleSetting = "POMVI_DICTIONARY_SCALE";
constexpr const char* kNameSecretSetting = "DICTIONARY_NAME_SECRET";
constexpr const char* kCategorySecretSetting = "DICTIONARY_CATEGORY_SECRET";
// What a page the category list does not name shows as its title.
constexpr const char* kUnnamedPagesOutcome = "the others are titled by DICTIONARY_CATEGORY_SECRET";
constexpr const char* kUnnamedPageOutcome = "its page is titled by DICTIONARY_CATEGORY_SECRET";
constexpr const char* kNameFontSetting = "DICTIONARY_POMVI_NAME_FONT_NAME";
constexpr const char* kNameSizeSetting = "DICTIONARY_POMVI_NAME_FONT_SIZE";
constexpr const char* kTitleFontSetting = "DICTIONARY_CATEGORY_NAME_FONT_NAME";
constexpr const char* kTitleSizeSetting = "DICTIONARY_CATEGORY_NAME_FONT_SIZE";
constexpr const char* kPageFontSetting = "DICTIONARY_PAGE_FONT_NAME";
constexpr const char* kPageSizeSetting = "DICTIONARY_PAGE_FONT_SIZE";
// The placeholders only give the labels something to be made with; fillCell writes the real texts
// before the cell goes to the table.
constexpr const char* kNamePlaceholder = "test";
constexpr const char* kTitlePlaceholder = "title label";
constexpr const char* kPagePlaceholder = "1/10";
// The table's place in "layerTable", and the room the menu bar takes below the pages.
const GxPoint kTablePosition(0.0f, 56.0f);
constexpr float kMenuBarRoom = 100.0f;
const GxPoint kTitlePosition(160.0f, 299.0f);
const GxPoint kPageLabelPosition(250.0f, 299.0f);
const gx::gxColor3B kBlack{0, 0, 0};
const GxPoint kLabelAnchor(0.5f, 0.5f);

// One slot of a page, placed column by column: where its creature and name stand on the page's
// background, and where a tap hits it (x, y above the cell's half height, width, height).
struct Slot {
    GxPoint icon;
    GxPoint name;
    float touchX;
    // Subtracted from half the layer's height to give the rectangle's y: in a layer 480 high, 240
    // - 48 = 192, and a height of 80 takes it up to 272.
    float touchBelowHalf;
    float touchWidth;
    float touchHeight;
};
// The order is that of the kinds: slots 0 and 1 are the left column from the top, 2 and 3 the
// right one. Kind 6 is slot 2 of page 1, at the top right.
const Slot kSlots[DictionaryLayer::kKindsPerPage] = {
    {GxPoint(108.0f, 200.0f), GxPoint(108.0f, 178.0f), 70.0f, 48.0f, 80.0f, 80.0f},
    {GxPoint(108.0f, 82.0f), GxPoint(108.0f, 60.0f), 70.0f, 160.0f, 80.0f, 80.0f},
    {GxPoint(206.0f, 200.0f), GxPoint(206.0f, 178.0f), 165.0f, 48.0f, 80.0f, 80.0f},
    {GxPoint(206.0f, 82.0f), GxPoint(206.0f, 60.0f), 165.0f, 160.0f, 80.0f, 80.0f},
};

// The strings are matched against the selector names the scene file asks for, so renaming a method
// must not change them unless the scene file changes too.
const MenuHandlerEntry kHandlers[] = {
    {"DictionaryLayer::tappedPrev", static_cast<gx::GxMenuItemSelector>(&DictionaryLayer::tappedPrev)},
    {"DictionaryLayer::tappedNext", static_cast<gx::GxMenuItemSelector>(&DictionaryLayer::tappedNext)},
};

// The count is checked before the array is touched, so a null node, a node without children or an
// index past the end gives null.
gx::GxNode* childAt(gx::GxNode* node, uint32_t index)
{
    if (node == nullptr || node->getChildrenCount() <= index) {
        return nullptr;
    }
    return static_cast<gx::GxNode*>(node->getChildren()->at(index));
}

// makeScreenLabel may have put a plain node in the label's place; the cast turns that, or a null
// node, into null and the text is dropped.
void setText(gx::GxNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<gx::GxLabelTTF*>(node)) {
        label->setString(text.c_str());
    }
}

}  // namespace

DictionaryLayer::DictionaryLayer()
{
    Common* common = Common::getInstance();
    // Both are pointers into the shared configuration, not copies, so it must stay loaded and
    // unchanged for as long as this layer lives.
    pomviMaster = &masterMember(common->config, kKindTable);
    categoryMaster = &masterMember(common->config, kCategoryTable);
    // The pages follow the kinds, so every kind stays reachable whatever the list names.
    const size_t categories = masterCount(*categoryMaster);
    // pageCount reads pomviMaster, which has to be set by now.
    const size_t pages = pageCount();
    if (categories < pages) {
        common->reportFallback(kCategoryTable,
            "names " + std::to_string(categories) + " of the book's " + std::to_string(pages) + " pages",
            kUnnamedPagesOutcome);
    }
}

DictionaryLayer* DictionaryLayer::create()
{
    auto* layer = new DictionaryLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

DictionaryLayer::~DictionaryLayer()
{
    // The table outlives nothing it points to: it may still hold this layer as its data source.
    if (tableView) {
        tableView->setTableDelegate(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void DictionaryLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    // Comes before the table, whose pages are drawn from these sets. If the read fails the sets
    // stay empty and all kinds appear as secret.
    readKinds();
    GxTableView* table = GxTableView::create(this, gx::GxSize(kPageWidth, kPageHeight));
    // On this way out tableView stays null, which the page buttons' handlers and currentPage test
    // for.
    if (table == nullptr) {
        gx::engineLog("DictionaryLayer: the page table cannot be made");
        return;
    }
    table->setDirection(gx::extension::kScrollViewDirectionHorizontal);
    table->setFillOrder(gx::extension::kTableViewFillTopDown);
    table->setPosition(kTablePosition);
    table->setTableDelegate(this);
    table->setSnapWidth(static_cast<int32_t>(kPageWidth));
    tableView = table;
    // Without a bound "layerTable" the table hangs on this layer itself; onCellTouched makes the
    // same choice when it measures the height.
    gx::GxNode* holder = layerTable ? static_cast<gx::GxNode*>(layerTable.get()) : this;
    holder->addChild(table);
    table->reloadCells();
    // Placed once the pages are loaded, and without animation. With pages 320 wide, tag 2 gives x
    // -640, the third page.
    table->setContainerOffset(GxPoint(-(pageWidth() * static_cast<float>(getTag())), 0.0f), false);
}

// Replaces both sets or, when the save cannot be read, neither. kindsRead then stays false, which
// is what lets a later tap try again.
bool DictionaryLayer::readKinds()
{
    std::optional<FoundKinds> kinds = readFoundKinds();
    if (!kinds) {
        return false;
    }
    foundKinds = std::move(kinds->found);
    newKinds = std::move(kinds->fresh);
    kindsRead = true;
    return true;
}

float DictionaryLayer::pageWidth() const
{
    return kPageWidth;
}

int DictionaryLayer::currentPage() const
{
    if (!tableView) {
        return 0;
    }
    // The offset is negated to count pages upwards, and the cast cuts the fraction off: with pages
    // 320 wide, x -600 is still page 1, and page 2 begins at -640.
    return static_cast<int>(-tableView->containerOffset().x / pageWidth());
}

// Takes the page number negated, so slideTo(-2) brings up the third page. A call while the table
// is still moving is dropped, not queued. The caller must have checked that tableView is set.
void DictionaryLayer::slideTo(int n)
{
    if (isScrollViewMoving(tableView.get())) {
        return;
    }
    const GxPoint offset = tableView->containerOffset();
    tableView->setContainerOffset(GxPoint(static_cast<float>(n) * pageWidth(), offset.y), true);
}

void DictionaryLayer::tappedPrev(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundClick);
    if (!tableView) {
        return;
    }
    // n is the negated number of the page before: on page 2 it is -2 + 1 = -1. On page 0 it would
    // be 1, which the test below refuses.
    const int n = static_cast<int>(tableView->containerOffset().x / pageWidth() + 1.0f);
    if (n <= 0) {
        slideTo(n);
    }
    // The slide has only just begun, so this may still see the page being left; onScrollStopped
    // sets the buttons again at its end.
    updatePageButtons();
}

void DictionaryLayer::tappedNext(gx::GxObject* /*sender*/)
{
    Common::getInstance()->playSE(kSoundClick);
    if (!tableView) {
        return;
    }
    // On page 2 this gives -2 - 1 = -3, so -n is the page to open and must be below the page
    // count: with four pages, 3 passes, while from page 3 the result 4 is refused.
    const int n = static_cast<int>(tableView->containerOffset().x / pageWidth() - 1.0f);
    if (-n < static_cast<int>(cellCount(tableView.get()))) {
        slideTo(n);
    }
    updatePageButtons();
}

void DictionaryLayer::updatePageButtons()
{
    // Both buttons are shown first and then hidden where there is nowhere to go, so no earlier
    // state lingers. A book of one page hides both.
    if (btPrev) {
        btPrev->setVisible(true);
    }
    if (btNext) {
        btNext->setVisible(true);
    }
    const int page = currentPage();
    if (page == 0 && btPrev) {
        btPrev->setVisible(false);
    }
    if (page == static_cast<int>(cellCount(tableView.get())) - 1 && btNext) {
        btNext->setVisible(false);
    }
}

gx::GxSize DictionaryLayer::cellSize(GxTableView* /*table*/)
{
    return gx::GxSize(kPageWidth, kPageHeight);
}

// The argument is not read, so this class may pass its tableView even while that is null.
uint32_t DictionaryLayer::cellCount(GxTableView* /*table*/)
{
    return pageCount();
}

uint32_t DictionaryLayer::pageCount() const
{
    // Rounds up, so a last page that is only partly filled still counts: 9 kinds give (9 + 3) / 4
    // = 3 pages, 8 give 2 and none give 0.
    return static_cast<uint32_t>((masterCount(*pomviMaster) + kKindsPerPage - 1) / kKindsPerPage);
}

GxTableViewCell* DictionaryLayer::cellAtIndex(GxTableView* table, uint32_t index)
{
    GxTableViewCell* cell = table->takeFreeCell();
    if (cell == nullptr) {
        cell = makeCell(index);
    }
    // A reused cell still holds another page's kinds and texts, so it is filled just like a new
    // one.
    fillCell(cell, index);
    return cell;
}

GxTableViewCell* DictionaryLayer::makeCell(uint32_t index)
{
    auto* cell = new GxTableViewCell();
    cell->autorelease();
    gx::GxSprite* background = gx::GxSprite::createWithFile(kCellBackground);
    if (background == nullptr) {
        // The page still works without its picture: creatures and labels keep their places.
        gx::engineLog("DictionaryLayer: the page picture %s cannot be loaded", kCellBackground);
        background = gx::GxSprite::create();
    }
    const gx::GxSize window = gx::GxDirector::getInstance()->getWinSize();
    const gx::GxSize size = background->getContentSize();
    background->setAnchorPoint(GxPoint(0.0f, 0.0f));
    // Centres the picture in the window less the menu bar's room. A window of 320 by 480 and a
    // picture of 300 by 340 give x 10 and y (480 - 100 - 340) / 2 = 20.
    background->setPosition(
        GxPoint((window.width - size.width) / 2.0f, (window.height - kMenuBarRoom - size.height) / 2.0f));
    cell->addChild(background);
    // fillCell finds these nodes by their index, so the order of adding is fixed: slot s has its
    // figure at child 2s and its name at 2s + 1, then come the title and the page label. A node
    // added in between would shift all that follow.
    for (int slot = 0; slot < kKindsPerPage; ++slot) {
        addPomviIcon(background, kSlots[slot].icon, kSlots[slot].name,
            static_cast<int>(index) * kKindsPerPage + slot);
    }
    background->addChild(makeLabel(kTitlePlaceholder, kTitleFontSetting, kTitleSizeSetting, kTitlePosition));
    gx::GxNode* pageLabel = makeLabel(kPagePlaceholder, kPageFontSetting, kPageSizeSetting, kPageLabelPosition);
    if (auto* label = dynamic_cast<gx::GxLabelTTF*>(pageLabel)) {
        label->setHorizontalAlignment(gx::kTextHAlignRight);
    }
    background->addChild(pageLabel);
    return cell;
}

gx::GxNode* DictionaryLayer::makeLabel(const char* placeholder, const char* fontKey, const char* sizeKey,
    const GxPoint& position)
{
    Common* common = Common::getInstance();
    const std::string font = common->getConfigString(fontKey);
    // Passing through an int keeps font sizes whole. Should the engine refuse the font or size,
    // makeScreenLabel still returns a node, so the child order holds.
    const int size = masterInt(common->getConfigNumber(sizeKey, 0.0));
    return makeScreenLabel(placeholder, font.c_str(), static_cast<float>(size), kBlack, kLabelAnchor, position);
}

void DictionaryLayer::addPomviIcon(gx::GxSprite* background, const GxPoint& iconPosition, const GxPoint& namePosition,
    int kind)
{
    const bool found = foundKinds.count(kind) != 0;
    auto* creature = new PomviFA(kind, found ? Pomvi::kMotionImpassive : Pomvi::kMotionSecret);
    // The list keeps the creature alive; the figure's user pointer, set below, is a bare pointer
    // that fillCell follows later. Only then may the reference from new be released.
    pomviIcons.emplace_back(creature);
    creature->release();
    const float scale = static_cast<float>(Common::getInstance()->getConfigNumber(kScaleSetting, 0.0));
    creature->scale = scale;
    gx::GxSprite* figure = creature->getDisplayNode();
    figure->setScale(scale);
    figure->setUserPointer(creature);
    figure->setPosition(iconPosition);
    background->addChild(figure);
    background->addChild(makeLabel(kNamePlaceholder, kNameFontSetting, kNameSizeSetting, namePosition));
}

void DictionaryLayer::fillCell(GxTableViewCell* cell, uint32_t page)
{
    gx::GxNode* background = childAt(cell, 0);
    // The lookups below use their figures without a null test, so a cell with too few children has
    // to be turned away here.
    if (background == nullptr || background->getChildrenCount() <= kPageLabelChild) {
        gx::engineLog("DictionaryLayer: page cell %u is not one of this screen's", page);
        return;
    }
    Common* common = Common::getInstance();
    setText(childAt(background, kPageLabelChild),
        std::to_string(page + 1) + "/" + std::to_string(cellCount(tableView.get())));
    // One found kind is enough to reveal the page's title; a page without any shows the secret
    // one.
    bool anyFound = false;
    for (int slot = 0; slot < kKindsPerPage; ++slot) {
        const int kind = static_cast<int>(page) * kKindsPerPage + slot;
        gx::GxNode* figure = childAt(background, static_cast<uint32_t>(slot * 2));
        auto* creature = static_cast<Pomvi*>(figure->getUserPointer());
        gx::GxNode* name = childAt(background, static_cast<uint32_t>(slot * 2 + 1));
        if (creature == nullptr) {
            continue;
        }
        if (foundKinds.count(kind) == 0) {
            setText(name, common->getConfigString(kNameSecretSetting));
            // The motion is set only when it differs, so a creature already in the right pose is
            // left as it is when its page is filled again.
            if (creature->getMotion() != Pomvi::kMotionSecret) {
                creature->setMotion(Pomvi::kMotionSecret);
            }
            creature->setKind(kind);
            creature->showNewMark(false);
            continue;
        }
        anyFound = true;
        setText(name, masterString(masterMember(masterElement(*pomviMaster, kind), kNameField), ""));
        creature->setKind(kind);
        if (creature->getMotion() != Pomvi::kMotionImpassive) {
            creature->setMotion(Pomvi::kMotionImpassive);
        }
        creature->showNewMark(newKinds.count(kind) != 0);
    }
    const std::string title = anyFound ? categoryTitle(page) : common->getConfigString(kCategorySecretSetting);
    setText(childAt(background, kTitleChild), title);
}

// Gives the listed name when it is a text and the secret title otherwise. With five names, page 5
// is past the end and adds no report, while a number at page 2 is reported under
// "pomvi_category[2]".
std::string DictionaryLayer::categoryTitle(uint32_t page) const
{
    Common* common = Common::getInstance();
    const picojson::value& name = masterElement(*categoryMaster, static_cast<long>(page));
    if (name.is<std::string>()) {
        return name.get<std::string>();
    }
    // A page past the list's end was reported with the list.
    if (page < masterCount(*categoryMaster)) {
        common->reportFallback(std::string(kCategoryTable) + "[" + std::to_string(page) + "]", "is not a text",
            kUnnamedPageOutcome);
    }
    return common->getConfigString(kCategorySecretSetting);
}

void DictionaryLayer::onCellTouched(GxTableView* /*table*/, GxTableViewCell* cell)
{
    // Taken before the pages are filled again below, which may give the cell another page.
    const GxPoint point = cell->touchPoint();
    const int page = static_cast<int>(cell->cellIndex());
    // Kinds the save could not tell at the entry are read first: the tap then opens what it holds.
    if (!kindsRead && readKinds()) {
        // Reached at most once, because the successful read sets kindsRead. The pages drawn so far
        // show all kinds as secret and have to be filled again.
        reloadCellsInPlace(tableView.get());
    }
    // Cut to a whole number, so a height of 375 gives 187; the touch rectangles are measured from
    // this line.
    const int h = static_cast<int>((layerTable ? layerTable->getContentSize().height : getContentSize().height) / 2.0f);
    for (int slot = 0; slot < kKindsPerPage; ++slot) {
        const Slot& place = kSlots[slot];
        const gx::GxRect rect(place.touchX, static_cast<float>(h) - place.touchBelowHalf, place.touchWidth,
            place.touchHeight);
        // The rectangles do not overlap (x 70 to 150 and 165 to 245, with a gap of 32 between the
        // rows), so a tap matches one slot at the most.
        if (!rect.containsPoint(point)) {
            continue;
        }
        const int kind = slot + kKindsPerPage * page;
        if (foundKinds.count(kind) == 0) {
            continue;
        }
        if (newKinds.count(kind) != 0) {
            // Clears the flag in the save only. newKinds keeps the kind, so its mark stays on this
            // page until the kinds are read again.
            SqlStatement seen(sql::kClearNewKind);
            seen.bindInt(kind);
            seen.execute();
        }
        // Once a change is under way, a further tap on a found kind ends here, without sound or a
        // second change.
        if (sceneChanging) {
            return;
        }
        sceneChanging = true;
        Common* common = Common::getInstance();
        common->playSE(kSoundOk);
        // The kind travels as the new scene's tag, from which the detail page takes its contents
        // and, later, the page to return to.
        common->changeScene(kDetailScene, kind, kTransitionCrossFade);
    }
}

// A swipe passes through neither button handler, so this is where its new page reaches the
// buttons.
void DictionaryLayer::onScrollStopped(gx::extension::GxScrollView* /*view*/)
{
    updatePageButtons();
}

void DictionaryLayer::onZoomed(gx::extension::GxScrollView* /*view*/) {}

void DictionaryLayer::releaseCaches()
{
    // The list has the creatures of all cells made so far, so those in cells waiting for reuse are
    // reached too.
    for (const gx::RetainRef<PomviFA>& creature : pomviIcons) {
        creature->releaseHiddenPlayer();
    }
}

gx::GxMenuItemSelector DictionaryLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector DictionaryLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

// A name the scene file leaves out keeps its field null. The code above allows for that: the
// buttons are tested before use, and this layer stands in for "layerTable".
bool DictionaryLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "layerTable", layerTable, target, memberName, node);
    assignGxBMember(this, "btNext", btNext, target, memberName, node);
    assignGxBMember(this, "btPrev", btPrev, target, memberName, node);
    return false;
}
