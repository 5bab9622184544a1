// Shipping: a flick's sale, written when the flick is made (the slots emptied, the shipped counts
// and the gold in one transaction), the children it sold reaching the box (where the counter and
// the gold on screen show the sale), the run's counter and balloon, the milestones of the total
// sold, the reward that ends a run, and the droppings kept off the garden's lower edge. A flick
// whose sale cannot be written sends nothing off and the player is told why.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/actions/GxCallFuncND.h"
#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/core/actions/interval/GxFadeIn.h"
#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/text/textFormat.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/garden/MainLayer.h"

namespace {

constexpr float kBalloonPopScale = 0.3f;
constexpr float kBalloonPopSeconds = 0.2f;
constexpr const char* kAnimationMark = ".faba";
// The full-screen ad placement counted at the end of a run when no child is born yet.
constexpr int kShippingFullAdPlacement = 1;
// Droppings are lifted to these heights: higher in the lower-left corner, where the food button is.
constexpr float kPoopCornerRight = 54.0f;
constexpr float kPoopCornerHeight = 94.0f;
constexpr float kPoopFloorHeight = 40.0f;
constexpr const char* kShownGold = "the garden's gold";
// What the player is told when a flick's sale could not be written, unless the game cannot save.
constexpr const char* kShipFailedMessage = "MESSAGE_MAIN_SHIP_FAILED";

const picojson::value& masterTable(const char* name)
{
    return masterMember(Common::getInstance()->config, name);
}

std::string stepText(size_t step, const char* field)
{
    return masterString(masterMember(masterElement(masterTable("wonderful"), static_cast<long>(step)), field), "");
}

int stepCount(size_t step)
{
    return Common::getInstance()->getRowInt("wonderful", static_cast<long>(step), "count");
}

void showImage(gx::GxSprite* sprite, const std::string& image)
{
    gx::GxTexture2D* texture = image.empty() ? nullptr : gx::GxTextureCache::getInstance()->loadTexture(image.c_str());
    if (sprite == nullptr || texture == nullptr) {
        return;
    }
    sprite->setTexture(texture);
    const gx::GxSize size = texture->getContentSize();
    sprite->setTextureRect(gx::GxRect(0.0f, 0.0f, size.width, size.height));
}

// The reward timings, read once per process.
struct RewardSettings {
    float noEffectWait;
    float beginY;
    float fadeInTime;
    float fadeInY;
    float effectWait;
    float fadeOutTime;
    float fadeOutScale;
};

const RewardSettings& rewardSettings()
{
    static KeptSetting<RewardSettings> settings([] {
        const Common* common = Common::getInstance();
        auto number = [common](const char* key, double fallback) {
            return static_cast<float>(common->getConfigNumber(key, fallback));
        };
        return RewardSettings{number("WONDERFUL_NOEFFECT_WAIT_TIME", 0.4), number("WONDERFUL_BEGIN_Y", 120.0),
            number("WONDERFUL_FADEIN_TIME", 0.4), number("WONDERFUL_FADEIN_Y", 80.0),
            number("WONDERFUL_EFFECT_WAIT_TIME", 0.6), number("WONDERFUL_FADEOUT_TIME", 0.6),
            number("WONDERFUL_FADEOUT_SCALE", 2.8)};
    });
    return settings.get();
}

gx::GxCallFuncNDSelector selector(void (MainLayer::*callback)(gx::GxNode*, void*))
{
    return static_cast<gx::GxCallFuncNDSelector>(callback);
}

}  // namespace

void MainLayer::shipSelectedChildren()
{
    std::vector<Pomvi*> selected;
    for (const gx::RetainRef<Pomvi>& child : children) {
        if (child && child->selected) {
            selected.push_back(child.get());
        }
    }
    if (selected.empty()) {
        return;
    }
    if (const std::optional<std::string> refusal = SaveGuard::refusal(SaveGuard::Action::Ship)) {
        refuseShipping(*refusal);
        return;
    }
    dropSelectedChildrenDue();
    // Which children fall short is drawn before the sale is written: they tumble back unsold, so
    // the sale holds the others only.
    std::vector<bool> fallsShort;
    std::vector<Pomvi*> sold;
    for (Pomvi* child : selected) {
        fallsShort.push_back(child->fallsShort());
        if (!fallsShort.back()) {
            sold.push_back(child);
        }
    }
    if (!sold.empty() && !writeSale(sold)) {
        refuseShipping(SaveGuard::failedWriteMessage(SaveGuard::Action::Ship, kShipFailedMessage));
        return;
    }
    for (Pomvi* creature : sold) {
        takeIntoFlight(creature);
    }
    for (size_t i = 0; i < selected.size(); ++i) {
        Pomvi* child = selected[i];
        child->clearEffect();
        ++flickShipCount;
        if (fallsShort[i]) {
            child->tumbleShort(this, selector(&MainLayer::onShipTumbled));
        } else {
            child->shipDirect(this, selector(&MainLayer::onChildSold), selector(&MainLayer::playShippingSE),
                selector(&MainLayer::onChildShipped));
        }
    }
    Common::getInstance()->playSE("shipping-howl");
    inputLocked = true;
}

