/*
 * Builds a modal alert out of engine layers and labels, puts it on the native overlay and reports
 * the chosen button to a handler. Showing an alert creates it, lays out its panel and records it
 * in a list of alerts on screen. Layout stores a touch rectangle and a background per button under
 * the button's own index, and the touch methods use these to find and tint the pressed one. A
 * touch released on the button where it began makes the choice, which takes the alert off the
 * overlay and the list before the handler runs.
 */
#include "native/views/AlertView.h"

#include <algorithm>

#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/text/GxLabelTTF.h"
#include "native/views/NativeOverlay.h"

namespace {

constexpr const char* kFontName = "DejaVu Sans";
constexpr float kTitleSize = 17.0f;
constexpr float kMessageSize = 13.0f;
constexpr float kButtonTextSize = 16.0f;
constexpr float kPanelWidth = 270.0f;
constexpr float kPadding = 16.0f;
constexpr float kTextGap = 6.0f;
constexpr float kButtonHeight = 44.0f;
constexpr float kHairline = 1.0f;
constexpr gx::gxColor4B kDimColor = {0, 0, 0, 110};
constexpr gx::gxColor4B kPanelColor = {246, 244, 238, 250};
constexpr gx::gxColor4B kLineColor = {200, 196, 188, 255};
// The panel's own shade at zero alpha, so an unpressed button shows just the panel behind it.
constexpr gx::gxColor4B kButtonColor = {246, 244, 238, 0};
constexpr gx::gxColor4B kPressedColor = {220, 216, 206, 255};
constexpr gx::gxColor3B kTextColor = {40, 38, 34};
constexpr gx::gxColor3B kButtonTextColor = {32, 110, 190};

// The alerts on the screen, oldest first.
std::vector<AlertView*>& shownAlerts()
{
    // Plain pointers that keep no alert alive; the destructor takes its alert out, so none is left
    // dangling.
    static std::vector<AlertView*> alerts;
    return alerts;
}

// Does nothing when the alert is not listed, which happens when the destructor runs after a choice
// or after a failed creation.
void forget(const AlertView* alert)
{
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), alert), alerts.end());
}

std::string describeButtons(const std::vector<std::string>& buttons)
{
    std::string text;
    for (const std::string& button : buttons) {
        // The separator goes in only once there is text before it: "Buy" and "Cancel" give "Buy |
        // Cancel".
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
    // Logged before the checks, so an alert that is then refused or has no view to appear on still
    // leaves its text in the log.
    gx::engineLog("alert: %s: %s [%s]", title.c_str(), message.c_str(), describeButtons(buttons).c_str());
    if (buttons.empty() || buttons.size() > kMaxButtons) {
        gx::engineLog("alert: %zu buttons refused (1 to %zu)", buttons.size(), kMaxButtons);
        return nullptr;
    }
    // Without a view the caller gets null and the handler is never called.
    if (gx::GxDirector::getInstance()->getOpenGLView() == nullptr) {
        return nullptr;
    }
    auto* alert = new AlertView(title, message, buttons, std::move(handler));
    if (!gx::gxFinishCreate(alert, alert->init() && alert->build())) {
        return nullptr;
    }
    NativeOverlay::addView(alert, kOverlayZ);
    shownAlerts().push_back(alert);
    return alert;
}

AlertView* AlertView::topmost()
{
    return shownAlerts().empty() ? nullptr : shownAlerts().back();
}

AlertView::~AlertView()
{
    forget(this);
}

bool AlertView::build()
{
    // Sizes the panel from its texts and buttons. With a title 20 high, a message 30 high and two
    // buttons, the text part is 32 + 50 + 6 = 88, the button row 44 and the panel 132.
    const gx::GxSize window = gx::GxDirector::getInstance()->getWinSize();
    addChild(colourBox(kDimColor, 0, 0, window.width, window.height));

    std::vector<gx::GxLabelTTF*> texts = makeTextLabels();
    float textHeight = 2 * kPadding;
    for (const gx::GxLabelTTF* label : texts) {
        textHeight += label->getContentSize().height;
    }
    // The test keeps the unsigned subtraction from wrapping when there are no labels.
    textHeight += kTextGap * static_cast<float>(texts.size() > 1 ? texts.size() - 1 : 0);
    // Two buttons sit side by side; one or three take a row each, as phone alerts do.
    const size_t rows = m_buttons.size() == 2 ? 1 : m_buttons.size();
    const float buttonsHeight = kButtonHeight * static_cast<float>(rows);
    const float height = textHeight + buttonsHeight;
    m_panel = colourBox(kPanelColor, (window.width - kPanelWidth) / 2, (window.height - height) / 2, kPanelWidth, height);
    addChild(m_panel);

    // Works downwards from the top edge, y growing upwards. In the 132 high panel the title hangs
    // from 116 and the message from 90, ending at 60, one padding above the buttons.
    float top = height - kPadding;
    for (gx::GxLabelTTF* label : texts) {
        label->setAnchorPoint(gx::GxPoint(0.5f, 1.0f));
        label->setPosition(gx::GxPoint(kPanelWidth / 2, top));
        m_panel->addChild(label);
        top -= label->getContentSize().height + kTextGap;
    }
    layOutButtons(buttonsHeight);
    setTouchEnabled(true);
    return true;
}

std::vector<gx::GxLabelTTF*> AlertView::makeTextLabels() const
{
    std::vector<gx::GxLabelTTF*> labels;
    const struct {
        const std::string& text;
        float size;
    } lines[] = {{m_title, kTitleSize}, {m_message, kMessageSize}};
    for (const auto& line : lines) {
        // An empty title or message gets no label, so it takes neither height nor a gap in the
        // panel.
        gx::GxLabelTTF* label = line.text.empty() ? nullptr
                                                  : gx::GxLabelTTF::createWithDimensions(line.text.c_str(), kFontName,
                                                        line.size, gx::GxSize(kPanelWidth - 2 * kPadding, 0),
                                                        gx::kTextHAlignCenter);
        if (label != nullptr) {
            label->setColor(kTextColor);
            labels.push_back(label);
        }
    }
    return labels;
}

// `top` is the upper edge of the button area in the panel. Three buttons start from 132 and get y
// 88, 44 and 0, the first one highest; two share y 0 at x 0 and 135.
void AlertView::layOutButtons(float top)
{
    const bool sideBySide = m_buttons.size() == 2;
    const float width = sideBySide ? kPanelWidth / 2 : kPanelWidth;
    const gx::GxPoint panelOrigin = m_panel->getPosition();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const float x = sideBySide ? width * static_cast<float>(i) : 0.0f;
        const float y = top - kButtonHeight * static_cast<float>(sideBySide ? 1 : i + 1);
        gx::GxLayerColor* back = colourBox(kButtonColor, x, y, width, kButtonHeight);
        m_panel->addChild(back);
        m_buttonBacks.push_back(back);
        // The backgrounds are placed relative to the panel, but touches are tested outside it, so
        // the panel's origin is added. This relies on the panel having its final position before
        // the buttons are laid out.
        m_buttonRects.emplace_back(panelOrigin.x + x, panelOrigin.y + y, width, kButtonHeight);
        m_panel->addChild(colourBox(kLineColor, x, y + kButtonHeight - kHairline, width, kHairline));
        if (sideBySide && i == 1) {
            m_panel->addChild(colourBox(kLineColor, x, y, kHairline, kButtonHeight));
        }
        gx::GxLabelTTF* label = gx::GxLabelTTF::createWithFont(m_buttons[i].c_str(), kFontName, kButtonTextSize);
        if (label != nullptr) {
            label->setColor(kButtonTextColor);
            label->setPosition(gx::GxPoint(x + width / 2, y + kButtonHeight / 2));
            m_panel->addChild(label);
        }
    }
}

