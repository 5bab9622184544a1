#include "game/screens/parents/ParentsLayer.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "game/core/services/Common.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/common/foundKinds.h"
#include "game/screens/scrollPaging.h"

using gx::GxPoint;
using gx::GxRect;
using gx::GxSize;
using gx::extension::GxScrollView;
using gx::extension::GxTableView;
using gx::extension::GxTableViewCell;

namespace {

constexpr const char* kScreenName = "Parents";
constexpr const char* kGardenScene = "Main";
constexpr const char* kKindTable = "pomvi";
constexpr const char* kSexTable = "sex";
constexpr const char* kLoveTable = "love";
constexpr const char* kMaleCode = "m";
constexpr const char* kFemaleCode = "f";
constexpr const char* kHeartImagePrefix = "common-parents-heart";
constexpr const char* kUpdateFailedLog = "親更新update失敗";
constexpr const char* kSoundClick = "click";
constexpr const char* kSoundOk = "ok";
constexpr const char* kSoundCancel = "cancel";
constexpr const char* kSoundChangeSex = "change-sex";
constexpr const char* kSpotLeftTimeline = "SpotLeft";
constexpr const char* kSpotRightTimeline = "SpotRight";
// Steady timelines are named with this letter first; only while one runs does the strip switch.
constexpr char kSteadyTimelineInitial = 'H';
constexpr const char* kSexDivider = "/";
constexpr int kTouchPriority = 0;
// A window taller than this gets taller rows that start higher in the column.
constexpr float kShortWindowHeight = 480.0f;
constexpr float kTallRowHeight = 80.0f;
constexpr float kTallRowOffsetY = 18.0f;
constexpr float kShortRowHeight = 64.0f;
constexpr float kShortRowOffsetY = 0.0f;
// The figures of the list scale with their rows so that each, and its new and cross marks, stands
// on its shelf below the next one: a row this tall would show them at their full size.
constexpr float kFullSizeRowHeight = 128.0f;
// A parent on the board: role 0 (the love motions), facing right on the left side.
constexpr int kParentRole = 0;
constexpr int kLeftSide = 1;
constexpr int kRightSide = 0;
// The board stands the pair where the garden stands a pair of the first love level.
constexpr long kBoardLoveLevel = 0;
constexpr int kMaxColourValue = 0xFFFFFF;
constexpr size_t kMaxColourDigits = 6;

const MenuHandlerEntry kHandlers[] = {
    {"ParentsLayer::tappedOK", static_cast<gx::GxMenuItemSelector>(&ParentsLayer::tappedOK)},
    {"ParentsLayer::tappedCancel", static_cast<gx::GxMenuItemSelector>(&ParentsLayer::tappedCancel)},
    {"ParentsLayer::tappedPrev", static_cast<gx::GxMenuItemSelector>(&ParentsLayer::tappedPrev)},
    {"ParentsLayer::tappedNext", static_cast<gx::GxMenuItemSelector>(&ParentsLayer::tappedNext)},
};

const gx::gxColor3B kWhite = {255, 255, 255};

// A number of a parent's stand on the board, read by the rule of the garden's stands: 0 for a value
// that is missing or outside the rule, which Common reports once per document.
float boardPosition(const char* key)
{
    return static_cast<float>(Common::getInstance()->getConfigListNumber(key, kBoardLoveLevel, 0.0));
}

// A colour written as hexadecimal digits, red in the highest byte; false for anything else.
bool parseColour(const std::string& text, gx::gxColor3B* colour)
{
    if (text.empty() || text.size() > kMaxColourDigits) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (errno != 0 || end != text.c_str() + text.size() || value > kMaxColourValue || text[0] == '-'
        || text[0] == '+' || text[0] == ' ') {
        return false;
    }
    *colour = {static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
        static_cast<uint8_t>(value & 0xFF)};
    return true;
}

void showLabel(gx::GxLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

void setLabelVisible(gx::GxLabelTTF* label, bool visible)
{
    if (label != nullptr) {
        label->setVisible(visible);
    }
}

void setLabelColour(gx::GxLabelTTF* label, const gx::gxColor3B& colour)
{
    if (label != nullptr) {
        label->setColor(colour);
    }
}

}  // namespace

ParentsLayer* ParentsLayer::create()
{
    auto* layer = new ParentsLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

ParentsLayer::ParentsLayer()
{
    m_kindRows = m_faults.copyRows(kKindTable);
    if (gx::GxDirector::getInstance()->getWinSize().height > kShortWindowHeight) {
        m_rowHeight = kTallRowHeight;
        m_rowOffsetY = kTallRowOffsetY;
    } else {
        m_rowHeight = kShortRowHeight;
        m_rowOffsetY = kShortRowOffsetY;
    }
    readKinds();
}

ParentsLayer::~ParentsLayer()
{
    // The figures go before their creatures: no display node outlives the list's cells.
    if (m_tableView) {
        m_tableView->setTableDelegate(nullptr);
        if (gx::GxNode* container = m_tableView->container()) {
            container->removeAllChildren();
        }
    }
    m_figures.clear();
}

// ---- master data ----

const picojson::value& ParentsLayer::kindRow(int kind) const
{
    static const picojson::value none;
    if (kind < 0 || static_cast<size_t>(kind) >= m_kindRows.size()) {
        return none;
    }
    return m_kindRows[static_cast<size_t>(kind)];
}

std::string ParentsLayer::kindText(int kind, const char* field)
{
    if (kind < 0 || static_cast<size_t>(kind) >= m_kindRows.size()) {
        m_faults.report("kind " + std::to_string(kind) + " is not in \"pomvi\"");
        return std::string();
    }
    return m_faults.rowText(kindRow(kind), kKindTable, static_cast<size_t>(kind), field);
}

std::string ParentsLayer::sexCode(int kind)
{
    return kindText(kind, "sex");
}

bool ParentsLayer::isRefused(const std::string& code) const
{
    return code == (m_choosingLeft ? kFemaleCode : kMaleCode);
}

// ---- entry ----

void ParentsLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kScreenName);
    if (spHeart && spParentsBack && spHeart->getParent() == spParentsBack.get()) {
        spParentsBack->reorderChild(spHeart.get(), kHeartZOrder);
    }
    readPair();
    const GxPoint left(boardPosition("LEFT_PARENT_X"), boardPosition("LEFT_PARENT_Y"));
    const GxPoint right(boardPosition("RIGHT_PARENT_X"), boardPosition("RIGHT_PARENT_Y"));
    m_leftParent = addBoardFigure(m_leftKind, true, left);
    m_rightParent = addBoardFigure(m_rightKind, false, right);
    showParentInfo(true);
    showParentInfo(false);
    createList();
}

