// RecipeReader turns the JSON text of a sound recipe into a SoundRecipe, or refuses it with where
// and why ("voices 1 (bass), notes, bar 3: 3.5 beats, 4 expected"), so a mistake in a recipe
// stops the build with a clear message. gx-soundgen and the movie tool read recipes through it.
//
// The recipe (optional keys take the defaults of SoundRecipe.h):
//   {"about": "what the sound is for", "tempo": 96, "meter": 4, "loop": true, "length": 0.5,
//    "loudness": -14, "echo": {"delay": 0.2, "feedback": 0.3, "mix": 0.2},
//    "voices": [{"name": "melody", "wave": "sine|triangle|square|saw|noise",
//                "partials": [[1, 1], [2, 0.3]], "gain": 0.5, "gate": 0.9, "start": 0,
//                "detune": 6, "envelope": {"attack": 0.01, "decay": 0.2, "sustain": 0.4,
//                "release": 0.3}, "filter": {"type": "lowpass|highpass|bandpass",
//                "cutoff": 1800, "to": 600, "q": 1}, "vibrato": {"rate": 5, "depth": 0.2,
//                "delay": 0.1}, "bend": [[0, -12], [0.05, 0]],
//                "notes": "C5:1 E5:0.5 G5:0.5 | C5+E5+G5:2@0.7 r:2", "repeat": 2}]}
// Notes are tokens of pitches (C4 is middle C, "#" and "b" after the letter; "+" joins a chord),
// "r" for a rest or "x" for an unpitched noise hit, then ":" and the length in beats (a number or
// a fraction like 1/3), then optionally "@" and a gain. "|" closes a bar of `meter` beats. Notes
// may be one text or an array of texts read one after another; "repeat" plays them that many
// times over.
#pragma once

#include <string>

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

// False with the reason in `error` when the text is not a valid recipe.
bool readRecipe(const std::string& text, SoundRecipe* recipe, std::string* error);

// The MIDI note number of a pitch name such as "C4" (60), "F#5" or "Bb3"; false when the text
// is not one.
bool pitchFromName(const std::string& name, double* pitch);

}  // namespace soundgen
