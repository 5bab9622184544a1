// MovieView: the full-screen movie player drawn over the game, in the director's overlay. It is
// added at once, invisible, and plays when its decoder (a MovieDecoder on a thread of its own)
// has the first frame ready: then it shows the frames as one texture, aspect fit on black in the
// whole window but the bottom 50 points (the banner's strip, left free), starts the movie's sound
// through the game's audio, and from then on shows each frame at its time, counted in frame times
// from the first frame. Its owner learns once when playback begins and once when the movie has
// ended (played to its end, or failed to open or decode before beginning: then it never begins).
// As the phone's player is a view over the whole game, it claims and swallows every touch from
// the moment it is added until it ends, the banner strip's too: nothing of the game under it
// reacts while the movie loads or plays. Removing the view stops its decoder thread, its sound
// and frees its texture. Made and driven on the main thread by DesktopMovie.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/RetainRef.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayer.h"

namespace gx {
class GxSprite;
class GxTexture2D;
}  // namespace gx

class MovieDecoder;

class MovieView : public gx::GxLayer {
public:
    using Event = std::function<void()>;

    enum class State {
        kWaiting,
        kPlaying,
        kEnded,
    };

    // The strip at the bottom of the window the movie leaves free, in points.
    static constexpr float kBannerHeight = 50.0f;
    // Under the alerts, over everything else of the overlay.
    static constexpr int kOverlayZ = 500;
    static constexpr int kTouchPriority = -900;

    // Creation: starts decoding the file at the full path and adds the view to the overlay.
    static MovieView* create(const std::string& path, Event began, Event ended);

    // Properties
    State state() const { return m_state; }
    // Where the frames are drawn, in GL points; empty until playback begins.
    gx::GxRect frameRect() const;
    // The area the movie covers: the window but the banner strip.
    static gx::GxRect movieArea();
    // The id of the movie's sound in the game's audio; 0 when it plays none.
    uint32_t soundId() const { return m_sound; }
    // Views alive in this process (each holds a texture once playing).
    static int liveViews();

    // Behaviour
    // Stops everything at once (the decoder thread, the sound, the texture), forgets the owner's
    // events and leaves the overlay; nothing of the movie runs after it returns.
    void stop();
    void update(float dt) override;

    // Touches: every one is claimed until the movie has ended.
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void addToTouchDispatcher() override;

private:
    MovieView(std::string path, Event began, Event ended);
    ~MovieView() override;
    bool build();
    void begin();
    void showFrames(const std::vector<uint8_t>& pixels);
    void end();
    void stopSound();

    std::string m_path;
    Event m_began;
    Event m_ended;
    State m_state = State::kWaiting;
    std::unique_ptr<MovieDecoder> m_decoder;
    gx::RetainRef<gx::GxTexture2D> m_texture;
    gx::GxSprite* m_picture = nullptr;
    std::vector<uint8_t> m_pixels;
    double m_time = 0.0;
    bool m_firstTick = true;
    uint32_t m_sound = 0;
};
