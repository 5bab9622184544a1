/*
 * Keeps sprite quads in a memory array and draws ranges of them from a GPU copy, so writing a quad
 * makes no GL call. Writers change the array and set m_dirty; drawQuadRange sends the array again
 * when it is dirty or when the range ends past m_uploadedQuads, then issues one indexed draw. The
 * index pattern depends on the capacity alone, so it is built and sent at creation and on resize.
 * initWithTexture has to succeed before quads can be written or drawn, and m_totalQuads never
 * passes m_capacity.
 */
#include "engine/render/textures/GxTextureAtlas.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/gl/gxGLStateCache.h"

namespace gx {

namespace {

constexpr GLsizei kVertexStride = sizeof(gxTexturedVertex);
constexpr size_t kIndexBytesPerQuad = GxTextureAtlas::kIndicesPerQuad * sizeof(GLushort);

const void* attributeOffset(size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

GLsizeiptr quadBytes(uint32_t count)
{
    return static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(gxSpriteQuad));
}

GLsizeiptr indexBytes(uint32_t count)
{
    return static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(kIndexBytesPerQuad);
}

// The buffer-mapping entry points of the OES extension, looked up once. Without them the vertex
// buffer is written with glBufferSubData instead.
struct BufferMapping {
    PFNGLMAPBUFFEROESPROC map = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmap = nullptr;
};

const BufferMapping& bufferMapping()
{
    static const BufferMapping mapping = [] {
        BufferMapping found;
        found.map = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
        found.unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
        // One entry point is useless without the other, so both are cleared and refillVertexBuffer
        // needs to test map alone.
        if (found.map == nullptr || found.unmap == nullptr) {
            engineLog("texture atlas: this GL cannot map buffers; quads are sent with glBufferSubData");
            found = BufferMapping();
        }
        return found;
    }();
    return mapping;
}

// Storage for `capacity` quads and their indices, or false with nothing allocated. A capacity of
// 0 needs no storage and succeeds with two null arrays.
bool allocateStorage(uint32_t capacity, gxSpriteQuad** quads, GLushort** indices)
{
    *quads = nullptr;
    *indices = nullptr;
    if (capacity == 0) {
        return true;
    }
    *quads = static_cast<gxSpriteQuad*>(std::calloc(capacity, sizeof(gxSpriteQuad)));
    *indices = static_cast<GLushort*>(std::calloc(capacity, kIndexBytesPerQuad));
    if (*quads == nullptr || *indices == nullptr) {
        std::free(*quads);
        std::free(*indices);
        *quads = nullptr;
        *indices = nullptr;
        return false;
    }
    return true;
}

}  // namespace

GxTextureAtlas::~GxTextureAtlas()
{
    releaseStorage();
    if (m_buffers[0] != 0 || m_buffers[1] != 0) {
        glDeleteBuffers(2, m_buffers);
    }
    glCacheDeleteVertexArray(m_vertexArray);
    glCacheBindVertexArray(0);
}

void GxTextureAtlas::releaseStorage()
{
    std::free(m_quads);
    std::free(m_indices);
    m_quads = nullptr;
    m_indices = nullptr;
    gxSafeRelease(m_texture);
    m_texture = nullptr;
    m_totalQuads = 0;
    m_capacity = 0;
}

// Meant for a fresh atlas, whose array pointers are still null. fillIndices works from m_capacity
// and createBuffers uploads both arrays, so storage and pattern come first.
bool GxTextureAtlas::initWithTexture(GxTexture2D* texture, uint32_t capacity)
{
    if (capacity > kMaxQuads) {
        engineLog("texture atlas: refused a capacity of %u quads; 16-bit indices reach %u", capacity, kMaxQuads);
        return false;
    }
    m_totalQuads = 0;
    m_capacity = capacity;
    // Retained before anything can fail, so that releaseStorage balances it on the failure paths
    // below.
    gxSafeRetain(texture);
    m_texture = texture;
    if (!allocateStorage(capacity, &m_quads, &m_indices)) {
        engineLog("texture atlas: no memory for %u quads", capacity);
        releaseStorage();
        return false;
    }
    fillIndices();
    if (!createBuffers()) {
        releaseStorage();
        return false;
    }
    m_dirty = true;
    return true;
}

// Quad 2 gets the indices 8, 9, 10, 11, 10, 9; the second triangle starts at the opposite corner
// so that both wind the same way. The last quad kMaxQuads allows, 16383, starts at vertex 65532
// and ends at 65535, the highest value a GLushort holds.
void GxTextureAtlas::fillIndices()
{
    for (uint32_t quad = 0; quad < m_capacity; ++quad) {
        GLushort* out = &m_indices[quad * kIndicesPerQuad];
        const auto first = static_cast<GLushort>(quad * 4);
        out[0] = first;
        out[1] = static_cast<GLushort>(first + 1);
        out[2] = static_cast<GLushort>(first + 2);
        out[3] = static_cast<GLushort>(first + 3);
        out[4] = static_cast<GLushort>(first + 2);
        out[5] = static_cast<GLushort>(first + 1);
    }
}

bool GxTextureAtlas::createBuffers()
{
    m_vertexArray = glGenVertexArray();
    if (m_vertexArray == 0) {
        engineLog("texture atlas: no vertex-array object to describe the buffers with");
        return false;
    }
    // Bound first because it records the attribute setup and the index buffer binding made below;
    // a draw later binds just this object.
    glCacheBindVertexArray(m_vertexArray);
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes(m_capacity), m_quads, GL_DYNAMIC_DRAW);

