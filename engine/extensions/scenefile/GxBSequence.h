// GxBSequence is one named timeline of a scene file: its duration, its id, the sequence that
// follows it when it ends, and its optional callback and sound channels. The animated properties
// of the nodes live in the animation manager, keyed by this sequence's id.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx::extension {

class GxBSequenceProperty;

class GxBSequence : public GxObject {
public:
    // No chained sequence.
    static constexpr int32_t kNoSequence = -1;

    // Creation
    GxBSequence() = default;
    ~GxBSequence() override;
    static GxBSequence* create();

    // Properties
    float duration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int32_t sequenceId() const { return m_sequenceId; }
    void setSequenceId(int32_t sequenceId) { m_sequenceId = sequenceId; }
    // The sequence run when this one ends; kNoSequence for none.
    int32_t chainedSequenceId() const { return m_chainedSequenceId; }
    void setChainedSequenceId(int32_t sequenceId) { m_chainedSequenceId = sequenceId; }
    // Keyframes whose values are arrays of two texts: selector name, target type. Null for none.
    GxBSequenceProperty* callbackTrack() const { return m_callbackTrack; }
    // Retains the new channel and releases the old one.
    void setCallbackTrack(GxBSequenceProperty* track);
    // Keyframes whose values are arrays of four texts: sound file, pitch, pan, gain. Null for none.
    GxBSequenceProperty* soundTrack() const { return m_soundTrack; }
    void setSoundTrack(GxBSequenceProperty* track);

private:
    float m_duration = 0.0f;
    std::string m_name;
    int32_t m_sequenceId = 0;
    int32_t m_chainedSequenceId = 0;
    GxBSequenceProperty* m_callbackTrack = nullptr;
    GxBSequenceProperty* m_soundTrack = nullptr;
};

}  // namespace gx::extension
