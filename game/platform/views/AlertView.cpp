#include "game/platform/views/AlertView.h"

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/platform/views/NativeOverlay.h"

namespace {

// The game's dialogs' font (the system sans here, with the CJK font for Japanese).
constexpr const char* kFontName = "Helvetica";
constexpr float kTitleSize = 17.0f;
constexpr float kMessageSize = 14.0f;
constexpr float kButtonTextSize = 16.0f;
constexpr float kSmallestButtonTextSize = 11.0f;
// The frame: its picture, whose width is the alert's, and the parts of it that keep their size.
constexpr const char* kFramePicture = "dialog-alert-frame.png";
constexpr float kPanelWidth = 280.0f;
constexpr float kFrameHeight = 120.0f;
constexpr float kFrameTop = 44.0f;
constexpr float kFrameBottom = 24.0f;
// The rows that stretch, from the picture's top-left corner (the width is the picture's own).
constexpr gx::GxRect kFrameMiddle(20.0f, kFrameTop, kPanelWidth - 40.0f, kFrameHeight - kFrameTop - kFrameBottom);
// Room inside the card: texts to its sides, title to message, message to buttons, between
// buttons, last button to the card's bottom; and the card to the screen's edges.
constexpr float kPadding = 20.0f;
constexpr float kTextGap = 6.0f;
constexpr float kButtonsGap = 14.0f;
constexpr float kButtonGap = 8.0f;
constexpr float kBottomPadding = 16.0f;
constexpr float kScreenMargin = 12.0f;
// The game's plain buttons without a label: small ones side by side or alone, large ones stacked.
struct ButtonLook {
    const char* normal;
    const char* pressed;
    float width;
    float height;
};
constexpr ButtonLook kSmallButton = {"common-button-small-bn.png", "common-button-small-bp.png", 100.0f, 40.0f};
constexpr ButtonLook kLargeButton = {"common-button-large-bn.png", "common-button-large-bp.png", 200.0f, 48.0f};
// Room a button's title keeps from the button's ends.
constexpr float kButtonTextMargin = 10.0f;
constexpr gx::gxColor4B kDimColor = {0, 0, 0, 128};
// The colours of the card and the buttons, drawn when the resources lack their pictures.
constexpr gx::gxColor4B kCardColor = {255, 246, 224, 255};
constexpr gx::gxColor4B kButtonColor = {255, 196, 92, 255};
constexpr gx::gxColor4B kPressedColor = {233, 139, 36, 255};
// As the share dialog's title and the dialogs' messages.
constexpr gx::gxColor3B kTitleColor = {200, 90, 40};
constexpr gx::gxColor3B kTextColor = {90, 60, 30};

// The alerts in the overlay in the order they are shown: the first is on the screen once it has
// appeared, the others wait for their turn.
std::vector<AlertView*>& alertLine()
{
    static std::vector<AlertView*> alerts;
    return alerts;
}

// While a handler runs: the last alert it showed, after which its next one goes. Handlers may
// answer alerts themselves, so each running handler has its own, linked to the one it runs in.
struct FollowUps {
    const AlertView* last = nullptr;
    FollowUps* outer = nullptr;
};
FollowUps* s_followUps = nullptr;

void forget(const AlertView* alert)
{
    auto& alerts = alertLine();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), alert), alerts.end());
    for (FollowUps* followUps = s_followUps; followUps != nullptr; followUps = followUps->outer) {
        if (followUps->last == alert) {
            followUps->last = nullptr;
        }
    }
}

// Runs a handler with the answer; the alerts it shows are its follow-ups.
void runHandler(const AlertView::Handler& handler, int button)
{
    FollowUps followUps;
    followUps.outer = s_followUps;
    s_followUps = &followUps;
    handler(button);
    s_followUps = followUps.outer;
}

std::string describeButtons(const std::vector<std::string>& buttons)
{
    std::string text;
    for (const std::string& button : buttons) {
        text += (text.empty() ? "" : " | ") + button;
    }
    return text;
}

gx::GxLayerColor* colourBox(const gx::gxColor4B& colour, float x, float y, float width, float height)
{
    gx::GxLayerColor* box = gx::GxLayerColor::createWithColor(colour);
    box->setContentSize(gx::GxSize(width, height));
    box->setPosition(gx::GxPoint(x, y));
    return box;
}

// The texture of a picture of the game's resources; null, quietly, when they have none.
gx::GxTexture2D* pictureTexture(const char* name)
{
    const std::string path = gx::GxFileUtils::getInstance()->resolveDataPath(name);
    return path.empty() ? nullptr : gx::GxTextureCache::getInstance()->loadTexture(path.c_str());
}

