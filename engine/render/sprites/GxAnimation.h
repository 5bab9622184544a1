// GxAnimation is a frame animation: an ordered list of steps (GxAnimationFrame), each shown for a
// number of delay units, with the length of one unit in seconds, a loop count and a flag asking for
// the sprite's original frame at the end. Nothing in the program plays one over time: animations
// are named frame lists that sprites show step by step (GxSprite::showAnimationFrame) and that
// scene files load by name. The animation cache keeps them.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxArray;

class GxAnimation : public GxObject {
public:
    // Creation
    GxAnimation() = default;
    // Releases the steps.
    ~GxAnimation() override;
    // An autoreleased animation of copies of the steps.
    static GxAnimation* create(GxArray* frames, float delayPerUnit, uint32_t loops);
    // Keeps a copy of the steps (each step copied, null for none) and sums their delay units.
    bool initWithFrames(GxArray* frames, float delayPerUnit, uint32_t loops);
    // The zone's object, or a new animation, made from this one's steps and values.
    GxObject* makeCopy(GxCopyZone* zone) override;

    // Properties
    virtual float getTotalDelayUnits() const { return m_totalDelayUnits; }
    virtual float getDelayPerUnit() const { return m_delayPerUnit; }
    virtual void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    // Seconds: the total delay units times the delay per unit.
    virtual float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }
    // The steps, GxAnimationFrame each; null before initialisation.
    virtual GxArray* getFrames() const { return m_frames; }
    // Retains the array as it is; the total is not summed again.
    virtual void setFrames(GxArray* frames);
    virtual bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    virtual uint32_t getLoops() const { return m_loops; }
    virtual void setLoops(uint32_t loops) { m_loops = loops; }

private:
    float m_totalDelayUnits = 0.0f;
    float m_delayPerUnit = 0.0f;
    GxArray* m_frames = nullptr;
    bool m_restoreOriginalFrame = false;
    uint32_t m_loops = 0;
};

}  // namespace gx
