#include "engine/render/gl/GxQuadBatcher.h"

#include <cstring>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxObject.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxQuadSource.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"

namespace gx {

namespace {

GxQuadBatcher* s_instance = nullptr;

constexpr uint32_t kFirstCapacity = 64;

// A quad whose two edges from the top-left corner are parallel covers no pixel.
bool hasArea(const gxSpriteQuad& quad)
{
    const float ax = quad.tr.position.x - quad.tl.position.x;
    const float ay = quad.tr.position.y - quad.tl.position.y;
    const float bx = quad.bl.position.x - quad.tl.position.x;
    const float by = quad.bl.position.y - quad.tl.position.y;
    return ax * by - ay * bx != 0.0f;
}

bool anyHasArea(const gxSpriteQuad* quads, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (hasArea(quads[i])) {
            return true;
        }
    }
    return false;
}

// Moves eye space into the bottom row only for matrices that keep w = 1 (no perspective part).
bool isAffine(const Mat4& m)
{
    return m.mat[3] == 0.0f && m.mat[7] == 0.0f && m.mat[11] == 0.0f && m.mat[15] == 1.0f;
}

void moveVertex(const Mat4& m, gxVertex3F* vertex)
{
    const float x = vertex->x;
    const float y = vertex->y;
    const float z = vertex->z;
    vertex->x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
    vertex->y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
    vertex->z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
}

// The top of a matrix stack replaced by m for the scope; the model-view stack stays selected.
class LoadedMatrix {
public:
    LoadedMatrix(uint32_t mode, const Mat4& m)
        : m_mode(mode)
    {
        matrixStackSelect(mode);
        matrixStackPushCurrent();
        matrixStackLoadIdentity();
        matrixStackMultiply(&m);
        matrixStackSelect(kMatrixModeModelView);
    }
    ~LoadedMatrix()
    {
        matrixStackSelect(m_mode);
        matrixStackPopCurrent();
        matrixStackSelect(kMatrixModeModelView);
    }
    LoadedMatrix(const LoadedMatrix&) = delete;
    LoadedMatrix& operator=(const LoadedMatrix&) = delete;

private:
    uint32_t m_mode;
};

}  // namespace

bool GxQuadBatcher::s_holding = false;
int GxQuadBatcher::s_visitDepth = 0;

GxQuadBatcher* GxQuadBatcher::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxQuadBatcher();
    }
    return s_instance;
}

void GxQuadBatcher::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
    s_holding = false;
    s_visitDepth = 0;
}

GxQuadBatcher::~GxQuadBatcher()
{
    releaseRun();
    gxSafeRelease(m_joined);
    gxSafeRelease(m_plainProgram);
}

void GxQuadBatcher::leaveVisit()
{
    if (s_visitDepth > 0 && --s_visitDepth == 0) {
        flush();
    }
}

bool GxQuadBatcher::isPlainProgram(GxGLProgram* program)
{
    // Looked up once: the shader cache keeps its programs until it goes, and takes the batcher
    // with it. Asking it on every draw would make a key string per sprite drawn with another
    // program, every frame.
    if (m_plainProgram == nullptr) {
        gxReplaceRetained(&m_plainProgram, GxShaderCache::getInstance()->findProgram(kShaderPositionTextureColor));
    }
    return program == m_plainProgram;
}

bool GxQuadBatcher::add(GxObject* owner, GxQuadSource* source, GxGLProgram* program, GxTexture2D* texture,
    gxBlendFunc blend, const gxSpriteQuad* quads, uint32_t count)
{
    if (owner == nullptr || source == nullptr || program == nullptr || texture == nullptr || quads == nullptr ||
        count == 0 || count > kMaxJoinedQuads || !isPlainProgram(program)) {
        return false;
    }
    Mat4 modelView;
    Mat4 projection;
    matrixStackGet(kMatrixModeModelView, &modelView);
    matrixStackGet(kMatrixModeProjection, &projection);
    if (!isAffine(modelView)) {
        return false;
    }
    if (!anyHasArea(quads, count)) {
        return true;
    }
    if (!s_holding || !joins(program, texture, blend, projection, count)) {
        flush();
        hold(owner, source, program, texture, blend, quads, count, projection, modelView);
        return true;
    }
    if (!m_isJoined) {
        // The held draw becomes the start of a joined run.
        m_joinedCount = 0;
        if (!append(m_firstQuads, m_firstCount, m_firstModelView)) {
            flush();
            hold(owner, source, program, texture, blend, quads, count, projection, modelView);
            return true;
        }
        m_isJoined = true;
        gxSafeRelease(m_owner);
        m_owner = nullptr;
        m_source = nullptr;
        m_firstQuads = nullptr;
    }
    if (!append(quads, count, modelView)) {
        flush();
        hold(owner, source, program, texture, blend, quads, count, projection, modelView);
    }
    return true;
}