// The button's face: its picture, else a box of its colour; centred in the rectangle.
gx::GxNode* buttonFace(const char* picture, const gx::gxColor4B& colour, const gx::GxRect& rect)
{
    if (gx::GxTexture2D* texture = pictureTexture(picture)) {
        gx::GxSprite* face = gx::GxSprite::createWithTexture(texture);
        face->setPosition(gx::GxPoint(rect.minX() + rect.size.width / 2, rect.minY() + rect.size.height / 2));
        return face;
    }
    return colourBox(colour, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
}

// A button's title on one line within the width: the largest size down to the smallest that
// fits (a title of the store's or a web service's may be long).
gx::GxLabelTTF* buttonTitle(const std::string& text, float width)
{
    gx::GxLabelTTF* label = nullptr;
    for (float size = kButtonTextSize; size >= kSmallestButtonTextSize; size -= 1.0f) {
        label = gx::GxLabelTTF::createWithFont(text.c_str(), kFontName, size);
        if (label == nullptr || label->getContentSize().width <= width) {
            break;
        }
    }
    return label;
}

const ButtonLook& buttonLookFor(size_t buttons)
{
    return buttons > 2 ? kLargeButton : kSmallButton;
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttons, Handler handler)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_buttons(std::move(buttons))
    , m_handler(std::move(handler))
{
}

AlertView* AlertView::show(const std::string& title, const std::string& message,
    const std::vector<std::string>& buttons, Handler handler)
{
    gx::engineLog("alert: %s: %s [%s]", title.c_str(), message.c_str(), describeButtons(buttons).c_str());
    if (buttons.empty() || buttons.size() > kMaxButtons) {
        gx::engineLog("alert: %zu buttons refused (1 to %zu)", buttons.size(), kMaxButtons);
        return nullptr;
    }
    if (gx::GxDirector::getInstance()->getOpenGLView() == nullptr) {
        return nullptr;
    }
    auto* alert = new AlertView(title, message, buttons, std::move(handler));
    if (!gx::gxFinishCreate(alert, alert->init() && alert->build())) {
        return nullptr;
    }
    // Hidden until its turn; the overlay keeps it meanwhile, across scene changes as on the screen.
    alert->setVisible(false);
    NativeOverlay::addView(alert, kOverlayZ);
    alert->enterLine();
    showFirstInLine();
    return alert;
}

AlertView* AlertView::topmost()
{
    const auto& alerts = alertLine();
    return alerts.empty() || !alerts.front()->m_onScreen ? nullptr : alerts.front();
}

void AlertView::enterLine()
{
    auto& alerts = alertLine();
    if (s_followUps == nullptr) {
        alerts.push_back(this);
        return;
    }
    // After the handler's previous follow-up, else before every alert that was waiting.
    auto place = std::find(alerts.begin(), alerts.end(), s_followUps->last);
    if (place != alerts.end()) {
        ++place;
    } else {
        place = alerts.begin();
        if (place != alerts.end() && (*place)->m_onScreen) {
            ++place;
        }
    }
    alerts.insert(place, this);
    s_followUps->last = this;
}

void AlertView::showFirstInLine()
{
    const auto& alerts = alertLine();
    if (!alerts.empty() && !alerts.front()->m_onScreen) {
        alerts.front()->appear();
    }
}

void AlertView::appear()
{
    m_onScreen = true;
    setVisible(true);
    setTouchEnabled(true);
}

AlertView::~AlertView()
{
    forget(this);
}

bool AlertView::build()
{
    const gx::GxSize window = gx::GxDirector::getInstance()->getWinSize();
    addChild(colourBox(kDimColor, 0, 0, window.width, window.height));

    const float fixedHeight = kFrameTop + kButtonsGap + buttonsHeight() + kBottomPadding;
    std::vector<gx::GxLabelTTF*> texts = makeTextLabels(window.height - 2 * kScreenMargin - fixedHeight);
    float textHeight = 0.0f;
    for (const gx::GxLabelTTF* label : texts) {
        textHeight += label->getContentSize().height;
    }
    textHeight += kTextGap * static_cast<float>(texts.size() > 1 ? texts.size() - 1 : 0);
    const float height = std::max(kFrameHeight, fixedHeight + textHeight);

    m_panel = makeCard(height);
    m_panel->setPosition(gx::GxPoint((window.width - kPanelWidth) / 2, (window.height - height) / 2));
    addChild(m_panel);

    float top = height - kFrameTop;
    for (gx::GxLabelTTF* label : texts) {
        label->setAnchorPoint(gx::GxPoint(0.5f, 1.0f));
        label->setPosition(gx::GxPoint(kPanelWidth / 2, top));
        m_panel->addChild(label);
        top -= label->getContentSize().height + kTextGap;
    }
    layOutButtons(kBottomPadding + buttonsHeight());
    return true;
}

gx::GxNode* AlertView::makeCard(float height)
{
    const std::string path = gx::GxFileUtils::getInstance()->resolveDataPath(kFramePicture);
    auto* card = path.empty() ? nullptr : new gx::extension::GxScale9Sprite();
    if (card != nullptr && gx::gxFinishCreate(card, card->initWithFileInsets(kFrameMiddle, path.c_str())) != nullptr) {
        card->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
        card->setContentSize(gx::GxSize(kPanelWidth, height));
        return card;
    }
    return colourBox(kCardColor, 0, 0, kPanelWidth, height);
}

std::vector<gx::GxLabelTTF*> AlertView::makeTextLabels(float maxMessageHeight) const
{
    std::vector<gx::GxLabelTTF*> labels;
    const float width = kPanelWidth - 2 * kPadding;
    if (!m_title.empty()) {
        if (gx::GxLabelTTF* title = gx::GxLabelTTF::createWithDimensions(
                m_title.c_str(), kFontName, kTitleSize, gx::GxSize(width, 0), gx::kTextHAlignCenter)) {
            title->setColor(kTitleColor);
            labels.push_back(title);
            maxMessageHeight -= title->getContentSize().height + kTextGap;
        }
    }
    if (!m_message.empty()) {
        gx::GxLabelTTF* message = gx::GxLabelTTF::createWithDimensions(
            m_message.c_str(), kFontName, kMessageSize, gx::GxSize(width, 0), gx::kTextHAlignCenter);
        // A message taller than the screen keeps the lines that fit.
        if (message != nullptr && message->getContentSize().height > maxMessageHeight) {
            message->setDimensions(gx::GxSize(width, std::max(maxMessageHeight, kMessageSize)));
        }
        if (message != nullptr) {
            message->setColor(kTextColor);
            labels.push_back(message);
        }
    }
    return labels;
}

float AlertView::buttonsHeight() const
{
    const ButtonLook& look = buttonLookFor(m_buttons.size());
    const size_t rows = m_buttons.size() == 2 ? 1 : m_buttons.size();
    return look.height * static_cast<float>(rows) + kButtonGap * static_cast<float>(rows - 1);
}

void AlertView::layOutButtons(float top)
{
    const ButtonLook& look = buttonLookFor(m_buttons.size());
    const bool sideBySide = m_buttons.size() == 2;
    const gx::GxPoint panelOrigin = m_panel->getPosition();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const float centreX = sideBySide ? kPanelWidth / 2 + (i == 0 ? -1.0f : 1.0f) * (look.width / 2 + kButtonGap)
                                         : kPanelWidth / 2;
        const float row = sideBySide ? 0.0f : static_cast<float>(i);
        const gx::GxRect rect(centreX - look.width / 2, top - look.height - row * (look.height + kButtonGap),
            look.width, look.height);
        m_faces.push_back(addButton(i, rect));
        m_buttonRects.emplace_back(panelOrigin.x + rect.minX(), panelOrigin.y + rect.minY(), look.width, look.height);
    }
    highlight(-1);
}

