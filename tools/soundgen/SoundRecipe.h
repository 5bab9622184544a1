// A sound recipe: the readable description gx-soundgen synthesises a sound from. RecipeReader
// fills it from a JSON file in assets/sounds/; Synthesiser renders it. Times are in seconds unless
// a field says beats; pitches are MIDI note numbers (60 = middle C), gains are linear factors.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

enum class Wave { kSine, kTriangle, kSquare, kSaw, kNoise };

// Attack rises linearly from 0 to 1; decay falls to the sustain level and release from wherever
// the note was to 0, both along a quadratic curve that reaches its target exactly.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.05;
};

enum class FilterType { kNone, kLowPass, kHighPass, kBandPass };

// A resonant filter per note; when `to` is set the cutoff moves from `cutoff` to `to`
// exponentially over the note's whole sound (held part and release).
struct Filter {
    FilterType type = FilterType::kNone;
    double cutoff = 1000.0;
    double to = 0.0;
    double q = 0.707;
};

// Periodic pitch wobble; it fades in over `delay` seconds from the note's start.
struct Vibrato {
    double rate = 0.0;
    double depth = 0.0;  // semitones
    double delay = 0.0;
};

// A point of a pitch bend: semitones away from the note's pitch at a time after its start.
struct BendPoint {
    double time = 0.0;
    double semitones = 0.0;
};

// One extra sine-like component of a voice: frequency ratio to the note and its gain.
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
};

struct Note {
    double startBeats = 0.0;
    double lengthBeats = 0.0;
    std::vector<double> pitches;  // several for a chord; empty for an unpitched noise hit
    double gain = 1.0;
};

struct Voice {
    std::string name;
    Wave wave = Wave::kSine;
    std::vector<Partial> partials{Partial{}};
    std::vector<Note> notes;  // rests left out
    double lengthBeats = 0.0;  // the notes' whole length, rests included
    Envelope envelope;
    Filter filter;
    Vibrato vibrato;
    std::vector<BendPoint> bend;
    double gain = 1.0;
    // The part of each note's length that is held before the release starts (0..1].
    double gate = 1.0;
    double startBeats = 0.0;
    double detune = 0.0;  // cents, for a chorus of two voices
};

// A feedback delay over the whole mix.
struct Echo {
    double delay = 0.0;
    double feedback = 0.0;
    double mix = 0.0;
};

struct SoundRecipe {
    std::string about;
    double tempo = 60.0;  // beats per minute; at 60 a beat is a second
    int meter = 0;        // beats per bar a "|" in the notes must close; 0 when bars are not checked
    bool loop = false;
    // A loop lasts exactly its notes; a one-shot sound until its last release and echo fade out,
    // unless a length is given.
    double length = 0.0;
    // Target level of the loudest 100 ms, in dB below full scale.
    double loudness = 0.0;
    Echo echo;
    std::vector<Voice> voices;

    double secondsPerBeat() const { return 60.0 / tempo; }
};

}  // namespace soundgen
