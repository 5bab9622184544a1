// GxRenderTexture is a node that owns an off-screen framebuffer with a texture as its colour
// buffer: between beginCapture and endCapture any node tree visited is drawn into the texture
// instead of the screen, laid out as on the window, and the node shows the texture through its
// sprite, the right way up. Scene transitions take snapshots of whole scenes with it and animate
// the snapshots; the game's own zoom transitions do the same.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/core/scene/GxNode.h"
#include "engine/render/textures/gxTexturePixels.h"

namespace gx {

class GxSprite;
class GxTexture2D;

// The packed depth-and-stencil renderbuffer format, which is attached as both buffers.
constexpr GLenum kDepth24Stencil8 = 0x88F0;

class GxRenderTexture : public GxNode {
public:
    // Creation
    GxRenderTexture() = default;
    // Releases the sprite and the texture copy; deletes the framebuffer and the depth buffer.
    ~GxRenderTexture() override;
    // An RGBA8888 texture of the size in points, without depth buffer; null when it cannot be made.
    static GxRenderTexture* create(int width, int height);
    // The texture is the size in pixels (points x content scale factor), raised to powers of two
    // when the GL lacks NPOT support, zeroed. A depth-stencil format of 0 means no depth buffer.
    // False, with a log line, for an empty size, a texture larger than the GL allows, or a
    // framebuffer the GL cannot draw into (checked for completeness); every GL binding found at
    // the start is bound again.
    bool initWithSize(int width, int height, GxTexturePixelFormat format, GLenum depthStencilFormat);

    // Capturing. Captures do not nest: a second begin before the end is refused with a log line,
    // and so is an end without a begin.
    // Saves the projection and model-view matrices and the framebuffer binding, binds the
    // texture's framebuffer and maps the window onto the texture. Nothing is cleared.
    void beginCapture();
    // Binds the saved framebuffer again, sets back the viewport found at the begin (the window's,
    // during a frame) and restores both matrices.
    void endCapture();
    bool isCapturing() const { return m_capturing; }

    // Properties
    GxSprite* getSprite() const { return m_sprite; }
    // Retained.
    void setSprite(GxSprite* sprite);
    // The texture the sprite shows (null before initialisation).
    GxTexture2D* getTexture() const { return m_texture; }
    GLuint getFramebuffer() const { return m_framebuffer; }
    GLuint getDepthRenderbuffer() const { return m_depthRenderbuffer; }
    GxTexturePixelFormat getPixelFormat() const { return m_pixelFormat; }

    // Drawing: only the sprite is visited; other children are not drawn.
    void visit() override;
    // Nothing of its own.
    void draw() override {}

private:
    // Attaches the depth (and for the packed format the stencil) renderbuffer to the bound
    // framebuffer.
    void attachDepthBuffer(GLenum format, uint32_t width, uint32_t height);

    GxSprite* m_sprite = nullptr;
    GLuint m_framebuffer = 0;
    GLuint m_depthRenderbuffer = 0;
    GLint m_savedFramebuffer = 0;
    // x, y, width, height, found when a capture begins.
    GLint m_savedViewport[4] = {};
    // Shown by the sprite; retained here too, so it lives as long as the node whatever becomes of
    // the sprite.
    GxTexture2D* m_texture = nullptr;
    // Made only for drivers that need the framebuffer cleared through another texture.
    GxTexture2D* m_textureCopy = nullptr;
    GxTexturePixelFormat m_pixelFormat = kGxTexturePixelFormatRGBA8888;
    bool m_capturing = false;
};

}  // namespace gx
