// Births on the wall clock: planning the empty slots (dates and kinds), restarting the children's
// dates after a meal, bringing a slot's creature onto the screen when its date has come, and the
// per-frame look of a child (depth scale and order, sparkle trail, the dropping clamp).
#include <algorithm>

#include "engine/core/actions/GxRemoveSelf.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/actions/interval/GxRotateBy.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/core/services/KeptSetting.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/garden/MainLayer.h"
#include "game/garden/childKinds.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Lower children are drawn in front: z = this less the child's y.
constexpr float kDepthOrderBase = 2000.0f;
// New droppings keep out of the lower-left corner x < 64, y <= 114, and off the floor below 50.
constexpr float kPoopCornerX = 64.0f;
constexpr float kPoopCornerTop = 114.0f;
constexpr float kPoopFloor = 50.0f;
// The part of the sparkle image one sparkle shows.
const gx::GxRect kSparkleRect(78.0f, 70.0f, 108.0f, 108.0f);
constexpr float kSparkleEndScale = 0.001f;

const picojson::value& masterTable(const char* name)
{
    return masterMember(Common::getInstance()->config, name);
}

// The settings of a child's look, read once per process.
struct ChildLook {
    float minScale;
    float maxScale;
    float locusTimeMin;
    float locusTimeMax;
    float locusScaleBegin;
    float locusRangeX;
    float locusRangeY;
    float locusAngularVelocity;
};

const ChildLook& childLook()
{
    static KeptSetting<ChildLook> look([] {
        const Common* common = Common::getInstance();
        auto number = [common](const char* key, double fallback) {
            return static_cast<float>(common->getConfigNumber(key, fallback));
        };
        return ChildLook{number("POMVI_CHILD_MIN_SCALE", 0.0), number("POMVI_CHILD_MAX_SCALE", 0.0),
            number("POMVI_LOCUS_TIME_MIN", 0.1), number("POMVI_LOCUS_TIME_MAX", 0.6),
            number("POMVI_LOCUS_SCALE_BEGIN", 0.4), number("POMVI_LOCUS_RANGE_X", 32.0),
            number("POMVI_LOCUS_RANGE_Y", 8.0), number("POMVI_LOCUS_ANGULAR_VELOCITY", 520.0)};
    });
    return look.get();
}

float bornLagSetting()
{
    static KeptSetting<float> lag(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber("BORN_LAG", 0.4)); });
    return lag.get();
}

// True when the kind has a row in `pomvi`; false with `answered` clear when the query failed.
bool kindIsOwned(int kind, bool* answered)
{
    SqlStatement owned(sql::kSelectFoundKind);
    owned.bindInt(kind);
    const bool row = owned.step();
    *answered = !owned.hasFailed();
    return row;
}

// Writes the kind into `pomvi` as found and new; false when the write was not kept.
bool recordFoundKind(int kind)
{
    SqlStatement found(sql::kInsertFoundKind);
    found.bindInt(kind);
    return found.execute();
}

}  // namespace

const MainLayer::ChildDays& MainLayer::childDays()
{
    static KeptSetting<ChildDays> days([] {
        return ChildDays{Common::getInstance()->getConfigNumber("POMVI_TIRED_TIME", 0.0) / kSecondsPerDay,
            Common::getInstance()->getConfigNumber("POMVI_UNKO_TIME", 0.0) / kSecondsPerDay};
    });
    return days.get();
}

void MainLayer::cancelPendingBirths(double now)
{
    for (ChildSlot& slot : slots) {
        if (slot.born_time > now) {
            slot.pomvi = ChildSlot::kEmpty;
            slot.born_time = ChildSlot::kNoTime;
        }
    }
}

std::optional<MainLayer::PlanningTimes> MainLayer::readPlanningTimes() const
{
    if (!childrenTableRead) {
        return std::nullopt;
    }
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    if (!now) {
        return std::nullopt;
    }
    SqlStatement food(sql::kSelectGohanEndTime);
    if (food.step()) {
        return PlanningTimes{*now, food.getDoubleAt(0)};
    }
    if (food.hasFailed()) {
        return std::nullopt;
    }
    return PlanningTimes{*now, ChildSlot::kNoTime};
}

bool MainLayer::scheduleBirths()
{
    return planInSave(false);
}

bool MainLayer::replanBirths()
{
    if (!planInSave(true)) {
        return false;
    }
    birthsOwed = false;
    return true;
}

