/*
 * Keeps a quad in the atlas for each particle slot and draws the quads of the live particles as
 * one range. The work is split by how often it changes: the texture setters write texture
 * coordinates into the whole atlas, while updateParticleQuad writes only colours and corner
 * positions of one quad at each step. The particle index ties the parts together, as it selects
 * the quad during a step and gives draw its quad count afterwards. initWithTotalParticles must
 * succeed before the setters, updateParticleQuad or draw are used, because they dereference the
 * atlas.
 */
#include "engine/render/drawing/GxParticleSystemQuad.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxNodeDraw.h"

namespace gx {

namespace {

constexpr float kFullChannel = 255.0f;

// A colour channel from 0 to 1 as a byte, truncated; values outside (and NaN) are held to the
// ends.
uint8_t channelByte(float unit)
{
    // Written as a negated test because every comparison with NaN is false. `unit <= 0.0f` would
    // let NaN reach the cast below, where the conversion is undefined.
    if (!(unit > 0.0f)) {
        return 0;
    }
    if (unit >= 1.0f) {
        return 255;
    }
    return static_cast<uint8_t>(unit * kFullChannel);
}

gxColor4B quadColor(const gxColor4F& color, bool premultiply)
{
    // Alpha itself is never scaled. With premultiply on, red 1, green 0.5 and alpha 0.5 give the
    // bytes 127, 63 and 127; with it off, 255, 127 and 127.
    const float scale = premultiply ? color.a : 1.0f;
    return {channelByte(color.r * scale), channelByte(color.g * scale), channelByte(color.b * scale),
        channelByte(color.a)};
}

void placeCorner(gxTexturedVertex* vertex, float x, float y)
{
    vertex->position = {x, y, 0.0f};
}

}  // namespace

GxParticleSystemQuad::~GxParticleSystemQuad()
{
    gxSafeRelease(m_atlas);
}

GxParticleSystemQuad* GxParticleSystemQuad::create()
{
    auto* system = new GxParticleSystemQuad();
    return gxFinishCreate(system, system->init());
}

bool GxParticleSystemQuad::initWithTotalParticles(uint32_t count)
{
    if (refuseTooManyParticles(count)) {
        return false;
    }
    // The atlas comes first: the base schedules the update only once nothing else can fail.
    auto* atlas = new GxTextureAtlas();
    if (!atlas->initWithTexture(getTexture(), count) || !GxParticleSystem::initWithTotalParticles(count)) {
        // m_atlas has not been touched yet, so a failed call drops only the new atlas.
        atlas->release();
        return false;
    }
    gxSafeRelease(m_atlas);
    m_atlas = atlas;
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    return true;
}

void GxParticleSystemQuad::setTotalParticles(uint32_t count)
{
    // The atlas keeps its capacity here, so there is still a quad for every allocated slot.
    if (count <= getAllocatedParticles()) {
        GxParticleSystem::setTotalParticles(count);
        resetSystem();
        return;
    }
    if (refuseTooManyParticles(count)) {
        return;
    }
    // Both allocations are made before the base takes the new slots, so a failure of either leaves
    // the running system with its old ones.
    auto* slots = static_cast<ParticleRecord*>(std::calloc(count, sizeof(ParticleRecord)));
    if (slots == nullptr) {
        engineLog("particle system: no memory to grow to %u particles", count);
        return;
    }
    if (!m_atlas->resizeCapacity(count)) {
        // Nothing owns the new slots until adoptSlots, so they are freed by hand.
        std::free(slots);
        return;
    }
    adoptSlots(slots, count);
    // The new quads start zeroed; they show the texture like the others.
    if (getTexture() != nullptr) {
        setTexCoordsFromRect(m_textureRect);
    }
    resetSystem();
}

// ---- texture ----

void GxParticleSystemQuad::setTexture(GxTexture2D* texture)
{
    if (texture == nullptr) {
        GxParticleSystem::setTexture(nullptr);
        m_atlas->setTexture(nullptr);
        return;
    }
    const GxSize size = texture->getContentSize();
    setTextureWithRect(texture, GxRect(0.0f, 0.0f, size.width, size.height));
}

void GxParticleSystemQuad::setTextureWithRect(GxTexture2D* texture, const GxRect& rect)
{
    GxTexture2D* current = getTexture();
    // Compared by GL name: choosing another rectangle of the texture already shown rewrites the
    // coordinates only.
    if (current == nullptr || texture == nullptr || texture->getGLName() != current->getGLName()) {
        GxParticleSystem::setTexture(texture);
        m_atlas->setTexture(texture);
    }
    setTexCoordsFromRect(rect);
}

void GxParticleSystemQuad::setTexCoordsFromRect(const GxRect& rect)
{
    m_textureRect = rect;
    // The rectangle is in points and the texture size below in pixels. At scale 2, x 10 and width
    // 30 on a texture 256 pixels wide become 20 and 60, so left is 20/256 = 0.078125 and right is
    // 80/256 = 0.3125.
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    const GxRect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
        rect.size.height * scale);
    float wide = rect.size.width;
    float high = rect.size.height;
    if (const GxTexture2D* texture = getTexture()) {
        wide = static_cast<float>(texture->getPixelsWide());
        high = static_cast<float>(texture->getPixelsHigh());
    }
    const float left = pixels.origin.x / wide;
    const float right = left + pixels.size.width / wide;
    const float top = pixels.origin.y / high;
    const float bottom = top + pixels.size.height / high;

