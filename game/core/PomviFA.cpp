/*
 * Shows a creature by playing animation files. The current kind and motion are turned into a file
 * name, the file's data and images come from a cache shared by all creatures, and one player is
 * bound to them, or made when there is none. Two motions show a mark from the base class instead
 * and hide the player. A second player under the same display node runs the effects through the
 * same cache. Each change of picture also sets motionFrames, which is 1 when no animation plays.
 */
#include "game/core/PomviFA.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/GxLog.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAImageList.h"
#include "game/core/Common.h"
#include "game/core/GameRandom.h"
#include "game/core/KeptSetting.h"
#include "game/core/masterData.h"

using gx::RetainRef;
using gx::extension::FAData;
using gx::extension::FAImageList;
using gx::extension::FAPlayer;

namespace {

constexpr const char* kImageField = "image";
constexpr const char* kExtensionKey = "FA_EXT";
constexpr const char* kIdleListKey = "POMVI_PREFIX_RANDOM";
constexpr const char* kTiredIdleListKey = "POMVI_PREFIX_RANDOM_TIRED";
constexpr const char* kBornEffectListKey = "POMVI_BORN_EFFECT";
constexpr const char* kTouchEffectListKey = "POMVI_TOUCH_EFFECT";
constexpr const char* kEffectPlayerError = "spEffect生成エラー";
constexpr int kSideLeft = 1;

// One file's data with the images it is drawn with; entries of the same kind refer to the same
// image list.
struct CachedAnimation {
    RetainRef<FAImageList> images;
    std::shared_ptr<const FAData> data;
};

// Kept until clearDataCache. Never destroyed with the process: image lists take their textures
// out of the texture cache, which may be gone by then.
struct AnimationCache {
    std::map<std::string, CachedAnimation> animations;
    // By kind: the image list of the kind's first motion file, shared by all of them.
    std::vector<RetainRef<FAImageList>> kindImageLists;
};

AnimationCache& animationCache()
{
    static AnimationCache* const cache = new AnimationCache();
    return *cache;
}

RetainRef<FAImageList> newImageList(const std::shared_ptr<const FAData>& data)
{
    auto* list = new FAImageList();
    list->loadImages(data, nullptr);
    RetainRef<FAImageList> kept(list);
    // The RetainRef holds a reference of its own by now, so the one that came from new is given
    // back; releasing earlier would destroy the list.
    list->release();
    return kept;
}

// The cached animation of the file, read on first use. With a kind (0 or more, inside the kind
// table) it shares the kind's image list; without one (-1) it gets a list of its own. Null when
// the file cannot be read (the reader logs it).
const CachedAnimation* loadAnimation(const std::string& fileName, int kind)
{
    AnimationCache& cache = animationCache();
    // The file name alone is the key: a file already cached comes back with the image list it was
    // first given, whatever kind is passed now.
    const auto found = cache.animations.find(fileName);
    if (found != cache.animations.end()) {
        return &found->second;
    }
    std::shared_ptr<const FAData> data = FAPlayer::readDataFile(fileName.c_str(), nullptr);
    // A failure is not cached, so the next call tries to read the file again.
    if (!data) {
        return nullptr;
    }
    RetainRef<FAImageList> images;
    if (kind < 0) {
        images = newImageList(data);
    } else {
        const auto index = static_cast<size_t>(kind);
        // Grows the table just far enough: kind 4 with two lists present makes five places, and
        // the new ones stay null until their kind is loaded.
        if (cache.kindImageLists.size() <= index) {
            cache.kindImageLists.resize(index + 1);
        }
        if (!cache.kindImageLists[index]) {
            cache.kindImageLists[index] = newImageList(data);
        }
        images = cache.kindImageLists[index];
    }
    // A std::map does not move its elements when others are added, so the pointer stays valid
    // until clearDataCache.
    return &cache.animations.emplace(fileName, CachedAnimation{images, data}).first->second;
}

std::string animationExtension()
{
    return Common::getInstance()->getConfigString(kExtensionKey);
}

float baseScale()
{
    static KeptSetting<float> scale(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber("POMVI_BASE_SCALE", 0.0)); });
    return scale.get();
}

}  // namespace

