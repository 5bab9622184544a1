// The one headless GL context of a test process and the fixture of every test that draws.
// The context is made on first use and lives until the process ends.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/platform/view/GxHeadlessGLContext.h"

namespace gx::test {

constexpr int kTestSurfaceWidth = 320;
constexpr int kTestSurfaceHeight = 480;

// The shared context, current on return; null when this machine cannot make one.
GxHeadlessGLContext* sharedGLContext();

using Rgba = std::array<uint8_t, 4>;

class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    // The colour of one pixel of the bound framebuffer, GL coordinates (origin bottom left).
    static Rgba pixelAt(int x, int y);
    // The GL error pending now (GL_NO_ERROR when none); reading it clears it.
    static unsigned glErrorNow();

    GxHeadlessGLContext* m_gl = nullptr;
};

}  // namespace gx::test
