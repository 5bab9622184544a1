/*
 * Stores copied steps together with their timing, and sums the delay units once at initialisation.
 * Both create and makeCopy go through initWithFrames, so each animation has its own steps and its
 * own total.
 */
#include "engine/render/sprites/GxAnimation.h"

#include "engine/core/base/GxArray.h"
#include "engine/render/sprites/GxAnimationFrame.h"

namespace gx {

GxAnimation::~GxAnimation()
{
    gxSafeRelease(m_frames);
}

GxAnimation* GxAnimation::create(GxArray* frames, float delayPerUnit, uint32_t loops)
{
    auto* animation = new GxAnimation();
    return gxFinishCreate(animation, animation->initWithFrames(frames, delayPerUnit, loops));
}

bool GxAnimation::initWithFrames(GxArray* frames, float delayPerUnit, uint32_t loops)
{
    m_delayPerUnit = delayPerUnit;
    m_loops = loops;
    setFrames(frames != nullptr ? GxArray::createCopyOf(frames) : GxArray::create());
    m_totalDelayUnits = 0.0f;
    // Steps of 1, 2.5 and 0.5 units total 4; at 0.1 seconds per unit the duration is 0.4 seconds.
    // The cast is unchecked, so the array must hold nothing but GxAnimationFrame objects.
    for (GxObject* frame : *m_frames) {
        m_totalDelayUnits += static_cast<GxAnimationFrame*>(frame)->getDelayUnits();
    }
    return true;
}

GxObject* GxAnimation::makeCopy(GxCopyZone* zone)
{
    // An object supplied by the zone is filled in place, and must already be a GxAnimation.
    auto* copy =
        zone != nullptr && zone->object != nullptr ? static_cast<GxAnimation*>(zone->object) : new GxAnimation();
    copy->initWithFrames(m_frames, m_delayPerUnit, m_loops);
    // Set separately because initWithFrames does not take this flag.
    copy->setRestoreOriginalFrame(m_restoreOriginalFrame);
    return copy;
}

void GxAnimation::setFrames(GxArray* frames)
{
    gxReplaceRetained(&m_frames, frames);
}

}  // namespace gx