AlertView::ButtonFaces AlertView::addButton(size_t button, const gx::GxRect& rect)
{
    const ButtonLook& look = buttonLookFor(m_buttons.size());
    ButtonFaces faces;
    faces.normal = buttonFace(look.normal, kButtonColor, rect);
    faces.pressed = buttonFace(look.pressed, kPressedColor, rect);
    m_panel->addChild(faces.normal);
    m_panel->addChild(faces.pressed);
    if (gx::GxLabelTTF* title = buttonTitle(m_buttons[button], look.width - 2 * kButtonTextMargin)) {
        title->setColor(kTextColor);
        title->setPosition(gx::GxPoint(rect.minX() + rect.size.width / 2, rect.minY() + rect.size.height / 2));
        m_panel->addChild(title);
    }
    return faces;
}

gx::GxRect AlertView::buttonRect(size_t button) const
{
    return button < m_buttonRects.size() ? m_buttonRects[button] : gx::GxRect();
}

gx::GxRect AlertView::panelRect() const
{
    const gx::GxPoint& origin = m_panel->getPosition();
    const gx::GxSize& size = m_panel->getContentSize();
    return gx::GxRect(origin.x, origin.y, size.width, size.height);
}

int AlertView::buttonAt(const gx::GxPoint& point) const
{
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects[i].containsPoint(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AlertView::highlight(int button)
{
    m_pressed = button;
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const bool pressed = static_cast<int>(i) == button;
        m_faces[i].normal->setVisible(!pressed);
        m_faces[i].pressed->setVisible(pressed);
    }
}

void AlertView::choose(size_t button)
{
    if (m_chosen || !m_onScreen || button >= m_buttons.size()) {
        return;
    }
    m_chosen = true;
    // Kept alive until the handler has run: leaving the overlay releases the overlay's reference.
    retain();
    forget(this);
    removeFromParent();
    m_onScreen = false;
    const Handler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler) {
        runHandler(handler, static_cast<int>(button));
    }
    showFirstInLine();
    release();
}

bool AlertView::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    highlight(buttonAt(touch->location()));
    return true;
}

void AlertView::touchMoved(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    if (m_pressed >= 0 && buttonAt(touch->location()) != m_pressed) {
        highlight(-1);
    }
}

void AlertView::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    const int pressed = m_pressed;
    highlight(-1);
    if (pressed >= 0 && buttonAt(touch->location()) == pressed) {
        choose(static_cast<size_t>(pressed));
    }
}

void AlertView::touchCancelled(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    highlight(-1);
}

void AlertView::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
