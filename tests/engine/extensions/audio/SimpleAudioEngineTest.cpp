#include "engine/extensions/audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/extensions/audio/MixerAudioEngine.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/AudioTestSupport.h"
#include "tests/engine/extensions/OggTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

using gxaudio::MixerAudioEngine;
using gxaudio::SimpleAudioEngine;

class SimpleAudioEngineTest : public FileUtilsTest {
protected:
    void SetUp() override
    {
        FileUtilsTest::SetUp();
        root.write("sounds/tap.wav", squareWaveWav(1.0f));
        root.write("sounds/bgm.wav", squareWaveWav(1.0f));
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        FileUtilsTest::TearDown();
    }

    // Plays the file as an effect, as an effect preloaded (decoded on the preloader's thread before
    // its first play) and as music: all three play, or none does and each refusal is one log line.
    void expectPlays(const std::string& name, const std::string& contents, bool plays)
    {
        expectReaders(name, contents, plays, plays, nullptr, 0);
    }

    // The same, the effects and the music playing as the flags say, every refusal naming the reason
    // given, and music that plays decoded for as many mixes as asked.
    void expectReaders(const std::string& name, const std::string& contents, bool effect, bool music,
        const char* reason, int musicMixes)
    {
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        root.write(name, contents);
        const std::string preloaded = name + ".preloaded";
        root.write(preloaded, contents);
        testing::internal::CaptureStdout();
        audio->preloadEffect(preloaded.c_str());
        const bool effectPlays = audio->playEffect(name.c_str(), false) != 0;
        const bool preloadedPlays = audio->playEffect(preloaded.c_str(), false) != 0;
        audio->playBackgroundMusic(name.c_str(), false);
        const bool musicPlays = Mix_PlayingMusic() == 1;
        if (musicPlays && musicMixes > 0) {
            MixCounter mixes;
            EXPECT_TRUE(mixes.waitFor(musicMixes)) << name;
        }
        Mix_HaltMusic();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(effectPlays, effect) << name;
        EXPECT_EQ(preloadedPlays, effect) << preloaded;
        EXPECT_EQ(musicPlays, music) << name;
        EXPECT_EQ(countLogLines(log), (effect ? 0 : 2) + (music ? 0 : 1)) << log;
        if (reason != nullptr) {
            EXPECT_NE(log.find(reason), std::string::npos) << name << ": " << log;
        }
    }

    ScopedSetting audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};
};

TEST_F(SimpleAudioEngineTest, TypeIdIsTheHashOfItsTypeName)
{
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getTypeId(), 630750509u);
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedToTheUnitRange)
{
    struct Case {
        float requested;
        float given;
        int mixerLevel;
    };
    const Case cases[] = {
        {1.5f, 1.0f, 128}, {-0.2f, 0.0f, 0}, {0.25f, 0.25f, 32}, {std::nanf(""), 1.0f, 128}, {1.0f, 1.0f, 128},
        {0.0f, 0.0f, 0},
    };
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    for (const Case& c : cases) {
        audio->setBackgroundMusicVolume(c.requested);
        audio->setEffectsVolume(c.requested);
        MixerAudioEngine* mixer = MixerAudioEngine::shared();
        ASSERT_TRUE(mixer->isOpen());
        EXPECT_FLOAT_EQ(mixer->musicVolume(), c.given) << c.requested;
        EXPECT_FLOAT_EQ(mixer->effectsVolume(), c.given) << c.requested;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerLevel) << c.requested;
        EXPECT_EQ(Mix_Volume(0, -1), c.mixerLevel) << c.requested;
    }
}

TEST_F(SimpleAudioEngineTest, EffectsPlayFromWavFilesByResourceName)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    testing::internal::CaptureStdout();
    audio->preloadEffect("sounds/tap.wav");
    const uint32_t once = audio->playEffect("sounds/tap.wav", false);
    const uint32_t looping = audio->playEffect("sounds/tap.wav", true);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looping, 0u);
    EXPECT_NE(once, looping);
    EXPECT_EQ(Mix_Playing(static_cast<int>(looping) - 1), 1);
}

