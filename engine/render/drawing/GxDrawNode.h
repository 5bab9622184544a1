// GxDrawNode: a node that collects coloured shapes as triangles in one vertex buffer and draws them
// all with a single GL draw call. Its shape is the thick segment with round ends; a segment of zero
// length is a round dot. The ends are rounded by the "ShaderPositionLengthTextureColor" program,
// which reads each vertex's texture coordinate as the offset from the centre line in radius units
// and keeps only the fragments within length 1. Shapes stay until the node is destroyed. The game
// draws its debugging overlay with it.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/math/gxColor.h"

namespace gx {

// One vertex of the draw node's buffer, tightly packed as GL reads it.
struct GxDrawNodeVertex {
    GLfloat x;
    GLfloat y;
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
    GLfloat u;
    GLfloat v;
};
static_assert(sizeof(GxDrawNodeVertex) == 20, "the vertex layout GL is told about is 20 bytes");

class GxDrawNode : public GxNode {
public:
    // Vertices the buffer holds after initialisation.
    static constexpr int kInitialCapacity = 512;
    // Vertices one segment adds: two end caps and the body, two triangles each.
    static constexpr int kSegmentVertices = 18;

    // Creation
    GxDrawNode() = default;
    // Deletes the GL buffer and vertex-array object.
    ~GxDrawNode() override;
    static GxDrawNode* create();
    // Takes the round-line program, makes the buffer of kInitialCapacity vertices and the
    // vertex-array object that describes it. False, with a log line, when this GL has no
    // vertex-array objects.
    bool init() override;

    // Properties
    int getCapacity() const { return m_capacity; }
    int getVertexCount() const { return m_count; }
    // The vertices in use, in the order they were added.
    const GxDrawNodeVertex* getVertices() const { return m_vertices.data(); }
    GLenum getBlendSource() const { return m_blendSource; }
    GLenum getBlendDestination() const { return m_blendDestination; }

    // Behaviour
    // Makes room for `extra` more vertices: a full buffer grows by its capacity or by the extra,
    // whichever is larger. False, with a log line, for a negative extra or a size past
    // kMaxVertices.
    bool ensureCapacity(int extra);
    // Appends a segment from `from` to `to` whose half-width and end-cap radius is `radius`.
    // Colour components are taken from 0 to 1 (values outside are clamped).
    void addSegment(const GxPoint& from, const GxPoint& to, float radius, const gxColor4F& color);
    // Uploads the buffer when it changed, then draws every vertex in one call.
    void render();
    void draw() override;

private:
    // The most vertices a node holds; the byte size of its buffer stays within a GLsizeiptr.
    static constexpr int kMaxVertices = 1 << 24;

    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    int m_capacity = 0;
    int m_count = 0;
    // Always m_capacity long; only the first m_count vertices are drawn.
    std::vector<GxDrawNodeVertex> m_vertices;
    GLenum m_blendSource = GL_ONE;
    GLenum m_blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    bool m_dirty = false;
};

// Drops the program of the drawing primitives, which the director's purge asks for. Nothing in the
// engine fills that slot, so this only resets it.
void releasePrimitiveShader();

}  // namespace gx
