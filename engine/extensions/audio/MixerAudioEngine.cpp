#include "engine/extensions/audio/MixerAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/base/GxLog.h"
#include "engine/extensions/audio/gxSoundFileCheck.h"

namespace gxaudio {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kEffectChannels = 32;

MixerAudioEngine* s_shared = nullptr;
float s_playerVolume = 1.0f;
int s_created = 0;
bool s_reportedNoDevice = false;

void reportNoDevice(const char* why)
{
    if (s_reportedNoDevice) {
        return;
    }
    s_reportedNoDevice = true;
    gx::engineLog("audio: no audio device (%s); sounds stay silent", why);
}

int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool isFullPath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// SDL chooses its sample-format converters the first time an audio conversion is built, and that
// first choice is not safe on two threads at once: an effect decoded on the preloader's thread
// while the main thread decoded another failed now and then with "No conversion from source
// format to float available". Building one conversion on the main thread before the device opens
// (the device's own thread converts too) and before any effect is decoded makes the choice there.
void chooseFormatConvertersNow()
{
    SDL_AudioCVT conversion;
    SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, kOutputChannels, kSampleRate, AUDIO_F32SYS, kOutputChannels,
        kSampleRate);
}

}  // namespace

MixerAudioEngine* MixerAudioEngine::shared()
{
    if (s_shared == nullptr) {
        s_shared = new MixerAudioEngine();
    }
    return s_shared;
}

MixerAudioEngine* MixerAudioEngine::existing()
{
    return s_shared;
}

void MixerAudioEngine::end()
{
    delete s_shared;
    s_shared = nullptr;
}

int MixerAudioEngine::createdCount()
{
    return s_created;
}

MixerAudioEngine::MixerAudioEngine()
{
    ++s_created;
    m_open = open();
}

MixerAudioEngine::~MixerAudioEngine()
{
    close();
}

bool MixerAudioEngine::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportNoDevice(SDL_GetError());
        return false;
    }
    // Ogg Vorbis needs its decoder started; WAV is always there.
    Mix_Init(MIX_INIT_OGG);
    chooseFormatConvertersNow();
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0) {
        reportNoDevice(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kEffectChannels);
    m_open = true;
    applyMusicVolume();
    Mix_Volume(-1, mixerVolume(m_effectsVolume));
    return true;
}

void MixerAudioEngine::close()
{
    if (!m_open) {
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    // Sounds are freed while the mixer that plays them is still open; the preloader's thread
    // decodes for the open device, so it ends first.
    m_preloader.reset();
    m_music.reset();
    m_effects.clear();
    m_sampleSounds.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    if (!m_open) {
        return;
    }
    if (!isFullPath(path)) {
        gx::engineLog("audio: no music file \"%s\"", path.c_str());
        return;
    }
    Music music(loadMusic(SDL_RWFromFile(path.c_str(), "rb")));
    if (music == nullptr) {
        gx::engineLog("audio: music \"%s\" cannot be played: %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_HaltMusic();
    m_music = std::move(music);
    if (Mix_PlayMusic(m_music.get(), loop ? -1 : 1) != 0) {
        gx::engineLog("audio: music \"%s\" cannot be played: %s", path.c_str(), Mix_GetError());
    }
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_musicVolume = volume;
    applyMusicVolume();
}

void MixerAudioEngine::setPlayerVolume(float volume)
{
    s_playerVolume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (s_shared != nullptr) {
        s_shared->applyMusicVolume();
    }
}

float MixerAudioEngine::playerVolume()
{
    return s_playerVolume;
}

void MixerAudioEngine::applyMusicVolume() const
{
    if (m_open) {
        Mix_VolumeMusic(mixerVolume(m_musicVolume * s_playerVolume));
    }
}

void MixerAudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = volume;
    if (m_open) {
        Mix_Volume(-1, mixerVolume(volume));
    }
}

uint32_t MixerAudioEngine::playEffect(const std::string& path, bool loop)
{
    Mix_Chunk* chunk = m_open ? effect(path) : nullptr;
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    return channel < 0 ? 0 : static_cast<uint32_t>(channel) + 1;
}

void MixerAudioEngine::preloadEffect(const std::string& path)
{
    if (!m_open || m_effects.count(path) > 0) {
        return;
    }
    if (!isFullPath(path)) {
        effect(path);
        return;
    }
    if (m_preloader == nullptr) {
        m_preloader = std::make_unique<EffectPreloader>();
    }
    m_preloader->queue(path);
}

uint32_t MixerAudioEngine::playSamples(std::vector<int16_t> samples)
{
    if (!m_open || samples.empty()) {
        return 0;
    }
    SampleSound sound{std::move(samples), nullptr};
    const size_t bytes = sound.samples.size() * sizeof(int16_t);
    if (bytes > UINT32_MAX) {
        gx::engineLog("audio: a sound of %zu bytes is too long to play", bytes);
        return 0;
    }
    sound.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()), static_cast<Uint32>(bytes)));
    if (sound.chunk == nullptr) {
        gx::engineLog("audio: a sound cannot be played: %s", Mix_GetError());
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, sound.chunk.get(), 0);
    if (channel < 0) {
        gx::engineLog("audio: a sound cannot be played: %s", Mix_GetError());
        return 0;
    }
    const uint32_t id = static_cast<uint32_t>(channel) + 1;
    stopSamples(id);
    m_sampleSounds[id] = std::move(sound);
    return id;
}

