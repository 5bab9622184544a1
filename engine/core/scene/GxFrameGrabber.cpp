/*
 * Draws into a caller's texture by swapping the bound GL framebuffer, then puts the GL state back.
 * beginGrab attaches the texture if it differs from the last one, saves the state and clears;
 * endGrab undoes this. There is one slot for the saved state, so a grab must end before the next
 * begins.
 */
#include "engine/core/scene/GxFrameGrabber.h"

#include <GLES2/gl2.h>

#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

GxFrameGrabber::~GxFrameGrabber()
{
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
}

bool GxFrameGrabber::attachTexture(uint32_t textureName)
{
    if (textureName == 0) {
        engineLog("frame grabber: refused to grab into no texture");
        return false;
    }
    if (m_framebuffer == 0) {
        glGenFramebuffers(1, &m_framebuffer);
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engineLog("frame grabber: cannot draw into texture %u (framebuffer status 0x%x)", textureName, status);
        // The failed texture has replaced the earlier attachment, so the remembered name is
        // dropped and the next beginGrab attaches its texture afresh.
        m_texture = 0;
        return false;
    }
    m_texture = textureName;
    return true;
}

void GxFrameGrabber::beginGrab(uint32_t textureName)
{
    if (textureName != m_texture && !attachTexture(textureName)) {
        return;
    }
    // What was drawn before goes to the render target in use, not the grabbed texture.
    GxQuadBatcher::flush();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_savedClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_grabbing = true;
}

void GxFrameGrabber::endGrab()
{
    if (!m_grabbing) {
        return;
    }
    // Quads still batched belong to the grabbed texture, so they must be drawn before the binding
    // changes back.
    GxQuadBatcher::flush();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
    glClearColor(m_savedClearColor[0], m_savedClearColor[1], m_savedClearColor[2], m_savedClearColor[3]);
    m_grabbing = false;
}

}  // namespace gx
