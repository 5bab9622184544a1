// Synthesiser renders a sound recipe into mono samples: every note of every voice is an
// oscillator (with its partials, bend and vibrato) shaped by its envelope and filter, added into
// the mix; then the echo, and the level brought to the recipe's loudness. A loop is rendered
// circularly: sound that rings past its end (releases, echoes) continues at its start, so the last
// sample leads into the first without a seam. gx-soundgen and the movie tool use it.
#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

// The rate every sound of the game is made at.
constexpr int kSampleRate = 44100;
// The highest peak a sound may reach after levelling: 1 dB below full scale, so the encoder's
// small overshoots never clip.
constexpr double kPeakCeiling = 0.891;

struct RenderedSound {
    std::vector<float> samples;
    int sampleRate = kSampleRate;
};

class Synthesiser {
public:
    explicit Synthesiser(int sampleRate = kSampleRate);

    // The recipe's sound, levelled; false with the reason when it cannot be made (a loop shorter
    // than its echo, a sound of no length).
    bool render(const SoundRecipe& recipe, RenderedSound* out, std::string* error) const;
    // The mix before levelling, for checks of the synthesis itself.
    bool renderUnlevelled(const SoundRecipe& recipe, std::vector<double>* mix, std::string* error) const;

private:
    // Where each note's sound ends, in samples, echo excluded.
    size_t naturalLength(const SoundRecipe& recipe) const;
    void addVoice(const SoundRecipe& recipe, const Voice& voice, size_t voiceIndex, std::vector<double>* mix) const;
    void addNote(const Voice& voice, const Note& note, double pitch, size_t start, double held, uint32_t seed,
        std::vector<double>* mix) const;
    // Folds everything past `length` back onto the start, as often as it reaches.
    static void foldLoop(size_t length, std::vector<double>* mix);
    void addEcho(const Echo& echo, bool circular, std::vector<double>* mix) const;

    int m_sampleRate;
};

}  // namespace soundgen
