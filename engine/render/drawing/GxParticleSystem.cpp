/*
 * Runs an emitter's particles from birth to death in a packed array of slots. Each update first
 * emits, turning elapsed time into new particles whose values are drawn at random, then steps the
 * live ones, passing each survivor to updateParticleQuad, and ends with afterStep. Live particles
 * fill the slots below m_particleCount, and emission, removal and drawing all depend on that.
 * initWithTotalParticles must have supplied the slots before any particle is added. Texture and
 * blending setters form a separate part that keeps the blend pair in line with the texture's
 * alpha.
 */
#include "engine/render/drawing/GxParticleSystem.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx {

namespace {

// rand() covers 0 to 2^31 - 1; scaled by 2^-31 it lies in [0, 1).
constexpr double kRandomScale = 1.0 / 2147483648.0;
constexpr int32_t kUpdatePriority = 1;
constexpr gxBlendFunc kBlendFuncAdditive = {GL_SRC_ALPHA, GL_ONE};

// A value from -1 to 1: one draw of the C library's generator.
float randomMinus1To1()
{
    // A draw of 0 gives -1 and a draw of 2^30 gives 0. The sum is done in double, and the largest
    // draws round to 1 as a float.
    return static_cast<float>(2.0 * (std::rand() * kRandomScale) - 1.0);
}

// value ± variance, with one draw.
float vary(float value, float variance)
{
    // The generator is used even when the variance is 0, so setting a variance to 0 does not shift
    // the later draws.
    return value + variance * randomMinus1To1();
}

float varyChannel(float value, float variance)
{
    return std::clamp(vary(value, variance), 0.0f, 1.0f);
}

// Each channel drawn in the order red, green, blue, alpha.
gxColor4F varyColor(const gxColor4F& color, const gxColor4F& variance)
{
    // Separate statements fix the order of the draws; as arguments of one function call they could
    // be evaluated in any order.
    gxColor4F varied;
    varied.r = varyChannel(color.r, variance.r);
    varied.g = varyChannel(color.g, variance.g);
    varied.b = varyChannel(color.b, variance.b);
    varied.a = varyChannel(color.a, variance.a);
    return varied;
}

// The change per second that takes a particle from start to end over its life. A particle born
// without life dies at its first step and never changes.
float perSecond(float start, float end, float timeToLive)
{
    // Going from 1 to 0 over 4 seconds gives -0.25 per second.
    return timeToLive > 0.0f ? (end - start) / timeToLive : 0.0f;
}

gxColor4F colorPerSecond(const gxColor4F& start, const gxColor4F& end, float timeToLive)
{
    return {perSecond(start.r, end.r, timeToLive), perSecond(start.g, end.g, timeToLive),
        perSecond(start.b, end.b, timeToLive), perSecond(start.a, end.a, timeToLive)};
}

}  // namespace

GxParticleSystem::~GxParticleSystem()
{
    std::free(m_particles);
    gxSafeRelease(m_texture);
}

bool GxParticleSystem::init()
{
    return initWithTotalParticles(kDefaultTotalParticles);
}

// True means refused, so callers give up on true.
bool GxParticleSystem::refuseTooManyParticles(uint32_t count)
{
    if (count <= kMaxParticles) {
        return false;
    }
    engineLog("particle system: refused %u particles; at most %u can be drawn", count, kMaxParticles);
    return true;
}

bool GxParticleSystem::initWithTotalParticles(uint32_t count)
{
    if (refuseTooManyParticles(count)) {
        return false;
    }
    // At least one slot is requested, because calloc may return null for a size of 0 and that
    // would pass for a lack of memory.
    auto* slots = static_cast<ParticleRecord*>(std::calloc(std::max(count, 1u), sizeof(ParticleRecord)));
    if (slots == nullptr) {
        engineLog("particle system: no memory for %u particles", count);
        return false;
    }
    adoptSlots(slots, count);
    m_active = true;
    m_blendFunc = kBlendFuncPremultiplied;
    m_positionType = kPositionTypeFree;
    m_emitterMode = kEmitterModeGravity;
    m_autoRemoveOnFinish = false;
    scheduleUpdateAtPriority(kUpdatePriority);
    return true;
}

