/*
 * Reads animated values from JSON and evaluates them at a given frame. A number channel is a
 * constant or a run of eased keys, with an optional sine wave added on top; a text channel holds
 * each text until the next key. The static read functions go through ChannelReader, which checks
 * the input and fills the channel's fields. Evaluation relies on what the reader enforces:
 * strictly increasing frames and a positive period for a wave. A failed read can leave a channel
 * partly filled.
 */
#include "tools/creatures/Channel.h"

#include <cmath>

namespace creatures {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

struct EaseName {
    const char* name;
    Ease ease;
};

constexpr EaseName kEaseNames[] = {{"linear", Ease::kLinear}, {"in", Ease::kIn}, {"out", Ease::kOut},
    {"inout", Ease::kInOut}, {"outback", Ease::kOutBack}, {"step", Ease::kStep}};

// The eased share of the way at t in [0, 1].
double eased(Ease ease, double t)
{
    // All the curves but step run from 0 at t = 0 to 1 at t = 1. The outback curve passes its goal
    // on the way, with about 1.088 at t = 0.5. Step stays at 0, so the value jumps only when the
    // next key's frame is reached.
    switch (ease) {
    case Ease::kLinear:
        return t;
    case Ease::kIn:
        return t * t;
    case Ease::kOut:
        return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::kInOut:
        return t * t * (3.0 - 2.0 * t);
    case Ease::kOutBack: {
        constexpr double kOvershoot = 1.70158;
        const double u = t - 1.0;
        return 1.0 + u * u * ((kOvershoot + 1.0) * u + kOvershoot);
    }
    case Ease::kStep:
        return 0.0;
    }
    return t;
}

}  // namespace

// Reads channels with the checked JSON reads of the tools.
class ChannelReader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    bool channel(const std::string& where, const picojson::value& value, Channel* out)
    {
        out->m_set = true;
        if (value.is<double>()) {
            out->m_constant = value.get<double>();
            return true;
        }
        if (value.is<Array>()) {
            return keys(where, value, out);
        }
        const Object* parts = nullptr;
        if (!object(where, value, &parts)) {
            return fail(where, "a number, a list of keys or {\"keys\", \"wave\"} is expected");
        }
        if (!onlyKeys(where, *parts, {"keys", "wave"})) {
            return false;
        }
        // Both parts are optional. With a wave alone the key list stays empty, and the wave swings
        // around the channel's constant.
        if (const picojson::value* keyList = member(*parts, "keys")) {
            if (!keys(where + ", keys", *keyList, out)) {
                return false;
            }
        }
        if (const picojson::value* wave = member(*parts, "wave")) {
            double values[3] = {};
            if (!numbers(where + ", wave", *wave, 3, values)) {
                return false;
            }
            // The evaluation divides by the period and takes one that is not above 0 as no wave at
            // all.
            if (values[1] <= 0.0) {
                return fail(where + ", wave", "the period must be positive");
            }
            out->m_amplitude = values[0];
            out->m_period = values[1];
            out->m_phase = values[2];
        }
        return true;
    }

    bool textChannel(const std::string& where, const picojson::value& value, TextChannel* out)
    {
        if (value.is<std::string>()) {
            // One key is enough for a fixed text, since the first key also covers earlier frames
            // and the last key all later ones.
            out->m_keys.push_back({0.0, value.get<std::string>()});
            return true;
        }
        const Array* list = nullptr;
        if (!array(where, value, &list) || list->empty()) {
            return fail(where, "a text or a list of keys [frame, \"text\"] is expected");
        }
        for (size_t index = 0; index < list->size(); ++index) {
            const std::string keyWhere = where + ", key " + std::to_string(index);
            const Array* key = nullptr;
            if (!array(keyWhere, (*list)[index], &key) || key->size() != 2) {
                return fail(keyWhere, "[frame, \"text\"] is expected");
            }
            TextChannel::Key read;
            if (!number(keyWhere, (*key)[0], &read.frame) || !text(keyWhere, (*key)[1], &read.value)) {
                return false;
            }
            if (!out->m_keys.empty() && read.frame <= out->m_keys.back().frame) {
                return fail(keyWhere, "keys must come in increasing frames");
            }
            out->m_keys.push_back(read);
        }
        return true;
    }

