// GxQuadBatcher joins consecutive draws of textured quads that share a program, a texture and a
// blend function into one GL draw call. Standalone sprites and small sprite batches hand it their
// quads instead of drawing: the first draw of a run is held; each following draw with the same
// state joins it, its quads moved on the CPU into the frame's eye space by the model-view matrix of
// their node, and the run goes out with one call when the next draw differs, when any other GL
// drawing or state change begins (the GL state cache and the use of a program send it first), at a
// change of render target or clip, and at the end of the outermost node visit. A run that nothing
// joined is drawn by its node exactly as it would have drawn alone. A garden of creatures drawn
// from one texture thus costs one draw call instead of one or more per creature.
//
// Only the plain position-texture-colour program joins (the others may set uniforms per node),
// under an affine model-view matrix, and only batches of up to kMaxJoinedQuads quads: larger ones
// keep their own vertex buffer, which is sent only when it changes. Quads with no area (hidden
// sprites of a batch, empty sprites) are not drawn. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/math/GxMatrix.h"
#include "engine/core/math/gxColor.h"

namespace gx {

class GxGLProgram;
class GxObject;
class GxQuadSource;
class GxTexture2D;
class GxTextureAtlas;
struct gxSpriteQuad;

class GxQuadBatcher {
public:
    // The most quads of one batch that join a run.
    static constexpr uint32_t kMaxJoinedQuads = 128;

    // Creation: the one batcher, made on first use and released by the director's shutdown.
    static GxQuadBatcher* getInstance();
    // Drops what is held without drawing it.
    static void destroyInstance();

    // Holds the draw of `count` quads in the current model-view space of `owner` (retained while
    // held), to be drawn with the program, texture and blend function. False when the draw cannot
    // wait: the caller then draws it at once. True, and nothing drawn, when no quad has an area.
    bool add(GxObject* owner, GxQuadSource* source, GxGLProgram* program, GxTexture2D* texture, gxBlendFunc blend,
        const gxSpriteQuad* quads, uint32_t count);

    // Draws the held run; nothing when none is held. Every GL call that draws or changes what a
    // draw does must come after it.
    static void flush()
    {
        if (s_holding) {
            getInstance()->drawRun();
        }
    }
    // Node visits nest; the end of the outermost one draws the held run, so what a visit drew is
    // on the render target when it returns.
    static void enterVisit() { ++s_visitDepth; }
    static void leaveVisit();

    GxQuadBatcher(const GxQuadBatcher&) = delete;
    GxQuadBatcher& operator=(const GxQuadBatcher&) = delete;

private:
    GxQuadBatcher() = default;
    ~GxQuadBatcher();

    // Whether the program is the plain position-texture-colour program of the shader cache.
    bool isPlainProgram(GxGLProgram* program);
    // Starts a run held for the source's own draw.
    void hold(GxObject* owner, GxQuadSource* source, GxGLProgram* program, GxTexture2D* texture, gxBlendFunc blend,
        const gxSpriteQuad* quads, uint32_t count, const Mat4& projection, const Mat4& modelView);
    // Whether a draw with this state joins the held run.
    bool joins(GxGLProgram* program, GxTexture2D* texture, gxBlendFunc blend, const Mat4& projection,
        uint32_t count) const;
    // Appends the quads that have an area, moved by the matrix; false when the storage cannot grow.
    bool append(const gxSpriteQuad* quads, uint32_t count, const Mat4& modelView);
    // Room for `needed` joined quads, made without drawing the run being built.
    bool reserveJoined(uint32_t needed);
    bool growJoined(uint32_t needed);
    void drawRun();
    void releaseRun();

    static bool s_holding;
    static int s_visitDepth;

    // The held run.
    GxGLProgram* m_program = nullptr;
    GxTexture2D* m_texture = nullptr;
    gxBlendFunc m_blend;
    Mat4 m_projection{};
    // Its first draw, while nothing has joined it.
    GxObject* m_owner = nullptr;
    GxQuadSource* m_source = nullptr;
    const gxSpriteQuad* m_firstQuads = nullptr;
    uint32_t m_firstCount = 0;
    Mat4 m_firstModelView{};
    // Joined: the quads in eye space, drawn from m_joined.
    bool m_isJoined = false;
    uint32_t m_joinedCount = 0;
    GxTextureAtlas* m_joined = nullptr;
    // The shader cache's plain program, retained so that its address stays its own.
    GxGLProgram* m_plainProgram = nullptr;
};

}  // namespace gx