void MainLayer::dropSelectedChildrenDue()
{
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    if (!now) {
        return;
    }
    bool newDropping = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        const ChildSlot& slot = slots[i];
        if (children[i] && children[i]->selected && slot.unko_time >= 0.0 && slot.unko_time < *now) {
            ageChild(i, *now, &newDropping);
        }
    }
}

int MainLayer::saleGold(const Pomvi* creature)
{
    // Checked where it is read: a negative price would take gold for a sale.
    const bool dropping = creature->getMotion() == Pomvi::kMotionUnko;
    return Common::getInstance()->getRowInt("pomvi", creature->getKind(), dropping ? "unko" : "price");
}

bool MainLayer::writeSale(const std::vector<Pomvi*>& sold)
{
    if (!childrenTableRead) {
        // Its rows could not be emptied: a garden sells only what the save holds.
        gx::engineLog("garden: the sale was not written, the children were not read from the save");
        return false;
    }
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        gx::engineLog("garden: the sale was not written, the database is busy or closed");
        return false;
    }
    // What the garden shows and sells is what the save holds at the sale's commit: the rows changed
    // since the last write (new dates, a dropping's place) go with it.
    if (!writeDirtyRows()) {
        gx::engineLog("garden: the sale was not written, a changed child row was refused");
        return false;
    }
    std::map<int, int> shipped;
    // Summed wide; Gold keeps the saved gold inside its range.
    int64_t gold = 0;
    SqlStatement emptySlot(sql::kUpdateChild);
    for (Pomvi* creature : sold) {
        gold += saleGold(creature);
        if (creature->getMotion() != Pomvi::kMotionUnko) {
            ++shipped[creature->getKind()];
        }
        const int index = slotOf(creature);
        if (index < 0) {
            continue;
        }
        if (!saveChildRow(emptiedSlot(index), emptySlot)) {
            gx::engineLog("garden: the sale was not written, child row %d was refused", index);
            return false;
        }
    }
    SqlStatement add(sql::kAddShipped);
    for (const auto& [kind, count] : shipped) {
        add.reset();
        add.bindInt(count);
        add.bindInt(kind);
        if (!add.execute()) {
            gx::engineLog("garden: the sale was not written, the shipped count of kind %d was refused", kind);
            return false;
        }
    }
    if (gold != 0 && !Gold::add(gold, "the gold after a garden's sale")) {
        gx::engineLog("garden: the sale was not written, the gold was refused");
        return false;
    }
    if (!transaction.commit()) {
        gx::engineLog("garden: the sale was not written, the commit was refused");
        return false;
    }
    markRowsWritten();
    return true;
}

void MainLayer::takeIntoFlight(Pomvi* creature)
{
    const int index = slotOf(creature);
    if (index < 0) {
        return;
    }
    const auto slot = static_cast<size_t>(index);
    // Its row was written so with the sale, from where it lay as it was sold.
    slots[slot] = emptiedSlot(index);
    slots[slot].dirty = false;
    soldInFlight.push_back(children[slot]);
    children[slot] = nullptr;
}

ChildSlot MainLayer::emptiedSlot(int index) const
{
    // No kind and no dates, as an empty slot is made: a sold child leaves no birth behind that
    // would count it as born. Its place stays, so the slot's next child is born where a sold
    // dropping lay.
    const auto slot = static_cast<size_t>(index);
    ChildSlot emptied;
    emptied.key = index;
    emptied.x = slots[slot].x;
    emptied.y = slots[slot].y;
    placeOfDropping(slot, &emptied);
    emptied.dirty = true;
    return emptied;
}

