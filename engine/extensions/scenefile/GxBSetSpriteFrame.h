// GxBSetSpriteFrame is the instant action of a scene-file timeline that makes its sprite show a
// sprite frame. On a node that is no sprite it does nothing.
#pragma once

#include "engine/core/actions/GxActionInstant.h"

namespace gx {
class GxSpriteFrame;
}  // namespace gx

namespace gx::extension {

class GxBSetSpriteFrame : public GxActionInstant {
public:
    // Creation. Null (with a log line) for a missing frame.
    GxBSetSpriteFrame() = default;
    ~GxBSetSpriteFrame() override;
    static GxBSetSpriteFrame* create(GxSpriteFrame* frame);
    // Retains the frame.
    bool initWithFrame(GxSpriteFrame* frame);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;

    GxSpriteFrame* frame() const { return m_frame; }

private:
    GxSpriteFrame* m_frame = nullptr;
};

}  // namespace gx::extension
