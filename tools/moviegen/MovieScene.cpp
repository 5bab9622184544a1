/*
 * Turns a parsed description into a scene of engine nodes with their actions already started.
 * create() makes the background, then each sprite's copies, sets their starting look and asks a
 * Timeline for one action that holds all the steps. Timeline is recursive: sequence() builds each
 * step with action(), and a together step sends its lanes back through sequence(). A copy's turn
 * is the one value that differs between copies of a sprite; it goes into the starting rotation
 * and, through turned(), into the moves.
 */
#include "tools/moviegen/MovieScene.h"

#include <cmath>

#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/actions/GxHide.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/GxShow.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/core/actions/ease/GxEaseBackOut.h"
#include "engine/core/actions/ease/GxEaseBounceOut.h"
#include "engine/core/actions/ease/GxEaseElasticOut.h"
#include "engine/core/actions/ease/GxEaseIn.h"
#include "engine/core/actions/ease/GxEaseInOut.h"
#include "engine/core/actions/ease/GxEaseOut.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/actions/interval/GxMoveBy.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/interval/GxRotateBy.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"

namespace moviegen {

using namespace gx;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kEaseRate = 2.0f;
constexpr float kElasticPeriod = 0.3f;

// The point turned clockwise (the engine's sense of rotation) by `degrees` around the origin.
GxPoint turned(double x, double y, double degrees)
{
    // With y pointing up, (10, 0) turned by 90 gives (0, -10): what pointed right now points down.
    // A negative angle turns the other way.
    const double radians = degrees * kPi / 180.0;
    return GxPoint(static_cast<float>(x * std::cos(radians) + y * std::sin(radians)),
        static_cast<float>(-x * std::sin(radians) + y * std::cos(radians)));
}

GxFiniteTimeAction* eased(GxActionInterval* action, Ease ease)
{
    switch (ease) {
    case Ease::kNone:
        return action;
    case Ease::kIn:
        return GxEaseIn::create(action, kEaseRate);
    case Ease::kOut:
        return GxEaseOut::create(action, kEaseRate);
    case Ease::kInOut:
        return GxEaseInOut::create(action, kEaseRate);
    case Ease::kBounceOut:
        return GxEaseBounceOut::create(action);
    case Ease::kBackOut:
        return GxEaseBackOut::create(action);
    case Ease::kElasticOut:
        return GxEaseElasticOut::create(action, kElasticPeriod);
    }
    // Reached just for a value outside the enumerators; the action then runs without an ease.
    return action;
}

// The copy's timeline: moves turn with the copy around the sprite's own position.
class Timeline {
public:
    // The sprite is kept by reference, so it has to outlive the Timeline; create() uses the
    // Timeline as a temporary within one statement.
    Timeline(const SpriteDescription& sprite, double turn)
        : m_sprite(sprite)
        , m_turn(turn)
    {
    }

    // A sequence of the steps; null when there are none.
    GxFiniteTimeAction* sequence(const std::vector<Step>& steps) const
    {
        // Null travels up as "nothing to run": together() skips such a lane and create() starts no
        // action.
        if (steps.empty()) {
            return nullptr;
        }
        GxArray* actions = GxArray::create();
        for (const Step& step : steps) {
            actions->append(action(step));
        }
        return actions->count() == 1 ? static_cast<GxFiniteTimeAction*>(actions->at(0))
                                     : GxSequence::createWithArray(actions);
    }

private:
    // Lanes are folded pairwise, so A, B and C become spawn(spawn(A, B), C), and a single filled
    // lane comes back without a spawn.
    GxFiniteTimeAction* together(const Step& step) const
    {
        GxFiniteTimeAction* all = nullptr;
        for (const std::vector<Step>& lane : step.together) {
            GxFiniteTimeAction* next = sequence(lane);
            if (next == nullptr) {
                continue;
            }
            all = all == nullptr ? next : GxSpawn::createWithPair(all, next);
        }
        // sequence() appends the result to its array unchecked, so lanes that are all empty still
        // have to yield an action: a delay of no length.
        return all != nullptr ? all : GxDelayTime::create(0.0f);
    }