    glEnableVertexAttribArray(kVertexAttribPosition);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, kVertexStride,
        attributeOffset(offsetof(gxTexturedVertex, position)));
    glEnableVertexAttribArray(kVertexAttribColor);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
        attributeOffset(offsetof(gxTexturedVertex, color)));
    glEnableVertexAttribArray(kVertexAttribTexCoords);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
        attributeOffset(offsetof(gxTexturedVertex, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(m_capacity), m_indices, GL_STATIC_DRAW);

    // Unbound before the index buffer is, because the index binding belongs to the bound vertex
    // array. The other order would leave m_vertexArray without its indices.
    glCacheBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uploadedQuads = m_capacity;
    return true;
}

void GxTextureAtlas::uploadBuffers()
{
    // Binding the index buffer below would otherwise change whichever vertex array happens to be
    // bound. m_vertexArray needs no update, since the buffer names stay the same and just get new
    // stores.
    glCacheBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes(m_capacity), m_quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(m_capacity), m_indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uploadedQuads = m_capacity;
}

void GxTextureAtlas::setTexture(GxTexture2D* texture)
{
    gxReplaceRetained(&m_texture, texture);
}

// The change flag is set when the pointer is handed out, not when it is written through. A caller
// that keeps the pointer past a draw has to call again before writing more, and resizeCapacity
// frees the array it points to.
gxSpriteQuad* GxTextureAtlas::getQuads()
{
    m_dirty = true;
    return m_quads;
}

void GxTextureAtlas::setQuads(gxSpriteQuad* quads)
{
    m_quads = quads;
}

bool GxTextureAtlas::refuseUpdate(uint32_t index) const
{
    engineLog("texture atlas: refused to write quad %u of %u", index, m_capacity);
    return false;
}

bool GxTextureAtlas::insertQuad(const gxSpriteQuad& quad, uint32_t index)
{
    // An index equal to the total appends; a larger one would leave a gap of unwritten quads. The
    // capacity test keeps a slot free for the shift.
    if (m_totalQuads >= m_capacity || index > m_totalQuads) {
        engineLog("texture atlas: refused to insert quad %u among %u (capacity %u)", index, m_totalQuads,
            m_capacity);
        return false;
    }
    if (index < m_totalQuads) {
        // The ranges overlap, so memcpy would not do. With 5 quads and index 2, quads 2 to 4 move
        // to 3 to 5.
        std::memmove(&m_quads[index + 1], &m_quads[index], (m_totalQuads - index) * sizeof(gxSpriteQuad));
    }
    ++m_totalQuads;
    m_quads[index] = quad;
    m_dirty = true;
    return true;
}

