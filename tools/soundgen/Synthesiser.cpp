/*
 * Renders a recipe by adding its notes, one pitch at a time, into one buffer of doubles, then
 * levels the result into floats. The buffer is made long enough for the last release, and for the
 * echo tail of a one-shot sound, before any note is written. A loop's overhang is then folded onto
 * its start, the echo is added, and a one-shot sound is cut to its given length. The echo has to
 * follow the fold, because around a loop it reads the folded samples. A refused recipe leaves the
 * caller's output untouched.
 */
#include "tools/soundgen/Synthesiser.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/EnvelopeShape.h"
#include "tools/soundgen/Loudness.h"
#include "tools/soundgen/Oscillator.h"
#include "tools/soundgen/ResonantFilter.h"

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Echo repeats are followed until they have fallen below this share of the sound.
constexpr double kEchoFloor = 0.01;
// A sound cut short by its given length fades out over this time, so the cut does not click.
constexpr double kCutFadeSeconds = 0.005;
// Partials at or above this share of the sample rate are left out: they would alias.
constexpr double kHighestPartialShare = 0.45;
// A sweeping filter takes a new cutoff every this many samples.
constexpr size_t kSweepStep = 16;

double hertzOfPitch(double pitch)
{
    // Pitch 69 is 440 Hz and 12 semitones double the frequency, so pitch 60 gives about 261.6 Hz.
    return 440.0 * std::exp2((pitch - 69.0) / 12.0);
}

// The bend in semitones at a time after the note's start: straight lines between the points,
// the first point's value before it and the last one's after it.
double bendAt(const std::vector<BendPoint>& bend, double time)
{
    if (bend.empty()) {
        return 0.0;
    }
    if (time <= bend.front().time) {
        return bend.front().semitones;
    }
    // The points must be in time order. With points (0, -12) and (0.05, 0), time 0.025 has a share
    // of 0.5 and gives -6. Two points at the same time make a jump.
    for (size_t index = 1; index < bend.size(); ++index) {
        const BendPoint& from = bend[index - 1];
        const BendPoint& to = bend[index];
        if (time <= to.time) {
            const double span = to.time - from.time;
            const double share = span > 0.0 ? (time - from.time) / span : 1.0;
            return from.semitones + (to.semitones - from.semitones) * share;
        }
    }
    return bend.back().semitones;
}

double vibratoAt(const Vibrato& vibrato, double time)
{
    if (vibrato.depth <= 0.0 || vibrato.rate <= 0.0) {
        return 0.0;
    }
    // With a delay of 0.1, the wobble has half its depth at 0.05 seconds and its full depth from
    // 0.1 on.
    const double fadeIn = vibrato.delay > 0.0 ? std::min(1.0, time / vibrato.delay) : 1.0;
    return vibrato.depth * fadeIn * std::sin(2.0 * kPi * vibrato.rate * time);
}

// The samples an echo keeps sounding after the sound: until its repeats fall below the floor.
double echoTailSeconds(const Echo& echo)
{
    if (echo.mix <= 0.0) {
        return 0.0;
    }
    // Counts how many times the feedback must be applied to reach the floor: 0.3 needs 3.8,
    // rounded up to 4, so a delay of 0.2 gives a tail of 0.8 seconds. Feedback must stay below 1,
    // where its logarithm is negative.
    const double repeats = echo.feedback > 0.0 ? std::ceil(std::log(kEchoFloor) / std::log(echo.feedback)) : 1.0;
    return echo.delay * repeats;
}

uint32_t noteSeed(size_t voiceIndex, size_t noteIndex, size_t pitchIndex)
{
    // The seed depends only on the note's place in the recipe, so rendering it again uses the same
    // seeds. Adding 1 keeps an index of 0 from wiping out its factor.
    return static_cast<uint32_t>(0x2545f491u * (voiceIndex + 1) ^ 0x9e3779b9u * (noteIndex + 1) ^
                                 0x85ebca6bu * (pitchIndex + 1));
}

}  // namespace

Synthesiser::Synthesiser(int sampleRate)
    : m_sampleRate(sampleRate)
{
}

