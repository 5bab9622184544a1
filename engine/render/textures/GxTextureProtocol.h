// GxTextureProtocol: the texture of a node that draws one, beside its blending. The scene-file
// reader sets the "texture" property of sprites, batches, atlas nodes, labels and particle
// systems through it.
#pragma once

#include "engine/render/gl/GxBlendProtocol.h"

namespace gx {

class GxTexture2D;

class GxTextureProtocol : public GxBlendProtocol {
public:
    virtual GxTexture2D* getTexture() = 0;
    // The implementer retains the new texture and releases the one it held.
    virtual void setTexture(GxTexture2D* texture) = 0;
};

}  // namespace gx
