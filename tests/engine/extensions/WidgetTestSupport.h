// The fixture of the widget tests: the director on the headless GL context with a view of the test
// surface's size (design points = surface pixels unless a test changes the design resolution),
// the flat projection and a fixed frame clock. Helpers run a scene, advance frames, deliver finger
// reports through the GL view as the window would (given in GL points, origin at the bottom left),
// make textures from pixels and read the drawn surface back.
#pragma once

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/textures/GxTexture2D.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {

using Colour = std::array<uint8_t, 4>;

// The two directions a scroll view moves in.
constexpr int32_t kHorizontal = extension::kScrollViewDirectionHorizontal;
constexpr int32_t kVertical = extension::kScrollViewDirectionVertical;

class WidgetTest : public DirectorGLTest {
protected:
    // A sixtieth of a second, in microseconds.
    static constexpr int32_t kFrameMicroseconds = 16667;

    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
        m_director->setProjection(kProjection2D);
        gxDrawCallCount = 0;
    }

    // One pass of the frame loop.
    void nextFrame()
    {
        m_clock.advance(kFrameMicroseconds);
        m_director->mainLoop();
    }
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            nextFrame();
        }
    }
    // The scene enters at the next frame, which this runs.
    GxScene* runNewScene()
    {
        GxScene* scene = GxScene::create();
        m_director->runWithScene(scene);
        nextFrame();
        return scene;
    }

    // One finger's report at a point in GL points (origin at the bottom left), turned into frame
    // pixels with the origin at the top left as the platform reports them.
    void fingerDown(intptr_t finger, GxPoint at) { report(&GxEGLViewProtocol::beginTouches, finger, at); }
    void fingerMove(intptr_t finger, GxPoint at) { report(&GxEGLViewProtocol::moveTouches, finger, at); }
    void fingerUp(intptr_t finger, GxPoint at) { report(&GxEGLViewProtocol::endTouches, finger, at); }
    void fingerCancel(intptr_t finger, GxPoint at) { report(&GxEGLViewProtocol::cancelTouches, finger, at); }

    // An autoreleased texture of straight RGBA pixels (row 0 at the top) with nearest filtering.
    static GxTexture2D* textureOf(int width, int height, const std::vector<uint8_t>& rgba)
    {
        auto* image = new GxImage();
        const bool decoded = image->initWithRawData(rgba.data(), rgba.size(), width, height, 8);
        auto* texture = new GxTexture2D();
        texture->autorelease();
        EXPECT_TRUE(decoded && texture->initWithImage(image));
        image->release();
        texture->useNearestFiltering();
        return texture;
    }

    // A colour layer of the size at the position.
    static GxLayerColor* colourLayer(Colour colour, GxRect rect)
    {
        GxLayerColor* layer = GxLayerColor::createWithColor({colour[0], colour[1], colour[2], colour[3]});
        layer->setContentSize(rect.size);
        layer->setPosition(rect.origin);
        return layer;
    }

    static Colour colourAt(int x, int y)
    {
        const Rgba pixel = pixelAt(x, y);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

private:
    using Report = void (GxEGLViewProtocol::*)(int, const intptr_t[], const float[], const float[]);

    void report(Report kind, intptr_t finger, GxPoint at)
    {
        const GxRect& viewport = m_view.getViewportRect();
        const float designHeight = m_view.getDesignResolutionSize().height;
        float x = at.x * m_view.getScaleX() + viewport.origin.x;
        float y = (designHeight - at.y) * m_view.getScaleY() + viewport.origin.y;
        (m_view.*kind)(1, &finger, &x, &y);
    }
};

}  // namespace gx::test