size_t Synthesiser::naturalLength(const SoundRecipe& recipe) const
{
    const double secondsPerBeat = recipe.secondsPerBeat();
    double end = 0.0;
    for (const Voice& voice : recipe.voices) {
        for (const Note& note : voice.notes) {
            const double start = (voice.startBeats + note.startBeats) * secondsPerBeat;
            // The gate shortens the held part, and the release follows it in full. One beat at
            // tempo 120 with gate 0.5 and release 0.25 ends 0.5 seconds after its start.
            end = std::max(end, start + note.lengthBeats * secondsPerBeat * voice.gate + voice.envelope.release);
        }
    }
    return static_cast<size_t>(std::ceil(end * m_sampleRate)) + 1;
}

void Synthesiser::addNote(const Voice& voice, const Note& note, double pitch, size_t start, double held,
    uint32_t seed, std::vector<double>* mix) const
{
    const double duration = held + voice.envelope.release;
    // Needs start below the mix size, which addVoice checks, or the unsigned subtraction would
    // wrap. The smaller count keeps writes inside the buffer.
    const auto count = std::min(mix->size() - start, static_cast<size_t>(std::ceil(duration * m_sampleRate)));
    std::vector<Oscillator> oscillators;
    // Noise takes its gain and ratio from the first partial alone, so that partial must exist.
    const size_t partialCount = voice.wave == Wave::kNoise ? 1 : voice.partials.size();
    for (size_t index = 0; index < partialCount; ++index) {
        oscillators.emplace_back(voice.wave, m_sampleRate, seed + static_cast<uint32_t>(index));
    }
    const Filter& shape = voice.filter;
    ResonantFilter filter(shape.type, shape.q, m_sampleRate);
    filter.setCutoff(shape.cutoff);
    const double sweep = shape.to > 0.0 ? shape.to / shape.cutoff : 1.0;
    const double base = hertzOfPitch(pitch + voice.detune / 100.0);
    const double highest = m_sampleRate * kHighestPartialShare;
    const double amplitude = note.gain * voice.gain;
    for (size_t n = 0; n < count; ++n) {
        const double time = static_cast<double>(n) / m_sampleRate;
        const double hertz = base * std::exp2((bendAt(voice.bend, time) + vibratoAt(voice.vibrato, time)) / 12.0);
        double sample = 0.0;
        for (size_t index = 0; index < partialCount; ++index) {
            const Partial& partial = voice.partials[index];
            // Tested for each sample because bend and vibrato move the pitch. At 48000 Hz the
            // limit is 21600 Hz, so a note at 8000 Hz keeps ratio 2 and drops ratio 3.
            if (hertz * partial.ratio < highest) {
                sample += partial.gain * oscillators[index].next(hertz * partial.ratio);
            }
        }
        // Filtering comes before the envelope, so the release fades the filter's ringing as well.
        if (shape.type != FilterType::kNone) {
            if (sweep != 1.0 && n % kSweepStep == 0) {
                // A sweep from 1800 to 600 has a ratio of 1/3; halfway through held part and
                // release the cutoff is about 1039 Hz.
                filter.setCutoff(shape.cutoff * std::pow(sweep, time / duration));
            }
            sample = filter.process(sample);
        }
        (*mix)[start + n] += sample * amplitude * envelopeLevel(voice.envelope, time, held);
    }
}

void Synthesiser::addVoice(const SoundRecipe& recipe, const Voice& voice, size_t voiceIndex,
    std::vector<double>* mix) const
{
    const double secondsPerBeat = recipe.secondsPerBeat();
    for (size_t noteIndex = 0; noteIndex < voice.notes.size(); ++noteIndex) {
        const Note& note = voice.notes[noteIndex];
        const auto start = static_cast<size_t>(
            std::llround((voice.startBeats + note.startBeats) * secondsPerBeat * m_sampleRate));
        if (start >= mix->size()) {
            continue;
        }
        const double held = note.lengthBeats * secondsPerBeat * voice.gate;
        if (note.pitches.empty()) {
            // An unpitched hit still needs a base frequency for its partial, bend and vibrato, so
            // it gets 440 Hz.
            addNote(voice, note, 69.0, start, held, noteSeed(voiceIndex, noteIndex, 0), mix);
        }
        // Each pitch of a chord is added at the note's full gain; render levels the sum later.
        for (size_t pitchIndex = 0; pitchIndex < note.pitches.size(); ++pitchIndex) {
            addNote(voice, note, note.pitches[pitchIndex], start, held, noteSeed(voiceIndex, noteIndex, pitchIndex),
                mix);
        }
    }
}

