// The fixture of the layer tests: the director on the headless GL context with a view of the test
// surface's size (design points = surface pixels), the flat projection, and helpers that run a
// scene and deliver platform touch reports through the view as the window would.
#pragma once

#include <cstdint>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace gx::test {

// Base: RenderTest in the render tests, DrawingTest where GL calls are not counted.
template <class Base>
class SceneTestOn : public DirectorFixture<Base> {
protected:
    enum class Report { kBegin, kMove, kEnd, kCancel };

    // A sixtieth of a second, in microseconds.
    static constexpr int32_t kFrameMicroseconds = 16667;

    void SetUp() override
    {
        DirectorFixture<Base>::SetUp();
        this->m_director->setGLView(&m_view);
        this->m_director->setProjection(kProjection2D);
        gxDrawCallCount = 0;
    }

    // One pass of the frame loop.
    void nextFrame()
    {
        this->m_clock.advance(kFrameMicroseconds);
        this->m_director->mainLoop();
    }
    // The scene enters at the next frame, which this runs.
    GxScene* runNewScene()
    {
        GxScene* scene = GxScene::create();
        this->m_director->runWithScene(scene);
        nextFrame();
        return scene;
    }
    // One finger's report in surface pixels, origin at the top left.
    void report(Report kind, intptr_t finger, float x, float y)
    {
        switch (kind) {
        case Report::kBegin:
            m_view.beginTouches(1, &finger, &x, &y);
            break;
        case Report::kMove:
            m_view.moveTouches(1, &finger, &x, &y);
            break;
        case Report::kEnd:
            m_view.endTouches(1, &finger, &x, &y);
            break;
        case Report::kCancel:
            m_view.cancelTouches(1, &finger, &x, &y);
            break;
        }
    }
    // A finger that goes down and up at one place before the next frame (a quick click), and that
    // frame, which delivers the release.
    void tap(intptr_t finger, float x, float y)
    {
        report(Report::kBegin, finger, x, y);
        report(Report::kEnd, finger, x, y);
        nextFrame();
    }

    RecordingGLView m_view{static_cast<float>(kTestSurfaceWidth), static_cast<float>(kTestSurfaceHeight)};
};

using LayerTest = SceneTestOn<RenderTest>;

}  // namespace gx::test
