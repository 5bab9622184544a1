// What a creature does in the garden: idling and walking on its own, being picked up, dragged
// and rested on by the finger, tumbling, the birth and tired one-shots and the shipping flights.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/actions/interval/GxBezierTo.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/GxSequence.h"
#include "game/core/services/Common.h"
#include "game/core/services/KeptSetting.h"
#include "game/creatures/Pomvi.h"

using gx::GxPoint;

namespace {

// One animation frame lasts a thirtieth of a second.
constexpr double kFramesPerSecond = 30.0;
// A finger further than this above a picked-up creature's position rests on its head.
constexpr float kHeadHeight = 48.0f;
// The tumbling flight aims this far below the shipping point.
constexpr float kTumbleDrop = 100.0f;
// Where a shipped child leaves the screen: this x, this far above the window's top.
constexpr float kExitX = 160.0f;
constexpr float kExitAboveTop = 10.0f;
// Seconds a sold creature waits at the shipping point before it flies off the screen.
constexpr float kSalePause = 0.2f;
// Below this length a direction is not normalised.
constexpr float kShortestDirection = 1.1920929e-07f;

// The tuning values read at first use and kept for the life of the process.
struct BehaviourSettings {
    double idleTimeMin;
    double idleTimeMax;
    double keepMotionRate;
    // Added to an accumulator that is taken off the rate, so a positive value makes each further
    // repeat less likely.
    double keepMotionIncrement;
    double keepMotionRateTired;
    double keepMotionIncrementTired;
    double walkSpeed;
    double walkSpeedTired;
    double keepWalkRate;
    double keepWalkIncrement;
    double keepWalkRateTired;
    double keepWalkIncrementTired;
    // A chance drawn anew at each dragging call, not per second: 0.01 means about one tumble in a
    // hundred calls.
    double dragTumbleRate;
    double dragTumbleRateTired;
    double shipTumbleRate;
    double shipTumbleRateTired;
    double shipSpeed;
    double shipSpeedTired;
};

BehaviourSettings readSettings()
{
    const Common* common = Common::getInstance();
    auto number = [common](const char* key, double fallback) { return common->getConfigNumber(key, fallback); };
    BehaviourSettings settings{};
    settings.idleTimeMin = number("POMVI_RANDOM_MOTION_TIME_MIN", 0.0);
    settings.idleTimeMax = number("POMVI_RANDOM_MOTION_TIME_MAX", 0.0);
    settings.keepMotionRate = number("POMVI_KEEP_MOTION_RATE", 0.8);
    settings.keepMotionIncrement = number("POMVI_KEEP_MOTION_RATE_DEC", 0.0);
    // The fallback is the rate read just above, so the plain key must be read before its _TIRED
    // partner.
    settings.keepMotionRateTired = number("POMVI_KEEP_MOTION_RATE_TIRED", settings.keepMotionRate);
    settings.keepMotionIncrementTired = number("POMVI_KEEP_MOTION_RATE_DEC_TIRED", settings.keepMotionIncrement);
    settings.walkSpeed = number("POMVI_WALK_SPEED", 0.0);
    settings.walkSpeedTired = number("POMVI_WALK_SPEED_TIRED", 0.0);
    settings.keepWalkRate = number("POMVI_KEEP_WALK_RATE", 0.1);
    settings.keepWalkIncrement = number("POMVI_KEEP_WALK_RATE_DEC", 0.0);
    settings.keepWalkRateTired = number("POMVI_KEEP_WALK_RATE_TIRED", settings.keepWalkRate);
    settings.keepWalkIncrementTired = number("POMVI_KEEP_WALK_RATE_DEC_TIRED", settings.keepWalkIncrement);
    settings.dragTumbleRate = number("POMVI_TRACE_TUMBLE_RATE", 0.0);
    settings.dragTumbleRateTired = number("POMVI_TRACE_TUMBLE_RATE_TIRED", 0.0);
    settings.shipTumbleRate = number("POMVI_SHIPPING_TUMBLE_RATE", 0.0);
    settings.shipTumbleRateTired = number("POMVI_SHIPPING_TUMBLE_RATE_TIRED", 0.0);
    settings.shipSpeed = number("POMVI_SHIPPING_SPEED", 0.0);
    settings.shipSpeedTired = number("POMVI_SHIPPING_SPEED_TIRED", 0.0);
    return settings;
}

const BehaviourSettings& settings()
{
    static KeptSetting<BehaviourSettings> kept([] { return readSettings(); });
    return kept.get();
}

// Looked up at each call, unlike the kept tuning values.
double tiredGaugeSetting()
{
    return Common::getInstance()->getConfigNumber("POMVI_TIRED_GAUGE", 0.0);
}

// The shipping point: x from the left, y below the window's top.
GxPoint shippingPoint(float windowHeight)
{
    const Common* common = Common::getInstance();
    // Y grows upward while the setting counts down from the top: a window 480 high and a setting
    // of 100 give y 380.
    return GxPoint(static_cast<float>(common->getConfigNumber("POMVI_SHIPPING_X", 0.0)),
        windowHeight - static_cast<float>(common->getConfigNumber("POMVI_SHIPPING_Y", 0.0)));
}

float oneShotSeconds(int frames)
{
    // The divisor is a double, so part seconds survive: 45 frames give 1.5 seconds, where integer
    // division would give 1.
    return static_cast<float>(frames / kFramesPerSecond);
}

// The time a move of the distance takes at the speed. A speed that is not positive would make
// the move endless (or its length NaN), so such a move takes no time at all.
float travelSeconds(double distance, double speed)
{
    // The negated comparison also catches a NaN speed, which a plain test for zero or less would
    // let through.
    if (!(speed > 0.0)) {
        return 0.0f;
    }
    const double seconds = distance / speed;
    return std::isfinite(seconds) ? static_cast<float>(seconds) : 0.0f;
}

}  // namespace

