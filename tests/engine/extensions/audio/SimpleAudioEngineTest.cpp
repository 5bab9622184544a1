#include "engine/extensions/audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/extensions/audio/MixerAudioEngine.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/AudioTestSupport.h"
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

// The engine reads whole WAV and Ogg Vorbis files, told apart by the first bytes whatever the name
// says; the other formats SDL2_mixer knows (AIFF, VOC, and through the music readers MOD, MIDI,
// MP3, FLAC, Opus) never reach their decoders.
TEST_F(SimpleAudioEngineTest, OnlyWholeWavAndOggVorbisFilesArePlayedWhateverTheirNames)
{
    const struct {
        const char* name;
        std::string contents;
        bool plays;
    } cases[] = {
        {"sounds/wave.ogg", squareWaveWav(1.0f), true},
        // SDL would decode what is there, but sizes its buffer by the length the chunk states.
        {"sounds/cut.wav", squareWaveWav(1.0f).substr(0, 1000), false},
        // An Ogg page header cut short; the leak checker sees the file's reader if it is lost.
        {"sounds/broken.ogg", std::string("OggS\0?\0\0", 8), false},
        {"sounds/voice.wav", squareWaveVoc(), false},
        {"sounds/song.aif", squareWaveAiff(), false},
    };
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    for (const auto& c : cases) {
        root.write(c.name, c.contents);
        testing::internal::CaptureStdout();
        EXPECT_EQ(audio->playEffect(c.name, false) != 0, c.plays) << c.name;
        audio->playBackgroundMusic(c.name, false);
        EXPECT_EQ(Mix_PlayingMusic(), c.plays ? 1 : 0) << c.name;
        Mix_HaltMusic();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), c.plays ? 0 : 2) << log;
    }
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