bool ParentsLayer::readKinds()
{
    std::optional<FoundKinds> kinds = readFoundKinds();
    if (!kinds) {
        return false;
    }
    m_ownedKinds = std::move(kinds->found);
    m_newKinds = std::move(kinds->fresh);
    m_kindsRead = true;
    return true;
}

bool ParentsLayer::readPair()
{
    SqlStatement pair(sql::kSelectParents);
    const bool row = pair.step();
    if (pair.hasFailed()) {
        return false;
    }
    if (!row) {
        m_faults.report("the database holds no parents");
        return false;
    }
    m_storedLeftKind = pair.getInt("pomvi1");
    m_storedRightKind = pair.getInt("pomvi2");
    m_pairRead = true;
    // A side the player has chosen already keeps the choice.
    if (!m_leftChosen) {
        m_leftKind = m_storedLeftKind;
    }
    if (!m_rightChosen) {
        m_rightKind = m_storedRightKind;
    }
    return true;
}

void ParentsLayer::catchUpWithSave()
{
    if (!m_kindsRead && readKinds()) {
        reloadCellsInPlace(m_tableView.get());
    }
    if (!m_pairRead && readPair()) {
        showParentInfo(true);
        showParentInfo(false);
    }
}

PomviFA* ParentsLayer::addBoardFigure(int kind, bool left, const GxPoint& at)
{
    auto* figure = new PomviFA(kind, kParentRole, left ? kLeftSide : kRightSide);
    figure->autorelease();
    figure->getDisplayNode()->setPosition(at);
    if (spParentsBack) {
        spParentsBack->addChild(figure->getDisplayNode());
    }
    return figure;
}