void MainLayer::refuseShipping(const std::string& message)
{
    // Sold without being kept, the children and droppings would be back, and the gold gone, at the
    // garden's next entry, and the shop would show the gold without them.
    if (DialogLayer* dialog = Common::getInstance()->showDialog(this, message, false, nullptr)) {
        // Over the parents and the gold, as the share dialogs are.
        reorderChild(dialog, Common::kShareDialogZOrder);
    }
}

void MainLayer::onChildSold(gx::GxNode* /*sender*/, void* data)
{
    auto* creature = static_cast<Pomvi*>(data);
    Common::getInstance()->playSE("shipping-count");
    // The sale was written at the flick: its arrival at the box shows it.
    const int gold = saleGold(creature);
    if (creature->getMotion() != Pomvi::kMotionUnko) {
        creature->setMotion(Pomvi::kMotionShipping2);
        if (shipCountNumber && balloon) {
            const int sold = shipCountNumber->getNumber() + 1;
            shipCountNumber->setNumber(sold);
            if (shipCountNumber->isVisible()) {
                for (size_t step = 0; step < masterCount(masterTable("wonderful")); ++step) {
                    if (stepCount(step) == sold) {
                        showImage(balloon.get(), stepText(step, "balloon"));
                    }
                }
            } else {
                balloon->setVisible(true);
                shipCountNumber->setVisible(true);
                showImage(balloon.get(), stepText(0, "balloon"));
            }
        }
        queueRoundPointDialog();
        if (balloon) {
            balloon->stopAllActions();
            balloon->setScale(kBalloonPopScale);
            balloon->runAction(gx::GxScaleTo::create(kBalloonPopSeconds, 1.0f));
        }
    }
    if (gold != 0 && goldNumber) {
        goldNumber->setNumber(Gold::clamp(static_cast<int64_t>(goldNumber->getNumber()) + gold, kShownGold));
    }
}

void MainLayer::playShippingSE(gx::GxNode* /*sender*/, void* /*creature*/)
{
    Common::getInstance()->playSE("shipping");
}

void MainLayer::onChildShipped(gx::GxNode* /*sender*/, void* data)
{
    auto* creature = static_cast<Pomvi*>(data);
    ++tumbleCount;
    removeChildByPomvi(creature);
    for (auto sold = soldInFlight.begin(); sold != soldInFlight.end(); ++sold) {
        if (sold->get() == creature) {
            creature->removeFromGarden();
            soldInFlight.erase(sold);
            break;
        }
    }
    playWonderful();
}

void MainLayer::onShipTumbled(gx::GxNode* /*sender*/, void* /*creature*/)
{
    ++tumbleCount;
    playWonderful();
}

void MainLayer::playWonderful()
{
    if (flickShipCount != tumbleCount) {
        return;
    }
    scheduleBirths();
    const int sold = shipCountNumber ? shipCountNumber->getNumber() : 0;
    if (sold == 0) {
        endRunWithoutReward();
        return;
    }
    const size_t steps = masterCount(masterTable("wonderful"));
    size_t step = steps;
    for (size_t i = 0; i < steps; ++i) {
        const int upper = i + 1 < steps ? stepCount(i + 1) : INT_MAX;
        if (stepCount(i) <= sold && sold < upper) {
            step = i;
            break;
        }
    }
    const RewardSettings& reward = rewardSettings();
    gx::GxNode* effect = nullptr;
    if (step < steps) {
        showImage(balloon.get(), stepText(step, "balloon"));
        effect = makeWonderfulEffect(stepText(step, "image"));
    }
    // A run below the first step, or a step without an effect, ends after a short wait.
    if (effect == nullptr) {
        if (balloon) {
            balloon->runAction(gx::GxSequence::createWithPair(gx::GxDelayTime::create(reward.noEffectWait),
                gx::GxCallFuncND::create(this, selector(&MainLayer::onWonderfulFinished), nullptr)));
        } else {
            onWonderfulFinished(nullptr, nullptr);
        }
        return;
    }
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    addChild(effect);
    effect->setPosition(gx::GxPoint(window.width / 2.0f, window.height - reward.beginY));
    gx::GxFiniteTimeAction* fadeIn = gx::GxFadeIn::create(reward.fadeInTime);
    if (reward.beginY != reward.fadeInY) {
        fadeIn = gx::GxSpawn::createWithPair(fadeIn,
            gx::GxMoveTo::create(reward.fadeInTime, gx::GxPoint(window.width / 2.0f, window.height - reward.fadeInY)));
    }
    gx::GxFiniteTimeAction* fadeOut = gx::GxSpawn::createWithPair(
        gx::GxFadeOut::create(reward.fadeOutTime), gx::GxScaleTo::create(reward.fadeOutTime, reward.fadeOutScale));
    gx::GxFiniteTimeAction* sequence = gx::GxSequence::createWithPair(fadeIn,
        gx::GxCallFuncND::create(this, selector(&MainLayer::playWonderfulSE), reinterpret_cast<void*>(step)));
    sequence = gx::GxSequence::createWithPair(sequence, gx::GxDelayTime::create(reward.effectWait));
    sequence = gx::GxSequence::createWithPair(sequence, fadeOut);
    sequence = gx::GxSequence::createWithPair(
        sequence, gx::GxCallFuncND::create(this, selector(&MainLayer::onWonderfulFinished), effect));
    effect->runAction(sequence);
}

