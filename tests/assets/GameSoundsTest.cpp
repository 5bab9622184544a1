// The game's music and effects as built: every name the game plays resolves through its file
// lookup, plays on the silent audio device, and decodes to a sound of the right kind.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/support/OggVorbisDecoding.h"
#include "tools/soundgen/Loudness.h"

namespace gx::test {
namespace {

using gxaudio::SimpleAudioEngine;

// Every effect the game plays by a fixed name: those preloaded at start-up, in their order, then
// those loaded on first play.
const char* const kGameEffects[] = {"ok", "cancel", "howl", "born", "hideparents", "showparents", "shipping-howl",
    "shipping-wonderful1", "shipping-wonderful2", "shipping-wonderful3", "shipping-count", "achivement", "click",
    "money", "change-sex", "bow", "eatfood", "love", "shipping"};
constexpr const char* kMusic = "bgm";

// The level every effect is made at, and the ceiling of its peak.
constexpr double kEffectLoudnessDb = -14.0;
constexpr double kPeakCeiling = 0.891;

struct GameSounds {
    std::string effectExtension;
    std::string musicExtension;
    std::set<std::string> effects;
};

// The effect names of the game and of the master data's reward table, with its extensions.
GameSounds gameSoundsOf(const picojson::value& master)
{
    GameSounds sounds;
    const picojson::value& settings = masterMember(master, "config");
    sounds.effectExtension = masterString(masterMember(settings, "SE_EXT"), "SE_EXT");
    sounds.musicExtension = masterString(masterMember(settings, "BGM_EXT"), "BGM_EXT");
    sounds.effects.insert(std::begin(kGameEffects), std::end(kGameEffects));
    const picojson::value& rewards = masterMember(master, "wonderful");
    for (size_t row = 0; row < masterCount(rewards); ++row) {
        const std::string effect = masterString(masterMember(masterElement(rewards, static_cast<long>(row)), "se"), "");
        if (!effect.empty()) {
            sounds.effects.insert(effect);
        }
    }
    return sounds;
}

DecodedSound decodedResource(const std::string& name)
{
    DecodedSound sound;
    EXPECT_TRUE(decodeOggVorbisFile(std::string(kBuiltAssets) + "/" + name, &sound)) << name;
    return sound;
}

class GameSoundsTest : public BuiltAssetsTest {
protected:
    void TearDown() override
    {
        SimpleAudioEngine::end();
        BuiltAssetsTest::TearDown();
    }

    ScopedSetting audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};
};

TEST_F(GameSoundsTest, EverySoundTheGameNamesResolvesAndPlaysOnTheSilentDevice)
{
    for (const GameLookup& lookup : gameLookups()) {
        const GameSounds sounds = gameSoundsOf(masterData(lookup.masterData));
        EXPECT_EQ(sounds.effectExtension, ".ogg") << lookup.masterData;
        EXPECT_EQ(sounds.musicExtension, ".ogg") << lookup.masterData;
        useLookup(lookup);
        const std::string where = std::string(lookup.masterData) + " on " + lookup.resolutionDirectories.front();
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        testing::internal::CaptureStdout();
        for (const std::string& effect : sounds.effects) {
            const std::string file = effect + sounds.effectExtension;
            EXPECT_TRUE(insideRoot(files->resolvePath(file.c_str()))) << where << ": " << file;
            audio->preloadEffect(file.c_str());
            EXPECT_NE(audio->playEffect(file.c_str(), false), 0u) << where << ": " << file;
        }
        const std::string music = kMusic + sounds.musicExtension;
        EXPECT_TRUE(insideRoot(files->resolvePath(music.c_str()))) << where;
        audio->playBackgroundMusic(music.c_str(), true);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << where;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0) << where;
        SimpleAudioEngine::end();
    }
}

TEST_F(GameSoundsTest, EffectsAreShortDistinctAndAtOneLevel)
{
    const GameSounds sounds = gameSoundsOf(masterData("config.json"));
    std::map<std::string, DecodedSound> decoded;
    for (const std::string& effect : sounds.effects) {
        const DecodedSound sound = decodedResource(effect + sounds.effectExtension);
        ASSERT_EQ(sound.sampleRate, 44100) << effect;
        const double seconds = static_cast<double>(sound.samples.size()) / sound.sampleRate;
        EXPECT_GE(seconds, 0.02) << effect;
        EXPECT_LE(seconds, 3.0) << effect;
        const double peak = soundgen::peakOf(sound.samples.data(), sound.samples.size());
        const double level = soundgen::loudestWindowDb(sound.samples.data(), sound.samples.size(), sound.sampleRate);
        // Never clipped; at the common level, or as near as the peak ceiling lets a very short
        // sound come (whose peak the encoder softens a little).
        EXPECT_LT(peak, 0.99) << effect;
        EXPECT_LE(level, kEffectLoudnessDb + 0.5) << effect;
        if (level < kEffectLoudnessDb - 0.5) {
            EXPECT_GT(peak, kPeakCeiling - 0.15) << effect << " is at " << level << " dB";
        }
        decoded.emplace(effect, sound);
    }
    for (auto first = decoded.begin(); first != decoded.end(); ++first) {
        for (auto second = std::next(first); second != decoded.end(); ++second) {
            EXPECT_NE(first->second.samples, second->second.samples) << first->first << " and " << second->first;
        }
    }
}

TEST_F(GameSoundsTest, TheMusicLastsHalfAMinuteAndLoopsWithoutASeam)
{
    const DecodedSound music = decodedResource(std::string(kMusic) + ".ogg");
    const std::vector<float>& samples = music.samples;
    ASSERT_GE(samples.size(), 30u * 44100u);
    // Played in a loop, the last sample leads into the first: a step there is no larger than the
    // steps inside the music, where a click would stand out far above them.
    std::vector<float> steps(samples.size() - 1);
    for (size_t index = 1; index < samples.size(); ++index) {
        steps[index - 1] = std::fabs(samples[index] - samples[index - 1]);
    }
    std::sort(steps.begin(), steps.end());
    const float typicalLargeStep = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(samples.front() - samples.back()), typicalLargeStep);
    // The music plays on through its end rather than fading out and starting again.
    const size_t tenth = music.sampleRate / 10;
    EXPECT_GT(soundgen::loudestWindowDb(samples.data(), tenth, music.sampleRate), -40.0);
    EXPECT_GT(soundgen::loudestWindowDb(samples.data() + samples.size() - tenth, tenth, music.sampleRate), -40.0);
    const double peak = soundgen::peakOf(samples.data(), samples.size());
    EXPECT_LT(peak, 0.99);
}

}  // namespace
}  // namespace gx::test
