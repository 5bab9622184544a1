// GxTexture2D: one OpenGL ES 2D texture and what drawing code needs to know about it: its pixel
// format, its size in pixels, the part of it the picture covers, whether its colours are
// premultiplied by alpha, whether it has mipmaps and the program it draws with by default.
// It is made from raw pixels (render textures), from a decoded GxImage (every image file and the
// built-in textures), from text (system-font labels) or from a PVR file. The texture cache keeps
// the textures of files; render textures and labels keep their own.
//
// Created with `new` and one initialiser. An initialiser that fails leaves GL name 0 and no GL
// texture behind; refusals of outside input are logged.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"
#include "engine/render/textures/gxTexturePixels.h"

namespace gx {

class GxGLProgram;
class GxImage;
struct GxTextFormat;

class GxTexture2D : public GxObject {
public:
    // Creation
    GxTexture2D() = default;
    // Releases the program and deletes the GL texture through the state cache.
    ~GxTexture2D() override;
    // Uploads pixels of an uncompressed format (RGBA8888 to RGB5A1) as level 0 and draws with
    // "ShaderPositionTexture". Null pixels leave the texture's contents undefined. False for
    // another format, a zero size, or when GL gives no texture or refuses the upload.
    bool initWithData(const void* pixels, GxTexturePixelFormat format, uint32_t pixelsWide, uint32_t pixelsHigh,
        const GxSize& contentSizeInPixels);
    // False for no image or one wider or taller than the GL's maximum texture size.
    bool initWithImage(GxImage* image);
    // Converts the image's RGBA8888 pixels to the default alpha pixel format and uploads them;
    // the width and height must be the image's own. Keeps the image's premultiplied flag.
    bool uploadImage(GxImage* image, uint32_t width, uint32_t height);
    // Renders the text into an image of the record's box, font, colours and effects and uploads
    // it. False for a vertical alignment outside top, centre and bottom, or text that cannot be
    // rendered.
    bool initWithText(const char* text, const GxTextFormat& format);
    // Takes over the GL texture a PVR loader made from the file (plain, ".gz" or ".gxz").
    // No program is assigned.
    bool initWithPVRFile(const char* path);
    // ETC files cannot be loaded on this platform: always false.
    bool initWithETCFile(const char* path);

    // Properties
    virtual GxTexturePixelFormat getPixelFormat() const { return m_pixelFormat; }
    virtual uint32_t getPixelsWide() const { return m_pixelsWide; }
    virtual uint32_t getPixelsHigh() const { return m_pixelsHigh; }
    virtual GLuint getGLName() const { return m_name; }
    virtual float getMaxS() const { return m_maxS; }
    virtual void setMaxS(float maxS) { m_maxS = maxS; }
    virtual float getMaxT() const { return m_maxT; }
    virtual void setMaxT(float maxT) { m_maxT = maxT; }
    // The content size in points: pixels divided by the director's content scale factor.
    virtual GxSize getContentSize() const;
    virtual GxGLProgram* getGLProgram() const { return m_shaderProgram; }
    // Retains the new program and releases the old one.
    virtual void setGLProgram(GxGLProgram* program);
    const GxSize& contentSizeInPixels() const { return m_contentSizeInPixels; }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    bool hasMipmaps() const { return m_hasMipmaps; }

    // Behaviour
    // Nearest-neighbour sampling (nearest mipmap too when the texture has mipmaps).
    void useNearestFiltering();

    // The format images with alpha are uploaded in; RGBA8888 at start.
    static void setDefaultAlphaPixelFormat(GxTexturePixelFormat format);
    static GxTexturePixelFormat getDefaultAlphaPixelFormat();
    // Whether PVR textures count as premultiplied; false at start.
    static void setPVRPremultipliedAlpha(bool premultiplied);
    static bool getPVRPremultipliedAlpha();

private:
    void deleteGLTexture();

    GxTexturePixelFormat m_pixelFormat = kGxTexturePixelFormatRGBA8888;
    uint32_t m_pixelsWide = 0;
    uint32_t m_pixelsHigh = 0;
    GLuint m_name = 0;
    float m_maxS = 0.0f;
    float m_maxT = 0.0f;
    GxSize m_contentSizeInPixels;
    bool m_premultipliedAlpha = false;
    bool m_hasMipmaps = false;
    GxGLProgram* m_shaderProgram = nullptr;
};

}  // namespace gx