// The base constructor runs before this class's part exists, so the first picture is made here.
PomviFA::PomviFA(int kindIndex, int motionId)
    : Pomvi(kindIndex, motionId)
{
    showCurrentMotion();
}

PomviFA::PomviFA(int kindIndex, int role, int side)
    : Pomvi(kindIndex, role, side)
{
    rebuildPlayer();
    // Set on the display node, so it multiplies with the base scale that the player carries
    // itself.
    scale = parentScale();
    displayNode->setScale(scale);
    // The parent on the left looks right and the other looks left, so the two face each other.
    if (side == kSideLeft) {
        faceRight();
    } else {
        faceLeft();
    }
}

// The player is reference-counted and may outlive this object, so it is hidden and its updates are
// stopped here.
PomviFA::~PomviFA()
{
    if (player) {
        player->setVisible(false);
        player->unscheduleUpdate();
    }
}

float PomviFA::parentScale()
{
    static KeptSetting<float> scale(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber("POMVI_PARENT_SCALE", 0.0)); });
    return scale.get();
}

// Both parts go together: a kind's list left behind would keep its images and be given to files
// read later. Pointers from loadAnimation must not be used after this.
void PomviFA::clearDataCache()
{
    AnimationCache& cache = animationCache();
    cache.animations.clear();
    cache.kindImageLists.clear();
}

// The file name is worked out afresh, so an idle creature also draws a new variant here.
void PomviFA::setKind(int newKind)
{
    kind = newKind;
    showCurrentMotion();
}

void PomviFA::setMotion(int id)
{
    // The base goes first, because showCurrentMotion chooses by the stored motion and not by id.
    Pomvi::setMotion(id);
    showCurrentMotion();
}

void PomviFA::showCurrentMotion()
{
    if (motion == kMotionUnko) {
        showUnkoMark();
    } else if (motion == kMotionSecret) {
        showSecretMark();
    } else {
        rebuildPlayer();
    }
}

// The mark counts as a single frame. The player is only hidden, so a later motion can use it
// again.
void PomviFA::showUnkoMark()
{
    Pomvi::showUnkoMark();
    motionFrames = 1;
    hidePlayer();
}

void PomviFA::showSecretMark()
{
    Pomvi::showSecretMark();
    motionFrames = 1;
    hidePlayer();
}

void PomviFA::hidePlayer()
{
    if (player) {
        player->setVisible(false);
    }
}

// Gives up the player while a mark stands in its place; during any other motion it does nothing.
// rebuildPlayer makes a new one when an animation is next needed.
void PomviFA::releaseHiddenPlayer()
{
    if ((motion != kMotionUnko && motion != kMotionSecret) || !player) {
        return;
    }
    player->removeFromParent();
    player = nullptr;
}

// The limit is kept by the player alone: without one the call has no effect, and getPlayLoop
// answers -1.
void PomviFA::setPlayLoop(int loops)
{
    if (player) {
        player->setLoopLimit(loops);
    }
}

int PomviFA::getPlayLoop() const
{
    return player ? player->loopLimit() : -1;
}