bool GxTextureAtlas::removeQuadAt(uint32_t index)
{
    if (index >= m_totalQuads) {
        engineLog("texture atlas: refused to remove quad %u of %u", index, m_totalQuads);
        return false;
    }
    const uint32_t after = m_totalQuads - index - 1;
    if (after > 0) {
        std::memmove(&m_quads[index], &m_quads[index + 1], after * sizeof(gxSpriteQuad));
    }
    --m_totalQuads;
    m_dirty = true;
    return true;
}

void GxTextureAtlas::removeAllQuads()
{
    m_totalQuads = 0;
}

bool GxTextureAtlas::increaseTotalQuads(uint32_t amount)
{
    // Written as a subtraction so that a huge amount cannot wrap the sum.
    if (amount > m_capacity - m_totalQuads) {
        engineLog("texture atlas: refused %u more quads beside %u (capacity %u)", amount, m_totalQuads, m_capacity);
        return false;
    }
    m_totalQuads += amount;
    return true;
}

bool GxTextureAtlas::resizeCapacity(uint32_t capacity)
{
    if (capacity == m_capacity) {
        return true;
    }
    if (capacity > kMaxQuads) {
        engineLog("texture atlas: refused to grow to %u quads; 16-bit indices reach %u", capacity, kMaxQuads);
        return false;
    }
    gxSpriteQuad* quads = nullptr;
    GLushort* indices = nullptr;
    // The new storage is complete before the old is touched, which lets a failure leave the atlas
    // unchanged.
    if (!allocateStorage(capacity, &quads, &indices)) {
        engineLog("texture atlas: no memory to resize from %u to %u quads", m_capacity, capacity);
        return false;
    }
    // Counted by capacity, not by quads in use, so quads written through getQuads but not yet
    // counted survive too.
    const uint32_t kept = std::min(m_capacity, capacity);
    if (kept > 0) {
        std::memcpy(quads, m_quads, kept * sizeof(gxSpriteQuad));
    }
    std::free(m_quads);
    std::free(m_indices);
    m_quads = quads;
    m_indices = indices;
    m_capacity = capacity;
    m_totalQuads = std::min(m_totalQuads, capacity);
    fillIndices();
    uploadBuffers();
    m_dirty = true;
    return true;
}

void GxTextureAtlas::drawQuads()
{
    drawQuadRange(m_totalQuads, 0);
}

void GxTextureAtlas::refillVertexBuffer(uint32_t count)
{
    const GLsizeiptr size = quadBytes(count);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    // Re-specifying the store lets GL keep drawing from the old one while the new one is written.
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    const BufferMapping& mapping = bufferMapping();
    void* mapped = mapping.map != nullptr ? mapping.map(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
    if (mapped != nullptr) {
        std::memcpy(mapped, m_quads, static_cast<size_t>(size));
        // A store whose contents were lost while mapped is written again the plain way.
        if (mapping.unmap(GL_ARRAY_BUFFER) == GL_FALSE) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, size, m_quads);
        }
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, size, m_quads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The new store is just count quads long, possibly less than the capacity, so this is the
    // limit later draws are checked against.
    m_uploadedQuads = count;
}

void GxTextureAtlas::drawQuadRange(uint32_t count, uint32_t start)
{
    if (count == 0) {
        return;
    }
    // The subtraction keeps start + count from wrapping. The limit is the capacity, so quads past
    // m_totalQuads can be drawn too.
    if (start > m_capacity || count > m_capacity - start) {
        engineLog("texture atlas: refused to draw quads %u to %u of %u", start, start + count - 1, m_capacity);
        return;
    }
    glCacheBindTexture2D(m_texture != nullptr ? m_texture->getGLName() : 0);
    const uint32_t end = start + count;
    // m_dirty can be cleared after a partial send because m_uploadedQuads remembers how far it
    // went. After a changed atlas draws quads 0 to 9, a draw of quads 20 to 24 ends at 25, past
    // 10, and sends 25 quads.
    if (m_dirty || end > m_uploadedQuads) {
        refillVertexBuffer(end);
        m_dirty = false;
    }
    glCacheBindVertexArray(m_vertexArray);
    // Indices are absolute vertex numbers, so start moves the index offset alone: quads 3 to 7
    // read 30 indices from byte 36.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * kIndicesPerQuad), GL_UNSIGNED_SHORT,
        attributeOffset(start * kIndexBytesPerQuad));
    ++gxDrawCallCount;
}

}  // namespace gx
