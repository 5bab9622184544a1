/*
 * Builds the alert from a half-transparent shade, a centred box with the message and a menu with
 * one button. The menu is a child of the alert, not of the box, so it is placed in window
 * coordinates while the text is placed in the box's. A tap on the button reaches tappedOk, which
 * takes the alert down and then runs the callback.
 */
#include "native/shell/AlertLayer.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxMenuItemLabel.h"
#include "engine/render/text/GxLabelTTF.h"

namespace native {

using namespace gx;

namespace {

constexpr gxColor4B kShade = {0, 0, 0, 128};
constexpr gxColor4B kBoxColour = {255, 255, 255, 255};
constexpr gxColor3B kTextColour = {0, 0, 0};
constexpr gxColor3B kButtonColour = {0, 90, 200};
constexpr const char* kFontName = "Helvetica";
constexpr float kMessageFontSize = 14.0f;
constexpr float kButtonFontSize = 18.0f;
// The box: margins to the window's sides, its height, the message's padding inside it and the
// room the button takes at its bottom.
constexpr float kBoxMargin = 20.0f;
constexpr float kBoxHeight = 180.0f;
constexpr float kPadding = 12.0f;
constexpr float kButtonRoom = 44.0f;

}  // namespace

AlertLayer* AlertLayer::create(const std::string& message, std::function<void()> dismissed)
{
    auto* alert = new AlertLayer();
    return gxFinishCreate(alert, alert->initWithMessage(message, std::move(dismissed)));
}

bool AlertLayer::initWithMessage(const std::string& message, std::function<void()> dismissed)
{
    if (!initWithColor(kShade)) {
        return false;
    }
    m_message = message;
    m_dismissed = std::move(dismissed);
    const GxSize window = GxDirector::getInstance()->getWinSize();
    const float boxWidth = window.width - 2.0f * kBoxMargin;
    GxLayerColor* box = GxLayerColor::createWithColor(kBoxColour);
    if (box == nullptr) {
        return false;
    }
    box->setContentSize(GxSize(boxWidth, kBoxHeight));
    box->setPosition(GxPoint(kBoxMargin, (window.height - kBoxHeight) / 2.0f));
    addChild(box);

    // In a window 320 wide the box is 280 wide and the text gets 256 by 112: 180 less 44 for the
    // button and 12 of padding above and below.
    const GxSize textBox(boxWidth - 2.0f * kPadding, kBoxHeight - kButtonRoom - 2.0f * kPadding);
    GxLabelTTF* text =
        GxLabelTTF::createWithDimensions(message.c_str(), kFontName, kMessageFontSize, textBox, kTextHAlignCenter);
    GxLabelTTF* buttonText = GxLabelTTF::createWithFont(kButtonText, kFontName, kButtonFontSize);
    if (text == nullptr || buttonText == nullptr) {
        return false;
    }
    text->setColor(kTextColour);
    // Anchored at its top centre, so the text hangs down from the upper padding, at 168 of the
    // box's 180.
    text->setAnchorPoint(GxPoint(0.5f, 1.0f));
    text->setPosition(GxPoint(boxWidth / 2.0f, kBoxHeight - kPadding));
    box->addChild(text);

    buttonText->setColor(kButtonColour);
    GxMenuItemLabel* button =
        GxMenuItemLabel::create(buttonText, this, static_cast<GxMenuItemSelector>(&AlertLayer::tappedOk));
    m_menu = GxMenu::createWithItems(button, nullptr);
    if (button == nullptr || m_menu == nullptr) {
        return false;
    }
    // The middle of the button's room: in a window 480 high the box starts at 150 and the button
    // is centred at 172.
    m_menu->setPosition(GxPoint(window.width / 2.0f, (window.height - kBoxHeight) / 2.0f + kButtonRoom / 2.0f));
    addChild(m_menu);
    setTouchEnabled(true);
    return true;
}

void AlertLayer::onEnterScene()
{
    GxLayerColor::onEnterScene();
    // Ahead of the alert's own priority, or touchBegan would claim the button's taps.
    m_menu->setTouchPriority(kMenuTouchPriority);
}

void AlertLayer::addToTouchDispatcher()
{
    // The last argument makes a claimed touch stop here instead of going on to the layers below.
    GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool AlertLayer::touchBegan(GxTouch* /*touch*/, GxEvent* /*event*/)
{
    return true;
}

void AlertLayer::tappedOk(GxObject* /*sender*/)
{
    // Held while it leaves: its parent may have held the last reference.
    retain();
    // Removed before the callback, which therefore runs with this alert already off the screen and
    // can put up another.
    removeFromParent();
    if (m_dismissed) {
        m_dismissed();
    }
    // This may destroy the alert, so no member may be used after it.
    release();
}

}  // namespace native
