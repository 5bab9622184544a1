// Reading the values of scene-file timelines: keyframe values and remembered values come from
// files, so each reader checks the box it is given and answers false (or null) for a missing
// value or one of the wrong kind, leaving its output untouched.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/gxColor.h"

namespace gx {
class GxObject;
class GxSpriteFrame;
}  // namespace gx

namespace gx::extension {

// A float value box (angles).
bool timelineFloat(const GxObject* value, float* out);
// A byte value box (opacity).
bool timelineByte(const GxObject* value, uint8_t* out);
// A bool value box (visibility).
bool timelineBool(const GxObject* value, bool* out);
// A colour box.
bool timelineColor(const GxObject* value, gxColor3B* out);
// An array whose first two elements are float value boxes (position, scale, skew).
bool timelinePair(const GxObject* value, GxPoint* out);
// The layout type of a remembered position or scale: element 2 of the array, an integer box.
bool timelineLayoutType(const GxObject* value, int32_t* out);
// A sprite frame, or null.
GxSpriteFrame* timelineFrame(GxObject* value);

}  // namespace gx::extension