void ParentsLayer::createList()
{
    GxTableView* table = GxTableView::create(this, GxSize(kColumnWidth * kColumnsInView, kColumnHeight));
    if (table == nullptr) {
        m_faults.report("the list cannot be made");
        return;
    }
    m_tableView = table;
    table->setPosition(GxPoint(kListX, kListY));
    table->setTableDelegate(this);
    table->setSnapWidth(static_cast<int32_t>(kColumnWidth));
    if (layerTable) {
        layerTable->addChild(table);
    } else {
        m_faults.report("the scene file has no \"layerTable\"");
        addChild(table);
    }
    table->setDirection(gx::extension::kScrollViewDirectionHorizontal);
    // Changing the fill order lays the columns out along the new direction and ends with a
    // scroll stop, which shows the page buttons.
    table->setFillOrder(gx::extension::kTableViewFillTopDown);
}

// ---- the board ----

ParentsLayer::Panel ParentsLayer::panel(bool left) const
{
    if (left) {
        return {txtMaleName.get(), txtMaleSexLeft.get(), txtMaleSexCenter.get(), txtMaleSexRight.get(),
            txtMaleMessage.get(), txtMaleBirth.get()};
    }
    return {txtFemaleName.get(), txtFemaleSexLeft.get(), txtFemaleSexCenter.get(), txtFemaleSexRight.get(),
        txtFemaleMessage.get(), txtFemaleBirth.get()};
}

bool ParentsLayer::isSideKnown(bool left) const
{
    return m_pairRead || (left ? m_leftChosen : m_rightChosen);
}

void ParentsLayer::showParentInfo(bool left)
{
    const int kind = left ? m_leftKind : m_rightKind;
    const Panel labels = panel(left);
    PomviFA* figure = left ? m_leftParent.get() : m_rightParent.get();
    if (figure != nullptr) {
        figure->getDisplayNode()->setVisible(isSideKnown(left));
    }
    if (!isSideKnown(left)) {
        // A parent the save could not tell is shown as no one rather than as the first kind.
        for (gx::GxLabelTTF* text : {labels.name, labels.message, labels.birth}) {
            showLabel(text, "");
        }
        for (gx::GxLabelTTF* sex : {labels.sexLeft, labels.sexCenter, labels.sexRight}) {
            setLabelVisible(sex, false);
        }
        showHeart();
        return;
    }
    showLabel(labels.name, kindText(kind, "name"));
    showLabel(labels.message, kindText(kind, "message"));
    showLabel(labels.birth, kindText(kind, "birth"));
    showSex(labels, sexCode(kind));
    if (m_leftParent && m_leftParent->getKind() != m_leftKind) {
        m_leftParent->setKind(m_leftKind);
    }
    if (m_rightParent && m_rightParent->getKind() != m_rightKind) {
        m_rightParent->setKind(m_rightKind);
    }
    showHeart();
}

