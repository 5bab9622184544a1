// The fixture of the texture tests: the render fixture with the GL limits gathered (textures ask
// for the maximum size and the supported formats), file utilities over a temporary resource root
// for the files the tests write, and the texture cache torn down after each test. Textures are
// checked by drawing them 1:1 (or at half size, to reach mipmap level 1) with the plain texture
// program and reading the pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxConfiguration.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {

using TextureRef = std::unique_ptr<GxTexture2D, ReleaseObject>;

inline TextureRef newTexture()
{
    return TextureRef(new GxTexture2D());
}

// Tests that read pictures from a resource root: the file utilities made again over the current
// root setting and the GL limits gathered (textures ask for them)...
inline void startResourceTest()
{
    GxFileUtils::destroyInstance();
    GxConfiguration::getInstance()->gatherGLInfo();
}

// ...and the caches those reads filled dropped afterwards.
inline void endResourceTest()
{
    GxTextureCache::destroyInstance();
    GxFileUtils::destroyInstance();
    GxConfiguration::destroyInstance();
}

class TextureTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_FALSE(root.path() == "/");
        startResourceTest();
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
        GxTexture2D::setPVRPremultipliedAlpha(false);
    }
    void TearDown() override
    {
        endResourceTest();
        RenderTest::TearDown();
    }

    // Writes a file under the resource root; returns its full path.
    std::string writeFile(const std::string& name, const Bytes& bytes) const
    {
        return root.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Draws the texture over (0, 0)..(width, height) of the surface with the plain texture
    // program, blending off, and returns the pixels drawn, row 0 of the texture first.
    std::vector<Pixel> drawAndRead(GLuint texture, int width, int height)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        setPixelProjection(0, 0);
        GxGLProgram* program = GxShaderCache::getInstance()->findProgram(kShaderPositionTexture);
        program->use();
        program->setBuiltinUniforms();
        glCacheBindTexture2D(texture);
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        const TestVertex vertices[4] = {
            {0, 0, {}, 0, 0}, {w, 0, {}, 1, 0}, {0, h, {}, 0, 1}, {w, h, {}, 1, 1}};
        drawVertices(kVertexAttribFlagPosition | kVertexAttribFlagTexCoords, vertices, GL_TRIANGLE_STRIP, 4);
        const std::vector<uint8_t> bytes = m_gl->readPixels(0, 0, width, height);
        std::vector<Pixel> pixels(bytes.size() / 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
        }
        return pixels;
    }

    // The value GL reports for a parameter of the texture.
    static GLint textureParameter(GLuint texture, GLenum name)
    {
        glCacheBindTexture2D(texture);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
};

}  // namespace gx::test
