#include "engine/render/drawing/GxParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/director/GxScheduler.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// The game seeds the generator with all bits set.
constexpr unsigned kGameSeed = 4294967295u;
constexpr float kParticleTolerance = 1e-4f;

// What the system asked to draw for one live particle.
struct DrawnParticle {
    GxPoint position;
    float size;
    float rotation;
    gxColor4F color;
};

// Records the drawing of every live particle instead of writing quads.
class RecordingSystem : public GxParticleSystem {
public:
    static RecordingSystem* create(uint32_t total)
    {
        auto* system = new RecordingSystem();
        return gxFinishCreate(system, system->initWithTotalParticles(total));
    }
    void updateParticleQuad(ParticleRecord* particle, const GxPoint& position) override
    {
        drawn.push_back({position, particle->size, particle->rotation, particle->color});
    }
    // One frame of dt, with the drawings of that frame only.
    void step(float dt)
    {
        drawn.clear();
        update(dt);
    }
    using GxParticleSystem::getElapsed;
    using GxParticleSystem::getEmitCounter;
    using GxParticleSystem::getParticleIndex;

    std::vector<DrawnParticle> drawn;
};

void expectPoint(const GxPoint& point, float x, float y, const std::string& what)
{
    EXPECT_NEAR(point.x, x, kParticleTolerance) << what;
    EXPECT_NEAR(point.y, y, kParticleTolerance) << what;
}

void expectColor(const gxColor4F& color, const gxColor4F& expected, const std::string& what)
{
    EXPECT_NEAR(color.r, expected.r, kParticleTolerance) << what;
    EXPECT_NEAR(color.g, expected.g, kParticleTolerance) << what;
    EXPECT_NEAR(color.b, expected.b, kParticleTolerance) << what;
    EXPECT_NEAR(color.a, expected.a, kParticleTolerance) << what;
}

class GxParticleSystemTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        std::srand(kGameSeed);
    }

    // A still emitter: no variances, no motion, particles of the given life.
    static RecordingSystem* emitter(float rate, uint32_t total, float life)
    {
        RecordingSystem* system = RecordingSystem::create(total);
        EXPECT_NE(system, nullptr);
        system->setEmissionRate(rate);
        system->setLife(life);
        system->setDuration(GxParticleSystem::kDurationInfinity);
        return system;
    }
};

TEST_F(GxParticleSystemTest, StartsAsAnActiveGravityEmitterOfFreeParticlesScheduledAtPriorityOne)
{
    RecordingSystem* system = RecordingSystem::create(GxParticleSystem::kDefaultTotalParticles);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getTotalParticles(), 150u);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getPositionType(), GxParticleSystem::kPositionTypeFree);
    EXPECT_EQ(system->getEmitterMode(), GxParticleSystem::kEmitterModeGravity);
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
    EXPECT_EQ(system->getBlendFunc(), (gxBlendFunc{1, 771}));
    EXPECT_EQ(system->getDuration(), 0.0f);

    // Priority 1: after the updates of priority 0, before those of priority 2.
    auto* emitterProbe = Probe<RecordingSystem>::create("emitter", &m_log);
    auto* before = ProbeNode::create("zero", &m_log);
    auto* after = ProbeNode::create("two", &m_log);
    ASSERT_NE(emitterProbe, nullptr);
    after->scheduleUpdateAtPriority(2);
    before->scheduleUpdateAtPriority(0);
    const std::vector<GxNode*> nodes = {emitterProbe, before, after};
    for (GxNode* node : nodes) {
        node->onEnterScene();
    }
    m_log.clear();
    m_director->getScheduler()->update(0.5f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"zero.update", "emitter.update", "two.update"}));
    for (GxNode* node : nodes) {
        node->onExitScene();
        node->cleanup();
    }
}

struct EmissionCase {
    const char* name;
    float rate;
    uint32_t total;
    float life;
    float duration;
    float dt;
    std::vector<uint32_t> counts;
    std::vector<float> emitCounters;
    std::vector<bool> active;
};