TEST_F(SimpleAudioEngineTest, EveryPreloadedEffectPlaysAtItsFirstPlayWhereverItsDecodingHasGot)
{
    // Played right after they were asked for, some effects are decoded already, one may be
    // decoding and the rest still waiting: each must play, and a damaged one be reported once.
    constexpr int kEffects = 12;
    for (int i = 0; i < kEffects; ++i) {
        root.write("sounds/effect" + std::to_string(i) + ".wav", squareWaveWav(0.2f + 0.05f * static_cast<float>(i)));
    }
    root.write("sounds/damaged.wav", "RIFF....WAVEnot a sound");
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    testing::internal::CaptureStdout();
    audio->preloadEffect("sounds/damaged.wav");
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kEffects; ++i) {
            audio->preloadEffect(("sounds/effect" + std::to_string(i) + ".wav").c_str());
        }
        for (int i = kEffects - 1; i >= 0; --i) {
            const std::string name = "sounds/effect" + std::to_string(i) + ".wav";
            EXPECT_NE(audio->playEffect(name.c_str(), false), 0u) << name << ", round " << round;
        }
        EXPECT_EQ(audio->playEffect("sounds/damaged.wav", false), 0u) << "round " << round;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(log), 1) << log;
    EXPECT_NE(log.find("damaged.wav"), std::string::npos) << log;
}

TEST_F(SimpleAudioEngineTest, EndingWhileEffectsAreStillBeingDecodedDropsThemAndAFreshEngineLoadsThemAgain)
{
    for (int i = 0; i < 8; ++i) {
        root.write("sounds/long" + std::to_string(i) + ".wav", squareWaveWav(2.0f));
    }
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    for (int i = 0; i < 8; ++i) {
        audio->preloadEffect(("sounds/long" + std::to_string(i) + ".wav").c_str());
    }
    SimpleAudioEngine::end();
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device is closed";
    audio = SimpleAudioEngine::getInstance();
    EXPECT_NE(audio->playEffect("sounds/long7.wav", false), 0u);
}

TEST_F(SimpleAudioEngineTest, MusicPlaysAndReplacesTheMusicPlaying)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    testing::internal::CaptureStdout();
    audio->playBackgroundMusic("sounds/bgm.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio->playBackgroundMusic("sounds/tap.wav", false);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
}

// The WAV file with another sample rate in its format chunk.
std::string wavWithRate(std::string wav, uint32_t rate)
{
    std::string rateBytes;
    putLittleEndian(&rateBytes, rate, 4);
    return wav.replace(24, 4, rateBytes);
}

// The WAV file with a sampler chunk holding one loop over the first samples, and a loop count that
// may say more.
std::string wavWithSampleLoops(const std::string& wav, uint32_t statedLoops)
{
    return wavWithChunk(wav, "smpl", samplerData(statedLoops, 0));
}

// The WAV file with a list of texts holding its title, as given: ended by its zero byte or not.
std::string wavWithTitle(const std::string& wav, const std::string& title)
{
    std::string list = "INFOINAM";
    putLittleEndian(&list, static_cast<uint32_t>(title.size()), 4);
    list += title;
    if (title.size() % 2 != 0) {
        list.push_back('\0');
    }
    return wavWithChunk(wav, "LIST", list);
}

// The engine reads whole WAV and Ogg Vorbis files, told apart by the first bytes whatever the name
// says; the other formats SDL2_mixer knows (AIFF, VOC, and through the music readers MOD, MIDI,
// MP3, FLAC, Opus) never reach their decoders, whether an effect is preloaded or not.
// A file of the case's name and contents, and whether it is played.
struct PlayCase {
    const char* name;
    std::string contents;
    bool plays;
};

