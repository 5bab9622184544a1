// GxAnimationFrame is one step of a frame animation: a sprite frame shown for a number of the
// animation's delay units, with free data attached to it (the "notification" dictionary of
// animation lists). Animations own copies of their steps, so later changes to the frame cache do
// not reach them.
#pragma once

#include "engine/core/base/GxObject.h"

namespace gx {

class GxDictionary;
class GxSpriteFrame;

class GxAnimationFrame : public GxObject {
public:
    // Creation
    GxAnimationFrame() = default;
    // Releases the sprite frame and the user info.
    ~GxAnimationFrame() override;
    // Retains the frame and the user info (null allowed).
    bool initWithFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo);
    // The zone's object, or a new step, with copies of the sprite frame and the user info.
    GxObject* makeCopy(GxCopyZone* zone) override;

    // Properties. The setters retain the new object and release the old one.
    virtual GxSpriteFrame* getSpriteFrame() const { return m_spriteFrame; }
    virtual void setSpriteFrame(GxSpriteFrame* spriteFrame);
    virtual float getDelayUnits() const { return m_delayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_delayUnits = delayUnits; }
    virtual GxDictionary* getUserInfo() const { return m_userInfo; }
    virtual void setUserInfo(GxDictionary* userInfo);

private:
    GxSpriteFrame* m_spriteFrame = nullptr;
    float m_delayUnits = 0.0f;
    GxDictionary* m_userInfo = nullptr;
};

}  // namespace gx
