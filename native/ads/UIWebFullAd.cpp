/*
 * Builds a full-screen ad once, hidden, from a dimming layer, a frame, a page picture and a close
 * button, and shows it on request with the placement number kept as its tag. While visible it
 * claims a touch wherever it lands and remembers the part the finger went down on. A lift on that
 * same part follows the link or closes the ad; a lift elsewhere does nothing. The rectangles are
 * worked out during build, and layout and hit tests share them.
 */
#include "native/ads/UIWebFullAd.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxImageDecoders.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"
#include "native/ads/adScreen.h"
#include "native/desktop/browser/webAddress.h"
#include "engine/platform/files/atomicFile.h"
#include "game/platform/views/NativeOverlay.h"

namespace {

constexpr const char* kRemoteSetting = "FULL_AD_URL";
constexpr const char* kSecureRemoteSetting = "FULL_AD_URL_S";
constexpr const char* kPlacementsTable = "fullad";
constexpr const char* kPlacementName = "name";
constexpr const char* kTapText = "全面広告タップ(from:";
constexpr const char* kCloseText = "全面広告閉じた(from:";
// An alpha of 128 out of 255 lets about half of the game's brightness through.
constexpr gx::gxColor4B kDimColour = {0, 0, 0, 128};

// A file name of the documents directory itself: no directories, nothing that leads out of it.
bool isPlainFileName(const std::string& name)
{
    // The name is appended to a directory path, so "a/b.png" and ".." are refused. A zero byte is
    // refused because C file functions would end the path there and open a different name from the
    // one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

}  // namespace

std::string UIWebFullAd::remoteAddressOf(const Common& common)
{
    // A missing setting reads as its own key text, which is not empty.
    const std::string address = common.getConfigString(kRemoteSetting);
    if (!address.empty()) {
        return "http://" + address;
    }
    return "https://" + common.getConfigString(kSecureRemoteSetting);
}

UIWebFullAd* UIWebFullAd::create()
{
    auto* view = new UIWebFullAd();
    if (!gx::gxFinishCreate(view, view->init() && view->build())) {
        return nullptr;
    }
    // Hidden before it joins the overlay: nothing appears, and touchBegan refuses touches, until
    // show is called.
    view->setVisible(false);
    NativeOverlay::addView(view, kOverlayZ);
    return view;
}

UIWebFullAd::~UIWebFullAd() = default;

bool UIWebFullAd::build()
{
    const Common* common = Common::getInstance();
    m_remoteAddress = remoteAddressOf(*common);
    const gx::GxSize screen = adScreenSize();
    setContentSize(screen);
    // Half the space left over goes to each side: a page 300 wide on a screen 320 wide would start
    // at x = 10. The frame below is centred the same way, so the two stay concentric.
    m_pageRect = overlayRectOf(gx::GxRect((screen.width - kPageWidth) / 2, (screen.height - kPageHeight) / 2,
        kPageWidth, kPageHeight));
    m_frameRect = overlayRectOf(gx::GxRect((screen.width - kFrameWidth) / 2, (screen.height - kFrameHeight) / 2,
        kFrameWidth, kFrameHeight));

    // Children are added from back to front: dimming, frame, page, close button. A frame or page
    // picture that cannot be had is left out, and the page's rectangle still takes taps.
    gx::GxLayerColor* dim = gx::GxLayerColor::createWithColor(kDimColour);
    dim->setContentSize(screen);
    addChild(dim);
    if (gx::GxSprite* frame = adPictureSprite(kFramePicture)) {
        fitSpriteInto(frame, m_frameRect);
        addChild(frame);
    }
    if (gx::GxSprite* page = makePagePicture()) {
        fitSpriteInto(page, m_pageRect);
        addChild(page);
    }
    buildCloseButton();
    setTouchEnabled(true);
    return true;
}

gx::GxSprite* UIWebFullAd::makePagePicture()
{
    const std::string name = Common::getInstance()->getConfigString(kLocalFileSetting);
    // A usable local file wins; when loadLocalPicture refuses it for whatever reason, the house
    // picture takes its place and m_localPicture stays false.
    if (gx::GxSprite* local = loadLocalPicture(name)) {
        m_localPicture = true;
        return local;
    }
    return adPictureSprite(kHousePicture);
}

gx::GxSprite* UIWebFullAd::loadLocalPicture(const std::string& name)
{
    if (!isPlainFileName(name)) {
        gx::engineLog("ads: the full-screen ad's local file \"%s\" is not a file name of the documents directory",
            printableForLog(name).c_str());
        return nullptr;
    }
    const std::string path = gx::GxFileUtils::getInstance()->getWritablePath() + name;
    const std::optional<std::string> bytes = gx::readSmallFile(path, kMaxLocalFileBytes);
    // A file that could not be read ends quietly here, while the refusals below each write a log
    // line.
    if (!bytes) {
        return nullptr;
    }
    if (bytes->empty()) {
        gx::engineLog("ads: the full-screen ad's local file %s is empty", printableForLog(path).c_str());
        return nullptr;
    }
    // The master data names a PNG picture, and the player's own file is read as nothing else: a
    // file of the data directory never reaches the other decoders.
    if (gx::imageContainerOf(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()) !=
        gx::GxImageContainer::kPng) {
        gx::engineLog("ads: the full-screen ad's local file %s is not a PNG picture", printableForLog(path).c_str());
        return nullptr;
    }
    gx::RetainRef<gx::GxImage> image(new gx::GxImage());
    // A new object starts with a reference of its own and RetainRef adds another. Giving back the
    // first leaves RetainRef as the owner, so the early return below frees the object too. The
    // texture is handled the same way.
    image->release();
    gx::RetainRef<gx::GxTexture2D> texture(new gx::GxTexture2D());
    texture->release();
    // The order of the two tests matters: the texture is made only from an image that has decoded.
    if (!image->initWithMemory(bytes->data(), static_cast<int32_t>(bytes->size()), gx::kGxImageFormatPNG, 0, 0, 8)
        || !texture->initWithImage(image.get())) {
        gx::engineLog("ads: the full-screen ad's local file %s is no picture", printableForLog(path).c_str());
        return nullptr;
    }
    // The member keeps the texture referenced after the local reference ends with this method.
    m_localTexture = texture;
    return gx::GxSprite::createWithTexture(texture.get());
}

void UIWebFullAd::buildCloseButton()
{
    m_close = adPictureSprite(kClosePicture);
    // Without its normal picture there is no button at all, and partAt tests m_close for that
    // reason.
    if (m_close == nullptr) {
        return;
    }
    m_closePressed = adPictureSprite(kClosePressedPicture);
    // The picture's pixels at the scale of the screen's points to the window's pixels.
    const float scale = adScreenSize().width / gx::GxDirector::getInstance()->getWinSizeInPixels().width;
    gx::GxTexture2D* texture = m_close->getTexture();
    const float width = static_cast<float>(texture->getPixelsWide()) * scale;
    const float height = static_cast<float>(texture->getPixelsHigh()) * scale;
    // On the page's top-right corner, pulled in just enough to show whole on a screen whose edge
    // the corner nearly meets.
    const float screenWidth = adScreenSize().width;
    // With a button 40 wide, a margin of 2 and a screen 320 wide, the centre may go no further
    // right than 320 - 2 - 20 = 298: a page edge at 310 is pulled in to 298, one at 290 is kept.
    // maxY is the page's top, because overlay points run upwards.
    const gx::GxPoint centre(
        std::min(m_pageRect.maxX(), screenWidth - kCloseScreenMargin - width / 2), m_pageRect.maxY());
    m_closeRect = gx::GxRect(centre.x - width / 2, centre.y - height / 2, width, height);
    // Both states get the same rectangle, so the button does not shift when they are swapped. The
    // pressed picture may be missing.
    for (gx::GxSprite* state : {m_close, m_closePressed}) {
        if (state != nullptr) {
            fitSpriteInto(state, m_closeRect);
            addChild(state);
        }
    }
    pressClose(false);
}

void UIWebFullAd::pressClose(bool pressed)
{
    // With no pressed picture the normal one simply stays visible, instead of vanishing under the
    // finger.
    if (m_closePressed == nullptr) {
        return;
    }
    m_closePressed->setVisible(pressed);
    m_close->setVisible(!pressed);
}

void UIWebFullAd::show(int placement)
{
    // The tag is how the placement reaches placementName, so reports name the placement of the
    // latest show.
    setTag(placement);
    if (getParent() != nullptr) {
        getParent()->reorderChild(this, kOverlayZ);
    }
    // Forgets a press left from an earlier showing, so that its lift cannot count as a tap on this
    // one.
    m_pressed = Part::kNone;
    pressClose(false);
    setVisible(true);
}

std::string UIWebFullAd::placementName() const
{
    const picojson::value& placements = masterMember(Common::getInstance()->config, kPlacementsTable);
    return masterString(masterMember(masterElement(placements, getTag()), kPlacementName), "");
}

void UIWebFullAd::tapLink()
{
    // For a placement named "title" the report ends in "(from:title) " and the address. Opening
    // the link leaves the ad up; closing it is tapClose's work.
    Common::getInstance()->sendScreenView(kTapText + placementName() + ") " + m_remoteAddress);
    openAdLink(m_remoteAddress);
}

void UIWebFullAd::tapClose()
{
    Common::getInstance()->sendScreenView(kCloseText + placementName() + ") ");
    // Hidden rather than removed, so the next show can use the same view again.
    setVisible(false);
}

UIWebFullAd::Part UIWebFullAd::partAt(const gx::GxPoint& point) const
{
    // The button lies over the picture's corner.
    if (m_close != nullptr && m_closeRect.containsPoint(point)) {
        return Part::kClose;
    }
    return m_pageRect.containsPoint(point) ? Part::kPage : Part::kNone;
}

bool UIWebFullAd::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    if (!isVisible()) {
        return false;
    }
    m_pressed = partAt(touch->location());
    pressClose(m_pressed == Part::kClose);
    // Claimed even when the part is kNone, so touches on the dimmed area around the page are taken
    // by the ad too.
    return true;
}

void UIWebFullAd::touchMoved(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    // Sliding off the button brings back its normal picture and sliding on again the pressed one.
    // m_pressed keeps the part first touched throughout.
    pressClose(m_pressed == Part::kClose && partAt(touch->location()) == Part::kClose);
}

void UIWebFullAd::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    // Copied and cleared first, so that no press survives whichever way this method ends.
    const Part pressed = m_pressed;
    m_pressed = Part::kNone;
    pressClose(false);
    // Down on the button and up on the page, or the reverse, does nothing. Visibility is tested
    // again because the ad may have been hidden while the finger was down.
    if (pressed == Part::kNone || partAt(touch->location()) != pressed || !isVisible()) {
        return;
    }
    if (pressed == Part::kClose) {
        tapClose();
    } else {
        tapLink();
    }
}

void UIWebFullAd::touchCancelled(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    m_pressed = Part::kNone;
    pressClose(false);
}

void UIWebFullAd::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
