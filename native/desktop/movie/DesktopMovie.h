// DesktopMovie: the full-screen movie on the desktop ("gacha.mp4" before a gacha result), a real
// player: the file is resolved through the file utilities and played by a MovieView in the
// overlay, decoded off the main thread. The begin callback runs once when playback starts, the
// finished callback once when the movie has ended, both on the main thread, after which the player
// is removed. A movie that cannot be opened or decoded ends the wait without beginning: only the
// finished callback runs, so the game reaches its result and never books a draw for a movie that
// never showed. A new movie replaces one still loaded, whose callbacks are then never called;
// remove at any moment, also while the file is still being opened, stops everything at once.
// Installed in NativeAccessObjC by the desktop services; main thread only.
#pragma once

#include <string>

#include "engine/core/base/RetainRef.h"
#include "game/platform/NativeMovie.h"

class MovieView;

class DesktopMovie : public NativeMovie {
public:
    explicit DesktopMovie(NativeRequestLog* log);
    ~DesktopMovie() override;

    void play(const std::string& fileName, NativeEvent onBegin, void* beginContext, NativeEvent onFinished,
        void* finishedContext) override;
    void remove() override;

    // The player while a movie is loaded; null otherwise.
    MovieView* view() const { return m_view.get(); }

private:
    void began();
    void ended();

    gx::RetainRef<MovieView> m_view;
};
