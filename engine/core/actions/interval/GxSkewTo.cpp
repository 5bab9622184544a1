#include "engine/core/actions/interval/GxSkewTo.h"

#include <cmath>

#include "engine/core/scene/GxNode.h"

namespace gx {

namespace {

constexpr float kHalfTurn = 180.0f;
constexpr float kFullTurn = 360.0f;

// The angle reduced by the period, keeping its sign.
float reduceAngle(float angle, float period)
{
    return std::fmod(angle, angle > 0.0f ? period : -period);
}

// end - start, turned the shorter way round.
float shorterTurn(float start, float end)
{
    float delta = end - start;
    if (delta > kHalfTurn) {
        delta -= kFullTurn;
    }
    if (delta < -kHalfTurn) {
        delta += kFullTurn;
    }
    return delta;
}

}  // namespace

GxSkewTo* GxSkewTo::create(float duration, float endSkewX, float endSkewY)
{
    auto* action = new GxSkewTo();
    return gxFinishCreate(action, action->initSkew(duration, endSkewX, endSkewY));
}

bool GxSkewTo::initSkew(float duration, float endSkewX, float endSkewY)
{
    m_endSkewX = endSkewX;
    m_endSkewY = endSkewY;
    return initDuration(duration);
}

GxObject* GxSkewTo::makeCopy(GxCopyZone* zone)
{
    GxSkewTo* copy = actionCopyTarget<GxSkewTo>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    copy->initSkew(getDuration(), m_endSkewX, m_endSkewY);
    return copy;
}

void GxSkewTo::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (target == nullptr) {
        return;
    }
    // The x skew is reduced by half a turn, the y skew by a whole one.
    m_startSkewX = reduceAngle(target->getSkewX(), kHalfTurn);
    m_startSkewY = reduceAngle(target->getSkewY(), kFullTurn);
    m_deltaX = shorterTurn(m_startSkewX, m_endSkewX);
    m_deltaY = shorterTurn(m_startSkewY, m_endSkewY);
}

void GxSkewTo::update(float t)
{
    GxNode* target = getTarget();
    if (target == nullptr) {
        return;
    }
    target->setSkewX(m_startSkewX + t * m_deltaX);
    target->setSkewY(m_startSkewY + t * m_deltaY);
}

}  // namespace gx
