// GxScene is the root node of a screen: the director runs, replaces and visits scenes, and each
// screen of the game is a scene with its layers as children. A scene covers the window, ignores
// its anchor for positioning and turns and scales about the window's centre.
#pragma once

#include "engine/core/scene/GxNode.h"

namespace gx {

class GxScene : public GxNode {
public:
    GxScene();
    static GxScene* create();
    // Content size = the director's window size.
    bool init() override;
    // Transitions answer true: the director then leaves the enter and exit calls of the scenes
    // around them to the transition.
    virtual bool isTransition() const { return false; }
};

}  // namespace gx
