// SessionGLView: the platform GL view of a session played without a display. The game lays out,
// takes touches and draws as on the phone's screen (the size it reports), but unless the frames
// are to be looked at they land on a pbuffer of a few pixels: filling the whole screen in software
// was most of a session's time. Every draw call still runs, with its vertices; only the pixels
// outside the small buffer are left out. A tour that writes its pictures, or a test that reads
// what lies under a text, draws on a pbuffer of the whole screen instead. GameSession opens one
// per process.
#pragma once

#include <string>

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxHeadlessGLView.h"

class SessionGLView : public gx::GxHeadlessGLView {
public:
    // The side of the small pbuffer the frames land on, in pixels.
    static constexpr int kDrawnPixels = 8;

    SessionGLView() = default;

    // Opens the pbuffer (the screen's whole size when `wholeScreen`, else the small one) and
    // registers as the platform view of a screen of that mode (whose scale becomes the screen
    // scale). False (with one log line) when EGL cannot make the context.
    bool init(const gx::GxScreenMode& mode, bool wholeScreen = false);

    // The screen's size, whatever the pbuffer's.
    int pixelWidth() const override { return m_mode.width; }
    int pixelHeight() const override { return m_mode.height; }

    // Writes the last frame drawn as a PNG. False with one log line when it cannot, or when the
    // frames land on the small pbuffer.
    bool writeScreenshot(const std::string& path) const;

private:
    gx::GxScreenMode m_mode{};
    bool m_wholeScreen = false;
};
