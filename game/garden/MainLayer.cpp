// The garden's construction, its binding to the scene file, and its children table: made to
// agree with the slot count, read into the slots, and written back in one transaction.
#include "game/garden/MainLayer.h"

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"

namespace {

// The kinds the first rows of a new table hold, born at once.
constexpr int kFirstRowCount = 4;

const MenuHandlerEntry kMenuHandlers[] = {
    {"MainLayer::tappedFood", static_cast<gx::GxMenuItemSelector>(&MainLayer::tappedFood)},
};

struct GardenBox {
    float bottom;
    float top;
};

// "GARDEN_BOTTOM" and "GARDEN_TOP", read once per process.
const GardenBox& gardenBox()
{
    static KeptSetting<GardenBox> box([] {
        const Common* common = Common::getInstance();
        return GardenBox{static_cast<float>(common->getConfigNumber("GARDEN_BOTTOM", 0.0)),
            static_cast<float>(common->getConfigNumber("GARDEN_TOP", 0.0))};
    });
    return box.get();
}

// The rows of a table that does not agree with the slot count: the four first kinds born now,
// then empty slots up to the count. All of it or nothing.
bool rebuildChildrenTable(int slotCount, double now)
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return false;
    }
    {
        SqlStatement clear(sql::kDeleteChildren);
        if (!clear.execute()) {
            return false;
        }
    }
    for (int key = 0; key < kFirstRowCount; ++key) {
        SqlStatement insert(sql::kInsertWaitingChild);
        insert.bindInt(key);
        insert.bindInt(key);
        insert.bindDouble(now);
        insert.bindInt(ChildSlot::kWaiting);
        if (!insert.execute()) {
            return false;
        }
    }
    for (int key = kFirstRowCount; key < slotCount; ++key) {
        SqlStatement insert(sql::kInsertEmptyChild);
        insert.bindInt(key);
        insert.bindInt(ChildSlot::kWaiting);
        if (!insert.execute()) {
            return false;
        }
    }
    return transaction.commit();
}

}  // namespace

MainLayer::MainLayer()
{
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    const GardenBox& box = gardenBox();
    gardenRect = gx::GxRect(0.0f, box.bottom, window.width, window.height - box.top - box.bottom);

    const double configured = Common::getInstance()->getConfigNumber("POMVI_CHILDREN_MAX", 0.0);
    // A count the game cannot use has fallen back to 0 already: a garden without slots.
    const int slotCount = std::max(0, masterInt(configured));
    if (const char* unread = loadChildrenTable(slotCount)) {
        gx::engineLog("garden: the children table %s; it is kept and not written, and read again once the save answers",
            unread);
    }
    // The milestone balloons are ready before the first sale.
    const picojson::value& steps = masterMember(Common::getInstance()->config, "wonderful");
    for (size_t i = 0; i < masterCount(steps); ++i) {
        const std::string image = masterString(masterMember(masterElement(steps, static_cast<long>(i)), "balloon"), "");
        if (!image.empty()) {
            gx::GxTextureCache::getInstance()->loadTexture(image.c_str());
        }
    }
    scheduleUpdate();
}

MainLayer* MainLayer::create()
{
    auto* layer = new MainLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

MainLayer::~MainLayer()
{
    for (gx::RetainRef<gx::extension::FAPlayer>* effect : {&loveEffect, &loveSideEffectLeft, &loveSideEffectRight}) {
        if (*effect) {
            (*effect)->removeFromParent();
            *effect = nullptr;
        }
    }
    leftParent = nullptr;
    rightParent = nullptr;
    // A child's pending steps hold it, so they are stopped. Its node hangs on this layer, which
    // is past removing children now (a removal holds the parent): the node is let go of with it.
    for (std::vector<gx::RetainRef<Pomvi>>* creatures : {&children, &soldInFlight}) {
        for (gx::RetainRef<Pomvi>& creature : *creatures) {
            if (creature) {
                creature->stopActions();
                if (creature->getDisplayNode()->getParent() == this) {
                    creature->getDisplayNode()->setParent(nullptr);
                }
            }
        }
        creatures->clear();
    }
}

void MainLayer::resetSlots(int slotCount)
{
    slots.assign(static_cast<size_t>(slotCount), ChildSlot());
    for (int key = 0; key < slotCount; ++key) {
        slots[static_cast<size_t>(key)].key = key;
    }
}

const char* MainLayer::loadChildrenTable(int slotCount)
{
    resetSlots(slotCount);
    children.assign(static_cast<size_t>(slotCount), nullptr);
    int rows = 0;
    {
        SqlStatement count(sql::kCountChildren);
        if (!count.step()) {
            // A count that cannot be read says nothing about the table: it is left as it is.
            return "cannot be counted";
        }
        rows = count.getIntAt(0);
    }
    if (rows != slotCount) {
        const std::optional<double> now = Common::getInstance()->getJulianNow();
        if (!now || !rebuildChildrenTable(slotCount, *now)) {
            return "could not be made for the slots";
        }
    }
    SqlStatement load(sql::kSelectChildren);
    while (load.step()) {
        const int key = load.getInt("key");
        if (key < 0 || key >= slotCount) {
            gx::engineLog("garden: children row %d lies outside the %d slots; ignored", key, slotCount);
            continue;
        }
        ChildSlot& slot = slots[static_cast<size_t>(key)];
        slot.key = key;
        slot.pomvi = load.getInt("pomvi");
        slot.x = load.getInt("x");
        slot.y = load.getInt("y");
        slot.born_time = load.getDouble("born_time");
        slot.tired_time = load.getDouble("tired_time");
        slot.unko_time = load.getDouble("unko_time");
        slot.born_state = load.getInt("born_state");
    }
    if (load.hasFailed()) {
        resetSlots(slotCount);
        return "could not be read";
    }
    childrenTableRead = true;
    return nullptr;
}

bool MainLayer::saveChildRow(const ChildSlot& slot, SqlStatement& update)
{
    if (!slot.dirty) {
        return true;
    }
    update.reset();
    update.bindInt(slot.pomvi);
    update.bindInt(slot.x);
    update.bindInt(slot.y);
    update.bindDouble(slot.born_time);
    update.bindDouble(slot.tired_time);
    update.bindDouble(slot.unko_time);
    update.bindInt(slot.born_state);
    update.bindInt(slot.key);
    return update.execute();
}

bool MainLayer::saveChildren()
{
    // A file a flush could not open again (another program held it) is opened again for the rows.
    Common::getInstance()->database.openDefault();
    if (const char* unwritten = writeDirtySlots()) {
        gx::engineLog("garden: not saved, %s", unwritten);
        return false;
    }
    return true;
}

void MainLayer::writeChangedRows()
{
    // A gesture changes its rows at every frame (a dropping pushed, a child the food is carried
    // over): they are written once the finger has let go, or with the sale or the serving it ends in.
    if (!childrenTableRead || touchHeld) {
        return;
    }
    notePlacesOfDroppings();
    bool changed = false;
    for (const ChildSlot& slot : slots) {
        changed = changed || slot.dirty;
    }
    if (!changed) {
        return;
    }
    if (const char* unwritten = writeDirtySlots()) {
        if (!rowsOwed) {
            gx::engineLog("garden: the children's changes not written, %s; written once the save takes them",
                unwritten);
        }
        rowsOwed = true;
    }
}

const char* MainLayer::writeDirtySlots()
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return "the database is busy or closed";
    }
    if (!writeDirtyRows()) {
        return "a child row was refused";
    }
    if (!transaction.commit()) {
        return "the commit was refused";
    }
    markRowsWritten();
    return nullptr;
}

