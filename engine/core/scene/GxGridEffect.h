// GxGridEffect lets a node render its whole subtree into a texture and then draw that texture
// itself, through a frame grabber. A node visit with an active grid effect calls beginCapture
// before its transform and endCaptureAndBlit after its children and its own drawing; the node's
// camera is then applied here instead of in the node's transform. The engine makes no grid
// effect of its own: a concrete effect supplies the texture and the blit that draws it.
#pragma once

#include <cstdint>

#include "engine/core/scene/GxFrameGrabber.h"
#include "engine/core/base/GxObject.h"

namespace gx {

class GxNode;

class GxGridEffect : public GxObject {
public:
    // Draws the captured texture, bound on texture unit 0.
    virtual void blit() = 0;

    // Node visits call the hooks only while the effect is active.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The texture the subtree is captured into, as a GL texture name (not owned). False (one log
    // line) when GL cannot draw into it.
    bool initWithTexture(uint32_t textureName);
    uint32_t getTextureName() const { return m_textureName; }
    GxFrameGrabber& getGrabber() { return m_grabber; }

    // Viewport and projection in window pixels, origin at the bottom left; model-view identity.
    void setPixelProjection();
    // Saves the director's projection kind, switches to pixels and starts grabbing.
    void beginCapture();
    // Stops grabbing, restores the projection, applies the target's dirty camera around its
    // anchor, binds the texture and blits.
    void endCaptureAndBlit(GxNode* target);

protected:
    GxGridEffect() = default;

private:
    bool m_active = false;
    uint32_t m_textureName = 0;
    GxFrameGrabber m_grabber;
    int32_t m_savedProjection = 0;
};

}  // namespace gx
