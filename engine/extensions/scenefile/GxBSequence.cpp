/*
 * Manages a sequence's hold on its two optional channels: each setter swaps the reference through
 * gxReplaceRetained, and the destructor gives both back.
 */
#include "engine/extensions/scenefile/GxBSequence.h"

#include "engine/extensions/scenefile/GxBSequenceProperty.h"

namespace gx::extension {

GxBSequence::~GxBSequence()
{
    gxSafeRelease(m_callbackTrack);
    gxSafeRelease(m_soundTrack);
}

GxBSequence* GxBSequence::create()
{
    return gxFinishCreate(new GxBSequence(), true);
}

void GxBSequence::setCallbackTrack(GxBSequenceProperty* track)
{
    gxReplaceRetained(&m_callbackTrack, track);
}

void GxBSequence::setSoundTrack(GxBSequenceProperty* track)
{
    gxReplaceRetained(&m_soundTrack, track);
}

}  // namespace gx::extension
