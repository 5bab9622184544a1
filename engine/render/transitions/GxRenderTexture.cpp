/*
 * Makes a framebuffer whose colour buffer is a texture, sends drawing into it for a while and
 * shows the result through a sprite. initWithSize builds the GL objects and the sprite.
 * beginCapture and endCapture then form a pair guarded by m_capturing: the begin saves the
 * viewport, both matrices and the framebuffer binding, and the end puts them back. Both flush the
 * quad batch before they switch the framebuffer, so batched quads land in the target they were
 * meant for. An initialisation that fails leaves what it had made in the members, where the
 * destructor finds it.
 */
#include "engine/render/transitions/GxRenderTexture.h"

#include <memory>
#include <new>

#include "engine/core/director/GxConfiguration.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrix.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/base/GxTextEncoding.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/gl/gxVisitFrame.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

namespace {

// The extension of the drivers that keep a framebuffer's contents only when it is cleared through
// another texture.
constexpr const char* kClearThroughCopyExtension = "GL_QCOM";
// Every uploadable format fits in four bytes a pixel.
constexpr uint64_t kZeroBytesPerPixel = 4;
// The orthographic depth range of a capture's window-to-texture mapping.
constexpr float kCaptureNear = -1.0f;
constexpr float kCaptureFar = 1.0f;

// A texture of the size, zeroed, or null (with a log line).
GxTexture2D* newZeroedTexture(GxTexturePixelFormat format, uint32_t width, uint32_t height, const GxSize& content)
{
    // Widened to 64 bits before the multiplication, so a large size does not wrap at 32 bits. 1024
    // x 1024 gives 4194304 bytes, twice what a 16-bit format needs.
    const uint64_t byteCount = static_cast<uint64_t>(width) * height * kZeroBytesPerPixel;
    // The empty parentheses zero the array, and nothrow turns a failed allocation into the null
    // tested below. The buffer is freed on return, whether or not the texture was made.
    std::unique_ptr<uint8_t[]> zeros(new (std::nothrow) uint8_t[byteCount]());
    if (zeros == nullptr) {
        engineLog("render texture: no memory for a texture of %ux%u", width, height);
        return nullptr;
    }
    auto* texture = new GxTexture2D();
    if (!texture->initWithData(zeros.get(), format, width, height, content)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

// GL bindings found at the start of initialisation, bound again whatever its outcome.
class SavedBindings {
public:
    // Must be constructed before the first bind of the initialisation, since it records whatever
    // is bound at that moment.
    SavedBindings()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_renderbuffer);
    }
    ~SavedBindings()
    {
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(m_renderbuffer));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer));
    }
    SavedBindings(const SavedBindings&) = delete;
    SavedBindings& operator=(const SavedBindings&) = delete;
    GLint framebuffer() const { return m_framebuffer; }

private:
    GLint m_framebuffer = 0;
    GLint m_renderbuffer = 0;
};

// Works on the framebuffer bound at the time, so the render texture's own must be bound first. The
// last argument is the mipmap level, the base one.
void attachColorTexture(const GxTexture2D* texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getGLName(), 0);
}

}  // namespace

// A name of 0 means the object was never generated, as after an initialisation that stopped early.
GxRenderTexture::~GxRenderTexture()
{
    gxSafeRelease(m_sprite);
    gxSafeRelease(m_texture);
    gxSafeRelease(m_textureCopy);
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_depthRenderbuffer != 0) {
        glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    }
}

GxRenderTexture* GxRenderTexture::create(int width, int height)
{
    auto* node = new GxRenderTexture();
    return gxFinishCreate(node, node->initWithSize(width, height, kGxTexturePixelFormatRGBA8888, 0));
}

bool GxRenderTexture::initWithSize(int width, int height, GxTexturePixelFormat format, GLenum depthStencilFormat)
{
    const float scale = GxDirector::getInstance()->getContentScaleFactor();
    // Points become pixels with the fraction cut off: 101 points at a scale of 1.5 are 151 pixels.
    // A positive size can thus still come out as 0, which is why the check below looks at the
    // pixels.
    const int pixelsWide = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelsHigh = static_cast<int>(static_cast<float>(height) * scale);
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        engineLog("render texture: refused a size of %dx%d points", width, height);
        return false;
    }
    const GxConfiguration* configuration = GxConfiguration::getInstance();
    const bool npot = configuration->supportsNPOT();
    // Without NPOT support 480x320 pixels get a 512x512 texture, while the content size below
    // stays 480x320, so the padding is not part of the picture.
    const uint32_t textureWide = npot ? static_cast<uint32_t>(pixelsWide) : nextPowerOfTwo(static_cast<uint32_t>(pixelsWide));
    const uint32_t textureHigh = npot ? static_cast<uint32_t>(pixelsHigh) : nextPowerOfTwo(static_cast<uint32_t>(pixelsHigh));
    const int32_t maxSize = configuration->getMaxTextureSize();
    // The limit applies to the raised size, not the requested one. A limit of 0 or less counts as
    // unknown and skips the check.
    if (maxSize > 0 && (textureWide > static_cast<uint32_t>(maxSize) || textureHigh > static_cast<uint32_t>(maxSize))) {
        engineLog("render texture: %ux%u pixels exceed the maximum texture size %d", textureWide, textureHigh, maxSize);
        return false;
    }

    // From here on every return, failed or not, runs the destructor that binds the earlier
    // framebuffer and renderbuffer again.
    const SavedBindings saved;
    m_savedFramebuffer = saved.framebuffer();
    m_pixelFormat = format;
    const GxSize content(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    m_texture = newZeroedTexture(format, textureWide, textureHigh, content);
    if (m_texture == nullptr) {
        return false;
    }
    // The copy has the same format and size as the main texture, so either one can serve as the
    // colour attachment beside the same depth buffer.
    if (configuration->hasGLExtension(kClearThroughCopyExtension)) {
        m_textureCopy = newZeroedTexture(format, textureWide, textureHigh, content);
        if (m_textureCopy == nullptr) {
            return false;
        }
    }
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    attachColorTexture(m_texture);
    if (depthStencilFormat != 0) {
        attachDepthBuffer(depthStencilFormat, textureWide, textureHigh);
    }
    // Checked after the colour and depth attachments are in place, because completeness depends on
    // their combination.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engineLog("render texture: the framebuffer of %ux%u pixels cannot be drawn into (status 0x%x)", textureWide,
            textureHigh, status);
        return false;
    }
    m_texture->useNearestFiltering();

    GxSprite* sprite = GxSprite::createWithTexture(m_texture);
    if (sprite == nullptr) {
        return false;
    }
    // Held through m_sprite as well as added as a child below: visit draws through the pointer and
    // does not walk the children.
    setSprite(sprite);
    // The framebuffer's rows run bottom up, the sprite's texture coordinates top down.
    sprite->setScaleY(-1.0f);
    sprite->setBlendFunc(kBlendFuncPremultiplied);
    addChild(sprite);
    return true;
}

