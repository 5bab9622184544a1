// AdPictureView: one of the desktop's small ads over the game, the stand-in for a phone's ad view:
// a picture of the game's own resources drawn into a frame of the screen (scaled to fill it) in
// the director's overlay. While it is shown it takes the touches that land in its frame before the
// game does (and only those); a tap, a finger lifted inside the frame it went down in, calls the
// view's handler. The house banner, the icon-ad strip and the wall-ad button are each one of these,
// made and driven by DesktopAds on the main thread.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayer.h"

namespace gx {
class GxSprite;
}

class AdPictureView : public gx::GxLayer {
public:
    using Handler = std::function<void()>;

    // Before the game's own touch receivers (the modal popups included), after the movie's and
    // the alerts'.
    static constexpr int kTouchPriority = -800;

    // Creation: the view of the picture (a resource name, possibly from the master data) in the
    // frame (screen points, origin at the top left), shown, added to the overlay at z. A picture
    // that cannot be loaded leaves the frame empty (with a log line); the view still takes its
    // taps. Null only when the layer cannot be made.
    static AdPictureView* create(const std::string& picture, const gx::GxRect& screenFrame, int z, Handler onTap);

    // Properties
    bool isHidden() const { return !isVisible(); }
    void setHidden(bool hidden);
    // True once the picture has been drawn into the frame.
    bool isLoadFinish() const { return m_picture != nullptr; }
    // The frame in the overlay's points (origin at the bottom left).
    const gx::GxRect& frame() const { return m_frame; }
    // How many times the picture has been loaded (the first time included).
    int loads() const { return m_loads; }

    // Behaviour
    // Loads the picture afresh from its file (a page's reload): the next load reads the file again.
    void reload();
    // What a tap does: the handler.
    void tap();
    // Leaves the overlay.
    void remove();

    // Touches
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
    void addToTouchDispatcher() override;

private:
    AdPictureView(std::string picture, const gx::GxRect& frame, Handler onTap);
    // Draws the picture into the frame; false when it cannot be loaded.
    bool load();

    std::string m_pictureName;
    gx::GxRect m_frame;
    Handler m_onTap;
    // A child of the view, held through the child list.
    gx::GxSprite* m_picture = nullptr;
    bool m_pressed = false;
    int m_loads = 0;
};
