/*
 * Makes particle system nodes and routes each decoded property to the matching setter. The
 * property's kind selects the applier, and the applier then looks for the name, either as a single
 * literal or in a small table of member function pointers for that kind. A name that is not taken
 * goes on to the base loader with its arguments unchanged, so every override must keep that last
 * step. The setters belong to GxParticleSystem, although the node made here is a
 * GxParticleSystemQuad.
 */
#include "engine/extensions/loaders/GxParticleSystemQuadLoader.h"

#include "engine/core/base/GxLog.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"
#include "engine/render/drawing/GxParticleSystemQuad.h"

namespace gx::extension {

namespace {

using FloatSetter = void (GxParticleSystem::*)(float);
using PointSetter = void (GxParticleSystem::*)(const GxPoint&);
using ColorSetter = void (GxParticleSystem::*)(const gxColor4F&);

// One scene-file name that drives two setters, the first for the base value and the second for its
// spread. Both must take a single float and return nothing, or the table does not compile.
struct VarianceProperty {
    const char* name;
    FloatSetter value;
    FloatSetter variance;
};

// Only names stored with the FloatVariance kind are looked up here. A plain float called "life"
// would reach applyFloat, miss its table and go to the base loader.
constexpr VarianceProperty kVarianceProperties[] = {
    {"life", &GxParticleSystem::setLife, &GxParticleSystem::setLifeVar},
    {"startSize", &GxParticleSystem::setStartSize, &GxParticleSystem::setStartSizeVar},
    {"endSize", &GxParticleSystem::setEndSize, &GxParticleSystem::setEndSizeVar},
    {"startSpin", &GxParticleSystem::setStartSpin, &GxParticleSystem::setStartSpinVar},
    {"endSpin", &GxParticleSystem::setEndSpin, &GxParticleSystem::setEndSpinVar},
    {"angle", &GxParticleSystem::setAngle, &GxParticleSystem::setAngleVar},
    {"speed", &GxParticleSystem::setSpeed, &GxParticleSystem::setSpeedVar},
    {"tangentialAccel", &GxParticleSystem::setTangentialAccel, &GxParticleSystem::setTangentialAccelVar},
    {"radialAccel", &GxParticleSystem::setRadialAccel, &GxParticleSystem::setRadialAccelVar},
    {"startRadius", &GxParticleSystem::setStartRadius, &GxParticleSystem::setStartRadiusVar},
    {"endRadius", &GxParticleSystem::setEndRadius, &GxParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &GxParticleSystem::setRotatePerSecond, &GxParticleSystem::setRotatePerSecondVar},
};

// The colour counterpart of VarianceProperty, kept apart because its setters take a gxColor4F and
// so have another member pointer type.
struct ColorProperty {
    const char* name;
    ColorSetter color;
    ColorSetter variance;
};

constexpr ColorProperty kColorProperties[] = {
    {"startColor", &GxParticleSystem::setStartColor, &GxParticleSystem::setStartColorVar},
    {"endColor", &GxParticleSystem::setEndColor, &GxParticleSystem::setEndColorVar},
};

struct PointProperty {
    const char* name;
    PointSetter setter;
};

constexpr PointProperty kPointProperties[] = {
    {"posVar", &GxParticleSystem::setPosVar},
    {"gravity", &GxParticleSystem::setGravity},
};

struct FloatProperty {
    const char* name;
    FloatSetter setter;
};

// Single floats without a variance. To support another such property, add a row here; applyFloat
// needs no change.
constexpr FloatProperty kFloatProperties[] = {
    {"emissionRate", &GxParticleSystem::setEmissionRate},
    {"duration", &GxParticleSystem::setDuration},
};

}  // namespace

GxParticleSystemQuadLoader* GxParticleSystemQuadLoader::create()
{
    return gxFinishCreate(new GxParticleSystemQuadLoader(), true);
}

// Neither the parent nor the reader is needed, because the node starts with its defaults and gets
// its settings afterwards through the appliers.
GxNode* GxParticleSystemQuadLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxParticleSystemQuad::create();
}