TEST_F(SimpleAudioEngineTest, OnlyWholeWavAndOggVorbisFilesArePlayedWhateverTheirNames)
{
    const PlayCase cases[] = {
        {"sounds/wave.ogg", squareWaveWav(1.0f), true},
        // SDL would decode what is there, but sizes its buffer by the length the chunk states.
        {"sounds/cut.wav", squareWaveWav(1.0f).substr(0, 1000), false},
        // An Ogg page header cut short; the leak checker sees the file's reader if it is lost.
        {"sounds/broken.ogg", std::string("OggS\0?\0\0", 8), false},
        {"sounds/tone.ogg", toneOgg(), true},
        {"sounds/rate.ogg", oggWithRate(toneOgg(), 48000), true},
        // SDL's resampler miscounts its buffers for rates of a few megahertz.
        {"sounds/fast.ogg", oggWithRate(toneOgg(), 4202304), false},
        {"sounds/fast.wav", wavWithRate(squareWaveWav(1.0f), 4202304), false},
        // Converted to the device's rate, a sound of a few hertz grows by the ratio of the rates.
        {"sounds/slow.wav", wavWithRate(squareWaveWav(0.01f), 2), false},
        {"sounds/slow.ogg", oggWithRate(toneOgg(), 400), false},
        {"sounds/looped.wav", wavWithSampleLoops(squareWaveWav(1.0f), 1), true},
        // SDL's music reader reads every loop the count names, far past the chunk.
        {"sounds/loops.wav", wavWithSampleLoops(squareWaveWav(1.0f), 0x94b5292a), false},
        {"sounds/titled.wav", wavWithTitle(squareWaveWav(1.0f), std::string("tone\0", 5)), true},
        // SDL's music reader would measure a text up to its zero byte, past the list it read ...
        {"sounds/untitled.wav", wavWithTitle(squareWaveWav(1.0f), "tone"), true},
        // ... even an empty text that ends the list, measured from the byte past it ...
        {"sounds/empty-title.wav", wavWithTitle(squareWaveWav(1.0f), ""), true},
        // ... and would compare a list's kind, four bytes, whatever the list's length.
        {"sounds/short-list.wav", wavWithChunk(squareWaveWav(1.0f), "LIST", "INF"), true},
        // SDL2_mixer reads a WAV file only as the copy the check writes of the chunks it plays from,
        // so chunks its music reader would walk otherwise, and lists, are left behind.
        {"sounds/hidden-list.wav", wavHidingAList(squareWaveWav(1.0f)), true},
        {"sounds/odd-chunks.wav", wavAmongOddChunks(squareWaveWav(1.0f)), true},
        // The music reader takes a chunk of length 0 for the end of the file.
        {"sounds/no-samples.wav",
            wavOfChunks(riffChunk("fmt ", squareWaveFormat(squareWaveWav(1.0f))) + riffChunk("data", "")), false},
        {"sounds/voice.wav", squareWaveVoc(), false},
        {"sounds/song.aif", squareWaveAiff(), false},
    };
    for (const auto& c : cases) {
        expectPlays(c.name, c.contents, c.plays);
    }
}

// SDL2_mixer's music reader reads a list of "INFO" texts whole, then looks for the names of the texts
// it copies (title "INAM", artist "IART", album "IALB", copyright "BCPR") by a walk of its own,
// at bytes where no text chunk starts, and reads lengths and texts wherever they end. It is never
// handed a list: the copy of a WAV file it reads holds none, so every list below, whether that walk
// would stay inside it or not, leaves the sound playing.
TEST_F(SimpleAudioEngineTest, ListsOfTextsNeverReachTheMixerAndTheSoundPlays)
{
    // The contents are those of the list, which goes into a WAV file of a tone.
    const PlayCase cases[] = {
        // The walk steps onto the pad byte after a title of odd length; the next text is a byte on.
        {"sounds/odd-title.wav", bytes("INFOINAM\x05\0\0\0tone\0\0"), true},
        {"sounds/odd-title-last.wav", bytes("INFOINAM\x05\0\0\0tone\0"), true},
        {"sounds/odd-title-first.wav", bytes("INFOINAM\x05\0\0\0tone\0\0IART\x04\0\0\0abc\0"), true},
        // A name inside a text the walk copies is stepped over with the text.
        {"sounds/title-naming-a-tag.wav", bytes("INFOINAM\x08\0\0\0IALB\0\0\0\0"), true},
        // A name inside a comment is found, but its length (" tag") is more than the list.
        {"sounds/comment-naming-a-tag.wav", bytes("INFOICMT\x0d\0\0\0the INAM tag\0\0"), true},
        // Only a list of "INFO" texts is walked.
        {"sounds/other-list.wav", bytes("adtlINAM\x09\0"), true},
        // A comment ending in a name: its length would be read from past the list, whether the
        // comment's length is odd or even ...
        {"sounds/odd-comment-naming-a-tag.wav", bytes("INFOICMT\x05\0\0\0BCPR\0\0"), true},
        {"sounds/even-comment-naming-a-tag.wav", bytes("INFOICMT\x06\0\0\0IART\0\0"), true},
        // ... or its length ends the list and its text would be measured from the byte past it.
        {"sounds/comment-ending-in-a-header.wav", bytes("INFOICMT\x08\0\0\0IALB\0\0\0\0"), true},
        // Walked as RIFF lays it out, the second text chunk is read a byte late, from inside the
        // artist's header, and states a length far past the list.
        {"sounds/odd-title-unpadded.wav", bytes("INFOINAM\x05\0\0\0tone\0IART\x04\0\0\0abc\0"), true},
        // The album's name in a comment, its length more than the list: SDL2_mixer's walk goes on
        // past the name ("BCPR" inside "IALBCPR" is passed over) to the title's name, so near the
        // list's end that its length lies past it.
        {"sounds/album-naming-a-copyright.wav", listOfOverlappingNames(), true},
    };
    for (const auto& c : cases) {
        expectPlays(c.name, wavWithChunk(squareWaveWav(1.0f), "LIST", c.contents), c.plays);
    }
}

