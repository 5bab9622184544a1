// The music volume on the desktop: the level of the audio engine's music player, applied to the
// music that plays, read back from the engine and kept for the next start.
#include "native/desktop/device/MusicPlayerDevice.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>

#include "engine/extensions/audio/MixerAudioEngine.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "game/core/services/NativeAccess.h"
#include "native/desktop/storage/UserDefaults.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/platform/views/AlertView.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace desktop::test {
namespace {

using gxaudio::MixerAudioEngine;
using gxaudio::SimpleAudioEngine;

class MusicPlayerDeviceTest : public gx::test::PoolTest {
protected:
    void TearDown() override
    {
        SimpleAudioEngine::end();
        MixerAudioEngine::setPlayerVolume(1.0f);
        PoolTest::TearDown();
    }
    std::string defaultsPath() const { return documents.path() + UserDefaults::kFileName; }

    TemporaryDirectory documents;
    ScopedSetting audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};
};

TEST_F(MusicPlayerDeviceTest, TheVolumeScalesTheMusicThatPlaysAndIsReadBackFromTheEngine)
{
    UserDefaults defaults(defaultsPath());
    NativeAccessObjC::getInstance()->installDevice(std::make_unique<MusicPlayerDevice>(nullptr, &defaults));
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(0.5f);
    ASSERT_TRUE(MixerAudioEngine::shared()->isOpen());
    const struct {
        double set;
        double read;
        int mixerLevel;
    } cases[] = {
        {1.0, 1.0, 64}, {0.0, 0.0, 0}, {0.5, 0.5, 32}, {0.25, 0.25, 16}, {-1.0, 0.0, 0}, {2.0, 1.0, 64},
    };
    NativeAccess* facade = NativeAccess::getInstance();
    for (const auto& c : cases) {
        facade->setMusicVolume(c.set);
        EXPECT_DOUBLE_EQ(facade->getMusicVolume(), c.read) << c.set;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerLevel) << c.set;
    }
    // The game's own music volume changes keep the player's level.
    facade->setMusicVolume(0.5);
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
}

TEST_F(MusicPlayerDeviceTest, AMutedPlayerStaysMutedAfterTheAudioEngineAndTheProgramRestart)
{
    {
        UserDefaults defaults(defaultsPath());
        MusicPlayerDevice device(nullptr, &defaults);
        device.setMusicVolume(0.0f);
    }
    // The background ends the audio engine; the foreground makes a new one at the game's volume.
    SimpleAudioEngine::end();
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    // A new start reads the level from the defaults.
    MixerAudioEngine::setPlayerVolume(1.0f);
    UserDefaults reread(defaultsPath());
    MusicPlayerDevice restarted(nullptr, &reread);
    EXPECT_FLOAT_EQ(restarted.getMusicVolume(), 0.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

using MusicPlayerDeviceAlertTest = DesktopServiceTest;

TEST_F(MusicPlayerDeviceAlertTest, ThePlainAlertIsDrawnInTheGameWithOneOkButton)
{
    UserDefaults defaults{std::string()};
    NativeAccessObjC::getInstance()->installDevice(std::make_unique<MusicPlayerDevice>(nullptr, &defaults));
    NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{"ja"});
    testing::internal::CaptureStdout();
    // Without master data the title is the game's name in the device's language.
    NativeAccess::getInstance()->showAlert("syntax error at line 3 near: }");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: alert: ポムヴィのおにわ: syntax error at line 3 near: } [OK]\n");
    AlertView* alert = AlertView::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "ポムヴィのおにわ");
    EXPECT_EQ(alert->buttons(), std::vector<std::string>{"OK"});
    frame();
    EXPECT_NE(pixelAt(3, 3), (Rgba{kGameColour.r, kGameColour.g, kGameColour.b, 255})) << "drawn over the game";
    alert->choose(0);
    EXPECT_EQ(AlertView::topmost(), nullptr);
}

}  // namespace
}  // namespace desktop::test
