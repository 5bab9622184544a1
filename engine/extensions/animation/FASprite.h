// FASprite: one part of a frame-animation frame on screen. The player keeps its part sprites in
// sprite batch nodes, one per run of parts on one texture, and reuses them from frame to frame,
// setting each one's rectangle, transform, opacity and colour from the frame's part record.
// Besides the sprite's own properties a part can move the corners of its quad (applied on top of
// the transform whenever the batch recomputes the quad) and can ask for the blend program, a
// process-wide shader with a blend selector and an alpha uniform; without that program the sprite
// keeps the program it was initialised with.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/extensions/animation/faRecords.h"
#include "engine/render/sprites/GxSprite.h"

namespace gx {
class GxGLProgram;
}

namespace gx::extension {

// Offsets of the quad's corners in the batch's space, indexed by FACorner.
struct FACornerOffsets {
    // Bit i set: corner i moves by offset[i].
    uint8_t mask = 0;
    GxPoint offset[kFACornerCount];
};

class FASprite : public GxSprite {
public:
    // Creation: a batch's part sprite of the texture with an empty rectangle; null when the
    // initialiser fails.
    static FASprite* createWithTexture(GxTexture2D* texture);
    FASprite() = default;
    ~FASprite() override;
    // The sprite's initialiser; on success the program it chose becomes the default program.
    bool initWithTextureRectRotated(GxTexture2D* texture, const GxRect& rect, bool rotated) override;

    // The blend program
    // Built on the first request; null for the rest of the run when it cannot be built or keeps
    // no location for its selector or alpha uniform.
    static GxGLProgram* blendShader();
    // Drops the blend program and forgets the request: the next request builds it again, for the
    // GL context then current (the one it was built in may be gone). Sprites using it keep it.
    static void releaseBlendShader();
    // On: the blend program when there is one, else the default program. Off: the default program.
    void useBlendShader(bool on);
    bool isBlendShaderOn() const { return m_blendProgramOn; }
    GxGLProgram* defaultProgram() const { return m_defaultProgram; }
    int blendSelector() const { return m_blendSelector; }
    void setBlendSelector(int selector) { m_blendSelector = selector; }
    // Opacity / 255, the blend program's alpha.
    float alpha() const { return m_alpha; }

    // Corner offsets; a mask of 0 leaves the quad as the transform makes it.
    void setCornerOffsets(const FACornerOffsets& corners);
    const FACornerOffsets& cornerOffsets() const { return m_corners; }

    void setOpacity(uint8_t opacity) override;
    // With the blend program on and outside a batch: one triangle strip through the blend
    // program; otherwise the sprite's own draw.
    void draw() override;
    // A batched sprite whose quad was recomputed moves its corners in the batch's atlas.
    void syncTransform() override;

private:
    void applyCornerOffsets();

    GxGLProgram* m_defaultProgram = nullptr;
    bool m_blendProgramOn = false;
    float m_alpha = 1.0f;
    int m_blendSelector = 0;
    FACornerOffsets m_corners;
};

}  // namespace gx::extension
