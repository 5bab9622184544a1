// GxQuadSource: a node that draws textured quads and lets the quad batcher hold its draw back
// (GxQuadBatcher). When nothing joins the held draw, the batcher has the node make it exactly as it
// would have alone, under the matrices of the moment it was held. Standalone sprites and sprite
// batches are sources.
#pragma once

namespace gx {

class GxQuadSource {
public:
    // Draws the quads now, the node's own way, with the matrices on the stacks.
    virtual void drawQuadsAlone() = 0;

protected:
    ~GxQuadSource() = default;
};

}  // namespace gx