// Takes ownership of slots, which must come from the C allocator because they are released with
// free. The old block goes first, so particles that are to survive must have been copied
// beforehand.
void GxParticleSystem::adoptSlots(ParticleRecord* slots, uint32_t count)
{
    std::free(m_particles);
    m_particles = slots;
    m_allocatedParticles = count;
    m_totalParticles = count;
}

void GxParticleSystem::setTotalParticles(uint32_t count)
{
    // The limit is the allocation, not the current total: with 150 slots a total lowered to 50 can
    // be raised to 150 again.
    if (count > m_allocatedParticles) {
        engineLog("particle system: refused %u particles beyond the %u slots", count, m_allocatedParticles);
        return;
    }
    m_totalParticles = count;
}

// ---- texture and blending ----

void GxParticleSystem::setTexture(GxTexture2D* texture)
{
    if (texture == m_texture) {
        return;
    }
    gxSafeRetain(texture);
    gxSafeRelease(m_texture);
    m_texture = texture;
    // Must follow the assignment, since the choice of blending reads the alpha kind from
    // m_texture.
    updateBlendFunc();
}

void GxParticleSystem::setBlendFunc(gxBlendFunc blendFunc)
{
    if (blendFunc == m_blendFunc) {
        return;
    }
    m_blendFunc = blendFunc;
    updateBlendFunc();
}

void GxParticleSystem::updateBlendFunc()
{
    if (m_texture == nullptr) {
        return;
    }
    // Cleared first, so only the premultiplied pair with a premultiplied texture leaves it set.
    // Any other pair is kept as given, and a value set earlier through setOpacityModifiesColor is
    // lost.
    m_opacityModifiesColor = false;
    if (m_blendFunc != kBlendFuncPremultiplied) {
        return;
    }
    if (m_texture->hasPremultipliedAlpha()) {
        m_opacityModifiesColor = true;
    } else {
        m_blendFunc = kBlendFuncStraight;
    }
}

bool GxParticleSystem::isBlendAdditive() const
{
    return m_blendFunc == kBlendFuncAdditive;
}

void GxParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_blendFunc = kBlendFuncAdditive;
    } else if (m_texture == nullptr || m_texture->hasPremultipliedAlpha()) {
        // Without a texture this is only provisional: setTexture later changes the pair if the
        // texture is not premultiplied.
        m_blendFunc = kBlendFuncPremultiplied;
    } else {
        m_blendFunc = kBlendFuncStraight;
    }
}

// ---- particles ----

void GxParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0.0f;
    for (uint32_t i = 0; i < m_particleCount; ++i) {
        // The particles keep their slots until stepParticles removes them. Emission comes first in
        // an update, so a full system starts no new ones in the next frame.
        m_particles[i].timeToLive = 0.0f;
    }
}

bool GxParticleSystem::addParticle()
{
    // The count can stand above a lowered total until the surplus has died.
    if (m_particleCount >= m_totalParticles) {
        return false;
    }
    // Slots are reused without being cleared, so initParticle has to write every field that the
    // current modes read.
    initParticle(&m_particles[m_particleCount]);
    ++m_particleCount;
    return true;
}

GxPoint GxParticleSystem::emitterPosition()
{
    switch (m_positionType) {
    case kPositionTypeFree:
        return localToWorld(kPointZero);
    case kPositionTypeRelative:
        return getPosition();
    // Grouped particles need no reference point, as their positions are already relative to the
    // node.
    default:
        return kPointZero;
    }
}

