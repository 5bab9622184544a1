#include "engine/extensions/audio/SimpleAudioEngine.h"

#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/TypeInfo.h"
#include "engine/extensions/audio/MixerAudioEngine.h"
#include "engine/platform/files/GxFileUtils.h"

namespace gxaudio {

namespace {

constexpr const char* kTypeName = "N7gxaudio17SimpleAudioEngineE";

SimpleAudioEngine* s_instance = nullptr;

// The full path of a sound's name. The names come from the game and from scene files, so one
// that would leave the resource directories is refused with a log line (empty path). A name found
// nowhere comes back as itself, and the platform engine reports it.
std::string soundPath(const char* fileName)
{
    if (fileName == nullptr) {
        gx::engineLog("audio: no sound name");
        return std::string();
    }
    if (gx::isEscapingPath(fileName)) {
        gx::engineLog("audio: refused sound \"%s\": it leaves the resource directories", fileName);
        return std::string();
    }
    return gx::GxFileUtils::getInstance()->resolvePath(fileName);
}

}  // namespace

float clampVolume(float volume)
{
    if (!(volume < 1.0f)) {
        return 1.0f;
    }
    return volume < 0.0f ? 0.0f : volume;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new SimpleAudioEngine();
    }
    return s_instance;
}

void SimpleAudioEngine::end()
{
    delete s_instance;
    s_instance = nullptr;
    MixerAudioEngine::end();
}

void SimpleAudioEngine::playBackgroundMusic(const char* fileName, bool loop)
{
    const std::string path = soundPath(fileName);
    if (!path.empty()) {
        MixerAudioEngine::shared()->playBackgroundMusic(path, loop);
    }
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    MixerAudioEngine::shared()->setBackgroundMusicVolume(clampVolume(volume));
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    MixerAudioEngine::shared()->setEffectsVolume(clampVolume(volume));
}

uint32_t SimpleAudioEngine::playEffect(const char* fileName, bool loop)
{
    const std::string path = soundPath(fileName);
    return path.empty() ? 0 : MixerAudioEngine::shared()->playEffect(path, loop);
}

void SimpleAudioEngine::preloadEffect(const char* fileName)
{
    const std::string path = soundPath(fileName);
    if (!path.empty()) {
        MixerAudioEngine::shared()->preloadEffect(path);
    }
}

uint32_t SimpleAudioEngine::getTypeId()
{
    static const uint32_t typeId = gx::typeNameHash(kTypeName);
    return typeId;
}

}  // namespace gxaudio
