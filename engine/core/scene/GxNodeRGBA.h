// GxNodeRGBA is the node that carries a colour and an opacity and can pass them down its subtree:
// sprites, labels and menu items derive from it. The colour interface and its cascading rules
// come from GxCascadingRGBA, which colour layers share.
#pragma once

#include "engine/core/scene/GxCascadingRGBA.h"
#include "engine/core/scene/GxNode.h"

namespace gx {

class GxNodeRGBA : public GxCascadingRGBA<GxNode> {
public:
    GxNodeRGBA() = default;
    static GxNodeRGBA* create();
    // Opaque white, cascading off.
    bool init() override;
};

}  // namespace gx
