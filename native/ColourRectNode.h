// A node that fills its content rectangle with one opaque colour through the engine's
// uniform-colour shader program. The play program's scene draws its backdrop (the design area)
// and a moving marker with it until the engine's colour layers exist.
#pragma once

#include <GLES2/gl2.h>

#include "engine/core/GxNode.h"
#include "engine/core/gxColor.h"

namespace gx {
class GxGLProgram;
}  // namespace gx

namespace native {

class ColourRectNode : public gx::GxNode {
public:
    // Needs a current GL context (the shader cache builds its programs on first use).
    static ColourRectNode* create(const gx::GxSize& size, const gx::gxColor3B& colour);
    ColourRectNode() = default;
    ~ColourRectNode() override;
    bool initWithSizeAndColour(const gx::GxSize& size, const gx::gxColor3B& colour);

    const gx::gxColor3B& getColour() const { return m_colour; }
    void draw() override;

private:
    gx::gxColor3B m_colour;
    gx::GxGLProgram* m_program = nullptr;
    GLint m_colourLocation = -1;
};

}  // namespace native
