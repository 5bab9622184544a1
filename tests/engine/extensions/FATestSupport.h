// Helpers of the frame-animation tests: animations described with our ".faba" writer and turned
// into bytes, files or checked data; a fixture with the director on the headless GL context (a
// view of the test surface's size, so design points are surface pixels), a temporary resource
// root for the animation and image files a test writes, and solid-colour images; and a listener
// that records what a player reports.
#pragma once

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director/GxConfiguration.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/FAPlayer.h"
#include "engine/extensions/animation/FAPlayerListener.h"
#include "engine/extensions/animation/FASprite.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tools/fabagen/FabaWriter.h"

namespace gx::test {

using extension::FAData;
using extension::FAPlayer;

inline Bytes fabaBytes(const fabagen::Animation& animation)
{
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(fabagen::writeFaba(animation, &bytes, &error)) << error;
    return bytes;
}

// A part record of the whole `size` x `size` image at a position, in points (y downwards).
inline fabagen::PartRecord partAt(int part, float size, float x, float y)
{
    fabagen::PartRecord record;
    record.part = part;
    record.width = size;
    record.height = size;
    record.position = {x, y};
    return record;
}

// One part on image 0 and `frameCount` frames; frame i draws the part at (10 i, 0) points and
// carries one user-data record whose integer is i.
inline fabagen::Animation numberedFrames(int frameCount, int framesPerSecond)
{
    fabagen::Animation animation;
    animation.framesPerSecond = framesPerSecond;
    animation.images = {"red.png"};
    animation.parts = {{"body", 0}};
    for (int frame = 0; frame < frameCount; ++frame) {
        fabagen::Frame numbered;
        numbered.parts = {partAt(0, 8, 10.0f * static_cast<float>(frame), 0)};
        fabagen::UserData userData;
        userData.integer = frame;
        numbered.userData = {userData};
        animation.frames.push_back(numbered);
    }
    return animation;
}

// Records every report as "frame:integer" (or "frame:part:string" for a string) and can act on
// a report.
class RecordingListener : public extension::FAPlayerListener {
public:
    void userDataReached(FAPlayer* player, const extension::FAFrameUserData& userData, int frameIndex,
        const char* partName) override
    {
        reports.push_back(userData.string != nullptr
                              ? std::to_string(frameIndex) + ":" + partName + ":" + userData.string
                              : std::to_string(frameIndex) + ":" + std::to_string(userData.integer));
        if (onReport) {
            onReport(player, frameIndex);
        }
    }

    std::vector<std::string> reports;
    std::function<void(FAPlayer*, int)> onReport;
};

class FAPlayerTest : public DirectorFixture<GLTest> {
protected:
    // A sixtieth of a second, in microseconds.
    static constexpr int32_t kFrameMicroseconds = 16667;

    void SetUp() override
    {
        DirectorFixture<GLTest>::SetUp();
        ASSERT_FALSE(root.path() == "/");
        GxFileUtils::destroyInstance();
        // The blend program is asked for afresh, as in a new process.
        extension::FASprite::releaseBlendShader();
        GxConfiguration::getInstance()->gatherGLInfo();
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
        glCacheInvalidate();
        m_director->setGLView(&m_view);
        m_director->setProjection(kProjection2D);
    }
    void TearDown() override
    {
        DirectorFixture<GLTest>::TearDown();
        GxTextureCache::destroyInstance();
        GxShaderCache::destroyInstance();
        extension::FASprite::releaseBlendShader();
        GxFileUtils::destroyInstance();
        GxConfiguration::destroyInstance();
        glCacheInvalidate();
    }

    // A PNG of `width` x `height` pixels under the resource root, each row the colours given
    // repeated across (one colour for a solid image, two for halves).
    void writeImage(const std::string& name, int width, int height, const std::vector<Pixel>& columns)
    {
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel& colour = columns[static_cast<size_t>(x * static_cast<int>(columns.size()) / width)];
                spec.samples.insert(spec.samples.end(), colour.begin(), colour.end());
            }
        }
        const Bytes png = encodePng(spec);
        root.write(name, std::string(png.begin(), png.end()));
    }
    void writeAnimation(const std::string& name, const fabagen::Animation& animation)
    {
        const Bytes bytes = fabaBytes(animation);
        root.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The animation written as "test.faba" and played by a new player with its own image list.
    FAPlayer* playerOf(const fabagen::Animation& animation)
    {
        writeAnimation("test.faba", animation);
        FAPlayer* player = FAPlayer::createWithFile("test.faba", nullptr);
        EXPECT_NE(player, nullptr);
        return player;
    }

    // One pass of the frame loop, which draws the running scene.
    void nextFrame()
    {
        m_clock.advance(kFrameMicroseconds);
        m_director->mainLoop();
    }
    // The scene enters at the next frame, which this runs.
    GxScene* runNewScene()
    {
        GxScene* scene = GxScene::create();
        m_director->runWithScene(scene);
        nextFrame();
        return scene;
    }
    static Pixel surfacePixel(int x, int y)
    {
        const Rgba rgba = pixelAt(x, y);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    RecordingGLView m_view{static_cast<float>(kTestSurfaceWidth), static_cast<float>(kTestSurfaceHeight)};
};

}  // namespace gx::test