    gxSpriteQuad* quads = m_atlas->getQuads();
    // Runs over the capacity, not just the live particles, because updateParticleQuad leaves
    // texture coordinates alone and a particle born later shows whatever its quad already holds.
    for (uint32_t i = 0; i < m_atlas->getCapacity(); ++i) {
        quads[i].bl.texCoords = {left, bottom};
        quads[i].br.texCoords = {right, bottom};
        quads[i].tl.texCoords = {left, top};
        quads[i].tr.texCoords = {right, top};
    }
}

// ---- drawing ----

void GxParticleSystemQuad::updateParticleQuad(ParticleRecord* particle, const GxPoint& position)
{
    gxSpriteQuad& quad = m_atlas->getQuads()[getParticleIndex()];
    const gxColor4B color = quadColor(particle->color, getOpacityModifiesColor());
    quad.bl.color = color;
    quad.br.color = color;
    quad.tl.color = color;
    quad.tr.color = color;

    const float half = particle->size * 0.5f;
    const float x = position.x;
    const float y = position.y;
    // An unturned particle needs no sine or cosine; the corners are those the general path gives
    // for angle 0.
    if (particle->rotation == 0.0f) {
        placeCorner(&quad.bl, x - half, y - half);
        placeCorner(&quad.br, x + half, y - half);
        placeCorner(&quad.tl, x - half, y + half);
        placeCorner(&quad.tr, x + half, y + half);
        return;
    }
    // Negated so that positive degrees turn clockwise with y pointing up. For 90 degrees cr is 0
    // and sr is -1, which moves the top left corner (-half, half) to (half, half).
    const float radians = -particle->rotation * kRadiansPerDegree;
    const float cr = std::cos(radians);
    const float sr = std::sin(radians);
    const auto turn = [&](gxTexturedVertex* vertex, float ox, float oy) {
        placeCorner(vertex, x + ox * cr - oy * sr, y + ox * sr + oy * cr);
    };
    turn(&quad.bl, -half, -half);
    turn(&quad.br, half, -half);
    turn(&quad.tr, half, half);
    turn(&quad.tl, -half, half);
}

void GxParticleSystemQuad::draw()
{
    if (beginNodeDraw(*this) == nullptr) {
        return;
    }
    const gxBlendFunc blend = getBlendFunc();
    glCacheBlendFunc(blend.src, blend.dst);
    // The step leaves the index just past the last live particle, so it is the number of quads to
    // draw, starting at quad 0.
    m_atlas->drawQuadRange(getParticleIndex(), 0);
}

}  // namespace gx
