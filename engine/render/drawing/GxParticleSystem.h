// GxParticleSystem is an emitter node: it creates particles at a rate, gives each a life,
// position, colour, size and spin drawn around configured values with random variances, moves
// them every frame by one of two emitter modes (gravity or radius), fades their colour, size and
// spin towards end values and removes them when their life runs out. It keeps one slot per
// particle, allocated once, with the live particles packed at the front. Drawing is left to
// subclasses (GxParticleSystemQuad), which write one quad per live particle through
// `updateParticleQuad` and send them on in `afterStep`. The scene-file loader configures systems
// through the property setters; randomness comes from the C library's `rand`, which the game
// seeds once.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/math/gxColor.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/textures/GxTextureProtocol.h"

namespace gx {

class GxTexture2D;

// One particle slot.
struct ParticleRecord {
    // Relative to where the particle started.
    GxPoint position;
    // The emitter's place at birth: its world origin (free) or its position (relative).
    GxPoint startPosition;
    // Components from 0 to 1, and their change per second.
    gxColor4F color;
    gxColor4F colorDelta;
    // Points, and change per second.
    float size = 0.0f;
    float sizeDelta = 0.0f;
    // Degrees, and degrees per second.
    float rotation = 0.0f;
    float rotationDelta = 0.0f;
    // Seconds left.
    float timeToLive = 0.0f;
    // Gravity mode: velocity in points per second and the two accelerations.
    GxPoint direction;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    // Radius mode: radians, radians per second, points and points per second.
    float angle = 0.0f;
    float rotationSpeed = 0.0f;
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class GxParticleSystem : public GxNode, public GxTextureProtocol {
public:
    // Where particles live while the emitter moves.
    enum PositionType : int32_t {
        // In the world: they stay where they were born when the emitter or its parents move.
        kPositionTypeFree = 0,
        // With the emitter's parent: they stay behind when the emitter itself moves.
        kPositionTypeRelative = 1,
        // With the emitter: they follow it wherever it goes.
        kPositionTypeGrouped = 2,
    };
    enum EmitterMode : int32_t {
        kEmitterModeGravity = 0,
        kEmitterModeRadius = 1,
    };
    // A duration of emission that never ends.
    static constexpr float kDurationInfinity = -1.0f;
    // An end size that keeps every particle at its start size.
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    // An end radius that keeps every particle at its start radius.
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;
    static constexpr uint32_t kDefaultTotalParticles = 150;
    // Angles of particles turn between degrees and radians with these factors.
    static constexpr float kRadiansPerDegree = 0.017453292f;
    static constexpr float kDegreesPerRadian = 57.29578f;
    // Every particle is drawn as a quad whose four vertices 16-bit indices must reach.
    static constexpr uint32_t kMaxParticles = GxTextureAtlas::kMaxQuads;

    // Creation
    GxParticleSystem() = default;
    // Frees the slots and releases the texture.
    ~GxParticleSystem() override;
    // initWithTotalParticles(kDefaultTotalParticles).
    bool init() override;
    // n zero-filled slots; active, premultiplied blending, free positions, gravity mode, no
    // auto removal; the update is scheduled at priority 1. False, with a log line, for more than
    // kMaxParticles or when the slots cannot be had.
    virtual bool initWithTotalParticles(uint32_t count);

    // Emitter
    virtual uint32_t getParticleCount() const { return m_particleCount; }
    // Seconds of emission; kDurationInfinity for ever.
    virtual float getDuration() const { return m_duration; }
    virtual void setDuration(float duration) { m_duration = duration; }
    // The emission point, relative to the node.
    virtual const GxPoint& getSourcePosition() const { return m_sourcePosition; }
    virtual void setSourcePosition(const GxPoint& position) { m_sourcePosition = position; }
    virtual const GxPoint& getPosVar() const { return m_posVar; }
    virtual void setPosVar(const GxPoint& variance) { m_posVar = variance; }
    virtual float getLife() const { return m_life; }
    virtual void setLife(float life) { m_life = life; }
    virtual float getLifeVar() const { return m_lifeVar; }
    virtual void setLifeVar(float variance) { m_lifeVar = variance; }
    // Degrees.
    virtual float getAngle() const { return m_angle; }
    virtual void setAngle(float angle) { m_angle = angle; }
    virtual float getAngleVar() const { return m_angleVar; }
    virtual void setAngleVar(float variance) { m_angleVar = variance; }
    // Particles per second; 0 emits nothing.
    virtual float getEmissionRate() const { return m_emissionRate; }
    virtual void setEmissionRate(float rate) { m_emissionRate = rate; }
    virtual uint32_t getTotalParticles() const { return m_totalParticles; }
    // More particles than slots are refused with a log line; subclasses that can grow override.
    virtual void setTotalParticles(uint32_t count);
    virtual bool isActive() const { return m_active; }
    virtual int32_t getPositionType() const { return m_positionType; }
    virtual void setPositionType(int32_t type) { m_positionType = type; }
    // The node leaves its parent once emission has stopped and no particle is alive.
    virtual bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    virtual int32_t getEmitterMode() const { return m_emitterMode; }
    virtual void setEmitterMode(int32_t mode) { m_emitterMode = mode; }

    // Gravity mode
    virtual const GxPoint& getGravity() const { return m_gravity; }
    virtual void setGravity(const GxPoint& gravity) { m_gravity = gravity; }
    virtual float getSpeed() const { return m_speed; }
    virtual void setSpeed(float speed) { m_speed = speed; }
    virtual float getSpeedVar() const { return m_speedVar; }
    virtual void setSpeedVar(float variance) { m_speedVar = variance; }
    virtual float getTangentialAccel() const { return m_tangentialAccel; }
    virtual void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
    virtual float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    virtual void setTangentialAccelVar(float variance) { m_tangentialAccelVar = variance; }
    virtual float getRadialAccel() const { return m_radialAccel; }
    virtual void setRadialAccel(float accel) { m_radialAccel = accel; }
    virtual float getRadialAccelVar() const { return m_radialAccelVar; }
    virtual void setRadialAccelVar(float variance) { m_radialAccelVar = variance; }
    // Particles face the way they fly.
    virtual bool isRotationFromDirection() const { return m_rotationFromDirection; }
    virtual void setRotationFromDirection(bool rotate) { m_rotationFromDirection = rotate; }

    // Radius mode
    virtual float getStartRadius() const { return m_startRadius; }
    virtual void setStartRadius(float radius) { m_startRadius = radius; }
    virtual float getStartRadiusVar() const { return m_startRadiusVar; }
    virtual void setStartRadiusVar(float variance) { m_startRadiusVar = variance; }
    virtual float getEndRadius() const { return m_endRadius; }
    virtual void setEndRadius(float radius) { m_endRadius = radius; }
    virtual float getEndRadiusVar() const { return m_endRadiusVar; }
    virtual void setEndRadiusVar(float variance) { m_endRadiusVar = variance; }
    // Degrees per second.
    virtual float getRotatePerSecond() const { return m_rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float variance) { m_rotatePerSecondVar = variance; }

    // Particle looks
    virtual float getStartSize() const { return m_startSize; }
    virtual void setStartSize(float size) { m_startSize = size; }
    virtual float getStartSizeVar() const { return m_startSizeVar; }
    virtual void setStartSizeVar(float variance) { m_startSizeVar = variance; }
    virtual float getEndSize() const { return m_endSize; }
    virtual void setEndSize(float size) { m_endSize = size; }
    virtual float getEndSizeVar() const { return m_endSizeVar; }
    virtual void setEndSizeVar(float variance) { m_endSizeVar = variance; }
    virtual const gxColor4F& getStartColor() const { return m_startColor; }
    virtual void setStartColor(const gxColor4F& color) { m_startColor = color; }
    virtual const gxColor4F& getStartColorVar() const { return m_startColorVar; }
    virtual void setStartColorVar(const gxColor4F& variance) { m_startColorVar = variance; }
    virtual const gxColor4F& getEndColor() const { return m_endColor; }
    virtual void setEndColor(const gxColor4F& color) { m_endColor = color; }
    virtual const gxColor4F& getEndColorVar() const { return m_endColorVar; }
    virtual void setEndColorVar(const gxColor4F& variance) { m_endColorVar = variance; }
    // Degrees.
    virtual float getStartSpin() const { return m_startSpin; }
    virtual void setStartSpin(float spin) { m_startSpin = spin; }
    virtual float getStartSpinVar() const { return m_startSpinVar; }
    virtual void setStartSpinVar(float variance) { m_startSpinVar = variance; }
    virtual float getEndSpin() const { return m_endSpin; }
    virtual void setEndSpin(float spin) { m_endSpin = spin; }
    virtual float getEndSpinVar() const { return m_endSpinVar; }
    virtual void setEndSpinVar(float variance) { m_endSpinVar = variance; }

    // Texture and blending
    GxTexture2D* getTexture() override { return m_texture; }
    // Retains the new texture, releases the old one and chooses the blending for it.
    void setTexture(GxTexture2D* texture) override;
    gxBlendFunc getBlendFunc() override { return m_blendFunc; }
    // A new pair is adjusted to the texture (updateBlendFunc).
    void setBlendFunc(gxBlendFunc blendFunc) override;
    // Additive is (GL_SRC_ALPHA, GL_ONE); switching it off goes back to the texture's usual pair.
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);
    // Colours are premultiplied by their alpha when written to the quads.
    virtual bool getOpacityModifiesColor() const { return m_opacityModifiesColor; }
    virtual void setOpacityModifiesColor(bool modifies) { m_opacityModifiesColor = modifies; }
    // With a texture: a premultiplied texture keeps the premultiplied pair and premultiplies the
    // particle colours; any other texture changes that pair to the straight one.
    virtual void updateBlendFunc();

