/*
 * Owns the keyframe array from construction to destruction, so keyframes() has an array to give as
 * soon as the object exists.
 */
#include "engine/extensions/scenefile/GxBSequenceProperty.h"

#include "engine/core/base/GxArray.h"

namespace gx::extension {

GxBSequenceProperty::GxBSequenceProperty()
{
    GxBSequenceProperty::init();
}

GxBSequenceProperty::~GxBSequenceProperty()
{
    gxSafeRelease(m_keyframes);
}

GxBSequenceProperty* GxBSequenceProperty::create()
{
    return gxFinishCreate(new GxBSequenceProperty(), true);
}

bool GxBSequenceProperty::init()
{
    // A repeated init drops the old array instead of leaking it.
    gxSafeRelease(m_keyframes);
    m_keyframes = new GxArray();
    return true;
}

}  // namespace gx::extension