void Synthesiser::foldLoop(size_t length, std::vector<double>* mix)
{
    // A tail longer than the loop wraps more than once: with length 100, sample 250 lands on 50.
    // Reads stay at or above length and writes below it, so nothing is folded twice.
    for (size_t index = length; index < mix->size(); ++index) {
        (*mix)[index % length] += (*mix)[index];
    }
    mix->resize(length);
}

void Synthesiser::addEcho(const Echo& echo, bool circular, std::vector<double>* mix) const
{
    const auto delay = static_cast<size_t>(std::llround(echo.delay * m_sampleRate));
    const size_t length = mix->size();
    std::vector<double> echoes(length, 0.0);
    // Around a loop the echo of the end sounds at the start: two rounds let the delay line fill
    // from the loop's own end before the second round writes the values kept.
    const size_t rounds = circular ? 2 : 1;
    for (size_t step = 0; step < rounds * length; ++step) {
        const size_t index = step % length;
        if (!circular && index < delay) {
            continue;
        }
        // Adding length first keeps the unsigned result from going below zero. With length 10 and
        // delay 3, index 1 reads from 8.
        const size_t source = (index + length - delay % length) % length;
        echoes[index] = (*mix)[source] + echo.feedback * echoes[source];
    }
    // The mix stays unchanged until here, so echo.mix sets how loud the repeats are without
    // affecting how fast they die away.
    for (size_t index = 0; index < length; ++index) {
        (*mix)[index] += echo.mix * echoes[index];
    }
}

bool Synthesiser::renderUnlevelled(const SoundRecipe& recipe, std::vector<double>* mix, std::string* error) const
{
    if (recipe.voices.empty()) {
        *error = "a sound needs at least one voice";
        return false;
    }
    const bool echoing = recipe.echo.mix > 0.0;
    size_t length = 0;
    if (recipe.loop) {
        // The first voice alone sets the loop's length, and whatever sounds beyond it is folded
        // back. Four beats at tempo 96 last 2.5 seconds.
        length = static_cast<size_t>(
            std::llround(recipe.voices.front().lengthBeats * recipe.secondsPerBeat() * m_sampleRate));
        if (echoing && recipe.echo.delay * m_sampleRate >= static_cast<double>(length)) {
            *error = "a loop must last longer than its echo's delay";
            return false;
        }
    } else if (recipe.length > 0.0) {
        length = static_cast<size_t>(std::llround(recipe.length * m_sampleRate));
    }
    const auto tail = static_cast<size_t>(std::ceil(echoTailSeconds(recipe.echo) * m_sampleRate));
    // A loop needs no room for the echo tail, because its echo wraps around to the start.
    const size_t natural = naturalLength(recipe) + (recipe.loop ? 0 : tail);
    // naturalLength returns 1 when there are no notes, so 1 counts as empty here. A given length
    // without notes renders silence.
    if (length == 0 && natural <= 1) {
        *error = "the sound has no length";
        return false;
    }
    // A given length beyond the natural one is filled up with silence.
    mix->assign(std::max(length, natural), 0.0);
    for (size_t index = 0; index < recipe.voices.size(); ++index) {
        addVoice(recipe, recipe.voices[index], index, mix);
    }
    if (recipe.loop) {
        foldLoop(length, mix);
    }
    if (echoing) {
        addEcho(recipe.echo, recipe.loop, mix);
    }
    if (!recipe.loop && length > 0 && length < mix->size()) {
        mix->resize(length);
        // The fade runs backwards from the last sample, which becomes 0. At 48000 Hz it covers 240
        // samples, or the whole sound if that is shorter.
        const auto fade = std::min(length, static_cast<size_t>(kCutFadeSeconds * m_sampleRate));
        for (size_t index = 0; index < fade; ++index) {
            (*mix)[length - 1 - index] *= static_cast<double>(index) / static_cast<double>(fade);
        }
    }
    return true;
}

bool Synthesiser::render(const SoundRecipe& recipe, RenderedSound* out, std::string* error) const
{
    std::vector<double> mix;
    if (!renderUnlevelled(recipe, &mix, error)) {
        return false;
    }
    out->sampleRate = m_sampleRate;
    out->samples.assign(mix.begin(), mix.end());
    // The gain is worked out from the finished samples, after echo and cut, and applied equally to
    // all of them, so the balance between voices is kept.
    const double gain =
        levellingGain(out->samples.data(), out->samples.size(), m_sampleRate, recipe.loudness, kPeakCeiling);
    for (float& sample : out->samples) {
        sample = static_cast<float>(sample * gain);
    }
    return true;
}

}  // namespace soundgen
