/*
 * Draws and adjusts one part sprite on top of the engine's sprite class. Two features are added:
 * an alternative GL program shared through a single static record, and corner offsets for sprites
 * drawn by a batch. Initialising a sprite retains the program it starts with, so that switching
 * the shared one off, or failing to build it, has something to fall back to. Corner offsets are
 * stored first and reach the screen later, when a transform sync rewrites a dirty quad in the
 * batch's atlas.
 */
#include "engine/extensions/animation/FASprite.h"

#include <GLES2/gl2.h>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "engine/render/gl/gxBuiltinShaders.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxNodeDraw.h"

namespace gx::extension {

namespace {

constexpr const char* kBlendFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform int u_selector;
uniform float u_alpha;

void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";
constexpr GLsizei kVertexStride = sizeof(gxTexturedVertex);

// The one blend program of the run and the locations every part sprite sets.
struct BlendProgram {
    bool requested = false;
    GxGLProgram* program = nullptr;
    GLint selectorLocation = -1;
    GLint alphaLocation = -1;
};

BlendProgram& blendProgramState()
{
    static BlendProgram state;
    return state;
}

// The program must already be in use, because glUniform1f writes to the current program. The GL
// call is skipped when the program reports the value as unchanged.
void setUniformFloat(GxGLProgram* program, GLint location, float value)
{
    if (program->uniformValueChanged(location, &value, sizeof value)) {
        glUniform1f(location, value);
    }
}

// Returns a program whose one reference passes to the caller; each failing path releases it before
// returning null. The locations are written into the state along the way.
GxGLProgram* buildBlendProgram(BlendProgram* state)
{
    auto* program = new GxGLProgram();
    const BuiltinShader& stages = builtinShader(GxShaderCache::kTypePositionTextureColor);
    if (!program->initWithSources(stages.vertexSource, kBlendFragment)) {
        program->release();
        return nullptr;
    }
    // Attribute locations take effect only at link time, so these bindings must come before
    // link(), and uniform locations can be asked for only after it.
    program->bindAttributeLocation("a_position", kVertexAttribPosition);
    program->bindAttributeLocation("a_color", kVertexAttribColor);
    program->bindAttributeLocation("a_texCoord", kVertexAttribTexCoords);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    program->lookupBuiltinUniforms();
    state->selectorLocation = glGetUniformLocation(program->getProgram(), "u_selector");
    state->alphaLocation = glGetUniformLocation(program->getProgram(), "u_alpha");
    if (state->selectorLocation == -1 || state->alphaLocation == -1) {
        engineLog("frame animation: the blend program keeps no selector or alpha uniform; part sprites keep "
                  "their own program");
        program->release();
        return nullptr;
    }
    program->use();
    program->setUniformInt(state->selectorLocation, 0);
    setUniformFloat(program, state->alphaLocation, 1.0f);
    return program;
}

}  // namespace

FASprite* FASprite::createWithTexture(GxTexture2D* texture)
{
    auto* sprite = new FASprite();
    return gxFinishCreate(sprite, sprite->initWithTextureRectRotated(texture, kRectZero, false));
}

FASprite::~FASprite()
{
    gxSafeRelease(m_defaultProgram);
}

bool FASprite::initWithTextureRectRotated(GxTexture2D* texture, const GxRect& rect, bool rotated)
{
    if (!GxSprite::initWithTextureRectRotated(texture, rect, rotated)) {
        return false;
    }
    gxReplaceRetained(&m_defaultProgram, getGLProgram());
    return true;
}

GxGLProgram* FASprite::blendShader()
{
    BlendProgram& state = blendProgramState();
    if (!state.requested) {
        // Set before building, so a failed build is remembered as null and not tried again on each
        // call.
        state.requested = true;
        state.program = buildBlendProgram(&state);
    }
    return state.program;
}

void FASprite::releaseBlendShader()
{
    BlendProgram& state = blendProgramState();
    gxSafeRelease(state.program);
    // The locations belong to the released program, so they are reset together with the request
    // flag.
    state = BlendProgram();
}

void FASprite::useBlendShader(bool on)
{
    if (on == m_blendProgramOn) {
        return;
    }
    GxGLProgram* blend = on ? blendShader() : nullptr;
    setGLProgram(blend != nullptr ? blend : m_defaultProgram);
    // Records what was really applied: without a blend program the flag stays false, and a later
    // request to switch on is not cut short by the check above.
    m_blendProgramOn = blend != nullptr;
}

void FASprite::setCornerOffsets(const FACornerOffsets& corners)
{
    // Returns early only when both old and new masks are 0. Going from a set mask to 0 must still
    // dirty the quad, or the atlas would keep the moved corners.
    if (corners.mask == 0 && m_corners.mask == 0) {
        return;
    }
    m_corners = corners;
    // The batch writes the quad again at its next draw, with the new corners.
    setQuadDirty(true);
}

void FASprite::setOpacity(uint8_t opacity)
{
    GxSprite::setOpacity(opacity);
    // For example, opacity 51 gives an alpha of 0.2.
    m_alpha = static_cast<float>(opacity) / 255.0f;
}

void FASprite::draw()
{
    if (!m_blendProgramOn || getBatchNode() != nullptr) {
        GxSprite::draw();
        return;
    }
    GxGLProgram* program = beginNodeDraw(*this);
    if (program == nullptr) {
        return;
    }
    const BlendProgram& blend = blendProgramState();
    glCacheBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GxTexture2D* texture = getTexture();
    glCacheBindTexture2D(texture != nullptr ? texture->getGLName() : 0);
    program->setUniformInt(blend.selectorLocation, m_blendSelector);
    setUniformFloat(program, blend.alphaLocation, m_alpha);
    glCacheEnableVertexAttribs(kVertexAttribFlagPosColorTex);
    const gxSpriteQuad& quad = getQuad();
    // The pointers address the quad in memory directly, so no array buffer may be bound. The four
    // strip vertices are read from tl onwards, one stride apart.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride, &quad.tl.position);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, &quad.tl.color);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride, &quad.tl.texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++gxDrawCallCount;
}

void FASprite::syncTransform()
{
    // Read before the sprite's own sync, which may clear the dirty flag. Offsets are added only
    // after a recomputed quad, since a clean one is already in the atlas with its corners moved.
    const bool refreshes = isQuadDirty() && getBatchNode() != nullptr;
    GxSprite::syncTransform();
    if (refreshes && m_corners.mask != 0 && !isHiddenInBatch()) {
        applyCornerOffsets();
    }
}

void FASprite::applyCornerOffsets()
{
    // Works on a copy, so the sprite's own quad stays unmoved and offsets do not add up from one
    // sync to the next.
    gxSpriteQuad quad = getQuad();
    // The order must match the mask's bits: a mask of 5 (bits 0 and 2) moves tl and bl.
    gxVertex3F* corners[kFACornerCount] = {&quad.tl.position, &quad.tr.position, &quad.bl.position, &quad.br.position};
    for (int corner = 0; corner < kFACornerCount; ++corner) {
        if ((m_corners.mask & (1u << corner)) != 0) {
            corners[corner]->x += m_corners.offset[corner].x;
            corners[corner]->y += m_corners.offset[corner].y;
        }
    }
    if (GxTextureAtlas* atlas = getTextureAtlas()) {
        atlas->updateQuad(quad, getAtlasIndex());
    }
}

}  // namespace gx::extension