gx::GxFiniteTimeAction* Pomvi::callSelf(void (Pomvi::*step)())
{
    // The cast to the engine's selector type is valid only because the target passed beside it is
    // this same Pomvi.
    return gx::GxCallFunc::create(this, static_cast<gx::GxCallFuncSelector>(step));
}

// Folds the steps pairwise from the left, so a, b, c becomes ((a, b), c), and runs the result on
// the display node. The list needs at least one step, since an empty one would hand a null action
// to runAction.
void Pomvi::runSequence(std::initializer_list<gx::GxFiniteTimeAction*> steps)
{
    gx::GxFiniteTimeAction* sequence = nullptr;
    for (gx::GxFiniteTimeAction* step : steps) {
        sequence = sequence == nullptr ? step : gx::GxSequence::createWithPair(sequence, step);
    }
    displayNode->runAction(sequence);
}

// Waits as long as the given number of frames lasts, then ends the action and goes back to idling.
// It does not watch the animation itself, so callers set the motion first and pass the length of
// that motion. Actions already running are not stopped here.
void Pomvi::runOneShot(int frames)
{
    busy = true;
    runSequence({gx::GxDelayTime::create(oneShotSeconds(frames)), callSelf(&Pomvi::onActionFinished),
        callSelf(&Pomvi::scheduleRandomMotion)});
}

void Pomvi::scheduleRandomMotion()
{
    // A dropping queues no next step, which ends the chain of idling and walking.
    if (motion == kMotionUnko) {
        return;
    }
    setMotion(kMotionIdle);
    const BehaviourSettings& s = settings();
    // A uniform pick between the limits: with 2 and 6 seconds, a draw of 0.25 waits 3 seconds.
    const double delay = s.idleTimeMin + drawUnit() * (s.idleTimeMax - s.idleTimeMin);
    // The keys ending in _TIRED serve the rested creature here.
    const double rate = tired ? s.keepMotionRate : s.keepMotionRateTired;
    const double increment = tired ? s.keepMotionIncrement : s.keepMotionIncrementTired;
    void (Pomvi::*next)() = &Pomvi::walk;
    // The next step is chosen before the wait begins. With a rate of 0.8 and an increment of 0.1,
    // the chance to idle again goes 0.8, 0.7, 0.6 and so on, until a draw fails, the creature
    // walks and the accumulator starts from zero.
    if (drawUnit() < rate - keepMotionAccumulator) {
        keepMotionAccumulator += increment;
        next = &Pomvi::scheduleRandomMotion;
    } else {
        keepMotionAccumulator = 0.0;
    }
    runSequence({gx::GxDelayTime::create(static_cast<float>(delay)), callSelf(next)});
}

