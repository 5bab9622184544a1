// UIWebFullAd: the game's own full-screen ad, made hidden at launch and shown whenever the game's
// full-ad counter picks a placement (an entry of the master table "fullad"). Over the dimmed screen
// it shows, in a frame, a 300 x 250 picture: the local file named by "FULL_AD_LOCAL" in the
// documents directory when it is a regular file that decodes (read through the data directory's
// checked open, so a FIFO there never holds the start up), else the game's own; and a close button at
// the picture's top-right corner (pulled in from the screen's edge so that it shows whole). A desktop draws no web page, so a tap on the picture is the ad's
// link: it reports "全面広告タップ(from:<name>) <address>" as a screen view and opens the remote
// address ("http://" + "FULL_AD_URL", or "https://" + "FULL_AD_URL_S" when that is empty) in the
// browser, and the ad stays up; the close button reports "全面広告閉じた(from:<name>) " and hides
// it. While shown it takes every touch, so nothing reaches the game. Made by DesktopAds in the
// director's overlay; main thread only.
#pragma once

#include <string>

#include "engine/core/base/RetainRef.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayer.h"

class Common;

namespace gx {
class GxSprite;
class GxTexture2D;
}  // namespace gx

class UIWebFullAd : public gx::GxLayer {
public:
    static constexpr float kPageWidth = 300.0f;
    static constexpr float kPageHeight = 250.0f;
    static constexpr float kFrameWidth = 320.0f;
    static constexpr float kFrameHeight = 270.0f;
    static constexpr const char* kFramePicture = "fullad-back.png";
    static constexpr const char* kClosePicture = "fullad-close-bn.png";
    static constexpr const char* kClosePressedPicture = "fullad-close-bp.png";
    // Room the close button keeps from the screen's right edge.
    static constexpr float kCloseScreenMargin = 4.0f;
    // The game's own picture, shown when the documents directory holds none.
    static constexpr const char* kHousePicture = "fullad-house.png";
    static constexpr const char* kLocalFileSetting = "FULL_AD_LOCAL";
    // Largest local picture file read.
    static constexpr size_t kMaxLocalFileBytes = 8u * 1024u * 1024u;
    // Over the banners and the movie, under the alerts; before every touch receiver but the
    // alerts'.
    static constexpr int kOverlayZ = 700;
    static constexpr int kTouchPriority = -950;

    // The remote address of the master data.
    static std::string remoteAddressOf(const Common& common);

    // Creation: the hidden ad in the overlay.
    static UIWebFullAd* create();

    // Properties
    const std::string& remoteAddress() const { return m_remoteAddress; }
    // The placement shown last (the view's tag).
    int placement() const { return getTag(); }
    bool isShown() const { return isVisible(); }
    // True when the picture is the documents directory's file.
    bool showsLocalPicture() const { return m_localPicture; }
    // The rectangles in the overlay's points (origin at the bottom left).
    const gx::GxRect& pageRect() const { return m_pageRect; }
    const gx::GxRect& frameRect() const { return m_frameRect; }
    const gx::GxRect& closeButtonRect() const { return m_closeRect; }

    // Behaviour
    // Shows the ad for the placement, in front of the other ads.
    void show(int placement);
    // A tap on the picture, and on the close button.
    void tapLink();
    void tapClose();

    // Touches
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
    void addToTouchDispatcher() override;

private:
    enum class Part { kNone, kPage, kClose };

    UIWebFullAd() = default;
    ~UIWebFullAd() override;
    bool build();
    // The picture of the page: the documents directory's file, else the game's own; null when
    // neither loads.
    gx::GxSprite* makePagePicture();
    gx::GxSprite* loadLocalPicture(const std::string& name);
    void buildCloseButton();
    // The "name" of the "fullad" entry shown.
    std::string placementName() const;
    Part partAt(const gx::GxPoint& point) const;
    void pressClose(bool pressed);

    std::string m_remoteAddress;
    gx::GxRect m_pageRect;
    gx::GxRect m_frameRect;
    gx::GxRect m_closeRect;
    bool m_localPicture = false;
    // The local picture's texture, which no cache holds.
    gx::RetainRef<gx::GxTexture2D> m_localTexture;
    // Children of the view, held through the child list.
    gx::GxSprite* m_close = nullptr;
    gx::GxSprite* m_closePressed = nullptr;
    Part m_pressed = Part::kNone;
};