    GxFiniteTimeAction* action(const Step& step) const
    {
        const auto time = static_cast<float>(step.time);
        switch (step.kind) {
        case StepKind::kWait:
            return GxDelayTime::create(time);
        case StepKind::kShow:
            return GxShow::create();
        case StepKind::kHide:
            return GxHide::create();
        case StepKind::kTogether:
            return together(step);
        case StepKind::kMoveTo: {
            // The target is absolute, so its offset from the sprite's position is turned and added
            // back. For a sprite at (230, 190), a step to (240, 190) and a turn of 90, the offset
            // (10, 0) becomes (0, -10) and the copy goes to (230, 180).
            const GxPoint offset = turned(step.x - m_sprite.x, step.y - m_sprite.y, m_turn);
            const GxPoint target(static_cast<float>(m_sprite.x) + offset.x, static_cast<float>(m_sprite.y) + offset.y);
            return eased(GxMoveTo::create(time, target), step.ease);
        }
        case StepKind::kMoveBy:
            return eased(GxMoveBy::create(time, turned(step.x, step.y, m_turn)), step.ease);
        case StepKind::kRotateBy:
            // The angle is relative and the copy's turn is already in its starting rotation, so it
            // is not added here.
            return eased(GxRotateBy::create(time, static_cast<float>(step.angle)), step.ease);
        case StepKind::kScaleTo:
            return eased(GxScaleTo::createWithScales(time, static_cast<float>(step.x), static_cast<float>(step.y)),
                step.ease);
        case StepKind::kFadeTo:
            // Rounded before narrowing, so 127.6 gives 128 rather than 127. The value has to lie
            // within 0 to 255 beforehand, as 256 would wrap to 0.
            return eased(GxFadeTo::create(time, static_cast<uint8_t>(std::lround(step.opacity))), step.ease);
        }
        return GxDelayTime::create(time);
    }

    const SpriteDescription& m_sprite;
    double m_turn;
};

}  // namespace

GxScene* MovieScene::create(const MovieDescription& movie, const std::string& picturesFolder, std::string* error)
{
    GxScene* scene = GxScene::create();
    GxLayerColor* background =
        GxLayerColor::createWithColor(gxColor4B{movie.background[0], movie.background[1], movie.background[2], 255});
    if (scene == nullptr || background == nullptr) {
        *error = "the engine cannot make the scene";
        return nullptr;
    }
    // Far below the z of ordinary sprites, which keeps the colour behind them; a sprite with a z
    // under -10000 would be covered by it.
    scene->addChildAtZ(background, -10000);
    for (size_t index = 0; index < movie.sprites.size(); ++index) {
        const SpriteDescription& description = movie.sprites[index];
        const std::string path = picturesFolder + "/" + description.picture + ".png";
        for (int copy = 0; copy < description.copies.count; ++copy) {
            GxSprite* sprite = GxSprite::createWithFile(path.c_str());
            if (sprite == nullptr) {
                *error = "sprites " + std::to_string(index) + " (" + description.name + "): the picture " + path +
                         " cannot be loaded";
                return nullptr;
            }
            // Copies share one position and differ by angle: a count of 10 with a turn of 36 gives
            // 0, 36 and so on to 324, a full circle. Copy 0 is never turned.
            const double turn = copy * description.copies.turn;
            sprite->setAnchorPoint(
                GxPoint(static_cast<float>(description.anchorX), static_cast<float>(description.anchorY)));
            sprite->setPosition(GxPoint(static_cast<float>(description.x), static_cast<float>(description.y)));
            sprite->setRotation(static_cast<float>(description.rotation + turn));
            sprite->setScaleX(static_cast<float>(description.scaleX));
            sprite->setScaleY(static_cast<float>(description.scaleY));
            sprite->setOpacity(static_cast<uint8_t>(std::lround(description.opacity)));
            sprite->setVisible(description.visible);
            scene->addChildAtZ(sprite, description.z);
            // The starting values are set before the timeline runs, since relative steps build on
            // them. A sprite without steps stays still.
            if (GxFiniteTimeAction* timeline = Timeline(description, turn).sequence(description.steps)) {
                sprite->runAction(timeline);
            }
        }
    }
    return scene;
}

}  // namespace moviegen