bool MainLayer::writeDirtyRows()
{
    if (!childrenTableRead) {
        return true;
    }
    notePlacesOfDroppings();
    SqlStatement update(sql::kUpdateChild);
    for (const ChildSlot& slot : slots) {
        if (!saveChildRow(slot, update)) {
            return false;
        }
    }
    return true;
}

void MainLayer::markRowsWritten()
{
    for (ChildSlot& slot : slots) {
        slot.dirty = false;
    }
    rowsOwed = false;
}

void MainLayer::notePlacesOfDroppings()
{
    // Droppings are saved where they lie, even when something pushed them.
    for (size_t i = 0; i < slots.size(); ++i) {
        ChildSlot& slot = slots[i];
        const int x = slot.x;
        const int y = slot.y;
        if (slot.pomvi != ChildSlot::kEmpty && placeOfDropping(i, &slot) && (slot.x != x || slot.y != y)) {
            slot.dirty = true;
        }
    }
}

bool MainLayer::placeOfDropping(size_t index, ChildSlot* record) const
{
    const Pomvi* creature = children[index].get();
    if (creature == nullptr || creature->getMotion() != Pomvi::kMotionUnko) {
        return false;
    }
    const gx::GxPoint& position = creature->getDisplayNode()->getPosition();
    record->x = static_cast<int>(position.x);
    record->y = static_cast<int>(position.y);
    return true;
}

void MainLayer::clearChildSlot(int slotIndex)
{
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= slots.size()) {
        return;
    }
    const auto index = static_cast<size_t>(slotIndex);
    if (children[index]) {
        children[index]->stopActions();
        children[index] = nullptr;
    }
    slots[index].pomvi = ChildSlot::kEmpty;
    slots[index].dirty = true;
}

int MainLayer::slotOf(const Pomvi* creature) const
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (creature != nullptr && children[i].get() == creature) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MainLayer::removeChildByPomvi(Pomvi* creature)
{
    const int slot = slotOf(creature);
    if (slot >= 0) {
        clearChildSlot(slot);
    }
}

gx::GxMenuItemSelector MainLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kMenuHandlers, std::size(kMenuHandlers));
}

gx::extension::GxControlSelector MainLayer::resolveControlSelector(gx::GxObject* /*target*/, const char* /*name*/)
{
    return nullptr;
}

bool MainLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "spParentsBack", spParentsBack, target, memberName, node);
    assignGxBMember(this, "spBack", spBack, target, memberName, node);
    assignGxBMember(this, "spHeart", spHeart, target, memberName, node);
    assignGxBMember(this, "layerParents", layerParents, target, memberName, node);
    assignGxBMember(this, "layerGohan", layerGohan, target, memberName, node);
    assignGxBMember(this, "spFood", spFood, target, memberName, node);
    assignGxBMember(this, "spGauge", spGauge, target, memberName, node);
    assignGxBMember(this, "spGaugeBar", spGaugeBar, target, memberName, node);
    assignGxBMember(this, "menuFood", menuFood, target, memberName, node);
    assignGxBMember(this, "btFood", btFood, target, memberName, node);
    assignGxBMember(this, "btDictionary", btDictionary, target, memberName, node);
    assignGxBMember(this, "menu", menu, target, memberName, node);
    return false;
}
