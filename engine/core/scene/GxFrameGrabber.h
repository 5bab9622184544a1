// GxFrameGrabber redirects drawing into a texture through a framebuffer of its own: between
// beginGrab and endGrab everything drawn lands in the texture, cleared to transparent black
// first; endGrab puts back the framebuffer binding and the clear colour found at beginGrab. The
// grid effect captures a node's subtree with it. The grabber owns its framebuffer, not the
// texture, which is given as a GL texture name.
#pragma once

#include <cstdint>

namespace gx {

class GxFrameGrabber {
public:
    GxFrameGrabber() = default;
    ~GxFrameGrabber();
    GxFrameGrabber(const GxFrameGrabber&) = delete;
    GxFrameGrabber& operator=(const GxFrameGrabber&) = delete;

    // Makes the framebuffer when needed and attaches the texture as its colour buffer, keeping
    // the current binding. False (one log line) when GL cannot draw into the texture.
    bool attachTexture(uint32_t textureName);
    // Saves the framebuffer binding and the clear colour, binds the grabber's framebuffer (with
    // this texture attached) and clears colour and depth. Refused (one log line) when the texture
    // cannot be attached; endGrab then does nothing.
    void beginGrab(uint32_t textureName);
    void endGrab();

    uint32_t getFramebuffer() const { return m_framebuffer; }
    bool isGrabbing() const { return m_grabbing; }

private:
    uint32_t m_framebuffer = 0;
    int32_t m_previousFramebuffer = 0;
    float m_savedClearColor[4] = {};
    uint32_t m_texture = 0;
    bool m_grabbing = false;
};

}  // namespace gx
