// GxTouch is one finger on the screen. The GL view keeps up to five of them, one per slot, updates
// their positions from the platform's reports and hands them in sets to the touch dispatcher.
// Positions are kept in design points with the origin at the top left, as the view delivers them;
// location and delta convert to GL points (origin at the bottom left) through the director.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"

namespace gx {

class GxTouch : public GxObject {
public:
    GxTouch() = default;

    // Moves the finger: the current point becomes the previous one. The first position also
    // becomes the start point.
    void setPoint(int32_t id, float x, float y);

    // The view's slot number of the finger (0 to 4).
    int32_t getId() const { return m_id; }
    // The current point in GL points, origin at the bottom left.
    GxPoint location() const;
    // The last movement in GL points.
    GxPoint delta() const;

    // Design points, origin at the top left.
    bool isStartCaptured() const { return m_startCaptured; }
    const GxPoint& getStartPoint() const { return m_startPoint; }
    const GxPoint& getPoint() const { return m_point; }
    const GxPoint& getPreviousPoint() const { return m_previousPoint; }

private:
    int32_t m_id = 0;
    bool m_startCaptured = false;
    GxPoint m_startPoint;
    GxPoint m_point;
    GxPoint m_previousPoint;
};

// Passed along with touches; the GL view passes null and no receiver reads it.
class GxEvent : public GxObject {
};

}  // namespace gx