void Pomvi::walk()
{
    if (motion == kMotionUnko) {
        return;
    }
    clearEffect();
    deactivateBody();
    // Drops whatever sequence is still pending, so that a single chain moves the creature.
    displayNode->stopAllActions();
    const double u1 = drawUnit();
    const double u2 = drawUnit();
    GxPoint target(walkArea.origin.x + static_cast<float>(u1) * walkArea.size.width,
        walkArea.origin.y + static_cast<float>(u2) * walkArea.size.height);
    const BehaviourSettings& s = settings();
    const double speed = tired ? s.walkSpeedTired : s.walkSpeed;
    // A creature without a walking speed stays where it is.
    if (!(speed > 0.0)) {
        // The distance becomes zero, so the move takes no time and the chain still goes on to its
        // next step.
        target = displayNode->getPosition();
    }
    const GxPoint distance = target - displayNode->getPosition();
    const float duration = travelSeconds(gx::pointLength(distance), speed);
    turnToward(distance.x, distance.y, false);

    // The keys ending in _TIRED serve the rested creature here.
    const double rate = tired ? s.keepWalkRate : s.keepWalkRateTired;
    const double increment = tired ? s.keepWalkIncrement : s.keepWalkIncrementTired;
    void (Pomvi::*next)() = &Pomvi::scheduleRandomMotion;
    // The same falling chance as for idling, here for another leg of the walk: a rate of 0.5 and
    // an increment of 0.2 give 0.5, 0.3, 0.1. Once a draw fails, the creature idles after this
    // leg.
    if (drawUnit() < rate - keepWalkAccumulator) {
        keepWalkAccumulator += increment;
        next = &Pomvi::walk;
    } else {
        keepWalkAccumulator = 0.0;
    }
    runSequence({gx::GxMoveTo::create(duration, target), callSelf(next)});
}

// Chooses the walking picture from the vertical direction and the facing from the horizontal one.
// Upward movement shows the back, level or downward movement the front. A dropping and the secret
// picture keep their motion but are still turned, and a vx of zero faces left.
void Pomvi::turnToward(float vx, float vy, bool withFood)
{
    if (motion != kMotionUnko && motion != kMotionSecret) {
        int walking = withFood ? kMotionWalkFoodFront : kMotionWalkFront;
        if (vy > 0.0f) {
            walking = withFood ? kMotionWalkFoodBack : kMotionWalkBack;
        }
        // A running walk animation is not restarted.
        if (walking != motion) {
            setMotion(walking);
        }
    }
    if (vx > 0.0f) {
        faceRight();
    } else {
        faceLeft();
    }
}

// Moves the node and the body together. While the body is enabled, swipeOver copies its position
// to the node, so a body left behind would pull the creature back. Points serve as Box2D units
// without scaling.
void Pomvi::placeAt(const GxPoint& point)
{
    displayNode->setPosition(point);
    if (body != nullptr) {
        body->SetTransform(b2Vec2(point.x, point.y), 0.0f);
    }
}

void Pomvi::swipeOver(float dt, const GxPoint* finger, bool holdingFood)
{
    GxPoint position = displayNode->getPosition();
    // An enabled body decides where the creature is; otherwise the node's own position counts, as
    // actions move it.
    if (body != nullptr && body->IsEnabled()) {
        const b2Vec2& bodyPosition = body->GetPosition();
        position = GxPoint(bodyPosition.x, bodyPosition.y);
        displayNode->setPosition(position);
    }
    // A creature outside the area is put at its centre, not at the nearest edge: an area at (20,
    // 40) of 280 by 200 gives (160, 140).
    if (!walkArea.containsPoint(position)) {
        position = GxPoint(walkArea.origin.x + walkArea.size.width / 2.0f, walkArea.origin.y + walkArea.size.height / 2.0f);
        placeAt(position);
    }
    if (finger == nullptr) {
        // While the creature is busy, resetSelection returns and leaves touched set, so the
        // release is tried again at later calls until it takes effect.
        if (touched) {
            resetSelection();
        }
        return;
    }
    // Noted before the busy check, so that lifting the finger is handled even if the touch began
    // during a one-shot.
    touched = true;
    if (busy) {
        return;
    }
    if (selected) {
        restOrDrag(position, *finger, holdingFood);
    } else {
        selectUnder(dt, *finger, holdingFood);
    }
}

void Pomvi::selectUnder(float dt, const GxPoint& finger, bool holdingFood)
{
    if (!getTapRect().containsPoint(finger)) {
        return;
    }
    // A tired creature must be rubbed for a while unless the finger brings the food.
    if (tired && !holdingFood) {
        // The gauge counts seconds of rubbing: from 1.0 with a dt of 0.25 it reaches zero at the
        // fourth call, and the creature is picked up. Sliding off the creature only pauses the
        // count; lifting the finger refills it through resetSelection.
        tiredGauge -= dt;
        if (tiredGauge > 0.0) {
            return;
        }
        tiredGauge = tiredGaugeSetting();
    }
    selected = true;
    // Ends the idle and walk chain, which would otherwise move the node against the body.
    // resetSelection starts it again on release.
    displayNode->stopAllActions();
    if (motion != kMotionUnko) {
        setMotion(kMotionTapped);
    }
    setBodyActive(true);
}

