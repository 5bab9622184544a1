/*
 * Wraps an interval action and hands progress to it through updateInner, the path the derived
 * curves also use. The ease holds one reference to the inner action from initialisation until it
 * is destroyed, and forwards start and stop to it.
 */
#include "engine/core/actions/ease/GxActionEase.h"

#include "engine/core/base/GxLog.h"

namespace gx {

GxActionEase::~GxActionEase()
{
    gxSafeRelease(m_inner);
}

GxActionEase* GxActionEase::create(GxActionInterval* inner)
{
    auto* ease = new GxActionEase();
    return gxFinishCreate(ease, ease->initWithAction(inner));
}

bool GxActionEase::initWithAction(GxActionInterval* inner)
{
    if (inner == nullptr) {
        engineLog("ease: refused a missing inner action");
        return false;
    }
    initDuration(inner->getDuration());
    // Retained before the old one is released, so passing the action already held cannot destroy
    // it in between.
    inner->retain();
    gxSafeRelease(m_inner);
    m_inner = inner;
    return true;
}

GxObject* GxActionEase::makeCopy(GxCopyZone* zone)
{
    GxActionEase* copy = actionCopyTarget<GxActionEase>(zone);
    GxCopyZone into{copy};
    GxActionInterval::makeCopy(&into);
    GxActionInterval* inner = copyInner();
    // The copy takes its own reference, so the one owned here is released right after. With no
    // inner action, the call logs and the copy stays empty.
    copy->initWithAction(inner);
    gxSafeRelease(inner);
    return copy;
}

void GxActionEase::update(float t)
{
    updateInner(t);
}

void GxActionEase::startOnTarget(GxNode* target)
{
    GxActionInterval::startOnTarget(target);
    if (m_inner != nullptr) {
        m_inner->startOnTarget(target);
    }
}

void GxActionEase::stop()
{
    if (m_inner != nullptr) {
        m_inner->stop();
    }
    GxActionInterval::stop();
}

GxFiniteTimeAction* GxActionEase::makeReverse()
{
    return reverseAround([](GxActionInterval* inner) { return GxActionEase::create(inner); });
}

GxActionInterval* GxActionEase::getInnerAction()
{
    return m_inner;
}

void GxActionEase::updateInner(float t)
{
    if (m_inner != nullptr) {
        m_inner->update(t);
    }
}

GxActionInterval* GxActionEase::copyInner() const
{
    return m_inner != nullptr ? static_cast<GxActionInterval*>(m_inner->copy()) : nullptr;
}

GxActionInterval* GxActionEase::reverseOfInner()
{
    GxFiniteTimeAction* reversed = m_inner != nullptr ? m_inner->makeReverse() : nullptr;
    // The cast gives null both for a missing reverse and for one that is not an interval action,
    // so one check covers both.
    auto* interval = dynamic_cast<GxActionInterval*>(reversed);
    if (interval == nullptr) {
        engineLog("ease: cannot reverse an ease around an action without a reverse");
    }
    return interval;
}

}  // namespace gx
