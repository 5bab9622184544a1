// NativeMovie: the full-screen movie the gacha plays ("gacha.mp4"). The game is told once when
// playback begins and once when it has finished; each callback is forgotten after its call. A new
// movie replaces one still loaded, whose callbacks are then never called. The desktop stub plays
// nothing: it records the requests and lets its owner say when the movie begins and ends.
#pragma once

#include <string>

#include "game/platform/NativeService.h"

class NativeMovie : public NativeService {
public:
    explicit NativeMovie(NativeRequestLog* log)
        : NativeService("movie", log)
    {
    }

    virtual void play(const std::string& fileName, NativeEvent onBegin, void* beginContext, NativeEvent onFinished,
        void* finishedContext);
    // Removes the movie player and forgets its callbacks.
    virtual void remove();

    bool isLoaded() const { return m_loaded; }
    // Playback begins / ends: the matching callback, once. False when there is none to call.
    bool begin();
    bool finish();

protected:
    // Keeps the callbacks of a movie being loaded / forgets them, without a record.
    void load(NativeEvent onBegin, void* beginContext, NativeEvent onFinished, void* finishedContext);
    void unload();

private:
    struct Callback {
        NativeEvent function = nullptr;
        void* context = nullptr;
    };
    // Calls the callback and forgets it first, so the call may start another movie.
    static bool fire(Callback& callback);

    bool m_loaded = false;
    Callback m_begin;
    Callback m_finished;
};
