/*
 * Draws a node's content rectangle as one opaque quad. Creation looks up the shared shader
 * program, keeps a reference to it and remembers where its colour uniform lives; each draw then
 * sends the colour and four corners taken from the current content size. Initialisation has to
 * succeed before draw runs, since draw uses the program without checking it.
 */
#include "native/ColourRectNode.h"

#include "engine/core/GxDirector.h"
#include "engine/core/GxLog.h"
#include "engine/render/GxGLProgram.h"
#include "engine/render/GxShaderCache.h"
#include "engine/render/gxGLStateCache.h"

namespace native {

using namespace gx;

namespace {
constexpr float kFullChannel = 255.0f;
constexpr GLsizei kCornerCount = 4;
}  // namespace

ColourRectNode* ColourRectNode::create(const GxSize& size, const gxColor3B& colour)
{
    auto* node = new ColourRectNode();
    return gxFinishCreate(node, node->initWithSizeAndColour(size, colour));
}

ColourRectNode::~ColourRectNode()
{
    gxSafeRelease(m_program);
}

bool ColourRectNode::initWithSizeAndColour(const GxSize& size, const gxColor3B& colour)
{
    if (!init()) {
        return false;
    }
    m_program = GxShaderCache::getInstance()->findProgram(kShaderPositionUColor);
    if (m_program == nullptr) {
        engineLog("colour rectangle: the uniform-colour shader program is missing");
        return false;
    }
    // This reference keeps the program alive as long as the node; the destructor gives it back.
    m_program->retain();
    m_colourLocation = glGetUniformLocation(m_program->getProgram(), kUniformColor);
    m_colour = colour;
    setContentSize(size);
    return true;
}

void ColourRectNode::draw()
{
    const GxSize& size = getContentSize();
    // Strip order, so that the two triangles share a diagonal: a 40 by 20 node gives (0,0),
    // (40,0), (0,20), (40,20).
    const GLfloat corners[kCornerCount * 2] = {0.0f, 0.0f, size.width, 0.0f, 0.0f, size.height, size.width, size.height};
    m_program->use();
    m_program->setBuiltinUniforms();
    // Channels of 0 to 255 become 0 to 1, so 51 is sent as 0.2. With alpha fixed at 1, the blend
    // function below replaces what lies beneath.
    m_program->setUniform4Floats(m_colourLocation, m_colour.r / kFullChannel, m_colour.g / kFullChannel,
                                 m_colour.b / kFullChannel, 1.0f);
    glCacheBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glCacheEnableVertexAttribs(kVertexAttribFlagPosition);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, kCornerCount);
    ++gxDrawCallCount;
}

}  // namespace native