// A finger inside the tap rectangle rests on the creature and holds it still; one outside drags
// the body toward itself. Without a body neither happens.
void Pomvi::restOrDrag(const GxPoint& position, const GxPoint& finger, bool holdingFood)
{
    if (body == nullptr) {
        return;
    }
    if (getTapRect().containsPoint(finger)) {
        // A creature already reacting is left alone, or the reaction would start afresh at every
        // call. A dropping does not react.
        if (motion == kMotionHeadTapped || motion == kMotionLegTapped || motion == kMotionUnko) {
            return;
        }
        // A static body holds still under the finger. It becomes dynamic again below, once the
        // finger has moved off.
        body->SetType(b2_staticBody);
        // With the creature at y 100, a finger at 150 is on the head and one at 148 is not. A
        // finger with food never counts as on the head.
        const bool onHead = !holdingFood && finger.y - position.y > kHeadHeight;
        setMotion(onHead ? kMotionHeadTapped : kMotionLegTapped);
        if (drawUnit() < Common::getInstance()->getConfigNumber("POMVI_SE_BOW_RATE", 0.0)) {
            Common::getInstance()->playSE("bow");
        }
        // Started before the wait is built, because the wait takes its length from the effect's
        // frames. No idling is queued after it, since the creature is still selected.
        playTouchEffect();
        busy = true;
        runSequence({gx::GxDelayTime::create(oneShotSeconds(getEffectFrames())), callSelf(&Pomvi::onActionFinished)});
        return;
    }
    if (motion == kMotionHeadTapped || motion == kMotionLegTapped) {
        body->SetType(b2_dynamicBody);
    }
    // Holding the food makes a tired creature follow as a rested one.
    const BehaviourSettings& s = settings();
    const bool slowed = tired && !holdingFood;
    if (motion != kMotionUnko && drawUnit() < (slowed ? s.dragTumbleRateTired : s.dragTumbleRate)) {
        tumble(finger.y > position.y);
        return;
    }
    GxPoint direction = finger - position;
    const float length = gx::pointLength(direction);
    // An offset of (30, 40) has length 50 and becomes (0.6, 0.8), which a speed of 100 turns into
    // the velocity (60, 80). A finger practically on the position would mean dividing by zero.
    if (length >= kShortestDirection) {
        direction = direction / length;
    }
    const GxPoint velocity = direction * static_cast<float>(slowed ? s.walkSpeedTired : s.walkSpeed);
    if (body->GetType() != b2_staticBody) {
        body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
    if (motion != kMotionUnko) {
        turnToward(velocity.x, velocity.y, holdingFood);
    }
}

// Lets go of the creature when the finger is gone. During a one-shot it changes nothing, touched
// included, so the caller can repeat it.
void Pomvi::resetSelection()
{
    if (busy) {
        return;
    }
    if (selected) {
        selected = false;
        deactivateBody();
        if (motion != kMotionUnko && motion != kMotionSecret) {
            scheduleRandomMotion();
        }
    }
    // Refilled even if the creature was never picked up, so rubbing does not add up over separate
    // touches.
    tiredGauge = tiredGaugeSetting();
    touched = false;
}

void Pomvi::tumble(bool fingerAbove)
{
    // The finger has to pick the creature up anew after the tumble.
    selected = false;
    deactivateBody();
    setMotion(fingerAbove ? kMotionTumbleFront : kMotionTumbleBack);
    trail = false;
    clearEffect();
    runOneShot(getMotionFrames());
}

void Pomvi::playAdvent()
{
    setMotion(kMotionAdvent);
    setPlayLoop(1);
    playBornEffect();
    runOneShot(getMotionFrames());
}

void Pomvi::playTired()
{
    // Set before the one-shot, so the idling that follows it already uses the values for a tired
    // creature.
    tired = true;
    deactivateBody();
    displayNode->stopAllActions();
    setMotion(kMotionTired);
    setPlayLoop(1);
    playTiredEffect();
    runOneShot(getMotionFrames());
}

// True means the creature tumbles on the way and the callback is queued behind that flight. On
// false nothing has been started and the callback is not queued, so the caller has to ship it
// another way.
bool Pomvi::ship(gx::GxObject* target, gx::GxCallFuncNDSelector callback)
{
    if (!fallsShort()) {
        return false;
    }
    tumbleShort(target, callback);
    return true;
}

// Each call draws again, so two calls in a row may differ.
bool Pomvi::fallsShort() const
{
    if (motion == kMotionUnko) {
        return false;
    }
    const BehaviourSettings& s = settings();
    return drawUnit() < (tired ? s.shipTumbleRateTired : s.shipTumbleRate);
}

// Flies a random part of the way to a point below the shipping point, lands in a tumble, and then
// reports to the target.
void Pomvi::tumbleShort(gx::GxObject* target, gx::GxCallFuncNDSelector callback)
{
    const BehaviourSettings& s = settings();
    displayNode->stopAllActions();
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    const GxPoint start = displayNode->getPosition();
    const GxPoint aim = shippingPoint(window.height) - GxPoint(0.0f, kTumbleDrop);
    const double fraction = drawUnit();

    // Set only to learn its length, as getMotionFrames speaks of the current motion. The flight
    // picture replaces it at once, and onTumbleFinished shows it again on landing.
    setMotion(kMotionTumbleBack);
    const int landingFrames = getMotionFrames();
    setMotion(kMotionShipping1);
    setTrail();

    const double dx = fraction * (static_cast<double>(aim.x) - start.x);
    const double dy = fraction * (static_cast<double>(aim.y) - start.y);
    gx::gxBezierPoints path;
    path.endPosition = GxPoint(static_cast<float>(start.x + dx), static_cast<float>(start.y + dy));
    path.controlPoint1 = start;
    // Below the end point at the starting height, so the path leaves sideways and then climbs.
    // From (100, 100) toward (200, 300) with a fraction of 0.5, the end is (150, 200) and this
    // point (150, 100).
    path.controlPoint2 = GxPoint(static_cast<float>(start.x + dx), start.y);
    // Timed by the straight distance, not by the longer curve.
    const float duration = travelSeconds(std::hypot(dx, dy), tired ? s.shipSpeedTired : s.shipSpeed);
    busy = true;
    trail = true;
    runSequence({gx::GxBezierTo::create(duration, path), callSelf(&Pomvi::onTumbleFinished),
        gx::GxDelayTime::create(oneShotSeconds(landingFrames)), callSelf(&Pomvi::onActionFinished),
        gx::GxCallFuncND::create(target, callback, this)});
    // With the body out of play, swipeOver does not write its position over the flight.
    deactivateBody();
}

void Pomvi::onTumbleFinished()
{
    clearEffect();
    trail = false;
    setMotion(kMotionTumbleBack);
}

// Flies to the shipping point, pauses, then leaves over the top of the window, calling the target
// after each of the three stages with this creature as data. No step leads back to idling.
void Pomvi::shipDirect(gx::GxObject* target, gx::GxCallFuncNDSelector onArrived, gx::GxCallFuncNDSelector onPaused,
    gx::GxCallFuncNDSelector onDone)
{
    const gx::GxSize& window = gx::GxDirector::getInstance()->getWinSize();
    const GxPoint start = displayNode->getPosition();
    busy = true;
    trail = true;
    displayNode->stopAllActions();
    const GxPoint box = shippingPoint(window.height);
    const GxPoint exit(kExitX, window.height + kExitAboveTop);
    // A dropping keeps its picture in flight.
    if (motion != kMotionUnko) {
        setMotion(kMotionShipping1);
        setTrail();
    }
    const BehaviourSettings& s = settings();
    const double speed = tired ? s.shipSpeedTired : s.shipSpeed;
    gx::gxBezierPoints path;
    path.endPosition = box;
    path.controlPoint1 = start;
    path.controlPoint2 = GxPoint(box.x, start.y);
    // Without a positive speed both flights take no time, yet the three callbacks still come in
    // order, with the pause between the first two.
    runSequence({gx::GxBezierTo::create(travelSeconds(gx::pointLength(box - start), speed), path),
        gx::GxCallFuncND::create(target, onArrived, this), gx::GxDelayTime::create(kSalePause),
        gx::GxCallFuncND::create(target, onPaused, this),
        gx::GxMoveTo::create(travelSeconds(gx::pointLength(exit - box), speed), exit),
        gx::GxCallFuncND::create(target, onDone, this)});
    deactivateBody();
}