void ParentsLayer::showSex(const Panel& labels, const std::string& code)
{
    const picojson::value& sexes = masterMember(Common::getInstance()->config, kSexTable);
    const picojson::value& entry = masterMember(sexes, code);
    gx::gxColor3B colour = kWhite;
    if (!entry.is<picojson::object>() || !parseColour(masterString(masterMember(entry, "color"), ""), &colour)) {
        // A kind without a sex code has been reported with its row.
        if (!code.empty()) {
            m_faults.report("the sex \"" + code + "\" has no entry with a colour in \"sex\"");
        }
        setLabelVisible(labels.sexLeft, false);
        setLabelVisible(labels.sexCenter, false);
        setLabelVisible(labels.sexRight, false);
        return;
    }
    setLabelColour(labels.sexCenter, colour);
    const std::string text = masterString(masterMember(entry, "text"), "");
    setLabelVisible(labels.sexCenter, true);
    if (!text.empty()) {
        setLabelVisible(labels.sexLeft, false);
        setLabelVisible(labels.sexRight, false);
        showLabel(labels.sexCenter, text);
        return;
    }
    // A kind shown as both sexes: the male sign, a divider and the female sign, each in its colour.
    showLabel(labels.sexCenter, kSexDivider);
    const struct {
        gx::GxLabelTTF* label;
        const char* code;
    } sides[] = {{labels.sexLeft, kMaleCode}, {labels.sexRight, kFemaleCode}};
    for (const auto& side : sides) {
        const picojson::value& sex = masterMember(sexes, side.code);
        gx::gxColor3B sideColour = kWhite;
        if (!parseColour(masterString(masterMember(sex, "color"), ""), &sideColour)) {
            m_faults.report(std::string("the sex \"") + side.code + "\" has no entry with a colour in \"sex\"");
        }
        setLabelColour(side.label, sideColour);
        showLabel(side.label, masterString(masterMember(sex, "text"), ""));
        setLabelVisible(side.label, true);
    }
}

void ParentsLayer::showHeart()
{
    if (!spHeart) {
        return;
    }
    // The love of a pair whose parents are not both known is not shown.
    const bool known = isSideKnown(true) && isSideKnown(false);
    spHeart->setVisible(known);
    if (!known) {
        return;
    }
    // A level the game has no heart for reads as 0, reported once by the master data's reader.
    const int level = Common::getInstance()->getCellInt(kLoveTable, m_leftKind, m_rightKind);
    if (gx::GxTexture2D* texture = m_faults.picture(kHeartImagePrefix + std::to_string(level) + ".png")) {
        spHeart->setTexture(texture);
    }
}

// ---- the list ----

GxSize ParentsLayer::cellSize(GxTableView* /*table*/)
{
    return GxSize(kColumnWidth, kColumnHeight);
}

uint32_t ParentsLayer::cellCount(GxTableView* /*table*/)
{
    const size_t kinds = m_kindRows.size();
    return static_cast<uint32_t>(kinds / kKindsPerColumn + (kinds % kKindsPerColumn != 0 ? 1 : 0));
}

GxTableViewCell* ParentsLayer::cellAtIndex(GxTableView* table, uint32_t index)
{
    GxTableViewCell* cell = table->takeFreeCell();
    if (cell != nullptr) {
        int slot = 0;
        for (gx::GxObject* child : *cell->getChildren()) {
            if (slot == kKindsPerColumn) {
                break;
            }
            if (PomviFA* figure = figureOf(static_cast<gx::GxNode*>(child))) {
                showFigure(figure, kindAt(index, slot));
            }
            ++slot;
        }
        return cell;
    }
    cell = new GxTableViewCell();
    cell->autorelease();
    for (int slot = 0; slot < kKindsPerColumn; ++slot) {
        addFigure(cell, slot, kindAt(index, slot));
    }
    return cell;
}

void ParentsLayer::addFigure(GxTableViewCell* cell, int slot, int kind)
{
    const bool inTable = static_cast<size_t>(kind) < m_kindRows.size();
    // A slot past the last kind shows nothing; its figure waits, hidden, for a kind of a later
    // column when the cell is reused.
    auto* figure = new PomviFA(inTable ? kind : 0, inTable && isOwned(kind) ? Pomvi::kMotionImpassive
                                                                              : Pomvi::kMotionSecret);
    gx::RetainRef<PomviFA> kept(figure);
    figure->release();
    gx::GxSprite* node = figure->getDisplayNode();
    figure->scale = m_rowHeight / kFullSizeRowHeight;
    node->setScale(figure->scale);
    m_figures[node] = kept;
    node->setPosition(GxPoint(kColumnWidth * 0.5f, m_rowOffsetY + m_rowHeight * (kKindsPerColumn - 1 - slot)));
    node->setVisible(inTable);
    cell->addChild(node);
    if (inTable && isOwned(kind)) {
        updateCellState(figure);
    }
}

