/*
 * Holds one reference to the keyframe's value, swapped in setValue and dropped when the keyframe
 * is destroyed.
 */
#include "engine/extensions/scenefile/GxBKeyframe.h"

namespace gx::extension {

GxBKeyframe::~GxBKeyframe()
{
    gxSafeRelease(m_value);
}

GxBKeyframe* GxBKeyframe::create()
{
    return gxFinishCreate(new GxBKeyframe(), true);
}

void GxBKeyframe::setValue(GxObject* value)
{
    gxReplaceRetained(&m_value, value);
}

}  // namespace gx::extension