// Float samples of a wave, of 32 or 64 bits.
std::string floatWave(size_t samples, int bits)
{
    std::string wave;
    for (size_t i = 0; i < samples; ++i) {
        const double value = 0.25 * std::sin(static_cast<double>(i) / 7.0);
        if (bits == 64) {
            wave.append(reinterpret_cast<const char*>(&value), sizeof value);
        } else {
            const auto single = static_cast<float>(value);
            wave.append(reinterpret_cast<const char*>(&single), sizeof single);
        }
    }
    return wave;
}

// Music is streamed by SDL2_mixer's own WAV reader, an effect decoded whole by SDL's; each plays
// only the kinds of samples its reader decodes soundly, and only of a block align that is theirs.
// SDL2_mixer's music reader converted 64-bit float one sample past its buffer on every read, and
// counts the loops of samples it widens (24-bit, A-law, mu-law) in frames of the wider samples.
TEST_F(SimpleAudioEngineTest, EachReaderPlaysOnlyTheKindsOfSamplesItDecodesSoundly)
{
    constexpr uint32_t kRate = 22050;
    struct Case {
        const char* name;
        std::string contents;
        bool effect;
        bool music;
        // Named by the refusals.
        const char* reason;
    };
    std::string unknownGuid = extensibleExtension(kWavPcm, 16);
    unknownGuid.back() = 'x';
    const std::string imaAdpcm = imaAdpcmBlock() + imaAdpcmBlock() + imaAdpcmBlock();
    const std::string msAdpcm = msAdpcmBlock() + msAdpcmBlock() + msAdpcmBlock();
    const Case cases[] = {
        {"pcm8.wav", wavOf(wavFormat(kWavPcm, 1, kRate, 8, 1), waveBytes(3000)), true, true, nullptr},
        {"pcm16.wav", wavOf(wavFormat(kWavPcm, 2, kRate, 16, 4), waveBytes(12000)), true, true, nullptr},
        {"pcm24.wav", wavOf(wavFormat(kWavPcm, 2, kRate, 24, 6), waveBytes(18000)), true, true, nullptr},
        {"pcm32.wav", wavOf(wavFormat(kWavPcm, 1, kRate, 32, 4), waveBytes(12000)), true, true, nullptr},
        {"float32.wav", wavOf(wavFormat(kWavFloat, 2, kRate, 32, 8), floatWave(6000, 32)), true, true, nullptr},
        {"alaw.wav", wavOf(wavFormat(kWavALaw, 1, kRate, 8, 1), waveBytes(3000)), true, true, nullptr},
        {"mulaw.wav", wavOf(wavFormat(kWavMuLaw, 2, kRate, 8, 2), waveBytes(6000)), true, true, nullptr},
        {"extensible-pcm16.wav",
            wavOf(wavFormat(kWavExtensible, 2, kRate, 16, 4, extensibleExtension(kWavPcm, 16)), waveBytes(12000)),
            true, true, nullptr},
        {"extensible-float32.wav",
            wavOf(wavFormat(kWavExtensible, 1, kRate, 32, 4, extensibleExtension(kWavFloat, 32)), floatWave(3000, 32)),
            true, true, nullptr},
        {"float64.wav", wavOf(wavFormat(kWavFloat, 1, 44100, 64, 8), floatWave(4096, 64)), false, false,
            "(format tag 0x0003, 64 bits)"},
        {"extensible-float64.wav",
            wavOf(wavFormat(kWavExtensible, 2, 48000, 64, 16, extensibleExtension(kWavFloat, 64)), floatWave(8192, 64)),
            false, false, "(format tag 0x0003, 64 bits)"},
        // SDL2_mixer's music reader decodes no ADPCM.
        {"ima-adpcm.wav", wavOf(wavFormat(kWavImaAdpcm, 1, kRate, 4, kAdpcmBlock, imaAdpcmExtension()), imaAdpcm),
            true, false, "(format tag 0x0011, 4 bits) are not of a kind SDL2_mixer plays as music"},
        {"ms-adpcm.wav", wavOf(wavFormat(kWavMsAdpcm, 1, kRate, 4, kAdpcmBlock, msAdpcmExtension()), msAdpcm), true,
            false, "(format tag 0x0002, 4 bits) are not of a kind SDL2_mixer plays as music"},
        {"extensible-ms-adpcm.wav",
            wavOf(wavFormat(kWavExtensible, 1, kRate, 4, kAdpcmBlock, extensibleExtension(kWavMsAdpcm, 4)), msAdpcm),
            false, false, "(format tag 0x0002, 4 bits)"},
        {"ima-adpcm-short-blocks.wav",
            wavOf(wavFormat(kWavImaAdpcm, 2, kRate, 4, 4, imaAdpcmExtension()), imaAdpcm), false, false,
            "block align of 4 bytes"},
        {"extensible-unknown.wav",
            wavOf(wavFormat(kWavExtensible, 2, kRate, 16, 4, unknownGuid), waveBytes(12000)), false, false,
            "unknown kind"},
        {"pcm12.wav", wavOf(wavFormat(kWavPcm, 1, kRate, 12, 2), waveBytes(6000)), false, false,
            "(format tag 0x0001, 12 bits)"},
        {"mpeg.wav", wavOf(wavFormat(0x0055, 1, kRate, 0, 1), waveBytes(3000)), false, false,
            "(format tag 0x0055, 0 bits)"},
        {"pcm16-half-frames.wav", wavOf(wavFormat(kWavPcm, 2, kRate, 16, 2), waveBytes(12000)), false, false,
            "block align of 2 bytes"},
        {"format-cut-short.wav", wavOf(wavFormat(kWavPcm, 1, kRate, 16, 2).substr(0, 14), waveBytes(6000)), false,
            false, "format chunk is cut short"},
        {"pcm16-loops.wav", wavWithLoops(wavFormat(kWavPcm, 1, kRate, 16, 2), 1, waveBytes(6000)), true, true,
            nullptr},
        {"pcm24-loops.wav", wavWithLoops(wavFormat(kWavPcm, 1, kRate, 24, 3), 1, waveBytes(9000)), true, false,
            "loops of music of 24-bit samples"},
        {"alaw-loops.wav", wavWithLoops(wavFormat(kWavALaw, 1, kRate, 8, 1), 2, waveBytes(3000)), true, false,
            "loops of music of 8-bit samples (format tag 0x0006)"},
        {"pcm24-no-loops.wav", wavWithLoops(wavFormat(kWavPcm, 1, kRate, 24, 3), 0, waveBytes(9000)), true, true,
            nullptr},
    };
    for (const Case& c : cases) {
        expectReaders(std::string("sounds/") + c.name, c.contents, c.effect, c.music, c.reason, 2);
    }
}