gx::GxRect AlertView::buttonRect(size_t button) const
{
    return button < m_buttonRects.size() ? m_buttonRects[button] : gx::GxRect();
}

// Gives -1 when the point is on no button; if two rectangles contain it, the lower index wins.
int AlertView::buttonAt(const gx::GxPoint& point) const
{
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects[i].containsPoint(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Also records the pressed button, which the later touch events compare against; -1 clears both
// the record and the tint.
void AlertView::highlight(int button)
{
    m_pressed = button;
    for (size_t i = 0; i < m_buttonBacks.size(); ++i) {
        const bool pressed = static_cast<int>(i) == button;
        m_buttonBacks[i]->setColor({pressed ? kPressedColor.r : kButtonColor.r, pressed ? kPressedColor.g : kButtonColor.g,
            pressed ? kPressedColor.b : kButtonColor.b});
        // The colour set above carries no alpha, so opacity is set separately; without it a
        // pressed button would stay transparent.
        m_buttonBacks[i]->setOpacity(pressed ? kPressedColor.a : kButtonColor.a);
    }
}

void AlertView::choose(size_t button)
{
    // One choice per alert: a second call, even from inside the handler, does nothing.
    if (m_chosen || button >= m_buttons.size()) {
        return;
    }
    m_chosen = true;
    // Kept alive until the handler has run: leaving the overlay releases the overlay's reference.
    retain();
    // Unlisted before the handler runs, so a handler that asks for the topmost alert or shows
    // another does not find this one.
    forget(this);
    removeFromParent();
    const Handler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler) {
        handler(static_cast<int>(button));
    }
    release();
}

bool AlertView::touchBegan(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    highlight(buttonAt(touch->location()));
    // The touch is claimed even when it lands on no button; the pressed index is then -1 and its
    // release chooses nothing.
    return true;
}

void AlertView::touchMoved(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    // Sliding off a button drops the press for the rest of the touch; sliding back does not
    // restore it.
    if (m_pressed >= 0 && buttonAt(touch->location()) != m_pressed) {
        highlight(-1);
    }
}

void AlertView::touchEnded(gx::GxTouch* touch, gx::GxEvent* /*event*/)
{
    // Copied first because clearing the highlight resets the member.
    const int pressed = m_pressed;
    highlight(-1);
    if (pressed >= 0 && buttonAt(touch->location()) == pressed) {
        // Kept as the last step, since the choice releases the alert and may destroy it.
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