TEST_F(GxParticleSystemTest, EmitsAtItsRateWithinTheTotalAndTheDuration)
{
    const EmissionCase cases[] = {
        {"rate 0 emits nothing", 0, 10, 10, -1, 1, {0, 0, 0}, {0, 0, 0}, {true, true, true}},
        {"a full system keeps its counter", 10, 5, 10, -1, 1, {5, 5, 5}, {0.5f, 0.5f, 0.5f}, {true, true, true}},
        {"emission needs the interval strictly passed", 4, 100, 10, -1, 0.5f, {1, 3, 5, 7},
            {0.25f, 0.25f, 0.25f, 0.25f}, {true, true, true, true}},
        {"duration 1 stops after the step that passes it", 4, 100, 10, 1, 0.5f, {1, 3, 5, 5}, {0.25f, 0.25f, 0, 0},
            {true, true, false, false}},
        {"particles shorter than a step die in it", 4, 100, 0.25f, -1, 0.5f, {0, 0, 0}, {0.25f, 0.25f, 0.25f},
            {true, true, true}},
        {"a negative life is no life", 4, 100, -1, -1, 0.5f, {0, 0}, {0.25f, 0.25f}, {true, true}},
    };
    for (const EmissionCase& c : cases) {
        RecordingSystem* system = emitter(c.rate, c.total, c.life);
        system->setDuration(c.duration);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            system->step(c.dt);
            const std::string what = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(system->getParticleCount(), c.counts[i]) << what;
            EXPECT_EQ(system->getParticleIndex(), c.counts[i]) << what;
            EXPECT_EQ(system->drawn.size(), c.counts[i]) << what;
            EXPECT_NEAR(system->getEmitCounter(), c.emitCounters[i], kParticleTolerance) << what;
            EXPECT_EQ(system->isActive(), c.active[i]) << what;
        }
    }
}

// Lives of 1 ± 1 from the game's seed. Every gravity particle with an end size draws 19 values,
// so particle k's life is 1 + RND number 19k: 0.2374, 1.5318, 1.6350, 0.5953, 0.2632, 0.2246,
// 0.1673, 1.7185, 0.1553, 0.4221, 1.8045. At rate 4 and half-second frames the frames emit 1,
// then 2 each, and every particle ages half a second in the frame it was born.
TEST_F(GxParticleSystemTest, SeededLivesGiveTheHandComputedCountsFrameByFrame)
{
    RecordingSystem* system = emitter(4, 10, 1);
    system->setLifeVar(1);
    system->setEndSize(1);
    const uint32_t expected[] = {0, 2, 3, 2, 1, 2};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        system->step(0.5f);
        EXPECT_EQ(system->getParticleCount(), expected[frame]) << "frame " << frame + 1;
    }
}

// The first 19 draws of the game's seed, in the order life, position x and y, start colour r g b
// a, end colour r g b a, start size, end size, start spin, end spin, angle, speed, radial and
// tangential acceleration, worked through the configuration below and one second of a two-second
// life: half-way from every start value to its end value, moved one second along the direction.
TEST_F(GxParticleSystemTest, NewParticleDrawsEveryPropertyAroundItsConfiguredValue)
{
    RecordingSystem* system = emitter(2, 1, 2);
    system->setSourcePosition(GxPoint(5, 5));
    system->setPosVar(GxPoint(10, 20));
    system->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
    system->setStartColorVar({0.5f, 0.5f, 0.5f, 0.5f});
    system->setEndColor({0.2f, 0.2f, 0.2f, 0.2f});
    system->setEndColorVar({0.1f, 0.1f, 0.1f, 0.1f});
    system->setStartSize(10);
    system->setStartSizeVar(4);
    system->setEndSize(20);
    system->setEndSizeVar(2);
    system->setStartSpin(30);
    system->setStartSpinVar(10);
    system->setEndSpinVar(10);
    system->setAngle(45);
    system->setAngleVar(90);
    system->setSpeed(10);
    system->setSpeedVar(5);

    system->step(1);
    ASSERT_EQ(system->drawn.size(), 1u);
    const DrawnParticle& particle = system->drawn[0];
    // Born at (6.22419, -8.18034), flying at 132.27356 degrees with speed 12.57555.
    expectPoint(particle.position, -2.23502f, 1.12483f, "position");
    // Start (0.65258, 0.03542, 0.74700, 0.60640), end (0.13374, 0.13120, 0.27529, 0.18948).
    expectColor(particle.color, {0.39316f, 0.08331f, 0.51114f, 0.39794f}, "colour");
    // Sizes 8.33588 to 20.20897, spins 37.94024 to -0.93550.
    EXPECT_NEAR(particle.size, 14.27242f, kParticleTolerance);
    EXPECT_NEAR(particle.rotation, 18.50237f, kParticleTolerance);
}

struct MotionCase {
    const char* name;
    int32_t mode;
    float life;
    float speed;
    float angle;
    GxPoint gravity;
    float radialAccel;
    float tangentialAccel;
    float startRadius;
    float endRadius;
    float rotatePerSecond;
    GxPoint afterFirst;
    GxPoint afterSecond;
};

