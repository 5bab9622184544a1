/*
 * Holds one movie's two callbacks from play until each is fired or the movie is removed; whoever
 * owns the service drives them through begin and finish.
 */
#include "game/platform/NativeMovie.h"

#include <utility>

void NativeMovie::play(const std::string& fileName, NativeEvent onBegin, void* beginContext, NativeEvent onFinished,
    void* finishedContext)
{
    // Finishing does not clear m_loaded, so a play after a finished movie also records "remove"
    // before its own "play".
    if (m_loaded) {
        remove();
    }
    record("play", fileName);
    load(onBegin, beginContext, onFinished, finishedContext);
}

void NativeMovie::remove()
{
    record("remove");
    unload();
}

void NativeMovie::load(NativeEvent onBegin, void* beginContext, NativeEvent onFinished, void* finishedContext)
{
    m_loaded = true;
    m_begin = {onBegin, beginContext};
    m_finished = {onFinished, finishedContext};
}

void NativeMovie::unload()
{
    m_loaded = false;
    m_begin = {};
    m_finished = {};
}

bool NativeMovie::begin()
{
    return fire(m_begin);
}

bool NativeMovie::finish()
{
    return fire(m_finished);
}

bool NativeMovie::fire(Callback& callback)
{
    // Emptied before the call, because the callback may reach load and store a new one here.
    const Callback called = std::exchange(callback, Callback{});
    if (called.function == nullptr) {
        return false;
    }
    called.function(called.context);
    return true;
}
