// gxaudio::EffectPreloader decodes the sound effects the game asks to have ready (preloaded) on a
// thread of its own, so that decoding them (Ogg Vorbis, a few milliseconds each) is never on the
// way of a frame: the game preloads its usual effects while it starts, before its first frame.
// The mixer engine takes an effect from it when the effect first plays: one decoded already is
// handed over, one being decoded is waited for, and one still waiting in the queue is given back
// for the engine to load itself, so the first play of an effect always plays it. Destroying the
// preloader lets the effect being decoded finish, drops the rest and joins the thread; the mixer
// engine does so before it closes the audio device. Main thread only, but for its own thread.
#pragma once

#include <SDL_mixer.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace gxaudio {

class EffectPreloader {
public:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    EffectPreloader() = default;
    ~EffectPreloader();
    EffectPreloader(const EffectPreloader&) = delete;
    EffectPreloader& operator=(const EffectPreloader&) = delete;

    // Queues the file (a full path) for decoding; a path queued or decoded before is not queued
    // again. Starts the thread when it is not running.
    void queue(const std::string& path);
    // Hands the effect of the path over: true with the decoded chunk (null when the file could not
    // be decoded, with `problem` set), after waiting for it when it is being decoded now; false
    // when the preloader never had it or had not started on it (then it no longer has it).
    bool take(const std::string& path, Chunk* chunk, std::string* problem);

private:
    struct Decoded {
        Chunk chunk;
        std::string problem;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_decodedOne;
    std::deque<std::string> m_queue;
    // The path being decoded now; empty when none.
    std::string m_decoding;
    std::map<std::string, Decoded> m_decoded;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace gxaudio
