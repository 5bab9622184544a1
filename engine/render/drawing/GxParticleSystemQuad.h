// GxParticleSystemQuad draws every live particle of its emitter as one textured, coloured square
// of the particle's size, turned by its rotation, with one indexed draw call. The quads live in a
// texture atlas of one quad per particle slot; each step rewrites the quads of the live particles
// in the order of their slots, and the atlas sends them to the GPU before the draw. The whole
// texture, or one rectangle of it, covers every particle. The scene-file loader creates the
// particle systems of screens with `create`.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/render/drawing/GxParticleSystem.h"

namespace gx {

class GxTextureAtlas;

class GxParticleSystemQuad : public GxParticleSystem {
public:
    // Creation
    GxParticleSystemQuad() = default;
    // Releases the atlas, then the base frees the slots and releases the texture.
    ~GxParticleSystemQuad() override;
    // kDefaultTotalParticles particles; null when they cannot be had.
    static GxParticleSystemQuad* create();
    // The slots, an atlas of as many quads and the "ShaderPositionTextureColor" program.
    bool initWithTotalParticles(uint32_t count) override;

    // Properties
    // More slots than allocated grow the slots and the quads (refused with a log line above
    // kMaxParticles or without memory, leaving the system as it was). Either way every live
    // particle dies at the next step.
    void setTotalParticles(uint32_t count) override;
    // The whole texture covers each particle.
    void setTexture(GxTexture2D* texture) override;
    // The rectangle (points) of the texture covers each particle.
    void setTextureWithRect(GxTexture2D* texture, const GxRect& rect);
    // Texture coordinates of every quad from a rectangle of the texture, in points.
    void setTexCoordsFromRect(const GxRect& rect);
    // The quads, one per particle slot.
    GxTextureAtlas* getTextureAtlas() const { return m_atlas; }

    // Drawing
    // The quad of the live particle at the current particle index: its colour (premultiplied
    // when opacity modifies colour) at every corner, and a square of its size around the
    // position, turned by its rotation.
    void updateParticleQuad(ParticleRecord* particle, const GxPoint& position) override;
    // The quads of the particles of the last step, in one draw.
    void draw() override;

private:
    GxTextureAtlas* m_atlas = nullptr;
    // The part of the texture each particle shows, in points; kept for quads added later.
    GxRect m_textureRect;
};

}  // namespace gx
