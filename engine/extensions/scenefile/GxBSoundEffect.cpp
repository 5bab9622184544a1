/*
 * Keeps a sound file name with its three settings and starts the sound from update, which ignores
 * the time, so each update call starts it again.
 */
#include "engine/extensions/scenefile/GxBSoundEffect.h"

#include "engine/extensions/audio/SimpleAudioEngine.h"

namespace gx::extension {

GxBSoundEffect* GxBSoundEffect::create(const std::string& soundFile, float pitch, float pan, float gain)
{
    auto* action = new GxBSoundEffect();
    return gxFinishCreate(action, action->initWithSound(soundFile, pitch, pan, gain));
}

bool GxBSoundEffect::initWithSound(const std::string& soundFile, float pitch, float pan, float gain)
{
    m_soundFile = soundFile;
    m_pitch = pitch;
    m_pan = pan;
    m_gain = gain;
    return true;
}

GxObject* GxBSoundEffect::makeCopy(GxCopyZone* zone)
{
    GxBSoundEffect* copy = actionCopyTarget<GxBSoundEffect>(zone);
    GxCopyZone into{copy};
    GxActionInstant::makeCopy(&into);
    // The settings are carried over too, so the copy's accessors report the same pitch, pan and
    // gain as the original.
    copy->initWithSound(m_soundFile, m_pitch, m_pan, m_gain);
    return copy;
}

void GxBSoundEffect::update(float /*t*/)
{
    gxaudio::SimpleAudioEngine::getInstance()->playEffect(m_soundFile.c_str(), false);
}

}  // namespace gx::extension