// SDL2_mixer sized the conversion of this effect (8-bit mono samples of 4000 Hz, 192 times as long
// in the device's format) in a 32-bit int, 2^32 + 128 bytes, and copied 22 MB into the 128 bytes
// it allocated. It lasts 93 minutes, far past the longest an effect may: refused. As music it is
// streamed, and plays.
TEST_F(SimpleAudioEngineTest, AnEffectTooLongToConvertIsRefusedAndPlaysAsMusic)
{
    const std::string wav = wavOf(wavFormat(kWavPcm, 1, 4000, 8, 1), std::string(22369622, '\x80'));
    expectReaders("sounds/long.wav", wav, false, true, "too long to play as an effect", 1);
}

// An Ogg Vorbis effect reaches SDL2_mixer as a WAV file of its decoded samples, which it converts to
// the device's format: mono samples at the device's rate (44100 Hz) become frames of two equal
// samples, each what the file decodes to (SDL converts through float, which may take one off).
TEST_F(SimpleAudioEngineTest, AnOggEffectPlaysTheSamplesItsFileHolds)
{
    ASSERT_TRUE(MixerAudioEngine::shared()->isOpen());
    const std::string ogg = squareWaveOgg(44100, 4410);
    const std::vector<int16_t> written = oggSamples16(ogg);
    ASSERT_EQ(written.size(), 4410u);
    Mix_Chunk* effect = MixerAudioEngine::loadEffect(SDL_RWFromConstMem(ogg.data(), static_cast<int>(ogg.size())));
    ASSERT_NE(effect, nullptr) << Mix_GetError();
    ASSERT_EQ(effect->alen, 4410u * 4);
    std::vector<int16_t> played(effect->alen / 2);
    std::memcpy(played.data(), effect->abuf, effect->alen);
    Mix_FreeChunk(effect);
    for (size_t frame = 0; frame < written.size(); ++frame) {
        for (size_t channel = 0; channel < 2; ++channel) {
            ASSERT_LE(std::abs(played[2 * frame + channel] - written[frame]), 1)
                << "frame " << frame << ", channel " << channel;
        }
    }
}

