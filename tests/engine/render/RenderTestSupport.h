// The fixture of the render tests: the shared headless GL context, an autorelease pool, a fresh
// GL state cache and an empty call log for each test, plus small helpers to make textures and to
// draw a quad through a program the way nodes do.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/math/GxMatrix.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "tests/engine/render/gl/GLCallLog.h"
#include "tests/support/GLTestFixture.h"

namespace gx::test {

struct TestVertex {
    GLfloat x;
    GLfloat y;
    GLubyte color[4];
    GLfloat u;
    GLfloat v;
};

using Quad = std::array<TestVertex, 4>;

// The drawing part of the fixture, for tests of any layer that draw through the engine.
class DrawingTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        GxAutoreleasePoolStack::getInstance()->push();
        glCacheInvalidate();
    }
    void TearDown() override
    {
        GxShaderCache::destroyInstance();
        GxAutoreleasePoolStack::destroyInstance();
        glCacheInvalidate();
    }
};

// The render tests also count GL calls, through wrappers only their program links.
class RenderTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        clearGLCalls();
    }

    // A texture of RGBA or alpha bytes with nearest filtering, bound through the state cache.
    static GLuint makeTexture(GLenum format, int width, int height, const std::vector<GLubyte>& pixels)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glCacheBindTexture2D(texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
            pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return texture;
    }

    // Surface pixels as points (origin bottom left) and the model moved by (dx, dy).
    static void setPixelProjection(float dx, float dy)
    {
        Mat4 orthographic;
        mat4Orthographic(&orthographic, 0, kTestSurfaceWidth, 0, kTestSurfaceHeight, -1, 1);
        matrixStackSelect(kMatrixModeProjection);
        matrixStackLoadIdentity();
        matrixStackMultiply(&orthographic);
        matrixStackSelect(kMatrixModeModelView);
        matrixStackLoadIdentity();
        matrixStackTranslate(dx, dy, 0);
    }

    // A square from (0, 0) to (size, size) in one colour, texture coordinates from (u0, v0) to
    // (u1, v1), as a triangle strip.
    static Quad square(float size, std::array<GLubyte, 4> color, float u0, float v0, float u1, float v1)
    {
        const auto vertex = [&](float x, float y, float u, float v) {
            return TestVertex{x, y, {color[0], color[1], color[2], color[3]}, u, v};
        };
        return {vertex(0, 0, u0, v0), vertex(size, 0, u1, v0), vertex(0, size, u0, v1), vertex(size, size, u1, v1)};
    }

    // Points the enabled attributes at the vertices and draws them with blending off.
    static void drawVertices(uint32_t attributes, const TestVertex* vertices, GLenum mode, GLsizei count)
    {
        glCacheBlendFunc(GL_ONE, GL_ZERO);
        glCacheEnableVertexAttribs(attributes);
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(TestVertex), &vertices->x);
        if ((attributes & kVertexAttribFlagColor) != 0) {
            glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TestVertex), vertices->color);
        }
        if ((attributes & kVertexAttribFlagTexCoords) != 0) {
            glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(TestVertex), &vertices->u);
        }
        glDrawArrays(mode, 0, count);
    }
};

}  // namespace gx::test
