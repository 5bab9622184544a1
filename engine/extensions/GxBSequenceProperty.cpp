/*
 * Owns the keyframe list of one animated property.
 */
#include "engine/extensions/GxBSequenceProperty.h"

#include "engine/core/GxArray.h"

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
    // The constructor has already run init, hence the fixed success value.
    return gxFinishCreate(new GxBSequenceProperty(), true);
}

bool GxBSequenceProperty::init()
{
    // Releasing the old list first lets init run again without leaking it; earlier keyframes are
    // dropped.
    gxSafeRelease(m_keyframes);
    m_keyframes = new GxArray();
    return true;
}

}  // namespace gx::extension