// SDL2_mixer cuts an effect's decoded samples to `length & ~(frame bytes - 1)`, which left effects of
// 3, 5, 6 and 7 channels ending in part of a frame, and the device mixing at odd offsets. Cut to
// groups of frames that cut keeps whole, every effect becomes whole frames of the device (16-bit
// stereo at 44100 Hz, the files' rate: 4 bytes for each frame kept).
TEST_F(SimpleAudioEngineTest, EffectsOfAnyChannelCountBecomeWholeFramesOfTheDevice)
{
    ASSERT_TRUE(MixerAudioEngine::shared()->isOpen());
    const auto wav = [](uint16_t tag, uint16_t channels, uint16_t bits, size_t frames) {
        const auto frameBytes = static_cast<uint16_t>(channels * bits / 8);
        return wavOf(wavFormat(tag, channels, 44100, bits, frameBytes), waveBytes(frameBytes * frames));
    };
    struct Case {
        const char* name;
        std::string file;
        Uint32 bytes;
    };
    const Case cases[] = {
        {"mono, 9 frames", wav(kWavPcm, 1, 16, 9), 36},
        {"stereo, 9 frames", wav(kWavPcm, 2, 16, 9), 36},
        {"3 channels, 9 frames", wav(kWavPcm, 3, 16, 9), 32},
        {"4 channels, 9 frames", wav(kWavPcm, 4, 16, 9), 36},
        {"5 channels, 9 frames", wav(kWavPcm, 5, 16, 9), 32},
        {"6 channels, 9 frames", wav(kWavPcm, 6, 16, 9), 32},
        {"7 channels, 9 frames", wav(kWavPcm, 7, 16, 9), 32},
        {"8 channels, 9 frames", wav(kWavPcm, 8, 16, 9), 36},
        {"24-bit, 3 channels, 5 frames", wav(kWavPcm, 3, 24, 5), 16},
        {"float, 6 channels, 10 frames", wav(kWavFloat, 6, 32, 10), 32},
        {"A-law, 7 channels, 17 frames", wav(kWavALaw, 7, 8, 17), 64},
        {"mu-law, 5 channels, 9 frames", wav(kWavMuLaw, 5, 8, 9), 32},
        {"Ogg Vorbis, 6 channels, 4410 frames", squareWaveOgg(44100, 4410, 1, 6), 4 * 4408},
        {"Ogg Vorbis, 3 channels, 101 frames", squareWaveOgg(44100, 101, 1, 3), 4 * 100},
    };
    for (const Case& c : cases) {
        Mix_Chunk* effect =
            MixerAudioEngine::loadEffect(SDL_RWFromConstMem(c.file.data(), static_cast<int>(c.file.size())));
        ASSERT_NE(effect, nullptr) << c.name << ": " << Mix_GetError();
        EXPECT_EQ(effect->alen, c.bytes) << c.name;
        Mix_FreeChunk(effect);
    }
}

// SDL2_mixer's music reader decodes a new link into a buffer sized for the link before, then copies
// as much out of one sized for the new link's channels: where stereo turned mono it read past that
// buffer. A chained file plays only when its links keep the first one's channels and rate; one that
// plays is mixed through both links to its end.
TEST_F(SimpleAudioEngineTest, ChainedOggFilesPlayOnlyWhenTheirLinksKeepTheFirstOnesFormat)
{
    const std::string stereo = squareWaveOgg(22050, 2205, 1, 2);
    struct Case {
        const char* name;
        std::string contents;
        bool plays;
    };
    const Case cases[] = {
        {"sounds/stereo-links.ogg", stereo + squareWaveOgg(22050, 2205, 2, 2), true},
        {"sounds/stereo-then-mono.ogg", stereo + squareWaveOgg(22050, 2205, 2), false},
        {"sounds/8-channels-then-mono.ogg", squareWaveOgg(22050, 2205, 1, 8) + squareWaveOgg(22050, 2205, 2), false},
        {"sounds/rate-change.ogg", stereo + squareWaveOgg(44100, 4410, 2, 2), false},
    };
    for (const Case& c : cases) {
        expectReaders(c.name, c.contents, c.plays, c.plays, c.plays ? nullptr : "link 1 changes its channels", 12);
    }
}

