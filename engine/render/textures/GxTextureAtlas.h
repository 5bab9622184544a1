// GxTextureAtlas draws many textured quads that share one texture with a single draw call. It
// keeps the quads in memory, a fixed pattern of 16-bit indices for them, and on the GPU a vertex
// buffer, an index buffer and a vertex-array object that describes them. The vertex buffer is sent
// again only when a quad changed since the last draw. Sprite batch nodes keep their sprites' quads
// in one, atlas nodes and character-map labels their grid of characters.
//
// Beside it live the vertex and quad records of every textured drawing in the engine: sprites keep
// one quad each, and particle systems fill quads of the same layout.
//
// The owner node sets the program, its built-in uniforms and the blend function before drawing.
// Writes outside the capacity are refused with a log line; the capacity never passes kMaxQuads,
// the most quads the 16-bit indices reach.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/core/base/GxObject.h"
#include "engine/core/math/gxColor.h"

namespace gx {

class GxTexture2D;

struct gxVertex3F {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct gxTex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// One vertex as the GPU reads it: position, colour, texture coordinates; 24 bytes.
struct gxTexturedVertex {
    gxVertex3F position;
    gxColor4B color;
    gxTex2F texCoords;
};
static_assert(sizeof(gxTexturedVertex) == 24, "the vertex layout GL is told about is 24 bytes");

// Four vertices in the order top-left, bottom-left, top-right, bottom-right, which is also the
// order of a triangle strip over the rectangle; 96 bytes.
struct gxSpriteQuad {
    gxTexturedVertex tl;
    gxTexturedVertex bl;
    gxTexturedVertex tr;
    gxTexturedVertex br;
};
static_assert(sizeof(gxSpriteQuad) == 96, "a quad is four vertices with nothing between them");

class GxTextureAtlas : public GxObject {
public:
    // Indices per quad: the triangles (top-left, bottom-left, top-right) and
    // (bottom-right, top-right, bottom-left).
    static constexpr uint32_t kIndicesPerQuad = 6;
    // Quad i uses the vertices 4i to 4i + 3; 16-bit indices reach vertex 65535.
    static constexpr uint32_t kMaxQuads = 16384;

    // Creation
    GxTextureAtlas() = default;
    // Frees the arrays, deletes the buffers and the vertex-array object, releases the texture.
    ~GxTextureAtlas() override;
    // Zeroed quads and the index pattern for `capacity` quads, uploaded to new buffers; the
    // texture is retained (null is allowed). False, with a log line, for a capacity above
    // kMaxQuads, when memory cannot be had or when this GL has no vertex-array objects; the atlas
    // is then left with no storage and no texture.
    bool initWithTexture(GxTexture2D* texture, uint32_t capacity);

    // Properties
    virtual uint32_t getTotalQuads() const { return m_totalQuads; }
    virtual uint32_t getCapacity() const { return m_capacity; }
    virtual GxTexture2D* getTexture() const { return m_texture; }
    // Retains the new texture and releases the old one.
    virtual void setTexture(GxTexture2D* texture);
    // The quad array for writing in place; the atlas counts it as changed.
    virtual gxSpriteQuad* getQuads();
    // The quad array for reading; the atlas does not count it as changed.
    const gxSpriteQuad* viewQuads() const { return m_quads; }
    // Replaces the array pointer only; the caller keeps it capacity quads long and malloc'ed.
    virtual void setQuads(gxSpriteQuad* quads);
    const GLushort* getIndices() const { return m_indices; }
    bool isDirty() const { return m_dirty; }

    // Writing quads. Each refuses an index outside the capacity (or a full atlas) with a log line
    // and returns false.
    // Copies the quad to the index; the total grows to cover it. Inline: every moving batched
    // sprite writes its quad here each frame.
    bool updateQuad(const gxSpriteQuad& quad, uint32_t index)
    {
        if (index >= m_capacity) {
            return refuseUpdate(index);
        }
        if (index >= m_totalQuads) {
            m_totalQuads = index + 1;
        }
        m_quads[index] = quad;
        m_dirty = true;
        return true;
    }
    // Moves the quads from the index on up by one and copies the quad in.
    bool insertQuad(const gxSpriteQuad& quad, uint32_t index);
    // Moves the later quads down by one. The index must be below the total.
    bool removeQuadAt(uint32_t index);
    // The total becomes 0; nothing is drawn until quads are written again.
    void removeAllQuads();
    // Counts quads written through getQuads; the total never passes the capacity.
    bool increaseTotalQuads(uint32_t amount);
    // Grows or shrinks the storage (new quads zeroed, the total clipped) and sends both buffers
    // again. A capacity above kMaxQuads, or memory that cannot be had, is refused with a log
    // line: the atlas then stays exactly as it was and false is returned.
    bool resizeCapacity(uint32_t capacity);

    // Drawing
    // All quads in use.
    void drawQuads();
    // `count` quads from quad `start`, one glDrawElements. Changed quads are sent first, from
    // quad 0 through the last one drawn. A range past the capacity is refused with a log line.
    void drawQuadRange(uint32_t count, uint32_t start);

private:
    // Logs the refusal of an update beyond the capacity; false.
    bool refuseUpdate(uint32_t index) const;
    void fillIndices();
    // The vertex-array object and both buffers; false when this GL has no vertex-array objects.
    bool createBuffers();
    // Sends both whole arrays again (after a resize).
    void uploadBuffers();
    // Orphans the vertex buffer and writes the first `count` quads into it.
    void refillVertexBuffer(uint32_t count);
    // Frees the arrays and releases the texture.
    void releaseStorage();

    GLushort* m_indices = nullptr;
    GLuint m_vertexArray = 0;
    GLuint m_buffers[2] = {0, 0};
    bool m_dirty = false;
    // Quads the vertex buffer holds since its last fill; a draw past them fills it again.
    uint32_t m_uploadedQuads = 0;
    uint32_t m_totalQuads = 0;
    uint32_t m_capacity = 0;
    GxTexture2D* m_texture = nullptr;
    gxSpriteQuad* m_quads = nullptr;
};

}  // namespace gx
