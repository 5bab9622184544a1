#include "engine/extensions/audio/EffectPreloader.h"

#include <SDL_thread.h>

#include <algorithm>
#include <utility>

#include "engine/extensions/audio/MixerAudioEngine.h"

namespace gxaudio {

EffectPreloader::~EffectPreloader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void EffectPreloader::queue(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || path == m_decoding || m_decoded.count(path) > 0 ||
        std::find(m_queue.begin(), m_queue.end(), path) != m_queue.end()) {
        return;
    }
    m_queue.push_back(path);
    if (m_running) {
        return;
    }
    // The thread that ran out of work earlier has ended; it is joined before the next one.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_running = true;
    m_thread = std::thread(&EffectPreloader::run, this);
}

bool EffectPreloader::take(const std::string& path, Chunk* chunk, std::string* problem)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto queued = std::find(m_queue.begin(), m_queue.end(), path);
    if (queued != m_queue.end()) {
        m_queue.erase(queued);
        return false;
    }
    m_decodedOne.wait(lock, [this, &path] { return m_decoding != path; });
    const auto found = m_decoded.find(path);
    if (found == m_decoded.end()) {
        return false;
    }
    *chunk = std::move(found->second.chunk);
    *problem = std::move(found->second.problem);
    m_decoded.erase(found);
    return true;
}

void EffectPreloader::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping && !m_queue.empty()) {
        m_decoding = m_queue.front();
        m_queue.pop_front();
        const std::string path = m_decoding;
        lock.unlock();
        // Decoding reads only the open device's format; the mixer plays on meanwhile. The file is
        // checked and read as the engine reads every effect.
        Decoded decoded{Chunk(MixerAudioEngine::loadEffectFile(path)), std::string()};
        if (decoded.chunk == nullptr) {
            decoded.problem = Mix_GetError();
        }
        lock.lock();
        m_decoded[path] = std::move(decoded);
        m_decoding.clear();
        m_decodedOne.notify_all();
    }
    m_running = false;
    lock.unlock();
    // SDL keeps the error text a failed read leaves per thread, and frees it by itself only on
    // the threads it started.
    SDL_TLSCleanup();
}

}  // namespace gxaudio