private:
    bool keys(const std::string& where, const picojson::value& value, Channel* out)
    {
        const Array* list = nullptr;
        if (!array(where, value, &list) || list->empty()) {
            return fail(where, "a list of keys [frame, value] is expected");
        }
        for (size_t index = 0; index < list->size(); ++index) {
            const std::string keyWhere = where + ", key " + std::to_string(index);
            Channel::Key key;
            if (!oneKey(keyWhere, (*list)[index], &key)) {
                return false;
            }
            // Equal frames are refused as well as falling ones, because interpolation divides by
            // the distance between neighbouring keys. Keys are appended, so the channel should
            // come in without any.
            if (!out->m_keys.empty() && key.frame <= out->m_keys.back().frame) {
                return fail(keyWhere, "keys must come in increasing frames");
            }
            out->m_keys.push_back(key);
        }
        return true;
    }

    bool oneKey(const std::string& where, const picojson::value& value, Channel::Key* out)
    {
        const Array* key = nullptr;
        if (!array(where, value, &key) || key->size() < 2 || key->size() > 3) {
            return fail(where, "[frame, value] or [frame, value, \"ease\"] is expected");
        }
        if (!number(where, (*key)[0], &out->frame) || !number(where, (*key)[1], &out->value)) {
            return false;
        }
        if (key->size() == 2) {
            return true;
        }
        std::string name;
        if (!text(where, (*key)[2], &name)) {
            return false;
        }
        for (const EaseName& known : kEaseNames) {
            if (name == known.name) {
                out->ease = known.ease;
                return true;
            }
        }
        return fail(where, "unknown ease \"" + name + "\"");
    }
};

Channel::Channel(double constant)
    : m_constant(constant)
{
}

double Channel::valueAt(double frame) const
{
    double value = m_keys.empty() ? m_constant : keyedValueAt(frame);
    // The phase counts in frames: amplitude 3, period 40 and phase 10 add 3 * sin(pi / 2) = 3 at
    // frame 0.
    if (m_period > 0.0) {
        value += m_amplitude * std::sin(kTwoPi * (frame + m_phase) / m_period);
    }
    return value;
}

double Channel::keyedValueAt(double frame) const
{
    // Needs at least one key, which valueAt checks before calling.
    if (frame <= m_keys.front().frame) {
        return m_keys.front().value;
    }
    for (size_t index = 1; index < m_keys.size(); ++index) {
        const Key& from = m_keys[index - 1];
        const Key& to = m_keys[index];
        if (frame < to.frame) {
            // The ease of the earlier key shapes the stretch: between [0, 10, "in"] and [10, 20],
            // frame 5 gives t = 0.5, eased to 0.25, so the value is 12.5.
            const double t = (frame - from.frame) / (to.frame - from.frame);
            return from.value + (to.value - from.value) * eased(from.ease, t);
        }
    }
    return m_keys.back().value;
}

bool Channel::read(const std::string& where, const picojson::value& value, Channel* out, std::string* error)
{
    return ChannelReader(error).channel(where, value, out);
}

const std::string& TextChannel::valueAt(double frame) const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string kNone;
    if (m_keys.empty()) {
        return kNone;
    }
    // Starting from the first key gives its text to earlier frames too. As frames increase, the
    // last key at or before the frame wins: with keys at 0 and 8, frame 7 takes the first and
    // frame 8 the second.
    const Key* current = &m_keys.front();
    for (const Key& key : m_keys) {
        if (key.frame <= frame) {
            current = &key;
        }
    }
    return current->value;
}

std::vector<std::string> TextChannel::values() const
{
    std::vector<std::string> names;
    // One entry per key in key order, so a text used by several keys appears several times.
    for (const Key& key : m_keys) {
        names.push_back(key.value);
    }
    return names;
}

bool TextChannel::read(const std::string& where, const picojson::value& value, TextChannel* out, std::string* error)
{
    return ChannelReader(error).textChannel(where, value, out);
}

}  // namespace creatures