void ParentsLayer::showFigure(PomviFA* figure, int kind)
{
    gx::GxSprite* node = figure->getDisplayNode();
    if (static_cast<size_t>(kind) >= m_kindRows.size()) {
        node->setVisible(false);
        return;
    }
    node->setVisible(true);
    if (!isOwned(kind)) {
        if (figure->getMotion() != Pomvi::kMotionSecret) {
            figure->setMotion(Pomvi::kMotionSecret);
            figure->showNewMark(false);
            figure->showBatsuMark(false);
        }
        figure->setKind(kind);
        return;
    }
    figure->setKind(kind);
    if (figure->getMotion() == Pomvi::kMotionSecret) {
        figure->setMotion(Pomvi::kMotionImpassive);
    }
    updateCellState(figure);
}

void ParentsLayer::updateCellState(PomviFA* figure)
{
    const int kind = figure->getKind();
    figure->showNewMark(m_newKinds.count(kind) != 0);
    figure->showBatsuMark(isRefused(sexCode(kind)));
}

PomviFA* ParentsLayer::figureOf(gx::GxNode* displayNode) const
{
    const auto found = m_figures.find(displayNode);
    return found != m_figures.end() ? found->second.get() : nullptr;
}

void ParentsLayer::onCellTouched(GxTableView* /*table*/, GxTableViewCell* cell)
{
    const int row = static_cast<int>((cell->touchPoint().y - m_rowOffsetY) / m_rowHeight);
    if (row < 0 || row >= kKindsPerColumn) {
        return;
    }
    const int kind = kindAt(cell->cellIndex(), kKindsPerColumn - 1 - row);
    // What the save could not tell at the entry is read again first: the tap then chooses among
    // the kinds it holds.
    catchUpWithSave();
    if (kind < 0 || static_cast<size_t>(kind) >= m_kindRows.size() || !isOwned(kind)) {
        return;
    }
    Common::getInstance()->playSE(kSoundClick);
    if (isRefused(sexCode(kind))) {
        return;
    }
    if (m_choosingLeft) {
        m_leftKind = kind;
        m_leftChosen = true;
    } else {
        m_rightKind = kind;
        m_rightChosen = true;
    }
    showParentInfo(m_choosingLeft);
}

void ParentsLayer::onScrollStopped(GxScrollView* /*view*/)
{
    updatePageButtons();
}

void ParentsLayer::onZoomed(GxScrollView* /*view*/) {}

// ---- paging ----

void ParentsLayer::updatePageButtons()
{
    if (!m_tableView) {
        return;
    }
    const int page = static_cast<int>(-m_tableView->containerOffset().x / kColumnWidth);
    const int lastPage = static_cast<int>(cellCount(m_tableView.get())) - kColumnsInView;
    if (btPrev) {
        btPrev->setVisible(page > 0);
    }
    // With the last columns in view (or fewer columns than the view holds) there is nothing next.
    if (btNext) {
        btNext->setVisible(page < lastPage);
    }
}

void ParentsLayer::scrollToColumnOffset(int columns)
{
    const GxPoint offset = m_tableView->containerOffset();
    m_tableView->setContainerOffset(GxPoint(kColumnWidth * static_cast<float>(columns), offset.y), true);
}

void ParentsLayer::tappedPrev(gx::GxObject* /*sender*/)
{
    if (m_tableView) {
        const int target = static_cast<int>(m_tableView->containerOffset().x / kColumnWidth + 1.0f);
        if (target <= 0 && !isScrollViewMoving(m_tableView.get())) {
            scrollToColumnOffset(target);
        }
    }
    Common::getInstance()->playSE(kSoundClick);
    updatePageButtons();
}

