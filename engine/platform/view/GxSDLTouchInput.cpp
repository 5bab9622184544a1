/*
 * Turns SDL finger, mouse and focus events into touch reports in frame pixels. collect sorts the
 * events, collectFinger and collectMouse convert positions, and track checks them against the list
 * of active touches, which decides whether a report goes out. The first m_activeCount entries of
 * the three m_active arrays are the touches now down, with their last positions. setSurfaceSize
 * has to run before positions mean anything, and again when the window changes size.
 */
#include "engine/platform/view/GxSDLTouchInput.h"

#include "engine/platform/view/GxEGLViewProtocol.h"

namespace gx {

// Dereferences the view without a test, so the caller makes sure it is not null.
void deliverTouchReport(const GxTouchReport& report, GxEGLViewProtocol* view)
{
    switch (report.phase) {
    case GxTouchPhase::kBegan:
        view->beginTouches(report.count, report.ids, report.xs, report.ys);
        break;
    case GxTouchPhase::kMoved:
        view->moveTouches(report.count, report.ids, report.xs, report.ys);
        break;
    case GxTouchPhase::kEnded:
        view->endTouches(report.count, report.ids, report.xs, report.ys);
        break;
    case GxTouchPhase::kCancelled:
        view->cancelTouches(report.count, report.ids, report.xs, report.ys);
        break;
    }
}

// The mouse scale is frame pixels per window unit: a 2048-pixel frame in a 1024-unit window gives
// 2, so a click at x 100 lands at 200. A window side of zero falls back to 1 rather than dividing
// by zero.
void GxSDLTouchInput::setSurfaceSize(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight)
{
    m_pixelWidth = static_cast<float>(pixelWidth);
    m_pixelHeight = static_cast<float>(pixelHeight);
    m_mouseScaleX = windowWidth > 0 ? m_pixelWidth / static_cast<float>(windowWidth) : 1.0f;
    m_mouseScaleY = windowHeight > 0 ? m_pixelHeight / static_cast<float>(windowHeight) : 1.0f;
}

bool GxSDLTouchInput::collect(const SDL_Event& event, GxTouchReport* report)
{
    switch (event.type) {
    case SDL_FINGERDOWN:
        return collectFinger(event.tfinger, GxTouchPhase::kBegan, report);
    case SDL_FINGERMOTION:
        return collectFinger(event.tfinger, GxTouchPhase::kMoved, report);
    case SDL_FINGERUP:
        return collectFinger(event.tfinger, GxTouchPhase::kEnded, report);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can synthesise mouse events from fingers; taking them too would report the same
        // finger twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        return collectMouse(event.button.x, event.button.y,
                            event.type == SDL_MOUSEBUTTONDOWN ? GxTouchPhase::kBegan : GxTouchPhase::kEnded, report);
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        return collectMouse(event.motion.x, event.motion.y, GxTouchPhase::kMoved, report);
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && collectFocusLoss(report);
    default:
        return false;
    }
}

bool GxSDLTouchInput::collectFinger(const SDL_TouchFingerEvent& finger, GxTouchPhase phase, GxTouchReport* report)
{
    // The reverse case: a finger event SDL made from the mouse, which collectMouse already covers.
    if (finger.touchId == SDL_MOUSE_TOUCHID) {
        return false;
    }
    // SDL gives finger positions as fractions of the window, so 0.5 across a 2048-pixel frame
    // becomes 1024.
    return track(static_cast<intptr_t>(finger.fingerId), phase, finger.x * m_pixelWidth, finger.y * m_pixelHeight,
                 report);
}

bool GxSDLTouchInput::collectMouse(int32_t x, int32_t y, GxTouchPhase phase, GxTouchReport* report)
{
    return track(kMouseTouchId, phase, static_cast<float>(x) * m_mouseScaleX, static_cast<float>(y) * m_mouseScaleY,
                 report);
}

// Cancels the active touches in one report at their last known positions, since their releases may
// never arrive. A late release then finds no entry and is dropped by track.
bool GxSDLTouchInput::collectFocusLoss(GxTouchReport* report)
{
    if (m_activeCount == 0) {
        return false;
    }
    report->phase = GxTouchPhase::kCancelled;
    report->count = m_activeCount;
    for (int i = 0; i < m_activeCount; ++i) {
        report->ids[i] = m_active[i];
        report->xs[i] = m_activeX[i];
        report->ys[i] = m_activeY[i];
    }
    m_activeCount = 0;
    return true;
}

int GxSDLTouchInput::findActive(intptr_t id) const
{
    for (int i = 0; i < m_activeCount; ++i) {
        if (m_active[i] == id) {
            return i;
        }
    }
    return -1;
}

bool GxSDLTouchInput::track(intptr_t id, GxTouchPhase phase, float x, float y, GxTouchReport* report)
{
    int index = findActive(id);
    if (phase == GxTouchPhase::kBegan) {
        // A touch that is already down, or one beyond kCapacity, is refused. A refused extra touch
        // is never listed, so its moves and its end are dropped as well.
        if (index >= 0 || m_activeCount == GxTouchReport::kCapacity) {
            return false;
        }
        index = m_activeCount++;
        m_active[index] = id;
    } else if (index < 0) {
        // This is also what silences mouse motion while the left button is up.
        return false;
    }
    m_activeX[index] = x;
    m_activeY[index] = y;
    if (phase == GxTouchPhase::kEnded) {
        // The last touch takes the freed place; the order of the others does not matter.
        --m_activeCount;
        // With touches A, B and C down, ending A leaves C and B. Ending the last entry just copies
        // it onto itself.
        m_active[index] = m_active[m_activeCount];
        m_activeX[index] = m_activeX[m_activeCount];
        m_activeY[index] = m_activeY[m_activeCount];
    }
    report->phase = phase;
    report->count = 1;
    report->ids[0] = id;
    report->xs[0] = x;
    report->ys[0] = y;
    return true;
}

}  // namespace gx
