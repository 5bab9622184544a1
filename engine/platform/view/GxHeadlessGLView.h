// The platform GL view without a display: an EGL pbuffer on Mesa's surfaceless platform, the
// size of a screen mode, with its OpenGL ES 2.0 context current. The headless program draws into
// it like into the window and can write the last frame as a PNG file.
#pragma once

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxHeadlessGLContext.h"
#include "engine/platform/view/GxPlatformGLView.h"

namespace gx {

class GxHeadlessGLView : public GxPlatformGLView {
public:
    GxHeadlessGLView() = default;

    // Opens the surface in the colour format and registers as the platform view; the mode's scale
    // becomes the screen scale. False (with one log line) when EGL cannot make the context.
    bool init(const GxScreenMode& mode, GxColorFormat format = kColorFormatRGBA8);

    // GxPlatformGLView
    int pixelWidth() const override { return m_context.width(); }
    int pixelHeight() const override { return m_context.height(); }
    void present() override;
    // The pbuffer keeps its size.
    void layOut() override {}
    void setKeyboardFocus(bool focused) override { m_keyboardFocus = focused; }
    void removeFromWindow() override { m_removed = true; }

    // Writes what the surface holds now (the last frame drawn) as a PNG. False with one log line
    // when it cannot, or while the frames land on the scratch surface.
    bool writeScreenshot(const char* path) const;
    // Frames whose pixels nobody reads land on a surface of a few pixels (true), or on the whole
    // one again (false): GxHeadlessGLContext::drawOnScratch.
    bool drawOnScratch(bool scratch) { return m_context.drawOnScratch(scratch); }

    unsigned getPresentCount() const { return m_presents; }
    GxColorFormat colorFormat() const { return m_context.colorFormat(); }
    bool hasKeyboardFocus() const { return m_keyboardFocus; }
    bool isRemoved() const { return m_removed; }

private:
    GxHeadlessGLContext m_context;
    unsigned m_presents = 0;
    bool m_keyboardFocus = false;
    bool m_removed = false;
};

}  // namespace gx
