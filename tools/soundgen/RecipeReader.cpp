/*
 * A recipe's JSON text is parsed and then checked and copied field by field into a SoundRecipe,
 * stopping at the first problem with a message that says where it is. readRecipe starts a Reader,
 * whose recipe method reads the settings of the whole sound, then each voice, then compares the
 * lengths of all voices. A voice's notes are a small text language: voice repeats the text, notes
 * splits it into tokens and counts beats and bars, and note reads one token. Order matters, as the
 * notes need the meter and the wave to be known.
 */
#include "tools/soundgen/RecipeReader.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/common/JsonChecker.h"

namespace soundgen {

namespace {

// Bars must add up to the meter within this many beats (fractions such as 1/3 round).
constexpr double kBeatTolerance = 1e-6;
// The longest sound a recipe may describe, so a typo cannot ask for hours of samples.
constexpr double kLongestSeconds = 120.0;

// Stream output keeps six significant digits, so a third of a beat reads 0.333333 in a message.
std::string formatBeats(double beats)
{
    std::ostringstream text;
    text << beats;
    return text.str();
}

// A number written as "0.5" or "1/3".
bool parseBeats(const std::string& text, double* beats)
{
    // strtod stops at once on an empty text, where the end test below would take it for a number
    // that was read whole.
    if (text.empty()) {
        return false;
    }
    const size_t slash = text.find('/');
    char* end = nullptr;
    if (slash == std::string::npos) {
        *beats = std::strtod(text.c_str(), &end);
        // The whole text must be used up, so "0.5x" is refused. The finite test refuses "inf" and
        // "nan", which strtod accepts.
        return *end == '\0' && std::isfinite(*beats);
    }
    const std::string top = text.substr(0, slash);
    const std::string bottom = text.substr(slash + 1);
    // Refuses "/3" and "1/", for the same reason as the empty text above.
    if (top.empty() || bottom.empty()) {
        return false;
    }
    const double numerator = std::strtod(top.c_str(), &end);
    if (*end != '\0') {
        return false;
    }
    const double denominator = std::strtod(bottom.c_str(), &end);
    // Only the first slash splits, so "1/3/2" fails here: reading "3/2" stops at the second slash.
    if (*end != '\0' || denominator == 0.0) {
        return false;
    }
    *beats = numerator / denominator;
    return std::isfinite(*beats);
}

// Each method takes the place of its value in the recipe for messages and returns false at the
// first problem. The output may then be partly filled, so it is of use only after true.
class Reader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    bool recipe(const picojson::value& root, SoundRecipe* out);

private:
    bool voice(const std::string& where, const picojson::value& value, int meter, Voice* out);
    bool wave(const std::string& where, const picojson::value& value, Wave* out);
    bool envelope(const std::string& where, const picojson::value& value, Envelope* out);
    bool filter(const std::string& where, const picojson::value& value, Filter* out);
    bool vibrato(const std::string& where, const picojson::value& value, Vibrato* out);
    bool echo(const std::string& where, const picojson::value& value, Echo* out);
    bool pairs(const std::string& where, const picojson::value& value, std::vector<std::pair<double, double>>* out);
    bool bend(const std::string& where, const picojson::value& value, std::vector<BendPoint>* out);
    bool partials(const std::string& where, const picojson::value& value, std::vector<Partial>* out);
    bool notesText(const std::string& where, const picojson::value& value, std::string* out);
    // The notes of the text; `lengthBeats` counts trailing rests too.
    bool notes(const std::string& where, const std::string& text, int meter, Wave wave, std::vector<Note>* out,
        double* lengthBeats);
    bool note(const std::string& where, const std::string& token, Wave wave, Note* out);
    bool lengths(const std::string& where, SoundRecipe* out);
};

bool Reader::wave(const std::string& where, const picojson::value& value, Wave* out)
{
    std::string name;
    if (!text(where, value, &name)) {
        return false;
    }
    const std::pair<const char*, Wave> waves[] = {{"sine", Wave::kSine}, {"triangle", Wave::kTriangle},
        {"square", Wave::kSquare}, {"saw", Wave::kSaw}, {"noise", Wave::kNoise}};
    for (const auto& [waveName, waveKind] : waves) {
        if (name == waveName) {
            *out = waveKind;
            return true;
        }
    }
    return fail(where, "sine, triangle, square, saw or noise is expected");
}

bool Reader::envelope(const std::string& where, const picojson::value& value, Envelope* out)
{
    // Set by the first step of the chain below. Since && stops at the first failure, the later
    // steps never use it unset.
    const Object* fields = nullptr;
    return object(where, value, &fields) && onlyKeys(where, *fields, {"attack", "decay", "sustain", "release"}) &&
           optionalNumber(where, *fields, "attack", 0.0, 30.0, &out->attack) &&
           optionalNumber(where, *fields, "decay", 0.0, 30.0, &out->decay) &&
           optionalNumber(where, *fields, "sustain", 0.0, 1.0, &out->sustain) &&
           optionalNumber(where, *fields, "release", 0.0, 30.0, &out->release);
}

bool Reader::filter(const std::string& where, const picojson::value& value, Filter* out)
{
    const Object* fields = nullptr;
    if (!object(where, value, &fields) || !onlyKeys(where, *fields, {"type", "cutoff", "to", "q"})) {
        return false;
    }
    const picojson::value* type = member(*fields, "type");
    std::string name;
    if (type == nullptr || !text(where + ", type", *type, &name)) {
        return fail(where + ", type", "lowpass, highpass or bandpass is expected");
    }
    if (name == "lowpass") {
        out->type = FilterType::kLowPass;
    } else if (name == "highpass") {
        out->type = FilterType::kHighPass;
    } else if (name == "bandpass") {
        out->type = FilterType::kBandPass;
    } else {
        return fail(where + ", type", "lowpass, highpass or bandpass is expected");
    }
    return optionalNumber(where, *fields, "cutoff", 20.0, 20000.0, &out->cutoff) &&
           optionalNumber(where, *fields, "to", 20.0, 20000.0, &out->to) &&
           optionalNumber(where, *fields, "q", 0.1, 30.0, &out->q);
}

bool Reader::vibrato(const std::string& where, const picojson::value& value, Vibrato* out)
{
    const Object* fields = nullptr;
    return object(where, value, &fields) && onlyKeys(where, *fields, {"rate", "depth", "delay"}) &&
           optionalNumber(where, *fields, "rate", 0.0, 30.0, &out->rate) &&
           optionalNumber(where, *fields, "depth", 0.0, 12.0, &out->depth) &&
           optionalNumber(where, *fields, "delay", 0.0, 30.0, &out->delay);
}

bool Reader::echo(const std::string& where, const picojson::value& value, Echo* out)
{
    const Object* fields = nullptr;
    if (!object(where, value, &fields) || !onlyKeys(where, *fields, {"delay", "feedback", "mix"})) {
        return false;
    }
    // The default has to be in place before the optional read, which may replace it.
    out->delay = 0.25;
    return optionalNumber(where, *fields, "delay", 0.01, 2.0, &out->delay) &&
           optionalNumber(where, *fields, "feedback", 0.0, 0.9, &out->feedback) &&
           optionalNumber(where, *fields, "mix", 0.0, 1.0, &out->mix);
}

// Shared by bend and partials, which put their own meaning and limits on the two numbers. An empty
// array is an error, so leaving the key out is the way to have none.
bool Reader::pairs(const std::string& where, const picojson::value& value,
    std::vector<std::pair<double, double>>* out)
{
    const Array* items = nullptr;
    if (!array(where, value, &items)) {
        return false;
    }
    if (items->empty()) {
        return fail(where, "at least one pair is expected");
    }
    for (size_t index = 0; index < items->size(); ++index) {
        double pair[2] = {};
        if (!numbers(where + " " + std::to_string(index), (*items)[index], 2, pair)) {
            return false;
        }
        out->emplace_back(pair[0], pair[1]);
    }
    return true;
}

bool Reader::bend(const std::string& where, const picojson::value& value, std::vector<BendPoint>* out)
{
    std::vector<std::pair<double, double>> points;
    if (!pairs(where, value, &points)) {
        return false;
    }
    // Starting from 0 makes a negative first time fail the same test as a time that goes back.
    double previous = 0.0;
    for (size_t index = 0; index < points.size(); ++index) {
        const auto [time, semitones] = points[index];
        const std::string at = where + " " + std::to_string(index);
        // Equal times pass; only a step back is refused. A time beyond the longest sound gets the
        // same message.
        if (time < previous || time > kLongestSeconds) {
            return fail(at, "times must rise from 0");
        }
        if (std::fabs(semitones) > 48.0) {
            return fail(at, "a bend of at most 48 semitones is expected");
        }
        previous = time;
        out->push_back({time, semitones});
    }
    return true;
}

bool Reader::partials(const std::string& where, const picojson::value& value, std::vector<Partial>* out)
{
    std::vector<std::pair<double, double>> items;
    if (!pairs(where, value, &items)) {
        return false;
    }
    // The list given replaces what the voice held before, instead of adding to it.
    out->clear();
    for (size_t index = 0; index < items.size(); ++index) {
        const auto [ratio, gain] = items[index];
        // A gain of 0 is allowed, a ratio of 0 is not.
        if (ratio <= 0.0 || ratio > 32.0 || gain < 0.0 || gain > 4.0) {
            return fail(where + " " + std::to_string(index),
                "a ratio above 0 up to 32 and a gain from 0 to 4 are expected");
        }
        out->push_back({ratio, gain});
    }
    return true;
}

// Long music can be split over several lines of an array. Each line is followed by a space, so
// that its last token does not run into the first of the next; a bar may therefore span lines.
bool Reader::notesText(const std::string& where, const picojson::value& value, std::string* out)
{
    if (value.is<std::string>()) {
        *out = value.get<std::string>();
        return true;
    }
    const Array* lines = nullptr;
    // The type is tested before array is called, so that the message here can name both accepted
    // forms.
    if (!value.is<Array>() || !array(where, value, &lines)) {
        return fail(where, "a text or an array of texts is expected");
    }
    for (size_t index = 0; index < lines->size(); ++index) {
        std::string line;
        if (!text(where + " " + std::to_string(index), (*lines)[index], &line)) {
            return false;
        }
        *out += line + " ";
    }
    return true;
}

bool Reader::note(const std::string& where, const std::string& token, Wave wave, Note* out)
{
    const std::string quoted = "\"" + token + "\"";
    const size_t colon = token.find(':');
    if (colon == std::string::npos) {
        return fail(where, quoted + ": a note is written pitch:beats");
    }
    const std::string pitches = token.substr(0, colon);
    std::string length = token.substr(colon + 1);
    const size_t at = length.find('@');
    if (at != std::string::npos) {
        char* end = nullptr;
        const std::string gain = length.substr(at + 1);
        out->gain = std::strtod(gain.c_str(), &end);
        // Written as a negated range so that "nan" fails too, as every comparison with it is
        // false.
        if (gain.empty() || *end != '\0' || !(out->gain >= 0.0 && out->gain <= 4.0)) {
            return fail(where, quoted + ": a gain from 0 to 4 is expected after \"@\"");
        }
        // The gain is cut off first, because parseBeats accepts nothing after the length.
        length.resize(at);
    }
    // A length of 0 is refused, so every note and rest moves the beat on.
    if (!parseBeats(length, &out->lengthBeats) || out->lengthBeats <= 0.0) {
        return fail(where, quoted + ": a length in beats above 0 is expected after \":\"");
    }
    if (pitches == "r") {
        // A rest is marked by a gain of 0, even if the token gave another one. notes counts its
        // length but stores no note.
        out->gain = 0.0;
        return true;
    }
    if (pitches == "x") {
        // A hit leaves the list of pitches empty. Noise voices may also use named pitches, which
        // take the path below.
        if (wave != Wave::kNoise) {
            return fail(where, quoted + ": \"x\" is a noise hit, for noise voices only");
        }
        return true;
    }
    // A chord's pitches are joined by "+"; each piece must be a pitch.
    for (size_t begin = 0;;) {
        const size_t plus = pitches.find('+', begin);
        const std::string name = pitches.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
        double pitch = 0;
        // Catches a missing pitch, as in ":1", and a stray plus, as in "C4+:1" or "C4++E4:1".
        if (name.empty()) {
            return fail(where, quoted + ": a pitch is expected");
        }
        if (!pitchFromName(name, &pitch)) {
            return fail(where, quoted + ": \"" + name + "\" is not a pitch");
        }
        out->pitches.push_back(pitch);
        // No further plus means this was the last pitch, which is the only successful way out of
        // the loop.
        if (plus == std::string::npos) {
            return true;
        }
        begin = plus + 1;
    }
}

// Walks the text once with a running beat that gives each note its start. Bars are checked only
// where bar lines are written, so a text without any needs no meter.
bool Reader::notes(const std::string& where, const std::string& text, int meter, Wave wave, std::vector<Note>* out,
    double* lengthBeats)
{
    std::istringstream tokens(text);
    std::string token;
    double beat = 0.0;
    double barStart = 0.0;
    int bar = 1;
    // Remembers that a bar line was seen, so that the end of the text knows whether its last bar
    // must be whole.
    bool barred = false;
    const auto closeBar = [&]() {
        // The meter is 0 when the recipe gives none.
        if (meter <= 0) {
            return fail(where, "bar lines need a \"meter\"");
        }
        // Counts the beats since the last bar line. A line at the very start or two in a row give
        // 0 beats and are refused as well.
        const double beats = beat - barStart;
        if (std::fabs(beats - meter) > kBeatTolerance) {
            return fail(where + ", bar " + std::to_string(bar),
                formatBeats(beats) + " beats, " + std::to_string(meter) + " expected");
        }
        // The next bar is measured from the beat actually reached, so rounding within the
        // tolerance does not add up over many bars.
        barStart = beat;
        ++bar;
        return true;
    };
    // Tokens are split at white space, so a bar line must stand apart: in "C4:1|" the line would
    // be read as part of the length and refused.
    while (tokens >> token) {
        if (token == "|") {
            barred = true;
            if (!closeBar()) {
                return false;
            }
            continue;
        }
        Note parsed;
        if (!note(where, token, wave, &parsed)) {
            return false;
        }
        // Counted from the start of the voice's own text; the voice's "start" is kept separately.
        parsed.startBeats = beat;
        beat += parsed.lengthBeats;
        // Rests, and notes written with "@0", only move the beat on.
        if (parsed.gain > 0.0) {
            out->push_back(parsed);
        }
    }
    // The last bar needs no closing line, but must be whole when the others are checked.
    if (barred && beat - barStart > kBeatTolerance && !closeBar()) {
        return false;
    }
    // Tests the beats and not the stored notes, so a text made only of rests passes.
    if (beat <= 0.0) {
        return fail(where, "at least one note is expected");
    }
    *lengthBeats = beat;
    return true;
}

// Reads what the notes depend on first: the name for messages, then the wave, which decides
// whether "x" is allowed. The repeats are written out as text before parsing, so the note list and
// the length already cover them.
bool Reader::voice(const std::string& where, const picojson::value& value, int meter, Voice* out)
{
    const Object* fields = nullptr;
    if (!object(where, value, &fields) ||
        !onlyKeys(where, *fields, {"name", "wave", "partials", "notes", "repeat", "envelope", "filter", "vibrato",
                                      "bend", "gain", "gate", "start", "detune"})) {
        return false;
    }
    std::string at = where;
    if (const picojson::value* name = member(*fields, "name")) {
        if (!text(where + ", name", *name, &out->name)) {
            return false;
        }
        // From here on messages also carry the name, as in "voices 0 (bass), notes".
        at += " (" + out->name + ")";
    }
    const picojson::value* waveValue = member(*fields, "wave");
    const picojson::value* notesValue = member(*fields, "notes");
    if (waveValue == nullptr || notesValue == nullptr) {
        return fail(at, "\"wave\" and \"notes\" are required");
    }
    std::string once;
    double repeat = 1;
    if (!wave(at + ", wave", *waveValue, &out->wave) || !notesText(at + ", notes", *notesValue, &once) ||
        !optionalNumber(at, *fields, "repeat", 1.0, 64.0, &repeat)) {
        return false;
    }
    // The range check lets 2.5 through, so whole numbers are tested here.
    if (repeat != std::floor(repeat)) {
        return fail(at + ", repeat", "a whole number is expected");
    }
    // Barred notes keep their bars across the repeats: a copy closes its last bar.
    const size_t last = once.find_last_not_of(" \t\n");
    const bool barred = once.find('|') != std::string::npos;
    // With a meter of 4, "C4:4 | D4:4" repeated twice must become "C4:4 | D4:4 | C4:4 | D4:4".
    // Joined by a space alone, the second and third notes would share a bar of 8 beats. A text
    // that already ends in a bar line gets only the space, as a second line would close an empty
    // bar.
    const std::string join = barred && last != std::string::npos && once[last] != '|' ? " | " : " ";
    std::string notes = once;
    // Counts from 1 because the text already holds the first copy; a repeat of 1 adds nothing.
    for (int time = 1; time < static_cast<int>(repeat); ++time) {
        notes += join + once;
    }
    // Needs "this" because the local text of the same name hides the method.
    if (!this->notes(at + ", notes", notes, meter, out->wave, &out->notes, &out->lengthBeats)) {
        return false;
    }
    // An optional part: absent, or read by its own step.
    const auto part = [&](const char* key, auto read, auto* target) {
        // The reader is passed as a pointer to a method, so that one lambda serves parts of
        // different types. An absent key counts as success and leaves the target as it was.
        const picojson::value* found = member(*fields, key);
        return found == nullptr || (this->*read)(at + ", " + key, *found, target);
    };
    if (!part("partials", &Reader::partials, &out->partials) || !part("envelope", &Reader::envelope, &out->envelope) ||
        !part("filter", &Reader::filter, &out->filter) || !part("vibrato", &Reader::vibrato, &out->vibrato) ||
        !part("bend", &Reader::bend, &out->bend)) {
        return false;
    }
    return optionalNumber(at, *fields, "gain", 0.0, 4.0, &out->gain) &&
           optionalNumber(at, *fields, "gate", 0.01, 1.0, &out->gate) &&
           optionalNumber(at, *fields, "start", 0.0, 1000.0, &out->startBeats) &&
           optionalNumber(at, *fields, "detune", -100.0, 100.0, &out->detune);
}

// Runs after all voices are read. It limits how long each one lasts and, for a loop, requires the
// same number of beats in all, since parts of different length would drift against each other.
bool Reader::lengths(const std::string& where, SoundRecipe* out)
{
    double loopBeats = 0.0;
    for (size_t index = 0; index < out->voices.size(); ++index) {
        const Voice& voice = out->voices[index];
        const double beats = voice.lengthBeats;
        // Covers the voice's start and its notes with their rests. A start of 4 beats and 60 beats
        // of notes, at half a second a beat, come to 32 seconds.
        const double seconds = (voice.startBeats + beats) * out->secondsPerBeat();
        if (seconds > kLongestSeconds) {
            return fail(where + " " + std::to_string(index), "a sound of at most 120 seconds is expected");
        }
        if (!out->loop) {
            continue;
        }
        // The first voice sets the length the others are held to. Trailing rests count, so a
        // shorter part can be filled up with them.
        if (index == 0) {
            loopBeats = beats;
        } else if (std::fabs(beats - loopBeats) > kBeatTolerance) {
            return fail(where + " " + std::to_string(index) + (voice.name.empty() ? "" : " (" + voice.name + ")"),
                "a loop's voices last alike: " + formatBeats(beats) + " beats, the first " + formatBeats(loopBeats));
        }
    }
    return true;
}

// The order of the steps carries meaning: "loop" comes before the loudness, whose default depends
// on it, and the meter before the voices, whose bars are checked against it.
bool Reader::recipe(const picojson::value& root, SoundRecipe* out)
{
    const Object* fields = nullptr;
    // A new field has to be named in this list as well as read below.
    if (!object("recipe", root, &fields) ||
        !onlyKeys("recipe", *fields, {"about", "tempo", "meter", "loop", "length", "loudness", "echo", "voices"})) {
        return false;
    }
    const picojson::value* about = member(*fields, "about");
    if (about != nullptr && !text("about", *about, &out->about)) {
        return false;
    }
    if (const picojson::value* loop = member(*fields, "loop"); loop != nullptr && !boolean("loop", *loop, &out->loop)) {
        return false;
    }
    double meter = 0;
    // Loops default to a quieter level than single sounds. It is set before the optional read so
    // that a loudness in the recipe wins.
    out->loudness = out->loop ? -20.0 : -14.0;
    if (!optionalNumber("recipe", *fields, "tempo", 10.0, 1000.0, &out->tempo) ||
        !optionalNumber("recipe", *fields, "meter", 1.0, 16.0, &meter) ||
        !optionalNumber("recipe", *fields, "length", 0.01, kLongestSeconds, &out->length) ||
        !optionalNumber("recipe", *fields, "loudness", -40.0, -1.0, &out->loudness)) {
        return false;
    }
    // Cutting to an int and comparing finds fractions: 3.5 becomes 3 and is refused. An absent
    // meter stays 0, which notes takes to mean that bar lines are not allowed.
    out->meter = static_cast<int>(meter);
    if (meter != out->meter) {
        return fail("recipe, meter", "a whole number of beats is expected");
    }
    if (out->loop && out->length > 0.0) {
        return fail("recipe, length", "a loop lasts as long as its notes");
    }
    const picojson::value* echoValue = member(*fields, "echo");
    if (echoValue != nullptr && !echo("echo", *echoValue, &out->echo)) {
        return false;
    }
    const picojson::value* voicesValue = member(*fields, "voices");
    const Array* voices = nullptr;
    // The null test comes first, as the value is dereferenced in the next one. A missing, wrongly
    // typed or empty list all end in the same message.
    if (voicesValue == nullptr || !array("voices", *voicesValue, &voices) || voices->empty()) {
        return fail("voices", "at least one voice is expected");
    }
    for (size_t index = 0; index < voices->size(); ++index) {
        // A fresh voice each time, because the note and bend readers append to the lists they are
        // given.
        Voice parsed;
        if (!voice("voices " + std::to_string(index), (*voices)[index], out->meter, &parsed)) {
            return false;
        }
        out->voices.push_back(std::move(parsed));
    }
    // Comes last because it compares the voices with one another.
    return lengths("voices", out);
}

}  // namespace