// SDL's audio streams take whole frames only: a read of music that ended in part of one failed and
// stopped the music there, before it was heard when the music was shorter than one read (4096
// frames). The data is cut to whole frames, so looped music of any length plays on.
TEST_F(SimpleAudioEngineTest, LoopedMusicWhoseDataEndsInPartOfAFramePlaysOn)
{
    // At the device's rate, a read of 4096 frames lasts four mixes of 1024.
    const std::string format = wavFormat(kWavPcm, 2, 44100, 16, 4);
    struct Case {
        const char* name;
        size_t dataBytes;
    };
    const Case cases[] = {
        {"sounds/shorter-than-a-read.wav", 4 * 1000 + 2},
        {"sounds/two-reads-and-a-bit.wav", 4 * 4096 * 2 + 3},
        {"sounds/whole-frames.wav", 4 * 4096 * 2},
    };
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    ASSERT_TRUE(MixerAudioEngine::shared()->isOpen());
    MixCounter mixes;
    for (const Case& c : cases) {
        root.write(c.name, wavOf(format, waveBytes(c.dataBytes)));
        testing::internal::CaptureStdout();
        audio->playBackgroundMusic(c.name, true);
        const bool mixed = mixes.waitFor(12);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(mixed) << c.name;
        EXPECT_EQ(Mix_PlayingMusic(), 1) << c.name;
        EXPECT_EQ(countLogLines(log), 0) << c.name << ": " << log;
    }
    Mix_HaltMusic();
}

TEST_F(SimpleAudioEngineTest, EndShutsThePlatformEngineDownAndTheNextCallMakesAFreshOne)
{
    SimpleAudioEngine::getInstance()->playEffect("sounds/tap.wav", true);
    const int created = MixerAudioEngine::createdCount();
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    SimpleAudioEngine::end();
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(MixerAudioEngine::createdCount(), created);
    EXPECT_NE(SimpleAudioEngine::getInstance()->playEffect("sounds/tap.wav", false), 0u);
    EXPECT_EQ(MixerAudioEngine::createdCount(), created + 1);
}

TEST_F(SimpleAudioEngineTest, NameFoundNowhereReachesThePlatformEngineAsItIs)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    testing::internal::CaptureStdout();
    EXPECT_EQ(audio->playEffect("missing.wav", false), 0u);
    EXPECT_EQ(audio->playEffect("missing.wav", false), 0u);
    audio->preloadEffect("missing.wav");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(log), 1) << log;
    EXPECT_NE(log.find("\"missing.wav\""), std::string::npos) << log;
}

TEST_F(SimpleAudioEngineTest, NamesLeavingTheResourceDirectoriesAreRefused)
{
    root.write("outside.wav", squareWaveWav(0.1f));
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    const std::string absolute = root.path() + "outside.wav";
    for (const char* name : {"sounds/../outside.wav", absolute.c_str()}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(audio->playEffect(name, false), 0u) << name;
        audio->playBackgroundMusic(name, false);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), 2) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SimpleAudioEngineTest, WithoutAnAudioDeviceItLogsOnceAndStaysSilent)
{
    ScopedSetting noDevice{"SDL_AUDIODRIVER", std::string("no-such-driver")};
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    testing::internal::CaptureStdout();
    audio->setBackgroundMusicVolume(0.5f);
    audio->preloadEffect("sounds/tap.wav");
    EXPECT_EQ(audio->playEffect("sounds/tap.wav", false), 0u);
    audio->playBackgroundMusic("sounds/bgm.wav", true);
    SimpleAudioEngine::end();
    audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect("sounds/tap.wav", false), 0u);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(log), 1) << log;
    EXPECT_FALSE(MixerAudioEngine::shared()->isOpen());
    EXPECT_FLOAT_EQ(MixerAudioEngine::shared()->musicVolume(), 1.0f);
}

}  // namespace
}  // namespace gx::test