bool MainLayer::planInSave(bool again)
{
    const std::optional<PlanningTimes> times = readPlanningTimes();
    if (!times) {
        birthsOwed = true;
        return false;
    }
    slotsBeforeWrite = slots;
    if (again) {
        cancelPendingBirths(times->now);
    }
    planBirths(*times);
    // A child is born from its slot's row: planned only in memory, it would be shown and sold while
    // the save holds its slot empty, and a kill would leave the sale without the birth.
    if (const char* unwritten = writeDirtySlots()) {
        slots.swap(slotsBeforeWrite);
        if (!birthsOwed) {
            gx::engineLog("garden: births not planned, %s; planned once the save takes them", unwritten);
        }
        birthsOwed = true;
        return false;
    }
    return true;
}

void MainLayer::planBirths(const PlanningTimes& times)
{
    double next = times.now;
    for (const ChildSlot& slot : slots) {
        if (slot.pomvi >= 0) {
            next = std::max(next, slot.born_time);
        }
    }
    // A time or group the garden cannot use (a group of -2, a wait of 1e300 seconds that would keep
    // every child unborn) reads as 0.
    const Common* common = Common::getInstance();
    const double interval = common->getRowNumber("pomvi_born", loveLevel, "time") / kSecondsPerDay;
    const double group = common->getRowNumber("pomvi_born", loveLevel, "count");
    next += interval;

    std::vector<size_t> dated;
    int planned = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        ChildSlot& slot = slots[i];
        if (slot.pomvi == ChildSlot::kEmpty) {
            dated.push_back(i);
            if (children[i]) {
                children[i]->stopActions();
                children[i]->removeFromGarden();
                children[i] = nullptr;
            }
            slot.pomvi = chooseChildKind();
            ++planned;
            slot.born_time = next;
            slot.born_state = ChildSlot::kWaiting;
            slot.dirty = true;
            if (static_cast<double>(planned) == group) {
                next += interval;
                planned = 0;
            }
        } else if (slot.tired_time == ChildSlot::kNoTime) {
            dated.push_back(i);
        }
    }
    next = std::max(next, times.foodEnd);
    for (const size_t i : dated) {
        next += childDays().tired;
        slots[i].tired_time = next;
        slots[i].unko_time = next + childDays().unko;
        slots[i].dirty = true;
    }
}

void MainLayer::startChildTimers(double foodEnd)
{
    const ChildDays& days = childDays();
    double t = foodEnd;
    for (size_t i = 0; i < slots.size(); ++i) {
        ChildSlot& slot = slots[i];
        if (slot.pomvi < 0 || slot.born_state == ChildSlot::kWaiting || slot.born_state == ChildSlot::kDropping) {
            continue;
        }
        t += days.tired;
        slot.born_state = ChildSlot::kBorn;
        slot.tired_time = t;
        slot.unko_time = t + days.unko;
        slot.dirty = true;
    }
}

int MainLayer::chooseChildKind()
{
    const Common* common = Common::getInstance();
    const std::string pair = "child_rate[" + std::to_string(pomvi1) + "][" + std::to_string(pomvi2) + "]";
    const ChildWeights pairWeights = common->getTableWeights(
        masterElement(masterElement(masterTable("child_rate"), pomvi1), pomvi2), pair, "child_rate[][]");
    for (const auto& entry : pairWeights) {
        if (kindOfKey(entry.first) < 0) {
            // Once per document and place, not at every birth.
            common->reportFallback(pair + "." + entry.first, "is not a kind number", "kind 0 is born when it is drawn");
        }
    }
    const ChildWeights gardenWeights = common->getRowWeights("garden", garden, "rate");
    const ChildWeights foodWeights = gohanState == 2 ? common->getRowWeights("gohan", gohan, "rate") : ChildWeights();
    return drawChildKind(childKindWeights(pairWeights, gardenWeights, foodWeights), GameRandom::drawUnit());
}

gx::GxPoint MainLayer::childPosition(const ChildSlot& slot)
{
    double x = slot.x;
    double y = slot.y;
    if (slot.x == -1) {
        x = gardenRect.origin.x + GameRandom::drawUnit() * gardenRect.size.width;
    }
    if (slot.y == -1) {
        y = gardenRect.origin.y + GameRandom::drawUnit() * gardenRect.size.height;
    }
    return gx::GxPoint(static_cast<float>(x), static_cast<float>(y));
}