void GxRenderTexture::attachDepthBuffer(GLenum format, uint32_t width, uint32_t height)
{
    glGenRenderbuffers(1, &m_depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
    // ES 2.0 has no combined depth-and-stencil attachment point, so the one packed renderbuffer is
    // attached twice. Other formats are attached for depth alone.
    if (format == kDepth24Stencil8) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
    }
}

// Changes just the pointer visit draws through, not the child list. With null the node shows no
// picture.
void GxRenderTexture::setSprite(GxSprite* sprite)
{
    gxReplaceRetained(&m_sprite, sprite);
}

void GxRenderTexture::beginCapture()
{
    // Refusing a nested begin protects the saved viewport and framebuffer, which have room for one
    // set of values: a second begin would overwrite them with the texture's own.
    if (m_texture == nullptr || m_capturing) {
        engineLog("render texture: refused a capture that is already running or has no texture");
        return;
    }
    // What was drawn before goes to the window, not the texture.
    GxQuadBatcher::flush();
    // Saved before the projection is applied again, which sets the window's viewport.
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    // Both stacks are pushed before setProjection changes the matrices, and endCapture pops both,
    // so the two methods must stay in balance.
    matrixStackSelect(kMatrixModeProjection);
    matrixStackPushCurrent();
    matrixStackSelect(kMatrixModeModelView);
    matrixStackPushCurrent();
    GxDirector* director = GxDirector::getInstance();
    director->setProjection(director->getProjection());

    const GxSize& texturePixels = m_texture->contentSizeInPixels();
    // Follows setProjection, which would otherwise put the window's viewport back. It covers the
    // content size, leaving out any power-of-two padding.
    glViewport(0, 0, static_cast<GLsizei>(texturePixels.width), static_cast<GLsizei>(texturePixels.height));
    // The window's pixels map one to one onto the texture's, from the bottom left.
    const GxSize window = director->getWinSizeInPixels();
    // For a window 960 pixels wide and a texture of 480 the ratio is 2, the bounds become -0.5 and
    // 0.5, and the matrix doubles x. That makes up for a viewport half as wide. At equal sizes the
    // bounds are -1 and 1 and x keeps its scale.
    const float widthRatio = window.width / texturePixels.width;
    const float heightRatio = window.height / texturePixels.height;
    Mat4 windowToTexture;
    mat4Orthographic(&windowToTexture, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
        1.0f / heightRatio, kCaptureNear, kCaptureFar);
    matrixStackMultiply(&windowToTexture);

    // Read at each begin rather than taken as 0, since the target in use may itself be a
    // framebuffer object.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_savedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // The colour clear falls on the copy, so the main texture keeps its pixels; a depth buffer, if
    // attached, is cleared too. The main texture must be attached again before anything is drawn.
    if (m_textureCopy != nullptr) {
        attachColorTexture(m_textureCopy);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        attachColorTexture(m_texture);
    }
    m_capturing = true;
}

void GxRenderTexture::endCapture()
{
    if (!m_capturing) {
        engineLog("render texture: refused to end a capture that never began");
        return;
    }
    // Quads still batched belong to the capture, so they go out before the framebuffer, viewport
    // and matrices change.
    GxQuadBatcher::flush();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_savedFramebuffer));
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    matrixStackSelect(kMatrixModeProjection);
    matrixStackPopCurrent();
    matrixStackSelect(kMatrixModeModelView);
    matrixStackPopCurrent();
    m_capturing = false;
}

void GxRenderTexture::visit()
{
    visitOwnWay(*this, [this] {
        applyTransform();
        // Null until an initialisation has succeeded or a sprite has been set.
        if (m_sprite != nullptr) {
            m_sprite->visit();
        }
        draw();
    });
}

}  // namespace gx
