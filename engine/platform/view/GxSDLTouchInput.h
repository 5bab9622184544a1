// Turns SDL's pointer events into touch reports for the GL view: each finger of a touch screen
// is a touch, and so is the left mouse button while it is held. Positions are in drawable pixels
// with the origin at the top left, as the GL view expects them; ids are the platform's touch ids
// (the mouse has its own). Events SDL synthesises from the other kind (mouse from touch, touch
// from mouse) are left out, so a finger is never reported twice. When the window loses the focus,
// every touch still down is cancelled, since its release may never arrive.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace gx {

class GxEGLViewProtocol;

enum class GxTouchPhase {
    kBegan,
    kMoved,
    kEnded,
    kCancelled,
};

// One report for the GL view's begin/move/end/cancelTouches.
struct GxTouchReport {
    static constexpr int kCapacity = 10;

    GxTouchPhase phase = GxTouchPhase::kBegan;
    int count = 0;
    intptr_t ids[kCapacity] = {};
    float xs[kCapacity] = {};
    float ys[kCapacity] = {};
};

// Hands a report to the view's beginTouches, moveTouches, endTouches or cancelTouches.
void deliverTouchReport(const GxTouchReport& report, GxEGLViewProtocol* view);

class GxSDLTouchInput {
public:
    // The id of the touch the left mouse button makes.
    static constexpr intptr_t kMouseTouchId = -1;

    // The drawable's size in pixels and the window's in SDL's window units; mouse positions come
    // in the latter and finger positions as fractions of the window.
    void setSurfaceSize(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight);

    // Converts one event. True when it made a report; other events are not touches.
    bool collect(const SDL_Event& event, GxTouchReport* report);

    int activeTouchCount() const { return m_activeCount; }

private:
    bool collectFinger(const SDL_TouchFingerEvent& finger, GxTouchPhase phase, GxTouchReport* report);
    bool collectMouse(int32_t x, int32_t y, GxTouchPhase phase, GxTouchReport* report);
    bool collectFocusLoss(GxTouchReport* report);
    // Keeps the touches that are down with their last position and reports this one. False for
    // a touch already down that begins again, a move or release of a touch that is not down, and
    // a touch beyond what a report can carry.
    bool track(intptr_t id, GxTouchPhase phase, float x, float y, GxTouchReport* report);
    int findActive(intptr_t id) const;

    float m_pixelWidth = 0.0f;
    float m_pixelHeight = 0.0f;
    // Drawable pixels per window unit.
    float m_mouseScaleX = 1.0f;
    float m_mouseScaleY = 1.0f;
    intptr_t m_active[GxTouchReport::kCapacity] = {};
    float m_activeX[GxTouchReport::kCapacity] = {};
    float m_activeY[GxTouchReport::kCapacity] = {};
    int m_activeCount = 0;
};

}  // namespace gx
