/*
 * Creates GL textures from pixels, images, text or PVR files and records how to draw them. The
 * first three form a chain: initWithText renders a GxImage, initWithImage checks it against the GL
 * limit, uploadImage converts its pixels, and initWithData creates the GL texture and fills in the
 * fields. PVR files bypass the chain, since their loader has already made the GL texture. Two
 * static settings, the pixel format for images and the premultiplied flag for PVR files, are read
 * while a texture is made, so changing them leaves existing textures as they are.
 */
#include "engine/render/textures/GxTexture2D.h"

#include <algorithm>
#include <vector>

#include "engine/core/director/GxConfiguration.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxTextFormat.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTextureETC.h"
#include "engine/render/textures/GxTexturePVR.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/textures/gxTextureUpload.h"

namespace gx {

namespace {

GxTexturePixelFormat s_defaultAlphaPixelFormat = kGxTexturePixelFormatRGBA8888;
bool s_pvrPremultipliedAlpha = false;

constexpr float kColorByteScale = 255.0f;
// Bitmaps are at most this many pixels each way; a larger box is refused by the renderer.
constexpr float kMaxTextBoxSide = 65536.0f;

// A side of a label's box as whole pixels. Boxes come from scene files too, so sides that are
// not numbers or do not fit an int become 0 (measure the text) or the largest side instead of
// overflowing the conversion.
int textBoxSide(float side)
{
    // NaN fails the comparison and becomes 0, as negative sides do; a side of 100.9 becomes 100.
    if (!(side > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::min(side, kMaxTextBoxSide));
}

}  // namespace

// ---- creation ----

GxTexture2D::~GxTexture2D()
{
    gxSafeRelease(m_shaderProgram);
    deleteGLTexture();
}

void GxTexture2D::deleteGLTexture()
{
    // Deleting goes through the state cache because GL may hand the same name out again, and a
    // cached binding of the old texture would then be mistaken for the new one. Clearing the name
    // makes a second call harmless.
    if (m_name != 0) {
        glCacheDeleteTexture(m_name);
        m_name = 0;
    }
}

bool GxTexture2D::initWithData(const void* pixels, GxTexturePixelFormat format, uint32_t pixelsWide,
    uint32_t pixelsHigh, const GxSize& contentSizeInPixels)
{
    if (!isUploadablePixelFormat(format)) {
        engineLog("GxTexture2D: pixel format %d cannot be uploaded from pixels", static_cast<int>(format));
        return false;
    }
    if (pixelsWide == 0 || pixelsHigh == 0) {
        engineLog("GxTexture2D: refused a texture of %ux%u pixels", pixelsWide, pixelsHigh);
        return false;
    }
    // An object may be initialised again; its old GL texture has to go before m_name is
    // overwritten, or nothing could delete it.
    deleteGLTexture();
    // GL steps from row to row in multiples of the unpack alignment, so the alignment must suit
    // the row length. Three pixels of 16 bits make 6 bytes; with GL's default alignment of 4, rows
    // would be read 8 bytes apart and the picture would shear. The 64-bit product cannot overflow
    // for wide textures.
    const uint64_t bytesPerRow = static_cast<uint64_t>(pixelsWide) * rowBitsPerPixel(format) / 8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRow(bytesPerRow));
    // GL holds an error until it is read, so older ones are cleared first; otherwise
    // uploadAccepted could blame this upload for an earlier call.
    clearPendingGLErrors();
    // The new texture stays bound for glTexImage2D below. GL's default minifying filter expects
    // mipmaps, and with only level 0 uploaded the texture would be incomplete, hence the plain
    // linear filter.
    m_name = createBoundTexture(GL_LINEAR);
    if (m_name == 0) {
        engineLog("GxTexture2D: GL gave no texture name");
        return false;
    }
    const GxTextureGLFormat gl = textureGLFormat(format);
    // OpenGL ES 2 wants the internal format to equal the pixel format, so gl.format is passed for
    // both.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), static_cast<GLsizei>(pixelsWide),
        static_cast<GLsizei>(pixelsHigh), 0, gl.format, gl.type, pixels);
    if (!uploadAccepted("GxTexture2D", 0)) {
        deleteGLTexture();
        return false;
    }

    m_contentSizeInPixels = contentSizeInPixels;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_pixelFormat = format;
    // The share of the texture that the content covers, as texture coordinates: content 100 pixels
    // wide in a texture of 128 gives 0.78125.
    m_maxS = contentSizeInPixels.width / static_cast<float>(pixelsWide);
    m_maxT = contentSizeInPixels.height / static_cast<float>(pixelsHigh);
    // Raw pixels count as not premultiplied. uploadImage sets the flag from its image, which works
    // only after this call has returned.
    m_premultipliedAlpha = false;
    m_hasMipmaps = false;
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionTexture));
    return true;
}

bool GxTexture2D::initWithImage(GxImage* image)
{
    if (image == nullptr) {
        return false;
    }
    const int32_t maxSize = GxConfiguration::getInstance()->getMaxTextureSize();
    if (maxSize <= 0) {
        engineLog("GxTexture2D: the maximum texture size is unknown: no GL context is current");
        return false;
    }
    // A side equal to the limit still passes: with a maximum of 2048, 2048 is accepted and 2049
    // refused.
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        engineLog("GxTexture2D: an image of %ux%u exceeds the maximum texture size %d", image->getWidth(),
            image->getHeight(), maxSize);
        return false;
    }
    return uploadImage(image, image->getWidth(), image->getHeight());
}