// Gives the pitch as a MIDI note number: C4 is 12 * 5 + 0 = 60 and A4 is 69. The name is a capital
// letter, an optional sharp or flat and exactly one octave digit. The pitch is written only on
// success.
bool pitchFromName(const std::string& name, double* pitch)
{
    // Semitones above C, listed from A because the letter is the index. Octaves begin at C, which
    // is why A and B have the highest values.
    static const int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return false;
    }
    int semitone = kLetterSemitones[name[0] - 'A'];
    size_t position = 1;
    // A flat is a small "b", so it cannot be confused with the note B: "Bb3" is 48 + 11 - 1 = 58.
    // "Cb4" gives 59, the same as B3.
    if (name[position] == '#' || name[position] == 'b') {
        semitone += name[position] == '#' ? 1 : -1;
        ++position;
    }
    // The length is compared first, so "C#", which has no digit, is refused before a character
    // past its end is looked at. It also refuses a second digit, as in "C10".
    if (position + 1 != name.size() || name[position] < '0' || name[position] > '9') {
        return false;
    }
    const int octave = name[position] - '0';
    *pitch = 12.0 * (octave + 1) + semitone;
    return true;
}

bool readRecipe(const std::string& text, SoundRecipe* recipe, std::string* error)
{
    picojson::value root;
    // The recipe is reset only after the text has parsed, so broken JSON leaves it unchanged,
    // while a later failure can leave it partly filled. The reset also keeps values of an earlier
    // recipe from showing through where fields are absent.
    if (!gxtool::parseJson(text, &root, error)) {
        return false;
    }
    *recipe = SoundRecipe{};
    Reader reader(error);
    return reader.recipe(root, recipe);
}

}  // namespace soundgen