gx::GxNode* MainLayer::makeWonderfulEffect(const std::string& image) const
{
    if (image.empty()) {
        return nullptr;
    }
    if (image.find(kAnimationMark) != std::string::npos) {
        return gx::extension::FAPlayer::createWithFile(image.c_str(), nullptr);
    }
    return gx::GxSprite::createWithFile(image.c_str());
}

void MainLayer::endRunWithoutReward()
{
    if (shipCountNumber) {
        shipCountNumber->setNumber(0);
        shipCountNumber->setVisible(false);
    }
    if (balloon) {
        balloon->setVisible(false);
    }
    inputLocked = false;
}

void MainLayer::playWonderfulSE(gx::GxNode* /*sender*/, void* stepIndex)
{
    const std::string sound = stepText(reinterpret_cast<uintptr_t>(stepIndex), "se");
    if (!sound.empty()) {
        Common::getInstance()->playSE(sound);
    }
}

void MainLayer::onWonderfulFinished(gx::GxNode* /*sender*/, void* effect)
{
    if (effect != nullptr) {
        static_cast<gx::GxNode*>(effect)->removeFromParent();
    }
    endRunWithoutReward();
    bool noneBorn = false;
    {
        SqlStatement born(sql::kCountBornChildren);
        // A failed count is no answer: only a garden the table says is unborn counts the ad.
        noneBorn = born.step() && born.getIntAt(0) == 0;
    }
    // Counted once the statement is closed: the count flushes the database, which an open
    // statement would keep from closing.
    if (noneBorn) {
        Common::getInstance()->countFullAd(kShippingFullAdPlacement);
    }
    Common::getInstance()->hideIconAd();
    onShareDialogClosed(nullptr);
}

void MainLayer::queueRoundPointDialog()
{
    ++qtyTotal;
    const picojson::value& milestones = masterTable("round_point");
    const Common* common = Common::getInstance();
    for (size_t i = 0; i < masterCount(milestones); ++i) {
        // A milestone that cannot be used reads as 0, which no total reaches.
        if (common->getRowInt("round_point", static_cast<long>(i), "point") != qtyTotal) {
            continue;
        }
        shareQueue.push_back({formatText(common->getConfigString("MESSAGE_MAIN_ROUND_POINT_TITLE"), {qtyTotal}),
            formatText(common->getConfigString("MESSAGE_MAIN_ROUND_POINT_BODY"), {qtyTotal}),
            formatText(common->getConfigString("MESSAGE_MAIN_ROUND_POINT_SHARE"), {qtyTotal})});
    }
}

void MainLayer::keepPoopsInGarden()
{
    for (const gx::RetainRef<Pomvi>& child : children) {
        if (!child || child->getMotion() != Pomvi::kMotionUnko) {
            continue;
        }
        gx::GxNode* node = child->getDisplayNode();
        const gx::GxPoint p = node->getPosition();
        if (p.x <= kPoopCornerRight && p.y <= kPoopCornerHeight) {
            node->setPosition(gx::GxPoint(p.x, kPoopCornerHeight));
        } else if (p.x > kPoopCornerRight && p.y <= kPoopFloorHeight) {
            node->setPosition(gx::GxPoint(p.x, kPoopFloorHeight));
        }
        // Switching the body on moves it to the node; every dropping's body ends switched off, so
        // droppings do not collide.
        child->setBodyActive(true);
        child->setBodyActive(false);
    }
}