// One-second frames; the particle is born at the origin and moves in its birth frame.
TEST_F(GxParticleSystemTest, ParticlesMoveByTheirEmitterMode)
{
    constexpr int32_t kGravity = GxParticleSystem::kEmitterModeGravity;
    constexpr int32_t kRadius = GxParticleSystem::kEmitterModeRadius;
    const MotionCase cases[] = {
        {"gravity bends the flight", kGravity, 10, 10, 0, {0, -20}, 0, 0, 0, 0, 0, {10, -20}, {20, -60}},
        // The origin has no radial direction; at (10, 0) radial is +x and tangential +y.
        {"radial and tangential acceleration", kGravity, 10, 10, 0, {0, 0}, 10, 5, 0, 0, 0, {10, 0}, {30, 5}},
        {"straight up", kGravity, 10, 10, 90, {0, 0}, 0, 0, 0, 0, 0, {0, 10}, {0, 20}},
        // Radius 10 growing by 10 a second, a quarter turn a second from angle 0.
        {"radius grows to its end", kRadius, 3, 0, 0, {0, 0}, 0, 0, 10, 40, 90, {0, -20}, {30, 0}},
        {"end radius -1 keeps the radius", kRadius, 3, 0, 0, {0, 0}, 0, 0, 10, -1, 90, {0, -10}, {10, 0}},
    };
    for (const MotionCase& c : cases) {
        RecordingSystem* system = emitter(2, 1, c.life);
        system->setEmitterMode(c.mode);
        system->setSpeed(c.speed);
        system->setAngle(c.angle);
        system->setGravity(c.gravity);
        system->setRadialAccel(c.radialAccel);
        system->setTangentialAccel(c.tangentialAccel);
        system->setStartRadius(c.startRadius);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(c.rotatePerSecond);
        system->step(1);
        ASSERT_EQ(system->drawn.size(), 1u) << c.name;
        expectPoint(system->drawn[0].position, c.afterFirst.x, c.afterFirst.y, std::string(c.name) + ", frame 1");
        system->step(1);
        ASSERT_EQ(system->drawn.size(), 1u) << c.name;
        expectPoint(system->drawn[0].position, c.afterSecond.x, c.afterSecond.y, std::string(c.name) + ", frame 2");
    }
}

TEST_F(GxParticleSystemTest, ColourSizeAndSpinFadeTowardsTheirEndValues)
{
    RecordingSystem* fading = emitter(2, 1, 2);
    fading->setStartColor({1, 0, 0, 1});
    fading->setEndColor({0, 0, 1, 0});
    fading->setStartSize(10);
    fading->setEndSize(30);
    fading->setEndSpin(90);
    fading->step(1);
    ASSERT_EQ(fading->drawn.size(), 1u);
    expectColor(fading->drawn[0].color, {0.5f, 0, 0.5f, 0.5f}, "half-way colour");
    EXPECT_NEAR(fading->drawn[0].size, 20, kParticleTolerance);
    EXPECT_NEAR(fading->drawn[0].rotation, 45, kParticleTolerance);

    RecordingSystem* steady = emitter(2, 1, 3);
    steady->setStartSize(10);
    steady->setEndSize(GxParticleSystem::kStartSizeEqualToEndSize);
    steady->setEndSizeVar(100);
    steady->step(1);
    steady->step(1);
    ASSERT_EQ(steady->drawn.size(), 1u);
    EXPECT_NEAR(steady->drawn[0].size, 10, kParticleTolerance) << "end size -1 keeps the start size";
}

TEST_F(GxParticleSystemTest, RotationFromDirectionFacesTheFlight)
{
    RecordingSystem* system = emitter(2, 1, 10);
    system->setRotationFromDirection(true);
    system->setSpeed(10);
    system->setAngle(90);
    system->step(1);
    ASSERT_EQ(system->drawn.size(), 1u);
    EXPECT_NEAR(system->drawn[0].rotation, -90, kParticleTolerance);
}

struct PositionTypeCase {
    int32_t type;
    GxPoint drawnAfterMoves;
};

// The emitter at (100, 50) in a parent at the origin emits a still particle; then the parent
// moves by (10, 0) and the emitter by (20, 0) within it.
TEST_F(GxParticleSystemTest, DrawingPositionFollowsThePositionType)
{
    const PositionTypeCase cases[] = {
        {GxParticleSystem::kPositionTypeFree, {-30, 0}},
        {GxParticleSystem::kPositionTypeRelative, {-20, 0}},
        {GxParticleSystem::kPositionTypeGrouped, {0, 0}},
    };
    for (const PositionTypeCase& c : cases) {
        GxNode* parent = GxNode::create();
        RecordingSystem* system = emitter(2, 1, 10);
        system->setPositionType(c.type);
        system->setPosition(GxPoint(100, 50));
        parent->addChild(system);
        system->step(1);
        ASSERT_EQ(system->drawn.size(), 1u);
        expectPoint(system->drawn[0].position, 0, 0, "where it was born, type " + std::to_string(c.type));

        parent->setPosition(GxPoint(10, 0));
        system->setPosition(GxPoint(120, 50));
        system->step(1);
        ASSERT_EQ(system->drawn.size(), 1u);
        expectPoint(system->drawn[0].position, c.drawnAfterMoves.x, c.drawnAfterMoves.y,
            "after the moves, type " + std::to_string(c.type));
    }
}

