/*
 * Records a finger's positions as the view reports them and converts to GL points only when asked.
 */
#include "engine/core/input/GxTouch.h"

#include "engine/core/director/GxDirector.h"

namespace gx {

void GxTouch::setPoint(int32_t id, float x, float y)
{
    m_id = id;
    m_previousPoint = m_point;
    m_point = GxPoint(x, y);
    if (!m_startCaptured) {
        m_startPoint = m_point;
        m_startCaptured = true;
    }
}

GxPoint GxTouch::location() const
{
    return GxDirector::getInstance()->convertToGL(m_point);
}

GxPoint GxTouch::delta() const
{
    const GxDirector* director = GxDirector::getInstance();
    // Both points are converted before subtracting, so a finger moving down the screen gives a
    // negative y.
    return director->convertToGL(m_point) - director->convertToGL(m_previousPoint);
}

}  // namespace gx
