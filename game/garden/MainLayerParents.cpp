// The parents of the garden: their heart, pose, places and love effects, and the walk over the
// child slots every frame that moves children through their states and decides whether the
// parents are present or have stepped away.
#include <optional>
#include <string>

#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/garden/MainLayer.h"

namespace {

constexpr const char* kHeartImagePrefix = "common-parents-heart";
constexpr int kEatingPose = 4;
// The right side effect's x is measured from this fixed width, whatever the window's.
constexpr float kSideEffectWidth = 320.0f;

// The motions of the left and right parent in each pose.
constexpr int kPoseMotions[5][2] = {
    {Pomvi::kMotionLove0, Pomvi::kMotionLove0},
    {Pomvi::kMotionLove1, Pomvi::kMotionLove1},
    {Pomvi::kMotionLove2, Pomvi::kMotionLove2},
    {Pomvi::kMotionLove3Front, Pomvi::kMotionLove3Back},
    {Pomvi::kMotionEating, Pomvi::kMotionEating},
};

float number(const char* key, double fallback)
{
    return static_cast<float>(Common::getInstance()->getConfigNumber(key, fallback));
}

// Element `index` of a per-level array of numbers; 0 past its end.
float levelNumber(const char* key, int index)
{
    return static_cast<float>(Common::getInstance()->getConfigListNumber(key, index, 0.0));
}

// A love effect playing the animation of the list's entry for the pose, added to the panel at
// the point; null when the entry is empty or its file cannot be read.
gx::extension::FAPlayer* makeLoveEffect(const char* listKey, int pose, gx::GxNode* panel, const gx::GxPoint& point)
{
    const std::string name = Common::getInstance()->getConfigListString(listKey, pose);
    if (name.empty() || panel == nullptr) {
        return nullptr;
    }
    const std::string file = name + Common::getInstance()->getConfigString("FA_EXT");
    gx::extension::FAPlayer* effect = gx::extension::FAPlayer::createWithFile(file.c_str(), nullptr);
    if (effect != nullptr) {
        panel->addChild(effect);
        effect->setPosition(point);
    }
    return effect;
}

void dropEffect(gx::RetainRef<gx::extension::FAPlayer>& effect)
{
    if (effect) {
        effect->removeFromParent();
        effect = nullptr;
    }
}

}  // namespace

void MainLayer::setUpParents()
{
    if (spHeart) {
        const std::string heart = kHeartImagePrefix + std::to_string(loveLevel) + ".png";
        spHeart->setTexture(gx::GxTextureCache::getInstance()->loadTexture(heart.c_str()));
    }
    if (gohanState == 2) {
        parentsPose = kEatingPose;
    } else if (loveLevel >= 0 && loveLevel <= 3) {
        parentsPose = loveLevel;
    }
    if (!leftParent || !rightParent) {
        return;
    }
    if (parentsPose >= 0 && parentsPose <= kEatingPose) {
        leftParent->setMotion(kPoseMotions[parentsPose][0]);
        rightParent->setMotion(kPoseMotions[parentsPose][1]);
    }
    if (parentsPose == kEatingPose) {
        leftParent->getDisplayNode()->setPosition(
            gx::GxPoint(number("LEFT_PARENT_EATING_X", 0.0), number("LEFT_PARENT_EATING_Y", 0.0)));
        rightParent->getDisplayNode()->setPosition(
            gx::GxPoint(number("RIGHT_PARENT_EATING_X", 0.0), number("RIGHT_PARENT_EATING_Y", 0.0)));
    } else {
        leftParent->getDisplayNode()->setPosition(
            gx::GxPoint(levelNumber("LEFT_PARENT_X", loveLevel), levelNumber("LEFT_PARENT_Y", loveLevel)));
        rightParent->getDisplayNode()->setPosition(
            gx::GxPoint(levelNumber("RIGHT_PARENT_X", loveLevel), levelNumber("RIGHT_PARENT_Y", loveLevel)));
    }

    dropEffect(loveEffect);
    dropEffect(loveSideEffectLeft);
    dropEffect(loveSideEffectRight);
    gx::GxNode* panel = spParentsBack.get();
    loveEffect = makeLoveEffect("POMVI_LOVE_EFFECT", parentsPose, panel,
        gx::GxPoint(number("MAIN_LOVE_EFFECT_CENTER_X", 160.0), number("MAIN_LOVE_EFFECT_CENTER_Y", 0.0)));
    loveSideEffectLeft = makeLoveEffect("POMVI_LOVE_SIDE_EFFECT", parentsPose, panel,
        gx::GxPoint(number("MAIN_LOVE_EFFECT_LEFT_X", 30.0), number("MAIN_LOVE_EFFECT_LEFT_Y", 0.0)));
    loveSideEffectRight = makeLoveEffect("POMVI_LOVE_SIDE_EFFECT", parentsPose, panel,
        gx::GxPoint(kSideEffectWidth - number("MAIN_LOVE_EFFECT_RIGHT_X", 30.0), number("MAIN_LOVE_EFFECT_RIGHT_Y", 0.0)));

    replanBirths();
}

