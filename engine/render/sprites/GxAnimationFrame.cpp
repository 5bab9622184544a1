/*
 * Keeps the references held by one animation step and duplicates the step: initialising and
 * copying both go through the retaining setters, so refilling a used step releases what it held.
 */
#include "engine/render/sprites/GxAnimationFrame.h"

#include "engine/core/base/GxDictionary.h"
#include "engine/render/sprites/GxSpriteFrame.h"

namespace gx {

GxAnimationFrame::~GxAnimationFrame()
{
    gxSafeRelease(m_spriteFrame);
    gxSafeRelease(m_userInfo);
}

bool GxAnimationFrame::initWithFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

GxObject* GxAnimationFrame::makeCopy(GxCopyZone* zone)
{
    // A zone with an object gets that object filled in place; it must really be a
    // GxAnimationFrame, because the cast is unchecked. Otherwise the new step is returned with its
    // creation reference, which the caller owns.
    auto* copy = zone != nullptr && zone->object != nullptr ? static_cast<GxAnimationFrame*>(zone->object)
                                                              : new GxAnimationFrame();
    // Each copy is handed to the pool at once, so the setter's reference is its only owner.
    GxSpriteFrame* spriteFrame =
        m_spriteFrame != nullptr ? static_cast<GxSpriteFrame*>(m_spriteFrame->copy()->autorelease()) : nullptr;
    GxDictionary* userInfo =
        m_userInfo != nullptr ? static_cast<GxDictionary*>(m_userInfo->copy()->autorelease()) : nullptr;
    copy->initWithFrame(spriteFrame, m_delayUnits, userInfo);
    return copy;
}

void GxAnimationFrame::setSpriteFrame(GxSpriteFrame* spriteFrame)
{
    gxReplaceRetained(&m_spriteFrame, spriteFrame);
}

void GxAnimationFrame::setUserInfo(GxDictionary* userInfo)
{
    gxReplaceRetained(&m_userInfo, userInfo);
}

}  // namespace gx