// The draws of the generator follow a fixed order, so a seeded generator repeats a system exactly.
void GxParticleSystem::initParticle(ParticleRecord* particle)
{
    const float timeToLive = std::max(0.0f, vary(m_life, m_lifeVar));
    particle->timeToLive = timeToLive;
    particle->position.x = vary(m_sourcePosition.x, m_posVar.x);
    particle->position.y = vary(m_sourcePosition.y, m_posVar.y);

    const gxColor4F startColor = varyColor(m_startColor, m_startColorVar);
    const gxColor4F endColor = varyColor(m_endColor, m_endColorVar);
    particle->color = startColor;
    // The rate uses the varied start and end, so each particle heads for its own end colour.
    particle->colorDelta = colorPerSecond(startColor, endColor, timeToLive);

    const float startSize = std::max(0.0f, vary(m_startSize, m_startSizeVar));
    particle->size = startSize;
    particle->sizeDelta = 0.0f;
    // With the keep-size value no end size is drawn, so this setting changes how many random
    // numbers a particle uses. The end radius, by contrast, is drawn either way.
    if (m_endSize != kStartSizeEqualToEndSize) {
        const float endSize = std::max(0.0f, vary(m_endSize, m_endSizeVar));
        particle->sizeDelta = perSecond(startSize, endSize, timeToLive);
    }

    const float startSpin = vary(m_startSpin, m_startSpinVar);
    const float endSpin = vary(m_endSpin, m_endSpinVar);
    particle->rotation = startSpin;
    particle->rotationDelta = perSecond(startSpin, endSpin, timeToLive);

    if (m_positionType != kPositionTypeGrouped) {
        particle->startPosition = emitterPosition();
    }
    const float angle = vary(m_angle, m_angleVar) * kRadiansPerDegree;
    if (m_emitterMode == kEmitterModeGravity) {
        initGravityMotion(particle, angle);
    } else {
        initRadiusMotion(particle, angle);
    }
}

void GxParticleSystem::initGravityMotion(ParticleRecord* particle, float angle)
{
    const float speed = vary(m_speed, m_speedVar);
    // An angle of 90 degrees and a speed of 100 give a velocity of about (0,100).
    particle->direction = GxPoint(std::cos(angle), std::sin(angle)) * speed;
    particle->radialAccel = vary(m_radialAccel, m_radialAccelVar);
    particle->tangentialAccel = vary(m_tangentialAccel, m_tangentialAccelVar);
    if (m_rotationFromDirection) {
        // Replaces the start spin drawn earlier, while rotationDelta still applies. It is set at
        // birth only, so later changes of direction do not turn the particle.
        particle->rotation = -std::atan2(particle->direction.y, particle->direction.x) * kDegreesPerRadian;
    }
}

void GxParticleSystem::initRadiusMotion(ParticleRecord* particle, float angle)
{
    const float startRadius = vary(m_startRadius, m_startRadiusVar);
    const float endRadius = vary(m_endRadius, m_endRadiusVar);
    // In this mode moveParticle recomputes the position from angle and radius before each drawing,
    // so the source position and its variance do not show.
    particle->radius = startRadius;
    particle->deltaRadius = 0.0f;
    if (m_endRadius != kStartRadiusEqualToEndRadius) {
        particle->deltaRadius = perSecond(startRadius, endRadius, particle->timeToLive);
    }
    particle->angle = angle;
    particle->rotationSpeed = vary(m_rotatePerSecond, m_rotatePerSecondVar) * kRadiansPerDegree;
}

// ---- the step ----

void GxParticleSystem::updateWithoutTime()
{
    update(0.0f);
}

void GxParticleSystem::update(float dt)
{
    if (m_active && m_emissionRate != 0.0f) {
        emit(dt);
    }
    // Reset even for a hidden node, whose particles neither age nor move while emission goes on.
    m_particleIndex = 0;
    if (isVisible()) {
        stepParticles(dt);
    }
    if (m_autoRemoveOnFinish && isFinished()) {
        unscheduleUpdate();
        // This may destroy the node: nothing of it is touched afterwards.
        removeFromParentWithCleanup(true);
        return;
    }
    afterStep();
}