    // Behaviour
    // Emission starts again from an elapsed time of 0; every live particle dies at the next step.
    void resetSystem();
    // Starts one particle in the next free slot; false when every slot in use is taken.
    bool addParticle();
    // One frame: emission, then (while visible) every live particle ages and moves.
    void update(float dt) override;
    virtual void updateWithoutTime();
    // Writes the drawing of the particle at getParticleIndex(); nothing here.
    virtual void updateParticleQuad(ParticleRecord* particle, const GxPoint& position);
    // Called at the end of every step that did not remove the node; nothing here.
    virtual void afterStep();

protected:
    // Live particles handled in the last step, which is also how many are drawn.
    uint32_t getParticleIndex() const { return m_particleIndex; }
    // Seconds accumulated towards the next emission.
    float getEmitCounter() const { return m_emitCounter; }
    // Seconds of emission so far.
    float getElapsed() const { return m_elapsed; }
    uint32_t getAllocatedParticles() const { return m_allocatedParticles; }
    // Puts `slots` (calloc'ed, `count` records) in place of the current ones, frees those, and
    // makes the total and the allocation `count`.
    void adoptSlots(ParticleRecord* slots, uint32_t count);
    // A refusal of a particle count above kMaxParticles, with a log line.
    static bool refuseTooManyParticles(uint32_t count);

private:
    void initParticle(ParticleRecord* particle);
    void initGravityMotion(ParticleRecord* particle, float angle);
    void initRadiusMotion(ParticleRecord* particle, float angle);
    void emit(float dt);
    // The point the particles' start positions are measured against for the position type.
    GxPoint emitterPosition();
    void moveParticle(ParticleRecord* particle, float dt) const;
    // Ages the live particles and writes the drawing of each survivor.
    void stepParticles(float dt);
    // Emission has stopped and the last particle is gone.
    bool isFinished() const;