void GxParticleSystemQuadLoader::applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxParticleSystem>(node, name, "emitterMode", [&](GxParticleSystem* system) {
        // The number is passed on as it was read, with no range check at this point.
        system->setEmitterMode(value);
    });
    if (!taken) {
        GxNodeLoader::applyIntegerChoice(node, parent, name, value, reader);
    }
}

void GxParticleSystemQuadLoader::applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point,
    GxBReader* reader)
{
    const bool taken = takeTableProperty<GxParticleSystem>(node, name, kPointProperties,
        [&](GxParticleSystem* system, const PointProperty& property) { (system->*property.setter)(point); });
    if (!taken) {
        GxNodeLoader::applyPoint(node, parent, name, point, reader);
    }
}

void GxParticleSystemQuadLoader::applyFloat(GxNode* node, GxNode* parent, const char* name, float value,
    GxBReader* reader)
{
    const bool taken = takeTableProperty<GxParticleSystem>(node, name, kFloatProperties,
        [&](GxParticleSystem* system, const FloatProperty& property) { (system->*property.setter)(value); });
    // The base keeps a float that no applier takes as a custom property, so a misspelt name ends
    // up there and not in the particle system.
    if (!taken) {
        GxNodeLoader::applyFloat(node, parent, name, value, reader);
    }
}

void GxParticleSystemQuadLoader::applyInteger(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxParticleSystem>(node, name, "totalParticles", [&](GxParticleSystem* system) {
        // The count comes from the scene file; the system refuses counts above its maximum itself.
        if (value < 0) {
            engineLog("scene file: ignored a particle count of %d", value);
            // This leaves only the lambda. It has no result, so the helper is not told of the
            // refusal, and the system keeps the count it had.
            return;
        }
        system->setTotalParticles(static_cast<uint32_t>(value));
    });
    if (!taken) {
        GxNodeLoader::applyInteger(node, parent, name, value, reader);
    }
}

void GxParticleSystemQuadLoader::applyFloatVariance(GxNode* node, GxNode* parent, const char* name,
    const GxBFloatPair& value, GxBReader* reader)
{
    // The pair is split over the two setters of the matching row: "life" with (2, 0.5) calls
    // setLife(2) and then setLifeVar(0.5).
    const bool taken = takeTableProperty<GxParticleSystem>(node, name, kVarianceProperties,
        [&](GxParticleSystem* system, const VarianceProperty& property) {
            (system->*property.value)(value.first);
            (system->*property.variance)(value.second);
        });
    if (!taken) {
        GxNodeLoader::applyFloatVariance(node, parent, name, value, reader);
    }
}

void GxParticleSystemQuadLoader::applyColor4Variance(GxNode* node, GxNode* parent, const char* name,
    const GxBColor4Variance& value, GxBReader* reader)
{
    // Works like applyFloatVariance, with whole colours: for "startColor" the colour goes to
    // setStartColor and its variance to setStartColorVar.
    const bool taken = takeTableProperty<GxParticleSystem>(node, name, kColorProperties,
        [&](GxParticleSystem* system, const ColorProperty& property) {
            (system->*property.color)(value.color);
            (system->*property.variance)(value.variance);
        });
    if (!taken) {
        GxNodeLoader::applyColor4Variance(node, parent, name, value, reader);
    }
}

void GxParticleSystemQuadLoader::applyBlendFunc(GxNode* node, GxNode* parent, const char* name,
    const gxBlendFunc& blendFunc, GxBReader* reader)
{
    // The name is passed along with the value, so the shared helper decides whether this property
    // is its own; the base is asked only when it declines.
    if (!takeBlendFunc(node, name, blendFunc)) {
        GxNodeLoader::applyBlendFunc(node, parent, name, blendFunc, reader);
    }
}

void GxParticleSystemQuadLoader::applyTexture(GxNode* node, GxNode* parent, const char* name, GxTexture2D* texture,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxParticleSystem>(node, name, "texture", [&](GxParticleSystem* system) {
        // With a null texture the setter is not called, so the system keeps the texture it already
        // has.
        if (texture != nullptr) {
            system->setTexture(texture);
        }
    });
    if (!taken) {
        GxNodeLoader::applyTexture(node, parent, name, texture, reader);
    }
}

}  // namespace gx::extension