bool GxQuadBatcher::joins(GxGLProgram* program, GxTexture2D* texture, gxBlendFunc blend, const Mat4& projection,
    uint32_t count) const
{
    const uint32_t held = m_isJoined ? m_joinedCount : m_firstCount;
    return program == m_program && texture == m_texture && blend == m_blend &&
           std::memcmp(projection.mat, m_projection.mat, sizeof projection.mat) == 0 &&
           held + count <= GxTextureAtlas::kMaxQuads;
}

void GxQuadBatcher::hold(GxObject* owner, GxQuadSource* source, GxGLProgram* program, GxTexture2D* texture,
    gxBlendFunc blend, const gxSpriteQuad* quads, uint32_t count, const Mat4& projection, const Mat4& modelView)
{
    gxReplaceRetained(&m_program, program);
    gxReplaceRetained(&m_texture, texture);
    gxReplaceRetained(&m_owner, owner);
    m_blend = blend;
    m_projection = projection;
    m_source = source;
    m_firstQuads = quads;
    m_firstCount = count;
    m_firstModelView = modelView;
    m_isJoined = false;
    m_joinedCount = 0;
    s_holding = true;
}

bool GxQuadBatcher::append(const gxSpriteQuad* quads, uint32_t count, const Mat4& modelView)
{
    if (!reserveJoined(m_joinedCount + count)) {
        return false;
    }
    gxSpriteQuad* out = m_joined->getQuads() + m_joinedCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (!hasArea(quads[i])) {
            continue;
        }
        *out = quads[i];
        moveVertex(modelView, &out->tl.position);
        moveVertex(modelView, &out->bl.position);
        moveVertex(modelView, &out->tr.position);
        moveVertex(modelView, &out->br.position);
        ++out;
        ++m_joinedCount;
    }
    return true;
}

bool GxQuadBatcher::reserveJoined(uint32_t needed)
{
    if (m_joined != nullptr && needed <= m_joined->getCapacity()) {
        return true;
    }
    // Making or growing the storage sends its buffers through the GL state cache, which would
    // draw the run being built: the run is not held meanwhile.
    const bool holding = s_holding;
    s_holding = false;
    const bool reserved = growJoined(needed);
    s_holding = holding;
    return reserved;
}

bool GxQuadBatcher::growJoined(uint32_t needed)
{
    if (m_joined == nullptr) {
        auto* joined = new GxTextureAtlas();
        if (!joined->initWithTexture(nullptr, kFirstCapacity)) {
            joined->release();
            return false;
        }
        m_joined = joined;
    }
    uint32_t capacity = m_joined->getCapacity();
    while (capacity < needed) {
        capacity *= 2;
    }
    return capacity <= m_joined->getCapacity() ||
           m_joined->resizeCapacity(capacity < GxTextureAtlas::kMaxQuads ? capacity : GxTextureAtlas::kMaxQuads);
}

void GxQuadBatcher::drawRun()
{
    // Cleared first: the draw's own GL calls pass through flush again.
    s_holding = false;
    const LoadedMatrix projection(kMatrixModeProjection, m_projection);
    if (!m_isJoined) {
        const LoadedMatrix modelView(kMatrixModeModelView, m_firstModelView);
        m_source->drawQuadsAlone();
        releaseRun();
        return;
    }
    Mat4 identity;
    mat4Identity(&identity);
    const LoadedMatrix modelView(kMatrixModeModelView, identity);
    m_program->use();
    m_program->setBuiltinUniforms();
    glCacheBlendFunc(m_blend.src, m_blend.dst);
    m_joined->setTexture(m_texture);
    m_joined->drawQuadRange(m_joinedCount, 0);
    // The texture is not kept alive by the batcher between frames.
    m_joined->setTexture(nullptr);
    releaseRun();
}

void GxQuadBatcher::releaseRun()
{
    gxSafeRelease(m_program);
    gxSafeRelease(m_texture);
    gxSafeRelease(m_owner);
    m_program = nullptr;
    m_texture = nullptr;
    m_owner = nullptr;
    m_source = nullptr;
    m_firstQuads = nullptr;
    m_firstCount = 0;
    m_isJoined = false;
    m_joinedCount = 0;
}

}  // namespace gx
