// GxBKeyframe is one point of a scene-file timeline: the value a property reaches at a time from
// the start of its sequence, and the easing of the segment that leaves it. The scene-file reader
// makes keyframes; the animation manager turns neighbouring pairs into actions.
#pragma once

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx::extension {

class GxBKeyframe : public GxObject {
public:
    // Creation
    GxBKeyframe() = default;
    ~GxBKeyframe() override;
    static GxBKeyframe* create();

    // Properties
    // The boxed value (a value box, a colour box, a frame or an array of two value boxes); null
    // until set.
    GxObject* value() const { return m_value; }
    // Retains the new value and releases the old one.
    void setValue(GxObject* value);
    // Seconds from the start of the sequence.
    float time() const { return m_time; }
    void setTime(float seconds) { m_time = seconds; }
    // 0-13: instant, linear, then the ease curves; see GxBAnimationManager::easedAction.
    int32_t easingType() const { return m_easingType; }
    void setEasingType(int32_t type) { m_easingType = type; }
    // The rate or period of the easing curve.
    float easingOption() const { return m_easingOption; }
    void setEasingOption(float option) { m_easingOption = option; }

private:
    GxObject* m_value = nullptr;
    float m_time = 0.0f;
    int32_t m_easingType = 0;
    float m_easingOption = 0.0f;
};

}  // namespace gx::extension
