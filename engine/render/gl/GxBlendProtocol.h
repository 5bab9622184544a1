// GxBlendProtocol: the blending of a node that draws a texture. Sprites, sprite batches, atlas
// nodes, labels and particle systems implement it; the scene-file reader sets their "blendFunc"
// property through it. Implementers usually choose kBlendFuncPremultiplied for textures with
// premultiplied alpha and kBlendFuncStraight otherwise.
#pragma once

#include "engine/core/math/gxColor.h"

namespace gx {

class GxBlendProtocol {
public:
    virtual ~GxBlendProtocol() = default;
    virtual void setBlendFunc(gxBlendFunc blendFunc) = 0;
    virtual gxBlendFunc getBlendFunc() = 0;
};

}  // namespace gx