bool MainLayer::bornChild(int slotIndex, double now)
{
    const auto i = static_cast<size_t>(slotIndex);
    ChildSlot& slot = slots[i];
    if (children[i] || slot.pomvi < 0 || !world) {
        return false;
    }
    // A child whose whole life passed unseen appears as the dropping it became, at once.
    const bool droppedUnseen =
        slot.born_state == ChildSlot::kWaiting && slot.unko_time != ChildSlot::kNoTime && slot.unko_time <= now;
    if (!droppedUnseen && (bornLag > 0.0f || slot.born_time > now)) {
        return false;
    }
    const bool birth = !droppedUnseen && slot.born_state == ChildSlot::kWaiting;
    bool found = false;
    if (birth) {
        bool answered = false;
        const bool owned = kindIsOwned(slot.pomvi, &answered);
        // Born without it, a new kind would never be found, and shown as found while the save does
        // not hold it, its sales would count for no kind: the birth waits for the save either way.
        if (!answered || (!owned && !recordFoundKind(slot.pomvi))) {
            return false;
        }
        found = !owned;
    }
    Pomvi* creature = new PomviFA(slot.pomvi, droppedUnseen ? Pomvi::kMotionUnko : Pomvi::kMotionImpassive);
    children[i] = creature;
    creature->release();
    addChild(creature->getDisplayNode());
    creature->walkArea = gardenRect;
    creature->getDisplayNode()->setPosition(childPosition(slot));
    creature->createBody(world);
    if (droppedUnseen) {
        const gx::GxPoint& position = creature->getDisplayNode()->getPosition();
        slot.born_state = ChildSlot::kDropping;
        slot.x = static_cast<int>(position.x);
        slot.y = static_cast<int>(position.y);
        slot.dirty = true;
        return true;
    }
    if (!birth) {
        creature->scheduleRandomMotion();
        return true;
    }
    slot.born_state = ChildSlot::kBorn;
    slot.x = -1;
    slot.y = -1;
    slot.dirty = true;
    creature->playAdvent();
    Common::getInstance()->playSE("born");
    if (found) {
        queueNewKindDialog(creature);
        Common::getInstance()->nodeHook(btDictionary.get());
    }
    bornLag = bornLagSetting();
    return true;
}

void MainLayer::applyChildScale(Pomvi* creature)
{
    gx::GxNode* node = creature->getDisplayNode();
    if (node == nullptr) {
        return;
    }
    const float y = node->getPosition().y;
    const auto z = static_cast<int32_t>(kDepthOrderBase - y);
    if (node->getParent() == this && node->getZOrder() != z) {
        reorderChild(node, z);
    }
    const ChildLook& look = childLook();
    const float t = gardenRect.size.height != 0.0f ? (y - gardenRect.origin.y) / gardenRect.size.height : 0.0f;
    const float scale = look.minScale + (1.0f - t) * (look.maxScale - look.minScale);
    creature->scale = scale;
    node->setScale(scale);
}

void MainLayer::clampPoopPosition(Pomvi* creature)
{
    gx::GxNode* node = creature->getDisplayNode();
    gx::GxPoint p = node->getPosition();
    if (p.y <= kPoopFloor) {
        p.y = kPoopFloor;
    }
    if (p.y <= kPoopCornerTop && p.x < kPoopCornerX) {
        p.x = kPoopCornerX;
    }
    node->setPosition(p);
}

void MainLayer::playLocus(Pomvi* creature)
{
    if (!effectBatch) {
        return;
    }
    gx::GxSprite* sparkle = gx::GxSprite::createWithTexture(effectBatch->getTexture());
    if (sparkle == nullptr) {
        return;
    }
    effectBatch->addChild(sparkle);
    sparkle->setTextureRect(kSparkleRect);
    const ChildLook& look = childLook();
    const gx::GxPoint& at = creature->getDisplayNode()->getPosition();
    const double u1 = GameRandom::drawUnit();
    const double u2 = GameRandom::drawUnit();
    sparkle->setPosition(gx::GxPoint(at.x + look.locusRangeX * static_cast<float>(u1) - look.locusRangeX / 2.0f,
        at.y + look.locusRangeY * static_cast<float>(u2) - look.locusRangeY / 2.0f));
    const float life =
        look.locusTimeMin + (look.locusTimeMax - look.locusTimeMin) * static_cast<float>(GameRandom::drawUnit());
    sparkle->setScale(look.locusScaleBegin);
    gx::GxFiniteTimeAction* fade = gx::GxSpawn::createWithPair(
        gx::GxSpawn::createWithPair(gx::GxRotateBy::create(life, life * look.locusAngularVelocity),
            gx::GxScaleTo::create(life, kSparkleEndScale)),
        gx::GxFadeOut::create(life));
    sparkle->runAction(gx::GxSequence::createWithPair(fade, gx::GxRemoveSelf::create(true)));
}