// Joins the kind's image name, an underscore, the motion's name and the extension: "a", "walk" and
// ".x" would give "a_walk.x". An empty result means there is nothing to play. For the idle motion
// each call takes a number from the idle generator and stores idleVariant, so two calls can give
// different names; call it once per change.
std::string PomviFA::motionFileName()
{
    const std::string image = kindText(kind, kImageField);
    if (image.empty()) {
        return std::string();
    }
    std::string namePart;
    // The range check also guards the index into kMotionNameKeys.
    if (motion >= 0 && motion < kNamedMotionCount) {
        namePart = Common::getInstance()->getConfigString(kMotionNameKeys[motion]);
    } else if (motion == kMotionIdle) {
        const char* listKey = tired ? kTiredIdleListKey : kIdleListKey;
        const size_t count = Common::getInstance()->getConfigListCount(listKey);
        // An empty list must leave here, since the count is the divisor below.
        if (count == 0) {
            return std::string();
        }
        // next() is not negative, so the cast keeps its value, and the remainder is a valid entry:
        // 17 with 5 entries gives variant 2.
        idleVariant = static_cast<int>(static_cast<size_t>(GameRandom::idleVariant().next()) % count);
        namePart = Common::getInstance()->getConfigListString(listKey, idleVariant);
    } else {
        gx::engineLog("PomviFA: motion %d has no animation", motion);
        return std::string();
    }
    if (namePart.empty()) {
        return std::string();
    }
    return image + "_" + namePart + animationExtension();
}

void PomviFA::rebuildPlayer()
{
    const RetainRef<FAPlayer> held = player;
    if (held) {
        held->setVisible(true);
    }
    const float playerScale = baseScale();
    const std::string fileName = motionFileName();
    const CachedAnimation* animation = fileName.empty() ? nullptr : loadAnimation(fileName, kind);
    if (animation == nullptr) {
        // Without its animation the creature shows nothing for this motion.
        hidePlayer();
        motionFrames = 1;
        return;
    }
    // An existing player takes the new animation in place and stays the same child of the display
    // node. Scale and starting frame are set only on a newly made one.
    if (held) {
        held->bindAnimation(animation->data, animation->images);
        held->setVisible(true);
    } else {
        FAPlayer* made = FAPlayer::create(animation->data, animation->images);
        if (made == nullptr) {
            gx::engineLog("PomviFA: no player for %s", fileName.c_str());
            motionFrames = 1;
            return;
        }
        displayNode->addChild(made);
        made->setVisible(true);
        made->setScale(playerScale);
        made->jumpToFrame(0);
        player = made;
    }
    motionFrames = animation->data->frameCount();
}

void PomviFA::playBornEffect()
{
    playRandomEffect(kBornEffectListKey);
}

void PomviFA::playTouchEffect()
{
    playRandomEffect(kTouchEffectListKey);
}

void PomviFA::playRandomEffect(const char* listKey)
{
    const size_t count = Common::getInstance()->getConfigListCount(listKey);
    if (count == 0) {
        return;
    }
    // A draw below 1 keeps the product below the count, so cutting off the fraction gives a valid
    // index: 0.75 with 3 entries is 2.25, entry 2.
    const auto index = static_cast<long>(drawUnit() * static_cast<double>(count));
    const std::string name = Common::getInstance()->getConfigListString(listKey, index);
    if (name.empty()) {
        return;
    }
    setEffect(name);
    // The effect runs once instead of repeating. There may still be no player here, when the first
    // effect could not be loaded or its player not made.
    if (effectPlayer) {
        effectPlayer->setLoopLimit(1);
    }
}

void PomviFA::clearEffect()
{
    setEffect(std::string());
}

// An empty name or an unreadable file hides the effect player but keeps it for the next effect.
// effectFrames changes only when an effect was really bound, so after a failure it still holds the
// previous count.
void PomviFA::setEffect(const std::string& name)
{
    if (name.empty()) {
        if (effectPlayer) {
            effectPlayer->setVisible(false);
        }
        return;
    }
    const CachedAnimation* animation = loadAnimation(name + animationExtension(), -1);
    if (animation == nullptr) {
        if (effectPlayer) {
            effectPlayer->setVisible(false);
        }
        return;
    }
    if (effectPlayer) {
        effectPlayer->bindAnimation(animation->data, animation->images);
        effectPlayer->setVisible(true);
    } else {
        FAPlayer* made = FAPlayer::create(animation->data, animation->images);
        if (made == nullptr) {
            gx::engineLog("%s", kEffectPlayerError);
            return;
        }
        displayNode->addChildAtZ(made, 0);
        made->setVisible(true);
        effectPlayer = made;
    }
    effectFrames = animation->data->frameCount();
}
