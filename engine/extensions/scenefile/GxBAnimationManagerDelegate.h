// GxBAnimationManagerDelegate is told by a scene file's animation manager when a sequence has run
// to its end (an interrupted sequence never reports). Screens use it to chain their own steps.
#pragma once

namespace gx::extension {

class GxBAnimationManagerDelegate {
public:
    virtual ~GxBAnimationManagerDelegate() = default;
    virtual void onSequenceCompleted(const char* sequenceName) = 0;
};

}  // namespace gx::extension