void ParentsLayer::tappedNext(gx::GxObject* /*sender*/)
{
    if (m_tableView) {
        const int target = static_cast<int>(m_tableView->containerOffset().x / kColumnWidth - 1.0f);
        const int lastPage = static_cast<int>(cellCount(m_tableView.get())) - kColumnsInView;
        // Compared as signed numbers: the list never moves past its last columns, also when it
        // has fewer columns than the view holds.
        if (-target <= lastPage && !isScrollViewMoving(m_tableView.get())) {
            scrollToColumnOffset(target);
        }
    }
    Common::getInstance()->playSE(kSoundClick);
    updatePageButtons();
}

// ---- sides ----

void ParentsLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ParentsLayer::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    return true;
}

void ParentsLayer::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    gx::extension::GxBAnimationManager* timelines = getAnimationManager();
    const char* running = timelines != nullptr ? timelines->currentSequenceName() : nullptr;
    if (running == nullptr || running[0] != kSteadyTimelineInitial) {
        return;
    }
    const GxPoint point = touch->location();
    bool left = false;
    if (GxRect(0.0f, 0.0f, kSideStripWidth, kSideStripHeight).containsPoint(point)) {
        left = true;
    } else if (!GxRect(kSideStripWidth, 0.0f, kSideStripWidth, kSideStripHeight).containsPoint(point)) {
        return;
    }
    if (left == m_choosingLeft) {
        return;
    }
    Common::getInstance()->playSE(kSoundChangeSex);
    timelines->runSequenceNamed(left ? kSpotLeftTimeline : kSpotRightTimeline);
    m_choosingLeft = left;
    // The marks follow the active side.
    reloadCellsInPlace(m_tableView.get());
}

void ParentsLayer::releaseCaches()
{
    for (auto& [node, figure] : m_figures) {
        figure->releaseHiddenPlayer();
    }
}

// ---- leaving ----

bool ParentsLayer::leave()
{
    m_leaving = Common::getInstance()->changeScene(kGardenScene, 0, kTransitionCrossFade);
    return m_leaving;
}

bool ParentsLayer::storePair()
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return false;
    }
    // A side the player did not choose keeps the parent the save holds now, read here rather than
    // taken from the board: a pair the screen could not read is never written back.
    int left = m_leftKind;
    int right = m_rightKind;
    {
        SqlStatement held(sql::kSelectParents);
        const bool row = held.step();
        if (held.hasFailed() || !row) {
            return false;
        }
        left = m_leftChosen ? m_leftKind : held.getInt("pomvi1");
        right = m_rightChosen ? m_rightKind : held.getInt("pomvi2");
    }
    {
        SqlStatement update(sql::kUpdateParents);
        update.bindInt(left);
        update.bindInt(right);
        if (!update.execute()) {
            return false;
        }
    }
    {
        // An update that finds no row reports success; only what the database holds now counts.
        SqlStatement stored(sql::kSelectParents);
        if (!stored.step() || stored.getInt("pomvi1") != left || stored.getInt("pomvi2") != right) {
            return false;
        }
    }
    return transaction.commit();
}

bool ParentsLayer::refuseUnsavedPair()
{
    const std::optional<std::string> refusal = SaveGuard::refusal(SaveGuard::Action::ChooseParents);
    if (!refusal) {
        return false;
    }
    showStoredPairWith(*refusal);
    return true;
}

void ParentsLayer::showStoredPairWith(const std::string& message)
{
    // The board goes back to the pair the save holds, the one the garden will show (no one where
    // it could not be read).
    m_leftKind = m_storedLeftKind;
    m_rightKind = m_storedRightKind;
    m_leftChosen = false;
    m_rightChosen = false;
    showParentInfo(true);
    showParentInfo(false);
    Common::getInstance()->showDialog(this, message, false, nullptr);
}

