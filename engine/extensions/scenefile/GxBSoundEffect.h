// GxBSoundEffect is the instant action of a scene-file timeline's sound channel: it plays a sound
// effect once through the audio interface. Pitch, pan and gain come with the keyframe and are
// kept, but the audio interface has no use for them.
#pragma once

#include <string>

#include "engine/core/actions/GxActionInstant.h"

namespace gx::extension {

class GxBSoundEffect : public GxActionInstant {
public:
    // Creation
    GxBSoundEffect() = default;
    static GxBSoundEffect* create(const std::string& soundFile, float pitch, float pan, float gain);
    bool initWithSound(const std::string& soundFile, float pitch, float pan, float gain);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void update(float t) override;

    const std::string& soundFile() const { return m_soundFile; }
    float pitch() const { return m_pitch; }
    float pan() const { return m_pan; }
    float gain() const { return m_gain; }

private:
    std::string m_soundFile;
    float m_pitch = 0.0f;
    float m_pan = 0.0f;
    float m_gain = 0.0f;
};

}  // namespace gx::extension
