// The first step of every node's draw: the node's GL server state, then its shader program in use
// with the built-in matrix uniforms set from the current matrix stacks. Drawing nodes call it
// before they point the vertex attributes at their data.
#pragma once

namespace gx {

class GxGLProgram;
class GxNode;

// The node's program, ready to draw with; null (and nothing done) when the node has none.
GxGLProgram* beginNodeDraw(const GxNode& node);

}  // namespace gx