TEST_F(GxParticleSystemTest, InvisibleSystemEmitsButItsParticlesNeitherAgeNorDraw)
{
    RecordingSystem* system = emitter(4, 100, 0.75f);
    system->setVisible(false);
    system->step(0.5f);
    system->step(0.5f);
    EXPECT_EQ(system->getParticleCount(), 3u);
    EXPECT_EQ(system->getParticleIndex(), 0u);
    EXPECT_TRUE(system->drawn.empty());

    // Each of the three still has its whole life: one more half second leaves them all alive.
    system->setVisible(true);
    system->setEmissionRate(0);
    system->step(0.5f);
    EXPECT_EQ(system->getParticleCount(), 3u);
    system->step(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(GxParticleSystemTest, ResetEmitsAgainAndEndsEveryLiveParticleAtTheNextStep)
{
    RecordingSystem* system = emitter(4, 100, 10);
    system->setDuration(1);
    for (int frame = 0; frame < 4; ++frame) {
        system->step(0.5f);
    }
    ASSERT_FALSE(system->isActive());
    ASSERT_EQ(system->getParticleCount(), 5u);
    EXPECT_NEAR(system->getElapsed(), 1, kParticleTolerance) << "held at the duration";

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.0f);
    system->step(0.5f);
    EXPECT_EQ(system->getParticleCount(), 1u) << "the five died, one new particle was born";
}

struct AutoRemoveCase {
    const char* name;
    bool autoRemove;
    float rate;
    float life;
    float duration;
    float dt;
    // The frame after which the emitter has left its parent; 0 for never (within 12 frames).
    int removedAfter;
};

TEST_F(GxParticleSystemTest, AutoRemovalWaitsForEmissionToStopAndTheLastParticleToDie)
{
    const AutoRemoveCase cases[] = {
        // Every particle dies in the frame it was born, while emission goes on for three seconds.
        {"last particle dies while still emitting", true, 2, 0.25f, 3, 1, 4},
        // The last particle died in frame 3; emission stops in frame 4 without a new one.
        {"emission stops with no particle alive", true, 1, 0.25f, 1.8f, 0.5f, 4},
        // Emission stops in frame 2; the particles of frame 2 live until frame 11.
        {"the last particle outlives emission", true, 2, 10, 1, 1, 11},
        {"without auto removal", false, 2, 0.25f, 3, 1, 0},
    };
    for (const AutoRemoveCase& c : cases) {
        GxNode* parent = GxNode::create();
        RecordingSystem* system = emitter(c.rate, 100, c.life);
        system->setDuration(c.duration);
        system->setAutoRemoveOnFinish(c.autoRemove);
        parent->addChild(system);
        parent->onEnterScene();

        int removedAfter = 0;
        for (int frame = 1; frame <= 12 && removedAfter == 0; ++frame) {
            m_director->getScheduler()->update(c.dt);
            if (system->getParent() == nullptr) {
                removedAfter = frame;
            }
        }
        EXPECT_EQ(removedAfter, c.removedAfter) << c.name;
        EXPECT_EQ(parent->getChildrenCount(), c.removedAfter == 0 ? 1u : 0u) << c.name;
        parent->onExitScene();
        parent->removeAllChildren();
    }
}

TEST_F(GxParticleSystemTest, ParticleCountsBeyondTheSlotsOrTheDrawableLimitAreRefused)
{
    auto* tooMany = new RecordingSystem();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(tooMany->initWithTotalParticles(GxParticleSystem::kMaxParticles + 1));
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
    tooMany->release();

    RecordingSystem* atLimit = RecordingSystem::create(GxParticleSystem::kMaxParticles);
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(atLimit->getTotalParticles(), 16384u);

    // Without a drawing subclass to grow them, the slots bound the total.
    RecordingSystem* system = emitter(100, 4, 10);
    ::testing::internal::CaptureStdout();
    system->setTotalParticles(5);
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(system->getTotalParticles(), 4u);
    system->step(1);
    EXPECT_EQ(system->getParticleCount(), 4u);

    // Lowering the total below the live count stops emission until the surplus has died.
    system->setTotalParticles(2);
    EXPECT_FALSE(system->addParticle());
    system->setVisible(false);
    system->step(1);
    EXPECT_EQ(system->getParticleCount(), 4u);
}

}  // namespace
}  // namespace gx::test
