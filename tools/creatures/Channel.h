// Channel: one animated value of a motion template, a function of the frame number. It is written
// as a constant, as a list of keys [frame, value, "ease"] (the ease shapes the way from that key
// to the next: "linear" by default, "in", "out", "inout", "outback" overshooting a little, or
// "step" holding the value), as a wave {"wave": [amplitude, period, phase]} in frames, or as both
// {"keys": [...], "wave": [...]} added together; a wave alone swings about the channel's rest value
// (1 for scales and opacity, 0 otherwise). Before its first key a channel holds the first value,
// after its last key the last one. TextChannel is the same for names (a part's picture,
// the view), always held from key to key.
#pragma once

#include <picojson.h>

#include <string>
#include <vector>

#include "tools/common/JsonChecker.h"

namespace creatures {

enum class Ease { kLinear, kIn, kOut, kInOut, kOutBack, kStep };

class Channel {
public:
    // A constant channel.
    explicit Channel(double constant = 0.0);

    bool isSet() const { return m_set; }
    double valueAt(double frame) const;

    // Reads the channel; false with "where: what" in the error.
    static bool read(const std::string& where, const picojson::value& value, Channel* out, std::string* error);

private:
    struct Key {
        double frame = 0.0;
        double value = 0.0;
        Ease ease = Ease::kLinear;
    };
    friend class ChannelReader;

    double keyedValueAt(double frame) const;

    bool m_set = false;
    double m_constant = 0.0;
    std::vector<Key> m_keys;
    double m_amplitude = 0.0;
    double m_period = 0.0;
    double m_phase = 0.0;
};

class TextChannel {
public:
    bool isSet() const { return !m_keys.empty(); }
    // The empty text when the channel is not set.
    const std::string& valueAt(double frame) const;
    // Every name the channel takes.
    std::vector<std::string> values() const;

    // A text, or a list of keys [frame, "text"].
    static bool read(const std::string& where, const picojson::value& value, TextChannel* out, std::string* error);

private:
    struct Key {
        double frame = 0.0;
        std::string value;
    };
    friend class ChannelReader;

    std::vector<Key> m_keys;
};

}  // namespace creatures