bool GxTexture2D::uploadImage(GxImage* image, uint32_t width, uint32_t height)
{
    if (image == nullptr || image->getData() == nullptr) {
        engineLog("GxTexture2D: no image pixels to upload");
        return false;
    }
    // GL reads as many pixels as the size says, so a size other than the image's would skew the
    // rows or read past the buffer.
    if (width != image->getWidth() || height != image->getHeight()) {
        engineLog("GxTexture2D: the upload size %ux%u is not the image's", width, height);
        return false;
    }
    const GxTexturePixelFormat format = s_defaultAlphaPixelFormat;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    const void* pixels = image->getData();
    // A temporary of the target format, freed once GL has its copy.
    std::vector<uint8_t> converted;
    // RGBA8888 is uploaded straight from the image's buffer, without a copy. Another format costs
    // a temporary buffer while it is converted.
    if (format != kGxTexturePixelFormatRGBA8888) {
        if (!convertFromRGBA8888(image->getData(), pixelCount, format, &converted)) {
            engineLog("GxTexture2D: images cannot be converted to pixel format %d", static_cast<int>(format));
            return false;
        }
        pixels = converted.data();
    }
    if (!initWithData(pixels, format, width, height,
            GxSize(static_cast<float>(width), static_cast<float>(height)))) {
        return false;
    }
    // Colours stay as the image delivered them: a 16-bit format keeps premultiplied colours.
    m_premultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool GxTexture2D::initWithText(const char* text, const GxTextFormat& format)
{
    TextAlignCode alignment = 0;
    if (!textAlignCodeFor(format.horizontalAlignment, format.verticalAlignment, &alignment)) {
        return false;
    }
    const bool shadow = format.shadowEnabled;
    const bool stroke = format.strokeEnabled;
    auto* image = new GxImage();
    // Colour bytes become fractions from 0 to 1, so 51 is passed as 0.2. An effect that is off
    // sends zeros, whatever its fields hold.
    const bool rendered = image->initWithText(text, textBoxSide(format.dimensions.width),
        textBoxSide(format.dimensions.height), alignment, format.fontName.c_str(), format.fontSize,
        format.fillColor.r / kColorByteScale, format.fillColor.g / kColorByteScale,
        format.fillColor.b / kColorByteScale, shadow, shadow ? format.shadowOffset.width : 0.0f,
        shadow ? format.shadowOffset.height : 0.0f, shadow ? format.shadowOpacity : 0.0f,
        shadow ? format.shadowBlur : 0.0f, stroke, stroke ? format.strokeColor.r / kColorByteScale : 0.0f,
        stroke ? format.strokeColor.g / kColorByteScale : 0.0f, stroke ? format.strokeColor.b / kColorByteScale : 0.0f,
        stroke ? format.strokeSize : 0.0f);
    // The upload is skipped when rendering failed. The image is released either way, since GL
    // keeps its own copy of the pixels.
    const bool made = rendered && initWithImage(image);
    image->release();
    return made;
}

bool GxTexture2D::initWithPVRFile(const char* path)
{
    auto* loader = new GxTexturePVR();
    if (!loader->initWithFile(path)) {
        // The loader has released itself.
        return false;
    }
    deleteGLTexture();
    m_name = loader->getGLName();
    // Must come before the release below: the loader has to leave the GL texture alive, because
    // this object now owns the name and deletes it.
    loader->setRetainName(true);
    // The picture fills the whole PVR texture, so both coordinates run to 1.
    m_maxS = 1.0f;
    m_maxT = 1.0f;
    m_pixelsWide = loader->getWidth();
    m_pixelsHigh = loader->getHeight();
    m_contentSizeInPixels = GxSize(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
    m_pixelFormat = loader->getPixelFormat();
    // A count of 1 is the base level alone, which is no mipmap chain.
    m_hasMipmaps = loader->getMipmapCount() > 1;
    // Copied from the static setting, not read from the file, so setPVRPremultipliedAlpha has to
    // be called before loading.
    m_premultipliedAlpha = s_pvrPremultipliedAlpha;
    loader->release();
    return true;
}

bool GxTexture2D::initWithETCFile(const char* path)
{
    auto* loader = new GxTextureETC();
    const bool loaded = loader->loadFile(path);
    loader->release();
    return loaded;
}

// ---- properties ----

GxSize GxTexture2D::getContentSize() const
{
    // The factor is read on each call, so the size in points follows a later change of it: 200
    // pixels are 100 points at a factor of 2 and 200 at 1.
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    return GxSize(m_contentSizeInPixels.width / scale, m_contentSizeInPixels.height / scale);
}

void GxTexture2D::setGLProgram(GxGLProgram* program)
{
    // Retaining first matters when the same program is set again: releasing it first could destroy
    // it while it is still needed.
    gxSafeRetain(program);
    gxSafeRelease(m_shaderProgram);
    m_shaderProgram = program;
}

// ---- behaviour ----

void GxTexture2D::useNearestFiltering()
{
    // glTexParameteri changes whichever texture is bound, so this one is bound first, through the
    // cache to keep its record right.
    glCacheBindTexture2D(m_name);
    // A mipmap filter on a texture without mipmaps would make it incomplete and unusable for
    // sampling. Magnifying, set below, has no mipmap variant.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GxTexture2D::setDefaultAlphaPixelFormat(GxTexturePixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

GxTexturePixelFormat GxTexture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void GxTexture2D::setPVRPremultipliedAlpha(bool premultiplied)
{
    s_pvrPremultipliedAlpha = premultiplied;
}

bool GxTexture2D::getPVRPremultipliedAlpha()
{
    return s_pvrPremultipliedAlpha;
}

}  // namespace gx
