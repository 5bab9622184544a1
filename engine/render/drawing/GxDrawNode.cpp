/*
 * Gathers segments as triangles in a CPU-side vector and sends them to GL as one buffer.
 * addSegment makes room through ensureCapacity, appends its vertices and marks the node dirty; the
 * next render uploads the vector if it is dirty and draws the vertices in use. init has to run
 * first, since it creates the buffer and the vertex-array object that render relies on.
 */
#include "engine/render/drawing/GxDrawNode.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/gl/gxNodeDraw.h"

namespace gx {

namespace {

// The drawing primitives' program slot; nothing fills it, the director's purge empties it.
GxGLProgram* s_primitiveShader = nullptr;
bool s_primitiveShaderInitialised = false;

constexpr GLsizei kVertexStride = sizeof(GxDrawNodeVertex);

// 0..1 to a byte, truncated toward zero; out-of-range and NaN components are clamped first.
GLubyte colorByte(float component)
{
    // The negated test also catches NaN, for which each comparison is false. A component of 0.5
    // becomes 127, from 127.5.
    if (!(component > 0.0f)) {
        return 0;
    }
    return static_cast<GLubyte>(std::min(component, 1.0f) * 255.0f);
}

// While a buffer is bound to GL_ARRAY_BUFFER, GL reads the attribute pointer as a byte offset into
// it, hence the cast.
const void* attributeOffset(size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

}  // namespace

GxDrawNode::~GxDrawNode()
{
    // The buffer name is still 0 when init gave up for want of a vertex-array object.
    if (m_vertexBuffer != 0) {
        glDeleteBuffers(1, &m_vertexBuffer);
    }
    glCacheDeleteVertexArray(m_vertexArray);
    glCacheBindVertexArray(0);
}

GxDrawNode* GxDrawNode::create()
{
    auto* node = new GxDrawNode();
    return gxFinishCreate(node, node->init());
}

bool GxDrawNode::init()
{
    m_blendSource = GL_ONE;
    m_blendDestination = GL_ONE_MINUS_SRC_ALPHA;
    setGLProgram(GxShaderCache::getInstance()->findProgram(kShaderPositionLengthTextureColor));
    ensureCapacity(kInitialCapacity);

    m_vertexArray = glGenVertexArray();
    if (m_vertexArray == 0) {
        engineLog("draw node: no vertex-array object to describe the buffer with");
        return false;
    }
    glCacheBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    // The buffer must be bound before the attribute calls below, because each
    // glVertexAttribPointer records the buffer bound at that moment in the vertex-array object.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity) * kVertexStride, m_vertices.data(),
        GL_STREAM_DRAW);

    glEnableVertexAttribArray(kVertexAttribPosition);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, kVertexStride,
        attributeOffset(offsetof(GxDrawNodeVertex, x)));
    glEnableVertexAttribArray(kVertexAttribColor);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
        attributeOffset(offsetof(GxDrawNodeVertex, r)));
    glEnableVertexAttribArray(kVertexAttribTexCoords);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
        attributeOffset(offsetof(GxDrawNodeVertex, u)));

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glCacheBindVertexArray(0);
    m_dirty = true;
    return true;
}

bool GxDrawNode::ensureCapacity(int extra)
{
    // Subtracting from the limit, instead of adding to the count, keeps a huge extra from
    // overflowing int.
    if (extra < 0 || extra > kMaxVertices - m_count) {
        engineLog("draw node: refused room for %d more vertices beside %d (at most %d)", extra, m_count,
            kMaxVertices);
        return false;
    }
    if (m_capacity >= m_count + extra) {
        return true;
    }
    // With 504 vertices in 512 places, a segment's 18 do not fit and the capacity becomes 1024.
    // The cap still leaves enough room, as the test above has shown that the sum is within the
    // limit.
    m_capacity = std::min(m_capacity + std::max(m_capacity, extra), kMaxVertices);
    // Growing may move the storage, so pointers from getVertices do not outlast it.
    m_vertices.resize(static_cast<size_t>(m_capacity));
    return true;
}

void GxDrawNode::addSegment(const GxPoint& from, const GxPoint& to, float radius, const gxColor4F& color)
{
    if (!ensureCapacity(kSegmentVertices)) {
        return;
    }
    const GxPoint& a = from;
    const GxPoint& b = to;
    // n is the unit normal to the segment and t points from b back towards a. From (0,0) to (10,0)
    // with radius 2, n is (0,1) and t is (-1,0), so c0 is (12,-2), c3 is (10,2) and c7 is (-2,2):
    // the caps reach one radius beyond each end.
    const GxPoint n = pointNormalize(GxPoint(-(b.y - a.y), b.x - a.x));
    const GxPoint t(-n.y, n.x);
    const GxPoint nw = n * radius;
    const GxPoint tw = t * radius;

    const GxPoint c0 = b - (nw + tw);
    const GxPoint c1 = b + (nw - tw);
    const GxPoint c2 = b - nw;
    const GxPoint c3 = b + nw;
    const GxPoint c4 = a - nw;
    const GxPoint c5 = a + nw;
    const GxPoint c6 = a - (nw - tw);
    const GxPoint c7 = a + (nw + tw);

    struct Corner {
        GxPoint position;
        GxPoint texCoord;
    };
    // Two triangles for the cap at b, two for the body, two for the cap at a.
    const std::array<Corner, kSegmentVertices> corners = {{
        {c0, -(n + t)}, {c1, n - t}, {c2, -n},
        {c3, n}, {c1, n - t}, {c2, -n},
        {c3, n}, {c4, -n}, {c2, -n},
        {c3, n}, {c4, -n}, {c5, n},
        {c6, t - n}, {c4, -n}, {c5, n},
        {c6, t - n}, {c7, n + t}, {c5, n},
    }};

    const GLubyte red = colorByte(color.r);
    const GLubyte green = colorByte(color.g);
    const GLubyte blue = colorByte(color.b);
    const GLubyte alpha = colorByte(color.a);
    // Taken only after ensureCapacity, which may have moved the vector's storage.
    GxDrawNodeVertex* out = &m_vertices[static_cast<size_t>(m_count)];
    for (const Corner& corner : corners) {
        *out++ = {corner.position.x, corner.position.y, red, green, blue, alpha, corner.texCoord.x,
            corner.texCoord.y};
    }
    m_count += kSegmentVertices;
    m_dirty = true;
}

void GxDrawNode::render()
{
    if (m_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        // The whole capacity is uploaded, not just the used part. This gives the buffer new
        // storage, so a vector that has grown needs no other step, and the vertex-array object
        // stays valid because it refers to the buffer by name.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity) * kVertexStride, m_vertices.data(),
            GL_STREAM_DRAW);
        m_dirty = false;
    }
    glCacheBindVertexArray(m_vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, m_count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++gxDrawCallCount;
}

void GxDrawNode::draw()
{
    if (beginNodeDraw(*this) == nullptr) {
        return;
    }
    glCacheBlendFunc(m_blendSource, m_blendDestination);
    render();
}

void releasePrimitiveShader()
{
    gxSafeRelease(s_primitiveShader);
    s_primitiveShader = nullptr;
    s_primitiveShaderInitialised = false;
}

}  // namespace gx
