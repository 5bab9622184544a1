// GxLayerRGBA is the layer with a colour and an opacity of its own that it can cascade to its
// children, by the same rules as colour nodes (GxCascadingRGBA). Menus derive from it to tint and
// fade their items as one; colour and gradient layers draw with its displayed values.
#pragma once

#include "engine/core/scene/GxCascadingRGBA.h"
#include "engine/render/layers/GxLayer.h"

namespace gx {

class GxLayerRGBA : public GxCascadingRGBA<GxLayer> {
public:
    GxLayerRGBA() = default;
    static GxLayerRGBA* create();
    // The layer's init (false when it fails), then opaque white with cascading off.
    bool init() override;
};

}  // namespace gx
