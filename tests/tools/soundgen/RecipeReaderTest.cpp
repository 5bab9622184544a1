/*
 * Feeds recipes written as JSON to readRecipe and checks the notes, lengths and loudness that come
 * out, or the message when the recipe is broken. Good recipes go through readOrFail, which reports
 * a refusal as a test failure; broken ones call the reader directly to look at its error. Pitch
 * names are also tried alone through pitchFromName. Positions and lengths are in beats throughout,
 * since the reader leaves turning them into seconds to later steps.
 */
#include "tools/soundgen/RecipeReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace soundgen {
namespace {

// On a refusal the failure is recorded and the recipe is returned as it stands, so callers assert
// the number of voices before they index into them.
SoundRecipe readOrFail(const std::string& text)
{
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(readRecipe(text, &recipe, &error)) << error;
    return recipe;
}

TEST(RecipeReaderTest, NotesReadAsPitchesBeatsAndGains)
{
    // A note is written as pitch:beats, with "+" between the pitches of a chord and an optional
    // gain after "@"; "r" is a rest.
    const SoundRecipe recipe =
        readOrFail(R"({"voices": [{"wave": "sine", "notes": "C4:1 F#5:0.5 Bb3:1/3 r:1 C4+E4+G4:2@0.5"}]})");
    ASSERT_EQ(recipe.voices.size(), 1u);
    const Voice& voice = recipe.voices[0];
    struct Expected {
        double start;
        double length;
        std::vector<double> pitches;
        double gain;
    };
    // Each start is the sum of the lengths before it. The rest yields no note but still takes its
    // beat, so the chord starts at 1 + 0.5 + 1/3 + 1 = 2.5 + 1/3.
    const Expected expected[] = {
        {0.0, 1.0, {60}, 1.0},
        {1.0, 0.5, {78}, 1.0},
        {1.5, 1.0 / 3.0, {58}, 1.0},
        {2.5 + 1.0 / 3.0, 2.0, {60, 64, 67}, 0.5},
    };
    ASSERT_EQ(voice.notes.size(), 4u);
    for (size_t index = 0; index < 4; ++index) {
        const Note& note = voice.notes[index];
        EXPECT_DOUBLE_EQ(note.startBeats, expected[index].start) << index;
        EXPECT_DOUBLE_EQ(note.lengthBeats, expected[index].length) << index;
        EXPECT_EQ(note.pitches, expected[index].pitches) << index;
        EXPECT_DOUBLE_EQ(note.gain, expected[index].gain) << index;
    }
    // The voice ends where its last note does: the chord's start plus 2 beats.
    EXPECT_DOUBLE_EQ(voice.lengthBeats, 4.5 + 1.0 / 3.0);
}

TEST(RecipeReaderTest, PitchNamesGiveMidiNumbers)
{
    struct Case {
        const char* name;
        bool valid;
        double pitch;
    };
    // Octaves change at C and C4 is 60. A flat may cross that border: Cb4 is 59, the key below C4,
    // though it is written with octave 4. G9 is 127, the highest MIDI number. The refused names
    // have an unknown or small letter, no octave, an octave of two digits, or the sharp after the
    // octave.
    const Case cases[] = {
        {"C4", true, 60}, {"A4", true, 69}, {"C#4", true, 61}, {"Db4", true, 61}, {"Cb4", true, 59},
        {"B0", true, 23}, {"G9", true, 127}, {"H4", false, 0}, {"C", false, 0}, {"C10", false, 0},
        {"c4", false, 0}, {"C#", false, 0}, {"C4#", false, 0}, {"", false, 0},
    };
    for (const Case& c : cases) {
        double pitch = -1;
        EXPECT_EQ(pitchFromName(c.name, &pitch), c.valid) << c.name;
        // The output is compared for valid names alone; what a refused name leaves in it is not
        // part of the contract.
        if (c.valid) {
            EXPECT_EQ(pitch, c.pitch) << c.name;
        }
    }
}

TEST(RecipeReaderTest, RepeatsKeepTheBarsAndLoopsTheirLength)
{
    struct Case {
        const char* notes;
        double lengthBeats;
        size_t noteCount;
    };
    // With or without a closing bar line, each copy is bars of the meter.
    const Case cases[] = {
        {R"("C4:2 D4:2 | E4:4")", 24, 9},
        {R"("C4:2 D4:2 | E4:4 |")", 24, 9},
        {R"(["C4:4 |", "r:4 |"])", 24, 3},
    };
    for (const Case& c : cases) {
        // The notes are pasted in as raw JSON, quotes or brackets included, so one template serves
        // both the string and the list form.
        const SoundRecipe recipe =
            readOrFail(std::string(R"({"meter": 4, "loop": true, "voices": [{"wave": "triangle", "repeat": 3, )") +
                       R"("notes": )" + c.notes + "}]}");
        ASSERT_EQ(recipe.voices.size(), 1u) << c.notes;
        EXPECT_DOUBLE_EQ(recipe.voices[0].lengthBeats, c.lengthBeats) << c.notes;
        EXPECT_EQ(recipe.voices[0].notes.size(), c.noteCount) << c.notes;
    }
}

TEST(RecipeReaderTest, EffectsAndLoopsHaveTheirOwnLoudness)
{
    // Without a "loudness" key a one-shot sound gets -14 and a loop the quieter -20; a value in
    // the recipe replaces the default.
    EXPECT_EQ(readOrFail(R"({"voices": [{"wave": "sine", "notes": "C4:1"}]})").loudness, -14.0);
    EXPECT_EQ(readOrFail(R"({"loop": true, "voices": [{"wave": "sine", "notes": "C4:1"}]})").loudness, -20.0);
    EXPECT_EQ(readOrFail(R"({"loudness": -18, "voices": [{"wave": "sine", "notes": "C4:1"}]})").loudness, -18.0);
}

TEST(RecipeReaderTest, BrokenRecipesSayWhereAndWhy)
{
    struct Case {
        const char* recipe;
        const char* error;
    };
    // Each recipe has one mistake, so the message can be tied to it. Voices, bends and partials
    // count from 0 and bars from 1, and a voice's name follows its index in brackets when it has
    // one. In the bass example the second bar holds 3 + 0.5 = 3.5 beats where the meter asks for
    // 4. The misspelt "attak" shows that unknown keys are refused and not ignored.
    const Case cases[] = {
        {R"({"voices": [)", "not JSON: "},
        {R"([1])", "recipe: an object is expected"},
        {R"({"voices": []})", "voices: at least one voice is expected"},
        {R"({"tempo": 0, "voices": [{"wave": "sine", "notes": "C4:1"}]})",
            "recipe, tempo: from 10 to 1000 is expected"},
        {R"({"volume": 1, "voices": [{"wave": "sine", "notes": "C4:1"}]})", "recipe: unknown key \"volume\""},
        {R"({"loop": true, "length": 2, "voices": [{"wave": "sine", "notes": "C4:1"}]})",
            "recipe, length: a loop lasts as long as its notes"},
        {R"({"voices": [{"wave": "sine"}]})", "voices 0: \"wave\" and \"notes\" are required"},
        {R"({"voices": [{"name": "lead", "wave": "organ", "notes": "C4:1"}]})",
            "voices 0 (lead), wave: sine, triangle, square, saw or noise is expected"},
        {R"({"meter": 4, "voices": [{"name": "bass", "wave": "sine", "notes": "C4:4 | C4:3 D4:0.5 |"}]})",
            "voices 0 (bass), notes, bar 2: 3.5 beats, 4 expected"},
        {R"({"meter": 3, "voices": [{"wave": "sine", "notes": "C4:3 | C4:1"}]})",
            "voices 0, notes, bar 2: 1 beats, 3 expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1 |"}]})", "voices 0, notes: bar lines need a \"meter\""},
        {R"({"voices": [{"wave": "sine", "notes": "H4:1"}]})", "voices 0, notes: \"H4:1\": \"H4\" is not a pitch"},
        {R"({"voices": [{"wave": "sine", "notes": "C4+:1"}]})", "voices 0, notes: \"C4+:1\": a pitch is expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4"}]})", "voices 0, notes: \"C4\": a note is written pitch:beats"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:0"}]})",
            "voices 0, notes: \"C4:0\": a length in beats above 0 is expected after \":\""},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1/0"}]})",
            "voices 0, notes: \"C4:1/0\": a length in beats above 0 is expected after \":\""},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1@5"}]})",
            "voices 0, notes: \"C4:1@5\": a gain from 0 to 4 is expected after \"@\""},
        {R"({"voices": [{"wave": "sine", "notes": "x:1"}]})",
            "voices 0, notes: \"x:1\": \"x\" is a noise hit, for noise voices only"},
        {R"({"voices": [{"wave": "sine", "notes": ""}]})", "voices 0, notes: at least one note is expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "envelope": {"attak": 0.1}}]})",
            "voices 0, envelope: unknown key \"attak\""},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "envelope": {"sustain": 2}}]})",
            "voices 0, envelope, sustain: from 0 to 1 is expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "filter": {"cutoff": 500}}]})",
            "voices 0, filter, type: lowpass, highpass or bandpass is expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "bend": [[0.2, 1], [0.1, 0]]}]})",
            "voices 0, bend 1: times must rise from 0"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "partials": [[0, 1]]}]})",
            "voices 0, partials 0: a ratio above 0 up to 32 and a gain from 0 to 4 are expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:1", "repeat": 1.5}]})",
            "voices 0, repeat: a whole number is expected"},
        {R"({"voices": [{"wave": "sine", "notes": "C4:200"}]})",
            "voices 0: a sound of at most 120 seconds is expected"},
        {R"({"loop": true, "voices": [{"wave": "sine", "notes": "C4:4"},
                                       {"name": "bass", "wave": "sine", "notes": "C3:3"}]})",
            "voices 1 (bass): a loop's voices last alike: 3 beats, the first 4"},
    };
    for (const Case& c : cases) {
        SoundRecipe recipe;
        std::string error;
        EXPECT_FALSE(readRecipe(c.recipe, &recipe, &error)) << c.recipe;
        // Only the start must match, which lets the JSON parser add its own detail after "not
        // JSON: ".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.recipe << "\n  gave: " << error;
    }
}

}  // namespace
}  // namespace soundgen
