// The fixture of the tests of what the desktop lays over the game (alerts, the activity indicator,
// the services' views, the ads, the store's confirmation): the director drawing on the headless GL
// context through a view of the test surface's size, with a scene of one plain colour running as
// the game under the overlay, and helpers that run frames and tap through the GL view as a player
// does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/director/GxDirector.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/layers/GxLayerColor.h"
#include "native/views/AlertView.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace native::test {

// The game's light colour under the overlay.
constexpr gx::gxColor4B kGameColour = {250, 250, 250, 255};

class OverlayTest : public gx::test::DirectorGLTest {
protected:
    // A sixtieth of a second, in microseconds.
    static constexpr int32_t kFrameMicroseconds = 16667;

    explicit OverlayTest(gx::gxColor4B gameColour = kGameColour)
        : m_gameColour(gameColour)
    {
    }

    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
        gx::GxScene* scene = gx::GxScene::create();
        scene->addChild(gx::GxLayerColor::createWithColor(m_gameColour));
        m_director->runWithScene(scene);
        frame();
    }

    // One frame of that long (1/60 s by default): the scheduler's updates, then the drawing.
    void frame(int32_t microseconds = kFrameMicroseconds)
    {
        m_clock.advance(microseconds);
        m_director->mainLoop();
    }
    // A finger down and up at a point in GL points (the view takes pixels from the top left)
    // before the next frame, and that frame, which delivers the release.
    void tapAt(const gx::GxPoint& point)
    {
        const intptr_t finger = 1;
        const float x = point.x;
        const float y = static_cast<float>(gx::test::kTestSurfaceHeight) - point.y;
        m_view.beginTouches(1, &finger, &x, &y);
        m_view.endTouches(1, &finger, &x, &y);
        frame();
    }
    static gx::GxPoint centreOf(const gx::GxRect& rect)
    {
        return gx::GxPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    }

private:
    gx::gxColor4B m_gameColour;
};

// Answers every alert on the screen with its first button.
inline void dismissAlerts()
{
    while (AlertView* alert = AlertView::topmost()) {
        alert->choose(0);
    }
}

}  // namespace native::test
