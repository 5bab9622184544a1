/*
 * Drives a creature through idling, walking, finger handling, tumbling, birth and shipping, and
 * checks the state it ends in. Each test installs its settings before it makes a creature, since
 * the rates, speeds and times in them decide what follows. Then it calls one behaviour directly or
 * feeds frames through swipeOver, which also carries the node along with the physics body, and
 * lets simulated time run where actions must finish. Randomness is tamed in two ways: rates of 0
 * or 1 that leave chance no say, or a fixed seed whose draws the test reads and turns into the
 * expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "game/creatures/Pomvi.h"
#include "tests/game/creatures/CreatureTestSupport.h"

namespace gx::test {
namespace {

// Goes with drawsAfterSeed: the expected values come from the same sequence the creature draws
// from, so an extra draw inside the behaviour shifts the indexes the tests use.
constexpr unsigned kBehaviourSeed = 20131;
// Simulated time runs at 60 frames a second while motions play at 30, so a motion of 45 frames
// takes 90 of these.
constexpr float kFrame = 1.0f / 60.0f;
// The whole test surface is the walk area.
const GxRect kGarden(0.0f, 0.0f, 320.0f, 480.0f);

// Builds creatures in the two states most tests start from: resting in the garden, or already held
// by a finger.
class PomviBehaviourTest : public CreatureTest {
protected:
    // A rested child in the garden at the point, with an active body.
    RetainRef<TestCreature> child(GxPoint position, int motion = 0)
    {
        RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, motion);
        creature->walkArea = kGarden;
        // The place is set before the body is made, so node and body start out together; later
        // checks compare the two.
        place(creature.get(), position);
        creature->createBody(world);
        return creature;
    }
    // A child picked up by a finger on its feet.
    RetainRef<TestCreature> pickedUp(GxPoint position, bool tired = false)
    {
        RetainRef<TestCreature> creature = child(position);
        creature->tired = tired;
        // One point above the position is enough to hit the creature, because its touch area
        // reaches upward from the feet.
        const GxPoint finger = position + GxPoint(0.0f, 1.0f);
        // The finger carries food here so that one frame suffices for a tired child too; without
        // food a tired child would first have to be rubbed until its gauge ran out.
        creature->swipeOver(kFrame, &finger, true);
        // ASSERT macros need a function returning void, so a failed pick-up is reported here and
        // the calling test still runs on.
        EXPECT_TRUE(creature->selected);
        return creature;
    }
};

// Compares x and y separately, so the tolerance spans a square rather than a circle. A tolerance
// of 0 demands exact equality.
void expectNear(const GxPoint& actual, const GxPoint& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Mirrors the creature's decision in a small model: each repeat adds 0.3 to an accumulator that is
// taken off the base chance of 0.8, and choosing a walk sets it back to 0.
TEST_F(PomviBehaviourTest, IdlingOnGetsLessLikelyWithEachRepeatAndTheChanceReturnsAfterAWalk)
{
    useSettings("\"POMVI_KEEP_MOTION_RATE\": 0.8, \"POMVI_KEEP_MOTION_RATE_DEC\": 0.3, \"POMVI_WALK_SPEED\": 50");
    RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, 0);
    creature->walkArea = kGarden;
    // Chance of idling on after 0, 1, 2 and 3 repeats.
    const double chances[] = {0.8, 0.5, 0.2, -0.1};
    // Each scheduling uses two draws, hence 400 for 200 calls.
    const std::vector<double> draws = drawsAfterSeed(kBehaviourSeed, 400);
    int repeats = 0;
    int sawRepeatAfterTwo = 0;
    int sawWalks = 0;
    for (size_t call = 0; call < 200; ++call) {
        // Clears the step left by the previous call, so that one decision is pending at a time and
        // no old one fires.
        creature->stopActions();
        creature->scheduleRandomMotion();
        // The idle motion shows whichever way the draw went, because a chosen walk starts only
        // after the idle time. The choice itself can be read from the accumulator.
        EXPECT_EQ(creature->getMotion(), 20);
        // The second draw of each pair decides between idling on and walking.
        const double keep = draws[2 * call + 1];
        // After two repeats the chance is 0.8 - 0.6 = 0.2. A draw of 0.15 idles on and raises the
        // accumulator to 0.9; a draw of 0.4 picks a walk and clears it.
        if (keep < chances[repeats]) {
            sawRepeatAfterTwo += repeats == 2 ? 1 : 0;
            ++repeats;
        } else {
            repeats = 0;
            ++sawWalks;
        }
        EXPECT_NEAR(creature->keepMotionAccumulator, 0.3 * repeats, 1e-9) << "call " << call;
    }
    // Guards the test itself: with another seed the third repeat might not come up, and the loop
    // would pass without having tried it.
    EXPECT_GT(sawRepeatAfterTwo, 0) << "the seed reaches the third repeat";
    EXPECT_GT(sawWalks, 0);
    // The pending step holds the creature, as it does in the garden until the child leaves.
    creature->stopActions();
}

// The keys ending in TIRED are read for the rested creature and the plain ones for the tired
// creature. Rates of 0 and 1 make the first decision certain, and a different decrement under each
// key shows which one was used.
TEST_F(PomviBehaviourTest, KeepChancesEndingInTiredServeTheRestedCreatureAndThePlainOnesTheTiredOne)
{
    useSettings("\"POMVI_KEEP_MOTION_RATE\": 0, \"POMVI_KEEP_MOTION_RATE_TIRED\": 1, "
                "\"POMVI_KEEP_MOTION_RATE_DEC\": 0.5, \"POMVI_KEEP_MOTION_RATE_DEC_TIRED\": 0.25, "
                "\"POMVI_KEEP_WALK_RATE\": 0, \"POMVI_KEEP_WALK_RATE_TIRED\": 1, "
                "\"POMVI_KEEP_WALK_RATE_DEC\": 0.5, \"POMVI_KEEP_WALK_RATE_DEC_TIRED\": 0.125, "
                "\"POMVI_RANDOM_MOTION_TIME_MIN\": 0.5, \"POMVI_RANDOM_MOTION_TIME_MAX\": 0.5, "
                "\"POMVI_WALK_SPEED\": 1000, \"POMVI_WALK_SPEED_TIRED\": 1000");
    const struct {
        bool tired;
        double idleAccumulator;
        bool idlesOn;
        double walkAccumulator;
    } cases[] = {{false, 0.25, true, 0.125}, {true, 0.0, false, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tired ? "tired" : "rested");
        RetainRef<TestCreature> creature = child({100.0f, 100.0f});
        creature->tired = c.tired;
        creature->scheduleRandomMotion();
        EXPECT_DOUBLE_EQ(creature->keepMotionAccumulator, c.idleAccumulator);
        // Minimum and maximum idle time are both 0.5 s, so the pending step is due exactly now.
        runSeconds(0.5);
        if (c.idlesOn) {
            EXPECT_EQ(creature->getMotion(), 20);
        } else {
            // The walk's target is random, so it may lead up (13) or down (12).
            EXPECT_TRUE(creature->getMotion() == 12 || creature->getMotion() == 13) << creature->getMotion();
        }
        creature->stopActions();
        creature->walk();
        EXPECT_DOUBLE_EQ(creature->keepWalkAccumulator, c.walkAccumulator);
        creature->removeFromGarden();
    }
}

// The walk's two draws are the fractions of the area's width and height, in that order. A keep
// rate of 0 makes the creature idle on arrival, and an idle time of 5 s keeps a new walk from
// starting before the checks.
TEST_F(PomviBehaviourTest, WalkGoesToARandomPointOfTheWalkAreaAtTheSpeedOfItsState)
{
    useSettings("\"POMVI_WALK_SPEED\": 60, \"POMVI_WALK_SPEED_TIRED\": 30, \"POMVI_KEEP_WALK_RATE\": 0, "
                "\"POMVI_RANDOM_MOTION_TIME_MIN\": 5, \"POMVI_RANDOM_MOTION_TIME_MAX\": 5");
    const struct {
        bool tired;
        float speed;
    } cases[] = {{false, 60.0f}, {true, 30.0f}};
    const GxRect area(100.0f, 50.0f, 80.0f, 40.0f);
    // The start is the area's lower left corner, so the target lies up and to the right whatever
    // is drawn, which fixes the expected motion and facing.
    const GxPoint start(100.0f, 50.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tired ? "tired" : "rested");
        // Seeded before the creature is made: the expected target holds only while making and
        // placing it draws nothing.
        const std::vector<double> draws = drawsAfterSeed(kBehaviourSeed, 2);
        RetainRef<TestCreature> creature = child(start);
        creature->tired = c.tired;
        creature->walkArea = area;
        creature->walk();
        // Draws of 0.5 and 0.25 would give (140, 60), about 41.2 points from the start, or 0.69 s
        // at speed 60.
        const GxPoint target(100.0f + static_cast<float>(draws[0]) * 80.0f, 50.0f + static_cast<float>(draws[1]) * 40.0f);
        // A walk moves the node by an action, so the physics body is switched off for its length.
        EXPECT_FALSE(creature->bodyActive);
        EXPECT_FALSE(creature->body->IsEnabled());
        EXPECT_EQ(creature->getMotion(), 13) << "walking upward";
        EXPECT_FLOAT_EQ(creature->getDisplayNode()->getRotationY(), 180.0f) << "facing right";
        const float seconds = pointLength(target - start) / c.speed;
        // Half the duration at 60 frames a second is seconds * 30. The cast drops part of a frame,
        // and the tolerance of speed / 30, two frames of travel, covers that.
        runFrames(static_cast<int>(seconds * 30.0f));
        expectNear(creature->getDisplayNode()->getPosition(), start + (target - start) * 0.5f, c.speed / 30.0f,
            "half way at half the time");
        // The 0.1 s on top lets the arrival step run and the idling begin.
        runSeconds(seconds / 2.0f + 0.1f);
        expectNear(creature->getDisplayNode()->getPosition(), target, 0.01f, "arrived");
        EXPECT_EQ(creature->getMotion(), 20) << "then idles";
        creature->stopActions();
        creature->removeFromGarden();
    }
    RetainRef<TestCreature> dropping = child(start, Pomvi::kMotionUnko);
    dropping->walk();
    dropping->scheduleRandomMotion();
    EXPECT_EQ(pendingActions(dropping.get()), 0u) << "a dropping neither walks nor idles";
    EXPECT_TRUE(dropping->bodyActive);
}

// The sign of vy picks the walking motion: 13 going up and 12 otherwise, or 15 and 14 with food. A
// positive vx faces right, which is a rotation of 180. Motions 21 and 22 keep their motion but
// still turn.
TEST_F(PomviBehaviourTest, TurningPicksTheWalkingMotionAndFacingWithoutRestartingARunningWalk)
{
    useSettings("");
    const struct {
        int motion;
        float vx;
        float vy;
        bool food;
        int expected;
        float rotation;
        int changes;
    } cases[] = {
        {0, 1.0f, 1.0f, false, 13, 180.0f, 1},
        {0, -1.0f, 0.0f, false, 12, 0.0f, 1},
        {0, 0.0f, 2.0f, true, 15, 0.0f, 1},
        {0, 3.0f, -2.0f, true, 14, 180.0f, 1},
        {13, 1.0f, 5.0f, false, 13, 180.0f, 0},
        {21, 1.0f, 1.0f, false, 21, 180.0f, 0},
        {22, -1.0f, 1.0f, true, 22, 0.0f, 0},
    };
    for (const auto& c : cases) {
        RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, c.motion);
        creature->faceRight();
        // Ends facing left, so a rotation of 180 in the checks can only come from turnToward.
        creature->faceLeft();
        creature->turnToward(c.vx, c.vy, c.food);
        EXPECT_EQ(creature->getMotion(), c.expected) << "from " << c.motion << " by " << c.vx << "," << c.vy;
        EXPECT_FLOAT_EQ(creature->getDisplayNode()->getRotationY(), c.rotation) << "by " << c.vx;
        EXPECT_EQ(creature->motionChanges, c.changes) << "from " << c.motion;
    }
}

// The touch area reaches 30 points to the side and at least 150 above the feet, its edge included:
// x = 130 picks the child up and x = 131 does not.
TEST_F(PomviBehaviourTest, AFingerPicksARestedChildUpAtOnceAndLiftingItSendsItBackToIdling)
{
    useSettings("\"POMVI_RANDOM_MOTION_TIME_MIN\": 5, \"POMVI_RANDOM_MOTION_TIME_MAX\": 5");
    RetainRef<TestCreature> creature = child({100.0f, 100.0f});
    creature->setBodyActive(false);
    creature->scheduleRandomMotion();
    const GxPoint outside(131.0f, 100.0f);
    creature->swipeOver(kFrame, &outside, false);
    EXPECT_FALSE(creature->selected);
    // The flag tells that a finger is down, not that it is on this creature; the idling goes on
    // undisturbed.
    EXPECT_TRUE(creature->touched);
    EXPECT_EQ(pendingActions(creature.get()), 1u);

    const GxPoint onEdge(130.0f, 250.0f);
    creature->swipeOver(kFrame, &onEdge, false);
    EXPECT_TRUE(creature->selected);
    EXPECT_EQ(creature->getMotion(), 9);
    EXPECT_EQ(pendingActions(creature.get()), 0u) << "picking up stops the idling";
    // While held, the creature is moved by its body, so picking up enables the body and lifting
    // the finger disables it again.
    EXPECT_TRUE(creature->body->IsEnabled());
    EXPECT_FLOAT_EQ(creature->body->GetPosition().x, 100.0f);

    creature->swipeOver(kFrame, nullptr, false);
    EXPECT_FALSE(creature->selected);
    EXPECT_FALSE(creature->touched);
    EXPECT_FALSE(creature->body->IsEnabled());
    EXPECT_EQ(creature->getMotion(), 20);
    EXPECT_EQ(pendingActions(creature.get()), 1u);
}

// Frames of 0.2 s drain the gauge from 0.5 to 0.3 and 0.1; the third takes it below 0, which
// selects the child and refills the gauge. Lifting the finger also refills it, so rubbing does not
// add up across touches. Food skips the gauge.
TEST_F(PomviBehaviourTest, ATiredChildIsPickedUpAfterItsGaugeOfRubbingUnlessTheFingerHoldsTheFood)
{
    useSettings("\"POMVI_TIRED_GAUGE\": 0.5");
    RetainRef<TestCreature> creature = child({100.0f, 100.0f});
    creature->tired = true;
    const GxPoint finger(100.0f, 120.0f);
    const struct {
        bool down;
        bool food;
        bool selected;
        double gauge;
    } steps[] = {
        {true, false, false, 0.3},
        {true, false, false, 0.1},
        {false, false, false, 0.5},
        {true, false, false, 0.3},
        {true, false, false, 0.1},
        {true, false, true, 0.5},
        {false, false, false, 0.5},
        {true, true, true, 0.5},
    };
    int step = 0;
    for (const auto& s : steps) {
        creature->swipeOver(0.2f, s.down ? &finger : nullptr, s.food);
        EXPECT_EQ(creature->selected, s.selected) << "step " << step;
        EXPECT_NEAR(creature->tiredGauge, s.gauge, 1e-6) << "step " << step;
        ++step;
    }
}

// More than 48 points above the feet counts as the head (10), and 48 or less as the legs (11).
// With food the leg motion plays at any height, as the case at 120 shows.
TEST_F(PomviBehaviourTest, AFingerRestingOnAPickedUpChildPlaysTheHeadOrLegMotionOnceOnAStillBody)
{
    useSettings("");
    const struct {
        float height;
        bool food;
        int motion;
    } cases[] = {{49.0f, false, 10}, {48.0f, false, 11}, {0.0f, false, 11}, {120.0f, true, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        RetainRef<TestCreature> creature = pickedUp({100.0f, 100.0f});
        const GxPoint finger(100.0f, 100.0f + c.height);
        creature->swipeOver(kFrame, &finger, c.food);
        EXPECT_EQ(creature->getMotion(), c.motion);
        EXPECT_TRUE(creature->busy);
        // A static body is not moved by the Box2D step, so the creature stays put under the
        // resting finger.
        EXPECT_EQ(creature->body->GetType(), b2_staticBody);
        EXPECT_EQ(creature->touchEffects, 1);
        creature->swipeOver(kFrame, &finger, c.food);
        EXPECT_EQ(creature->touchEffects, 1) << "nothing more while busy";

        // The effect lasts 15 frames at 30 a second.
        runSeconds(0.5);
        EXPECT_FALSE(creature->busy);
        creature->swipeOver(kFrame, &finger, c.food);
        EXPECT_EQ(creature->touchEffects, 1) << "the motion plays once while the finger rests";
        // Sliding off the creature makes the body dynamic again, so that it can follow the finger.
        const GxPoint away(300.0f, 100.0f);
        creature->swipeOver(kFrame, &away, c.food);
        EXPECT_EQ(creature->body->GetType(), b2_dynamicBody) << "leaving the creature frees the body";
        creature->removeFromGarden();
    }
}

TEST_F(PomviBehaviourTest, AFingerRestingOnAPickedUpChildMakesTheBowSoundByItsChance)
{
    // SDL's dummy driver lets the audio engine start on machines without a sound device.
    ScopedSetting audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};
    const struct {
        double rate;
        bool sounds;
    } cases[] = {{0.0, false}, {1.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        useSettings("\"SE_EXT\": \".wav\", \"POMVI_SE_BOW_RATE\": " + std::to_string(c.rate));
        RetainRef<TestCreature> creature = pickedUp({100.0f, 100.0f});
        const GxPoint finger(100.0f, 120.0f);
        // No sound file is there: the audio engine names the file it was asked for in its log.
        testing::internal::CaptureStdout();
        creature->swipeOver(kFrame, &finger, false);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("bow.wav") != std::string::npos, c.sounds) << log;
        creature->stopActions();
        creature->removeFromGarden();
    }
    // Shuts the shared audio engine down while the driver setting is still in scope.
    gxaudio::SimpleAudioEngine::end();
}

// The finger is 60 points right and 80 up, a distance of 100, so the direction is (0.6, 0.8). At
// speed 60 the velocity is (36, 48). A tired child moves at 20, but food brings it up to the
// rested speed.
TEST_F(PomviBehaviourTest, APickedUpChildFollowsTheFingerAtTheSpeedOfItsStateAndTheFood)
{
    useSettings("\"POMVI_WALK_SPEED\": 60, \"POMVI_WALK_SPEED_TIRED\": 20");
    const struct {
        bool tired;
        bool food;
        float speed;
        int motion;
    } cases[] = {{false, false, 60.0f, 13}, {true, false, 20.0f, 13}, {true, true, 60.0f, 15}, {false, true, 60.0f, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tired ? "tired" : "rested") + (c.food ? " with food" : ""));
        RetainRef<TestCreature> creature = pickedUp({100.0f, 100.0f}, c.tired);
        const GxPoint finger(160.0f, 180.0f);
        creature->swipeOver(kFrame, &finger, c.food);
        const b2Vec2 velocity = creature->body->GetLinearVelocity();
        EXPECT_NEAR(velocity.x, 0.6f * c.speed, 1e-4f);
        EXPECT_NEAR(velocity.y, 0.8f * c.speed, 1e-4f);
        EXPECT_EQ(creature->getMotion(), c.motion);
        EXPECT_FLOAT_EQ(creature->getDisplayNode()->getRotationY(), 180.0f);

        // The world moves the body; the next frame carries the node along.
        for (int step = 0; step < 30; ++step) {
            world->Step(kFrame, 8, 3);
        }
        // The node does not move with the world step; swipeOver copies the body's position to it.
        creature->swipeOver(kFrame, &finger, c.food);
        expectNear(creature->getDisplayNode()->getPosition(),
            GxPoint(100.0f + 0.3f * c.speed, 100.0f + 0.4f * c.speed), 0.01f, "moved by the body");
        creature->removeFromGarden();
    }
}

// Tumble rates of 1 would make a child fall on the first drag, so staying selected shows that
// droppings skip that chance. The gauge of 5 s likewise shows that no rubbing is needed.
TEST_F(PomviBehaviourTest, ADroppingIsPickedUpAtOnceAndSlidesAfterTheFingerUnchangedAndNeverTumbles)
{
    useSettings("\"POMVI_TRACE_TUMBLE_RATE\": 1, \"POMVI_TRACE_TUMBLE_RATE_TIRED\": 1, \"POMVI_WALK_SPEED\": 60, "
                "\"POMVI_TIRED_GAUGE\": 5");
    RetainRef<TestCreature> dropping = child({100.0f, 100.0f}, Pomvi::kMotionUnko);
    dropping->setMotion(Pomvi::kMotionUnko);
    // Cleared after the set-up, so that the count covers only what the finger causes.
    dropping->motionChanges = 0;
    const GxPoint onIt(100.0f, 110.0f);
    dropping->swipeOver(kFrame, &onIt, false);
    EXPECT_TRUE(dropping->selected) << "a dropping is never tired";
    dropping->swipeOver(kFrame, &onIt, false);
    EXPECT_FALSE(dropping->busy) << "no resting motion";
    const GxPoint left(10.0f, 100.0f);
    dropping->swipeOver(kFrame, &left, false);
    EXPECT_TRUE(dropping->selected) << "did not tumble";
    EXPECT_NEAR(dropping->body->GetLinearVelocity().x, -60.0f, 1e-4f);
    EXPECT_EQ(dropping->getMotion(), 21);
    EXPECT_EQ(dropping->motionChanges, 0);
    EXPECT_FLOAT_EQ(dropping->getDisplayNode()->getRotationY(), 0.0f);
    EXPECT_TRUE(dropping->markSprite->isVisible());
}

// A finger above the creature gives tumble 16; one level with it or below gives 17. Food makes a
// tired child use the plain tumble rate, here 1, while without food its own rate of 0 lets it
// follow the finger instead.
TEST_F(PomviBehaviourTest, DraggingATumblerDropsItWithTheTumbleOfTheFingersSideAndThenItIdles)
{
    useSettings("\"POMVI_TRACE_TUMBLE_RATE\": 1, \"POMVI_TRACE_TUMBLE_RATE_TIRED\": 0, \"POMVI_WALK_SPEED_TIRED\": 20");
    const struct {
        bool tired;
        bool food;
        float fingerY;
        int motion;
        bool selected;
    } cases[] = {
        {false, false, 300.0f, 16, false},
        {false, false, 100.0f, 17, false},
        {true, true, 50.0f, 17, false},
        {true, false, 300.0f, 13, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fingerY);
        RetainRef<TestCreature> creature = pickedUp({100.0f, 100.0f}, c.tired);
        const GxPoint finger(200.0f, c.fingerY);
        creature->swipeOver(kFrame, &finger, c.food);
        EXPECT_EQ(creature->getMotion(), c.motion);
        EXPECT_EQ(creature->selected, c.selected);
        // No tumble took place, so there is nothing to wait for.
        if (c.selected) {
            creature->removeFromGarden();
            continue;
        }
        EXPECT_TRUE(creature->busy);
        // The fall takes the creature out of the finger's pull until the next pick-up.
        EXPECT_FALSE(creature->body->IsEnabled());
        // 30 frames of motion at 30 a second.
        runSeconds(1.0);
        EXPECT_FALSE(creature->busy);
        EXPECT_EQ(creature->getMotion(), 20);
        creature->stopActions();
        creature->removeFromGarden();
    }
}

// The area spans x 50 to 150 and y 50 to 250, edges included. One point beyond sends body and node
// to the middle, (50 + 100 / 2, 50 + 200 / 2) = (100, 150), and clears the body's angle.
TEST_F(PomviBehaviourTest, ACreatureOutsideItsWalkAreaIsPutBackInTheMiddleAndTheNodeFollowsAnActiveBody)
{
    useSettings("");
    RetainRef<TestCreature> creature = child({100.0f, 100.0f});
    creature->walkArea = GxRect(50.0f, 50.0f, 100.0f, 200.0f);
    creature->body->SetTransform(b2Vec2(150.0f, 250.0f), 0.0f);
    creature->swipeOver(kFrame, nullptr, false);
    expectNear(creature->getDisplayNode()->getPosition(), {150.0f, 250.0f}, 0.0f, "on the corner, inside");
    creature->body->SetTransform(b2Vec2(151.0f, 250.0f), 1.0f);
    creature->swipeOver(kFrame, nullptr, false);
    expectNear(creature->getDisplayNode()->getPosition(), {100.0f, 150.0f}, 0.0f, "put in the middle");
    EXPECT_FLOAT_EQ(creature->body->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(creature->body->GetPosition().y, 150.0f);
    EXPECT_FLOAT_EQ(creature->body->GetAngle(), 0.0f);

    creature->setBodyActive(false);
    // This point lies inside the area, so a node that wrongly followed would show up here instead
    // of being put back in the middle.
    creature->body->SetTransform(b2Vec2(60.0f, 60.0f), 0.0f);
    creature->swipeOver(kFrame, nullptr, false);
    expectNear(creature->getDisplayNode()->getPosition(), {100.0f, 150.0f}, 0.0f, "an inactive body is not followed");
}

// Both motions play once and hold the creature busy for their length. Birth adds an effect and
// leaves the body active; the tired motion sets the tired flag and switches the body off.
TEST_F(PomviBehaviourTest, TheBirthAndTiredMotionsPlayOncePassAndThenTheCreatureIdles)
{
    useSettings("\"POMVI_RANDOM_MOTION_TIME_MIN\": 5, \"POMVI_RANDOM_MOTION_TIME_MAX\": 5");
    const struct {
        void (Pomvi::*play)();
        int motion;
        bool tired;
        int bornEffects;
        bool bodyActive;
    } cases[] = {{&Pomvi::playAdvent, 7, false, 1, true}, {&Pomvi::playTired, 8, true, 0, false}};
    for (const auto& c : cases) {
        RetainRef<TestCreature> creature = child({100.0f, 100.0f});
        // Set before playing, because the length is taken when the motion starts.
        creature->motionFrames = 45;
        (creature.get()->*c.play)();
        EXPECT_EQ(creature->getMotion(), c.motion);
        EXPECT_EQ(creature->playLoop, 1);
        EXPECT_TRUE(creature->busy);
        EXPECT_EQ(creature->tired, c.tired);
        EXPECT_EQ(creature->bornEffects, c.bornEffects);
        EXPECT_EQ(creature->bodyActive, c.bodyActive);
        // 80 frames are 1.33 s, just short of the 1.5 s; the 15 below bring it to 1.58 s.
        runFrames(80);
        EXPECT_TRUE(creature->busy) << "45 frames last 1.5 s";
        runFrames(15);
        EXPECT_FALSE(creature->busy);
        EXPECT_EQ(creature->getMotion(), 20);
        creature->stopActions();
        creature->removeFromGarden();
    }
}

// When ship returns true, a tumble has begun and the target hears of it only after the fall has
// ended. When it returns false, nothing was started and the target is not called.
TEST_F(PomviBehaviourTest, ShippingByChanceFirstTumblesPartOfTheWayBelowTheBoxAndLandsUnsold)
{
    useSettings("\"POMVI_SHIPPING_TUMBLE_RATE\": 1, \"POMVI_SHIPPING_TUMBLE_RATE_TIRED\": 0, "
                "\"POMVI_SHIPPING_X\": 200, \"POMVI_SHIPPING_Y\": 50, \"POMVI_SHIPPING_SPEED\": 600");
    ShippingTarget* target = new ShippingTarget();
    RetainRef<ShippingTarget> heldTarget(target);
    // Gives up the reference from new, leaving heldTarget to keep the target alive through the
    // test.
    target->release();
    const GxCallFuncNDSelector tumbled = shippingSelector(&ShippingTarget::tumbled);

    RetainRef<TestCreature> tiredChild = pickedUp({100.0f, 100.0f}, true);
    EXPECT_FALSE(tiredChild->ship(target, tumbled)) << "the tired rate is 0";
    RetainRef<TestCreature> dropping = child({100.0f, 100.0f}, Pomvi::kMotionUnko);
    EXPECT_FALSE(dropping->ship(target, tumbled)) << "droppings fly straight";
    EXPECT_TRUE(target->calls.empty());

    RetainRef<TestCreature> creature = pickedUp({100.0f, 100.0f});
    creature->motionChanges = 0;
    // Seeded after the two refused shipments, so that nothing they draw can shift the sequence.
    // The first draw settles the tumble and the second says how far along the way it happens.
    const std::vector<double> draws = drawsAfterSeed(kBehaviourSeed, 2);
    ASSERT_TRUE(creature->ship(target, tumbled));
    EXPECT_EQ(creature->getMotion(), 18);
    EXPECT_EQ(creature->motionChanges, 2) << "the tumble's length is taken on the way";
    EXPECT_TRUE(creature->trail);
    EXPECT_TRUE(creature->busy);
    EXPECT_FALSE(creature->body->IsEnabled());
    // The aim is 100 points below the box at (200, 480 - 50).
    const GxPoint landing = GxPoint(100.0f, 100.0f) + GxPoint(100.0f, 230.0f) * static_cast<float>(draws[1]);
    runSeconds(pointLength(landing - GxPoint(100.0f, 100.0f)) / 600.0f);
    expectNear(creature->getDisplayNode()->getPosition(), landing, 0.01f, "landed");
    EXPECT_EQ(creature->getMotion(), 17);
    EXPECT_FALSE(creature->trail);
    EXPECT_TRUE(creature->busy);
    EXPECT_TRUE(target->calls.empty());
    runSeconds(1.0);
    EXPECT_FALSE(creature->busy);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].name, "tumbled");
    EXPECT_EQ(target->calls[0].node, creature->getDisplayNode());
    EXPECT_EQ(target->calls[0].creature, creature.get());
    EXPECT_TRUE(creature->selected) << "the next frame without a finger resets it";
    creature->swipeOver(kFrame, nullptr, false);
    EXPECT_FALSE(creature->selected);
    EXPECT_EQ(creature->getMotion(), 20);
    creature->stopActions();
}

// Three callbacks mark the stages: on reaching the box, after the pause, and once out. A child
// flies in motion 18, while a dropping keeps its 21.
TEST_F(PomviBehaviourTest, AFlightToTheBoxPausesThereAndLeavesThroughTheTopReportingEachStage)
{
    useSettings("\"POMVI_SHIPPING_X\": 200, \"POMVI_SHIPPING_Y\": 50, \"POMVI_SHIPPING_SPEED\": 600");
    const struct {
        int motion;
        int flying;
    } cases[] = {{0, 18}, {21, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion);
        ShippingTarget* target = new ShippingTarget();
        RetainRef<ShippingTarget> heldTarget(target);
        target->release();
        RetainRef<TestCreature> creature = child({100.0f, 100.0f}, c.motion);
        creature->shipDirect(target, shippingSelector(&ShippingTarget::arrived),
            shippingSelector(&ShippingTarget::paused), shippingSelector(&ShippingTarget::done));
        EXPECT_EQ(creature->getMotion(), c.flying);
        EXPECT_TRUE(creature->busy);
        EXPECT_TRUE(creature->trail);
        EXPECT_FALSE(creature->body->IsEnabled());
        // 100 x 330 points to the box, 0.2 s there, 40 x 60 points out.
        runSeconds((std::hypot(100.0, 330.0) + std::hypot(40.0, 60.0)) / 600.0 + 0.2);
        ASSERT_EQ(target->calls.size(), 3u);
        const char* names[] = {"arrived", "paused", "done"};
        // The box's y setting counts down from the top, 480 - 50 = 430. The flight ends at y =
        // 490, 10 points above the screen.
        const GxPoint places[] = {{200.0f, 430.0f}, {200.0f, 430.0f}, {160.0f, 490.0f}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(target->calls[i].name, names[i]);
            EXPECT_EQ(target->calls[i].creature, creature.get());
            expectNear(target->calls[i].position, places[i], 0.01f, names[i]);
        }
        creature->removeFromGarden();
    }
}

TEST_F(PomviBehaviourTest, WithoutASpeedWalksAndFlightsGoAtTheSpeedsTheGameShipsInsteadOfNeverEnding)
{
    // No speeds at all: a move at speed 0 would last forever (or NaN seconds), so the master data's
    // reader gives the speeds the game ships with (30 walking, 400 flying).
    useSettings("\"POMVI_SHIPPING_X\": 200, \"POMVI_SHIPPING_Y\": 50, \"POMVI_SHIPPING_TUMBLE_RATE\": 1, "
                "\"POMVI_KEEP_WALK_RATE\": 0, \"POMVI_RANDOM_MOTION_TIME_MIN\": 10, "
                "\"POMVI_RANDOM_MOTION_TIME_MAX\": 10");
    ShippingTarget* target = new ShippingTarget();
    RetainRef<ShippingTarget> heldTarget(target);
    target->release();

    RetainRef<TestCreature> walker = child({100.0f, 100.0f});
    walker->walk();
    runFrames(30);
    // Half a second at 30 points a second.
    const GxPoint moved = walker->getDisplayNode()->getPosition() - GxPoint(100.0f, 100.0f);
    EXPECT_NEAR(pointLength(moved), 15.0f, 1.0f) << "walks at the shipped speed";
    walker->removeFromGarden();

    RetainRef<TestCreature> flyer = child({100.0f, 100.0f});
    flyer->shipDirect(target, shippingSelector(&ShippingTarget::arrived), shippingSelector(&ShippingTarget::paused),
        shippingSelector(&ShippingTarget::done));
    // At 400 points a second, 0.3 s covers 120 of the 345 points to the box. The whole flight with
    // its pause takes about 1.24 s, well within the 1.8 s run in total.
    runSeconds(0.3);
    EXPECT_TRUE(target->calls.empty()) << "on its way to the box";
    runSeconds(1.5);
    ASSERT_EQ(target->calls.size(), 3u);
    expectNear(target->calls[2].position, GxPoint(160.0f, 490.0f), 0.01f, "left through the top");
    flyer->removeFromGarden();

    // The target is shared with the flight before, so its three calls must go before the tumble's
    // single one is counted.
    target->calls.clear();
    RetainRef<TestCreature> tumbler = pickedUp({100.0f, 100.0f});
    ASSERT_TRUE(tumbler->ship(target, shippingSelector(&ShippingTarget::tumbled)));
    runSeconds(1.1);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].name, "tumbled");
    tumbler->removeFromGarden();
}

}  // namespace
}  // namespace gx::test