    float m_elapsed = 0.0f;
    GxPoint m_gravity;
    float m_speed = 0.0f;
    float m_speedVar = 0.0f;
    float m_tangentialAccel = 0.0f;
    float m_tangentialAccelVar = 0.0f;
    float m_radialAccel = 0.0f;
    float m_radialAccelVar = 0.0f;
    bool m_rotationFromDirection = false;
    float m_startRadius = 0.0f;
    float m_startRadiusVar = 0.0f;
    float m_endRadius = 0.0f;
    float m_endRadiusVar = 0.0f;
    float m_rotatePerSecond = 0.0f;
    float m_rotatePerSecondVar = 0.0f;
    ParticleRecord* m_particles = nullptr;
    float m_emitCounter = 0.0f;
    uint32_t m_particleIndex = 0;
    uint32_t m_allocatedParticles = 0;
    bool m_active = true;
    uint32_t m_particleCount = 0;
    float m_duration = 0.0f;
    GxPoint m_sourcePosition;
    GxPoint m_posVar;
    float m_life = 0.0f;
    float m_lifeVar = 0.0f;
    float m_angle = 0.0f;
    float m_angleVar = 0.0f;
    float m_startSize = 0.0f;
    float m_startSizeVar = 0.0f;
    float m_endSize = 0.0f;
    float m_endSizeVar = 0.0f;
    gxColor4F m_startColor;
    gxColor4F m_startColorVar;
    gxColor4F m_endColor;
    gxColor4F m_endColorVar;
    float m_startSpin = 0.0f;
    float m_startSpinVar = 0.0f;
    float m_endSpin = 0.0f;
    float m_endSpinVar = 0.0f;
    float m_emissionRate = 0.0f;
    uint32_t m_totalParticles = 0;
    GxTexture2D* m_texture = nullptr;
    gxBlendFunc m_blendFunc = kBlendFuncPremultiplied;
    bool m_opacityModifiesColor = false;
    int32_t m_positionType = kPositionTypeFree;
    bool m_autoRemoveOnFinish = false;
    int32_t m_emitterMode = kEmitterModeGravity;
};

}  // namespace gx