void MixerAudioEngine::stopSamples(uint32_t id)
{
    const auto found = m_sampleSounds.find(id);
    if (found == m_sampleSounds.end()) {
        return;
    }
    // The channel may have finished the sound and be playing another one since.
    const int channel = static_cast<int>(id) - 1;
    if (m_open && Mix_GetChunk(channel) == found->second.chunk.get()) {
        Mix_HaltChannel(channel);
    }
    m_sampleSounds.erase(found);
}

bool MixerAudioEngine::outputFormat(int* rate, int* channels) const
{
    uint16_t format = 0;
    return m_open && Mix_QuerySpec(rate, &format, channels) != 0 && format == AUDIO_S16SYS;
}

Mix_Chunk* MixerAudioEngine::loadEffect(SDL_RWops* source)
{
    // A file that could not be opened keeps SDL's error text saying why.
    if (source == nullptr) {
        return nullptr;
    }
    // An effect is converted to the device's format, which bounds how long it may be.
    SoundFormat device;
    if (Mix_QuerySpec(&device.rate, &device.format, &device.channels) == 0) {
        SDL_RWclose(source);
        Mix_SetError("the audio device is not open");
        return nullptr;
    }
    const CheckedSoundFile file = checkEffectFile(source, device);
    if (file.source == nullptr) {
        return nullptr;
    }
    // Every effect reaches SDL2_mixer as a WAV file (an Ogg one decoded by the check), which it
    // hands to SDL's own reader (SDL_LoadWAV_RW), not to its music reader: SDL's walks the
    // chunks as RIFF lays them out, pad bytes included, reads a chunk only within its stated length
    // and the file's end, and passes lists over, so the file as it came would be safe with it too.
    // It reads the same copy as music all the same, so the format chunk checked is by construction
    // the one decoded, whichever of several SDL's reader would have taken. SDL's reader closes the
    // copy once it has read it, on every path, so its bytes are gone before SDL2_mixer converts the
    // samples into a buffer of their own.
    return Mix_LoadWAV_RW(file.source, 1);
}

Mix_Chunk* MixerAudioEngine::loadEffectFile(const std::string& path)
{
    return loadEffect(SDL_RWFromFile(path.c_str(), "rb"));
}

Mix_Music* MixerAudioEngine::loadMusic(SDL_RWops* source)
{
    // The kind is given, so SDL2_mixer neither guesses nor opens another decoder.
    const CheckedSoundFile file = checkMusicFile(source);
    return file.source != nullptr ? Mix_LoadMUSType_RW(file.source, file.type, 1) : nullptr;
}

Mix_Chunk* MixerAudioEngine::effect(const std::string& path)
{
    const auto found = m_effects.find(path);
    if (found != m_effects.end()) {
        return found->second.get();
    }
    Chunk chunk;
    if (!isFullPath(path)) {
        gx::engineLog("audio: no sound file \"%s\"", path.c_str());
    } else {
        std::string problem;
        // An effect the preloader never started on is decoded here, now.
        if (m_preloader == nullptr || !m_preloader->take(path, &chunk, &problem)) {
            chunk.reset(loadEffectFile(path));
            problem = chunk == nullptr ? Mix_GetError() : "";
        }
        if (chunk == nullptr) {
            gx::engineLog("audio: sound \"%s\" cannot be loaded: %s", path.c_str(), problem.c_str());
        }
    }
    Mix_Chunk* loaded = chunk.get();
    m_effects.emplace(path, std::move(chunk));
    return loaded;
}

}  // namespace gxaudio
