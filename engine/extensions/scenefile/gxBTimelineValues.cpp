/*
 * Unpacks keyframe values into plain types. Each reader checks the object's class, and for boxed
 * values the type tag, before it writes. A mismatch returns false and leaves the output as it was,
 * so a caller can keep a default there.
 */
#include "engine/extensions/scenefile/gxBTimelineValues.h"

#include "engine/core/base/GxArray.h"
#include "engine/extensions/scenefile/GxBValue.h"
#include "engine/extensions/scenefile/gxColor3BWapper.h"
#include "engine/render/sprites/GxSpriteFrame.h"

namespace gx::extension {

namespace {

// The value box when it holds a value of the type.
const GxBValue* boxOfType(const GxObject* value, GxBValue::Type type)
{
    // The cast gives null for a null value too, so callers need no null test of their own.
    const auto* box = dynamic_cast<const GxBValue*>(value);
    return box != nullptr && box->type() == type ? box : nullptr;
}

// Element `index` of an array value, or null.
const GxObject* elementOf(const GxObject* value, uint32_t index)
{
    const auto* array = dynamic_cast<const GxArray*>(value);
    return array != nullptr && index < array->count() ? array->at(index) : nullptr;
}

}  // namespace

bool timelineFloat(const GxObject* value, float* out)
{
    // The tag must match exactly: an int box is refused, although floatValue could convert it.
    const GxBValue* box = boxOfType(value, GxBValue::kTypeFloat);
    if (box == nullptr) {
        return false;
    }
    *out = box->floatValue();
    return true;
}

bool timelineByte(const GxObject* value, uint8_t* out)
{
    const GxBValue* box = boxOfType(value, GxBValue::kTypeByte);
    if (box == nullptr) {
        return false;
    }
    *out = box->byteValue();
    return true;
}

bool timelineBool(const GxObject* value, bool* out)
{
    const GxBValue* box = boxOfType(value, GxBValue::kTypeBool);
    if (box == nullptr) {
        return false;
    }
    *out = box->boolValue();
    return true;
}

bool timelineColor(const GxObject* value, gxColor3B* out)
{
    const auto* box = dynamic_cast<const gxColor3BWapper*>(value);
    if (box == nullptr) {
        return false;
    }
    *out = box->color();
    return true;
}

bool timelinePair(const GxObject* value, GxPoint* out)
{
    float x = 0.0f;
    float y = 0.0f;
    // Both elements go to locals first, so a bad second element does not leave a half-written
    // point.
    if (!timelineFloat(elementOf(value, 0), &x) || !timelineFloat(elementOf(value, 1), &y)) {
        return false;
    }
    *out = GxPoint(x, y);
    return true;
}

bool timelineLayoutType(const GxObject* value, int32_t* out)
{
    // The type follows the pair in the same array: for 3.0, 4.0, 1 timelinePair gives (3, 4) and
    // this gives 1.
    const GxBValue* box = boxOfType(elementOf(value, 2), GxBValue::kTypeInt);
    if (box == nullptr) {
        return false;
    }
    *out = box->intValue();
    return true;
}

GxSpriteFrame* timelineFrame(GxObject* value)
{
    // The result is the same object with no added reference; a caller that keeps it must retain
    // it.
    return dynamic_cast<GxSpriteFrame*>(value);
}

}  // namespace gx::extension