void GxParticleSystem::emit(float dt)
{
    // Each pass adds a particle, so the loop ends by the total at the latest.
    const float interval = 1.0f / m_emissionRate;
    if (m_particleCount < m_totalParticles) {
        // At 10 particles per second the interval is 0.1, so a step of 0.25 adds two and carries
        // 0.05 over. A full system stops collecting time and so builds up no burst for when slots
        // become free.
        m_emitCounter += dt;
        while (m_particleCount < m_totalParticles && m_emitCounter > interval) {
            addParticle();
            m_emitCounter -= interval;
        }
    }
    m_elapsed += dt;
    // Tested after emitting, so the frame that passes the duration still adds its particles.
    if (m_duration != kDurationInfinity && m_elapsed > m_duration) {
        m_active = false;
        m_elapsed = m_duration;
        m_emitCounter = 0.0f;
    }
}

bool GxParticleSystem::isFinished() const
{
    return !m_active && m_particleCount == 0;
}

void GxParticleSystem::stepParticles(float dt)
{
    const GxPoint current = emitterPosition();
    while (m_particleIndex < m_particleCount) {
        ParticleRecord* particle = &m_particles[m_particleIndex];
        particle->timeToLive -= dt;
        if (particle->timeToLive > 0.0f) {
            moveParticle(particle, dt);
            GxPoint drawAt = particle->position;
            if (m_positionType != kPositionTypeGrouped) {
                // Undoes the emitter's own movement since birth: if it went from x 100 to 130, a
                // particle at offset 5 is drawn at -25, which is still 105 outside.
                drawAt = particle->position - (current - particle->startPosition);
            }
            // Called before the index advances, so an override finds this particle's number in
            // getParticleIndex.
            updateParticleQuad(particle, drawAt);
            ++m_particleIndex;
            continue;
        }
        // The last live particle takes the dead one's slot, which is then examined again.
        const uint32_t last = m_particleCount - 1;
        // If B dies among A, B, C, D, the slots become A, D, C and D is stepped next at the same
        // index. D had not been reached yet, so it ages just once, but the order of particles is
        // not kept.
        if (m_particleIndex != last) {
            m_particles[m_particleIndex] = m_particles[last];
        }
        m_particleCount = last;
    }
}

void GxParticleSystem::moveParticle(ParticleRecord* particle, float dt) const
{
    if (m_emitterMode == kEmitterModeGravity) {
        GxPoint radial;
        // A particle exactly at the origin has no outward direction to normalise.
        if (particle->position.x != 0.0f || particle->position.y != 0.0f) {
            radial = pointNormalize(particle->position);
        }
        // Has to be computed before radial is scaled, as it needs the unit vector: at (3,4) radial
        // is (0.6,0.8) and its perpendicular (-0.8,0.6).
        const GxPoint tangential = GxPoint(-radial.y, radial.x) * particle->tangentialAccel;
        radial = radial * particle->radialAccel;
        particle->direction = particle->direction + (radial + tangential + m_gravity) * dt;
        // Uses the velocity just updated: from rest, an acceleration of -10 over 0.1 seconds gives
        // -1 and moves the particle by -0.1.
        particle->position = particle->position + particle->direction * dt;
    } else {
        particle->angle += particle->rotationSpeed * dt;
        particle->radius += particle->deltaRadius * dt;
        // Both terms are negated, so angle 0 with radius 10 lies at (-10,0).
        particle->position =
            GxPoint(-std::cos(particle->angle) * particle->radius, -std::sin(particle->angle) * particle->radius);
    }
    particle->color.r += particle->colorDelta.r * dt;
    particle->color.g += particle->colorDelta.g * dt;
    particle->color.b += particle->colorDelta.b * dt;
    particle->color.a += particle->colorDelta.a * dt;
    // Size is held at 0 or above, whereas colour and rotation run on unclamped.
    particle->size = std::max(0.0f, particle->size + particle->sizeDelta * dt);
    particle->rotation += particle->rotationDelta * dt;
}

void GxParticleSystem::updateParticleQuad(ParticleRecord* /*particle*/, const GxPoint& /*position*/) {}

void GxParticleSystem::afterStep() {}

}  // namespace gx