void MainLayer::updateParents(float dt)
{
    if (bornLag > 0.0f) {
        bornLag -= dt;
    }
    if (birthsOwed) {
        replanBirths();
    }
    const gx::GxPoint* finger = touchHeld ? &touchPoint : nullptr;
    if (parentsHidden) {
        showParents(dt, finger);
    } else {
        hideParents(dt, finger);
    }
    // Sold children keep their trail on their way out.
    for (const gx::RetainRef<Pomvi>& sold : soldInFlight) {
        if (sold->trail) {
            playLocus(sold.get());
        }
    }
}

bool MainLayer::swipeChild(Pomvi* creature, float dt, const gx::GxPoint* finger)
{
    if (inputLocked) {
        return false;
    }
    creature->swipeOver(dt, finger, foodGrabbed);
    return creature->selected;
}

bool MainLayer::ageChild(size_t index, double now, bool* newDropping)
{
    ChildSlot& slot = slots[index];
    Pomvi* creature = children[index].get();
    int state = slot.born_state;
    const bool dropping = slot.unko_time >= 0.0 && slot.unko_time < now;
    if (dropping) {
        // Its place is written with its row, where it lies then (notePlacesOfDroppings).
        state = ChildSlot::kDropping;
        if (creature->getMotion() != Pomvi::kMotionUnko) {
            clampPoopPosition(creature);
            creature->showUnkoMark();
            *newDropping = true;
        }
    } else if (!creature->tired && slot.tired_time < now) {
        // A child without a tiredness date counts as tired at once.
        if (slot.born_state == ChildSlot::kTired) {
            creature->setTiredFlag(true);
        } else {
            creature->playTired();
        }
        state = ChildSlot::kTired;
    }
    if (state != slot.born_state) {
        slot.born_state = state;
        slot.dirty = true;
    }
    return dropping;
}

void MainLayer::hideParents(float dt, const gx::GxPoint* finger)
{
    // Without a clock the garden holds still: nothing is born, no child ages and the love stays, so
    // nothing is written that the clock did not give. Nor does the finger select a child: shown
    // behind its dates, a child whose dropping time has passed would be sold as a living one.
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    const gx::GxPoint* selecting = now ? finger : nullptr;
    bool full = true;
    bool occupied = false;
    bool newDropping = false;
    bool selected = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].pomvi == ChildSlot::kEmpty) {
            full = false;
            continue;
        }
        if (now) {
            bornChild(static_cast<int>(i), *now);
        }
        Pomvi* creature = children[i].get();
        if (creature == nullptr) {
            full = false;
            continue;
        }
        occupied = true;
        if (!now || !ageChild(i, *now, &newDropping)) {
            full = false;
        }
        applyChildScale(creature);
        selected = swipeChild(creature, dt, selecting) || selected;
    }
    if (newDropping) {
        keepPoopsInGarden();
    }
    if (now && occupied && full) {
        if (loveLevel != 0) {
            loveLevel = 0;
            setUpParents();
        }
    } else if (now && loveLevel == 0) {
        loveLevel = loveFromTable();
        if (loveLevel != 0) {
            setUpParents();
        }
    }
    if (selected) {
        parentsHidden = true;
        if (!foodGrabbed) {
            parentsOffstage = true;
            Common::getInstance()->playSE("hideparents");
            playParentsTimeline("HideParents");
        }
    }
}

void MainLayer::showParents(float dt, const gx::GxPoint* finger)
{
    const std::optional<double> now = Common::getInstance()->getJulianNow();
    bool calm = true;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (now) {
            bornChild(static_cast<int>(i), *now);
        }
        Pomvi* creature = children[i].get();
        if (creature == nullptr) {
            continue;
        }
        swipeChild(creature, dt, finger);
        if (creature->trail) {
            playLocus(creature);
        }
        applyChildScale(creature);
        if (creature->busy && creature->getMotion() != Pomvi::kMotionAdvent) {
            calm = false;
        }
        // Carrying the food over a child refreshes it (from a clock that was read).
        if (now && foodGrabbed && creature->selected && creature->getMotion() != Pomvi::kMotionUnko) {
            ChildSlot& slot = slots[i];
            slot.tired_time = *now + childDays().tired;
            slot.unko_time = slot.tired_time + childDays().unko;
            slot.dirty = true;
            creature->setTiredFlag(false);
        }
    }
    if (!touchHeld && !inputLocked && calm) {
        parentsHidden = false;
        if (parentsOffstage) {
            Common::getInstance()->playSE("showparents");
            playParentsTimeline("ShowParents");
            parentsOffstage = false;
        }
    }
}

void MainLayer::playParentsTimeline(const char* name)
{
    if (gx::extension::GxBAnimationManager* timelines = getAnimationManager()) {
        timelines->runSequenceNamed(name);
    }
}