void ParentsLayer::tappedOK(gx::GxObject* /*sender*/)
{
    if (m_leaving) {
        return;
    }
    // Before the pair is written: chosen while the game cannot save, it would not be kept.
    if (refuseUnsavedPair()) {
        return;
    }
    Common* common = Common::getInstance();
    if (!storePair()) {
        gx::engineLog("%s", kUpdateFailedLog);
        // A write that left the game unable to save is told so: trying again could not help. No
        // write is tried to tell it: on a disk with room for that one and not for the pair's, it
        // would pass, and the player would be told to try again rather than why.
        const std::string told = SaveGuard::failedWriteMessage(SaveGuard::Action::ChooseParents, kUpdateFailedMessage);
        if (!common->database.canSave()) {
            showStoredPairWith(told);
        } else {
            common->showDialog(this, told, false, nullptr);
        }
        return;
    }
    common->playSE(kSoundOk);
    if (leave()) {
        common->countFullAd(kFullAdPlacement);
    }
}

void ParentsLayer::tappedCancel(gx::GxObject* /*sender*/)
{
    if (m_leaving) {
        return;
    }
    Common::getInstance()->playSE(kSoundCancel);
    leave();
}

// ---- scene-file binding ----

gx::GxMenuItemSelector ParentsLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector ParentsLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

bool ParentsLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "layerTable", layerTable, target, memberName, node);
    assignGxBMember(this, "btPrev", btPrev, target, memberName, node);
    assignGxBMember(this, "btNext", btNext, target, memberName, node);
    assignGxBMember(this, "spHeart", spHeart, target, memberName, node);
    assignGxBMember(this, "spParentsBack", spParentsBack, target, memberName, node);
    assignGxBMember(this, "txtMaleName", txtMaleName, target, memberName, node);
    assignGxBMember(this, "txtMaleSexLeft", txtMaleSexLeft, target, memberName, node);
    assignGxBMember(this, "txtMaleSexCenter", txtMaleSexCenter, target, memberName, node);
    assignGxBMember(this, "txtMaleSexRight", txtMaleSexRight, target, memberName, node);
    assignGxBMember(this, "txtMaleMessage", txtMaleMessage, target, memberName, node);
    assignGxBMember(this, "txtMaleBirth", txtMaleBirth, target, memberName, node);
    assignGxBMember(this, "txtFemaleName", txtFemaleName, target, memberName, node);
    assignGxBMember(this, "txtFemaleSexLeft", txtFemaleSexLeft, target, memberName, node);
    assignGxBMember(this, "txtFemaleSexCenter", txtFemaleSexCenter, target, memberName, node);
    assignGxBMember(this, "txtFemaleSexRight", txtFemaleSexRight, target, memberName, node);
    assignGxBMember(this, "txtFemaleMessage", txtFemaleMessage, target, memberName, node);
    assignGxBMember(this, "txtFemaleBirth", txtFemaleBirth, target, memberName, node);
    return false;
}

gx::GxLabelTTF* ParentsLayer::label(const char* memberName) const
{
    const struct {
        const char* name;
        gx::GxLabelTTF* label;
    } labels[] = {
        {"txtMaleName", txtMaleName.get()}, {"txtMaleSexLeft", txtMaleSexLeft.get()},
        {"txtMaleSexCenter", txtMaleSexCenter.get()}, {"txtMaleSexRight", txtMaleSexRight.get()},
        {"txtMaleMessage", txtMaleMessage.get()}, {"txtMaleBirth", txtMaleBirth.get()},
        {"txtFemaleName", txtFemaleName.get()}, {"txtFemaleSexLeft", txtFemaleSexLeft.get()},
        {"txtFemaleSexCenter", txtFemaleSexCenter.get()}, {"txtFemaleSexRight", txtFemaleSexRight.get()},
        {"txtFemaleMessage", txtFemaleMessage.get()}, {"txtFemaleBirth", txtFemaleBirth.get()},
    };
    for (const auto& entry : labels) {
        if (std::string(entry.name) == memberName) {
            return entry.label;
        }
    }
    return nullptr;
}
