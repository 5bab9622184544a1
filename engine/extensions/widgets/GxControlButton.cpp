/*
 * Shows a button whose title, title colour, label and background can differ by control state, and
 * turns touches into control events. Four dictionaries keyed by state hold these values. The
 * single-state setters store a value and call refreshLayout if the shown state depends on it;
 * refreshLayout then picks the current nodes, sizes the background and fits the button over both.
 * The touch callbacks make any highlight change before firing, and that change also sets the state
 * and lays out again. The single-state setters need the dictionaries, which
 * initWithLabelAndBackground creates.
 */
#include "engine/extensions/widgets/GxControlButton.h"

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/core/actions/interval/GxScaleTo.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/widgets/GxColor3bObject.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelProtocol.h"
#include "engine/render/text/GxLabelTTF.h"

namespace gx::extension {

namespace {

// Labels draw above backgrounds.
constexpr int32_t kBackgroundZOrder = 0;
constexpr int32_t kLabelZOrder = 1;
// The title label of a plain button, and the empty one over a given background.
constexpr const char* kPlainTitleFont = "Helvetica";
constexpr float kPlainTitleFontSize = 12.0f;
constexpr const char* kBackgroundTitleFont = "Arial";
constexpr float kBackgroundTitleFontSize = 30.0f;
// The size of the labels setStateTitleFont makes.
constexpr float kStateFontSize = 12.0f;
constexpr GxPoint kCentreAnchor(0.5f, 0.5f);

int32_t keyOf(GxControlState state)
{
    return static_cast<int32_t>(state);
}

bool isZero(const GxSize& size)
{
    return size.width == 0.0f && size.height == 0.0f;
}

// Whether any entry of the dictionary holds the object.
bool holds(const GxDictionary* values, const GxObject* object)
{
    for (GxDictionaryElement* element = values->first(); element != nullptr; element = element->next()) {
        if (element->value == object) {
            return true;
        }
    }
    return false;
}

// Entries that are not scale-9 sprites are passed over, since setStateBackgrounds accepts any
// dictionary. A sprite shared by two states is visited twice, so the step must be harmless when
// repeated.
template <class Step>
void forEachBackground(const GxDictionary* backgrounds, Step step)
{
    if (backgrounds == nullptr) {
        return;
    }
    for (GxDictionaryElement* element = backgrounds->first(); element != nullptr; element = element->next()) {
        if (auto* background = dynamic_cast<GxScale9Sprite*>(element->value)) {
            step(background);
        }
    }
}

// The node's bounding box, and whether there is a node to take it from.
bool boxOf(GxNode* node, GxRect* box)
{
    if (node == nullptr) {
        return false;
    }
    *box = node->getBoundingBox();
    return true;
}

}  // namespace

// The current title, label and background hold references of their own besides those of the
// dictionaries, so both sets are released.
GxControlButton::~GxControlButton()
{
    gxSafeRelease(m_currentTitle);
    gxSafeRelease(m_currentLabel);
    gxSafeRelease(m_currentBackground);
    gxSafeRelease(m_titles);
    gxSafeRelease(m_titleColors);
    gxSafeRelease(m_titleLabels);
    gxSafeRelease(m_backgrounds);
}

GxControlButton* GxControlButton::create()
{
    auto* button = new GxControlButton();
    return gxFinishCreate(button, button->init());
}

bool GxControlButton::init()
{
    return initWithLabelAndBackground(GxLabelTTF::createWithFont("", kPlainTitleFont, kPlainTitleFontSize),
                                      GxScale9Sprite::create());
}

bool GxControlButton::initWithTitle(const char* title, const char* fontName, float fontSize)
{
    return initWithLabelAndBackground(GxLabelTTF::createWithFont(title, fontName, fontSize), GxScale9Sprite::create());
}

bool GxControlButton::initWithBackground(GxScale9Sprite* background)
{
    return initWithLabelAndBackground(GxLabelTTF::createWithFont("", kBackgroundTitleFont, kBackgroundTitleFontSize),
                                      background);
}

// The other init methods end here. The label and background must be parentless, because they
// become children of this button, and both refusals come before anything in the button has
// changed.
bool GxControlButton::initWithLabelAndBackground(GxNode* label, GxScale9Sprite* background)
{
    if (label == nullptr || background == nullptr) {
        engineLog("control button: refused to initialise without a title label and a background");
        return false;
    }
    if (label->getParent() != nullptr || background->getParent() != nullptr) {
        engineLog("control button: refused a title label or background that belongs to another node");
        return false;
    }
    if (!GxControl::init()) {
        return false;
    }
    // refreshLayout returns at once while this flag is false, so it is set before the first layout
    // below.
    m_layoutEnabled = true;
    // The dictionaries must exist before the single-state setters run further down, as those
    // setters store nothing without one.
    gxReplaceRetained(&m_titles, GxDictionary::create());
    gxReplaceRetained(&m_titleColors, GxDictionary::create());
    gxReplaceRetained(&m_titleLabels, GxDictionary::create());
    gxReplaceRetained(&m_backgrounds, GxDictionary::create());
    setTouchEnabled(true);

    m_pushed = false;
    m_zoomOnTouchDown = true;
    gxReplaceRetained<GxString>(&m_currentTitle, nullptr);
    m_adjustBackgroundToTitle = true;
    refreshLayout();
    setPreferredSize(kSizeZero);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(kCentreAnchor);

    setCurrentLabel(label);
    setCurrentBackground(background);
    setColor(kColorWhite);
    setOpacity(kOpacityOpaque);
    setOpacityModifiesColor(true);

    // The label's own text and colour are copied into the Normal entries before the label is
    // registered. refreshLayout writes the stored values back to the label, so without the copied
    // colour it would turn white.
    if (auto* text = dynamic_cast<GxLabelProtocol*>(label)) {
        setStateTitle(GxString::create(text->getString()), kControlStateNormal);
    }
    if (auto* tinted = dynamic_cast<GxRGBAProtocol*>(label)) {
        setStateTitleColor(tinted->getColor(), kControlStateNormal);
    }
    // Registering makes the nodes children of the button and hides them; refreshLayout makes them
    // visible again.
    setStateTitleLabel(label, kControlStateNormal);
    setStateBackground(background, kControlStateNormal);
    setLabelAnchorPoint(kCentreAnchor);
    refreshLayout();
    return true;
}

void GxControlButton::setCurrentLabel(GxNode* label)
{
    gxReplaceRetained(&m_currentLabel, label);
}

void GxControlButton::setCurrentBackground(GxScale9Sprite* background)
{
    gxReplaceRetained(&m_currentBackground, background);
}

void GxControlButton::setPreferredSize(const GxSize& size)
{
    // A zero size means that the background follows the label and margins. The backgrounds then
    // keep their own preferred sizes, which refreshLayout ignores in that mode.
    m_adjustBackgroundToTitle = isZero(size);
    if (!m_adjustBackgroundToTitle) {
        forEachBackground(m_backgrounds, [&](GxScale9Sprite* background) { background->setPreferredSize(size); });
    }
    // The size is also remembered so that setStateBackground can give it to backgrounds added
    // later.
    m_preferredSize = size;
    refreshLayout();
}

void GxControlButton::setZoomOnTouchDown(bool zoom)
{
    m_zoomOnTouchDown = zoom;
}

void GxControlButton::setLabelAnchorPoint(const GxPoint& anchor)
{
    // The anchor is stored because refreshLayout applies it to whichever label becomes current,
    // replacing the centred anchor set by putStateNode.
    m_labelAnchorPoint = anchor;
    if (m_currentLabel != nullptr) {
        m_currentLabel->setAnchorPoint(anchor);
    }
}

void GxControlButton::setMargins(int32_t horizontal, int32_t vertical)
{
    m_horizontalMargin = horizontal;
    m_verticalMargin = vertical;
    refreshLayout();
}

// Like the three setters after it, this swaps a whole dictionary without laying out, so the new
// values show at the next refreshLayout. After a null dictionary, stateTitle answers an empty
// string and setStateTitle does nothing.
void GxControlButton::setStateTitles(GxDictionary* titles)
{
    gxReplaceRetained(&m_titles, titles);
}

void GxControlButton::setStateTitleColors(GxDictionary* colors)
{
    gxReplaceRetained(&m_titleColors, colors);
}

void GxControlButton::setStateTitleLabels(GxDictionary* labels)
{
    gxReplaceRetained(&m_titleLabels, labels);
}

void GxControlButton::setStateBackgrounds(GxDictionary* backgrounds)
{
    gxReplaceRetained(&m_backgrounds, backgrounds);
}

// Looks for the state's own value, then the Normal one, and answers null if neither exists. With
// only a Normal title stored, asking for Highlighted gives the Normal title.
GxObject* GxControlButton::valueForState(const GxDictionary* values, GxControlState state)
{
    if (values == nullptr) {
        return nullptr;
    }
    if (GxObject* own = values->lookupInt(keyOf(state))) {
        return own;
    }
    return values->lookupInt(keyOf(kControlStateNormal));
}

bool GxControlButton::showsStateOf(const GxDictionary* values, GxControlState changed) const
{
    if (changed == state()) {
        return true;
    }
    // Every state without a value of its own shows the Normal state's.
    return changed == kControlStateNormal && values != nullptr && values->lookupInt(keyOf(state())) == nullptr;
}

GxString* GxControlButton::stateTitle(GxControlState state) const
{
    if (m_titles == nullptr) {
        return GxString::create("");
    }
    // Null here means that neither the state nor Normal has a title; titleTextOf turns that into
    // empty text.
    return dynamic_cast<GxString*>(valueForState(m_titles, state));
}

const char* GxControlButton::titleTextOf(GxControlState state) const
{
    const GxString* title = stateTitle(state);
    return title != nullptr ? title->text() : "";
}

void GxControlButton::setStateTitle(GxString* title, GxControlState state)
{
    if (m_titles == nullptr) {
        return;
    }
    // Erasing first lets a null title remove the state's own entry, after which the state falls
    // back to the Normal title.
    m_titles->eraseInt(keyOf(state));
    if (title != nullptr) {
        m_titles->putInt(title, keyOf(state));
    }
    if (showsStateOf(m_titles, state)) {
        refreshLayout();
    }
}

gxColor3B GxControlButton::stateTitleColor(GxControlState state) const
{
    // The cast gives null for a missing entry and for one that is not a colour box, and both cases
    // read as white.
    const auto* box = dynamic_cast<GxColor3bObject*>(valueForState(m_titleColors, state));
    return box != nullptr ? box->color() : kColorWhite;
}

void GxControlButton::setStateTitleColor(const gxColor3B& color, GxControlState state)
{
    if (m_titleColors == nullptr) {
        return;
    }
    m_titleColors->putInt(GxColor3bObject::create(color), keyOf(state));
    if (showsStateOf(m_titleColors, state)) {
        refreshLayout();
    }
}

GxNode* GxControlButton::stateTitleLabel(GxControlState state) const
{
    return dynamic_cast<GxNode*>(valueForState(m_titleLabels, state));
}

// Shared by labels and backgrounds: checks the node, swaps it into the dictionary and makes it a
// child. On false the dictionary and the children are unchanged, so callers must test the result
// before they lay out or use the node.
bool GxControlButton::putStateNode(GxDictionary* nodes, GxNode* node, GxControlState state, int32_t z,
                                   const char* what)
{
    if (node == nullptr) {
        engineLog("control button: refused a null %s for state %u", what, static_cast<unsigned>(state));
        return false;
    }
    // A node that is already a child of this button is accepted, which lets one node serve several
    // states.
    if (node->getParent() != nullptr && node->getParent() != this) {
        engineLog("control button: refused a %s that belongs to another node (state %u)", what,
                  static_cast<unsigned>(state));
        return false;
    }
    if (nodes == nullptr) {
        return false;
    }
    // The state's old node may be the new one, or be shared with another state; both outlive
    // the erase, and only a node no state uses any more leaves the button.
    GxNode* old = dynamic_cast<GxNode*>(nodes->lookupInt(keyOf(state)));
    gxSafeRetain(old);
    nodes->eraseInt(keyOf(state));
    // If Normal and Selected share a label and Normal gets a new one, holds still finds the old
    // label under Selected, so it stays a child.
    if (old != nullptr && old != node && !holds(nodes, old)) {
        removeChildWithCleanup(old, true);
    }
    gxSafeRelease(old);

    nodes->putInt(node, keyOf(state));
    // The node stays hidden until refreshLayout chooses it; otherwise the nodes of several states
    // would be drawn over each other.
    node->setVisible(false);
    node->setAnchorPoint(kCentreAnchor);
    // A node that is already a child is not added again and keeps its z order.
    if (node->getParent() == nullptr) {
        addChildAtZ(node, z);
    }
    return true;
}

void GxControlButton::setStateTitleLabel(GxNode* label, GxControlState state)
{
    // The store comes first, and a refused label ends the condition there, so it causes no layout.
    if (putStateNode(m_titleLabels, label, state, kLabelZOrder, "title label") &&
        showsStateOf(m_titleLabels, state)) {
        refreshLayout();
    }
}

void GxControlButton::setStateTitleFont(const char* fontName, GxControlState state)
{
    // The new label starts with the state's title text, or the Normal title as its fallback. If no
    // label can be made, the state keeps the one it has.
    if (GxLabelTTF* label = GxLabelTTF::createWithFont(titleTextOf(state), fontName, kStateFontSize)) {
        setStateTitleLabel(label, state);
    }
}

const char* GxControlButton::stateTitleFont(GxControlState state) const
{
    const auto* label = dynamic_cast<GxLabelTTF*>(stateTitleLabel(state));
    return label != nullptr ? label->getFontName() : "";
}

void GxControlButton::setStateTitleFontSize(float size, GxControlState state)
{
    // A state without a label of its own resolves to the Normal label, so the new size then shows
    // in each state that shares that label.
    auto* label = dynamic_cast<GxLabelTTF*>(stateTitleLabel(state));
    if (label == nullptr) {
        return;
    }
    label->setFontSize(size);
    // The shown label changed size, and the background and the button follow it.
    if (label == m_currentLabel) {
        refreshLayout();
    }
}

float GxControlButton::stateTitleFontSize(GxControlState state) const
{
    const auto* label = dynamic_cast<GxLabelTTF*>(stateTitleLabel(state));
    return label != nullptr ? label->getFontSize() : 0.0f;
}

void GxControlButton::setStateTitleBitmapFont(const char* fntFile, GxControlState state)
{
    // As with setStateTitleFont, a label that cannot be made leaves the state's present label in
    // place.
    if (GxLabelBMFont* label = GxLabelBMFont::createWithFntFile(titleTextOf(state), fntFile)) {
        setStateTitleLabel(label, state);
    }
}

const char* GxControlButton::stateTitleBitmapFont(GxControlState state) const
{
    const auto* label = dynamic_cast<GxLabelBMFont*>(stateTitleLabel(state));
    return label != nullptr ? label->getFntFile() : "";
}

GxScale9Sprite* GxControlButton::stateBackground(GxControlState state) const
{
    return dynamic_cast<GxScale9Sprite*>(valueForState(m_backgrounds, state));
}

void GxControlButton::setStateBackground(GxScale9Sprite* background, GxControlState state)
{
    if (!putStateNode(m_backgrounds, background, state, kBackgroundZOrder, "background")) {
        return;
    }
    // The size must be set before the layout, because refreshLayout reads the background's
    // preferred size. It is skipped when zero, where the label decides instead.
    if (!isZero(m_preferredSize)) {
        background->setPreferredSize(m_preferredSize);
    }
    if (showsStateOf(m_backgrounds, state)) {
        refreshLayout();
    }
}

void GxControlButton::setStateBackgroundFrame(GxSpriteFrame* frame, GxControlState state)
{
    if (GxScale9Sprite* background = GxScale9Sprite::createWithFrame(frame)) {
        setStateBackground(background, state);
    }
}

void GxControlButton::setOpacity(uint8_t opacity)
{
    GxControl::setOpacity(opacity);
    // Hidden backgrounds get the value too, so a later change of state does not bring back an old
    // opacity.
    forEachBackground(m_backgrounds, [&](GxScale9Sprite* background) { background->setOpacity(opacity); });
}

void GxControlButton::setColor(const gxColor3B& color)
{
    GxControl::setColor(color);
    // The backgrounds of all states are tinted, shown or not. The title's colour is kept apart, in
    // the colour dictionary that refreshLayout reads.
    forEachBackground(m_backgrounds, [&](GxScale9Sprite* background) { background->setColor(color); });
}

void GxControlButton::setHighlighted(bool highlighted)
{
    // A disabled button keeps its disabled look when a touch lets go of it.
    if (highlighted) {
        setState(kControlStateHighlighted);
    } else {
        // The state is set before the base call, because that call runs refreshLayout, which picks
        // the title, label and background by state.
        setState(isEnabled() ? kControlStateNormal : kControlStateDisabled);
    }
    GxControl::setHighlighted(highlighted);
    // A zoom still running from a quick press is stopped first, so that two actions never pull the
    // scale in different directions.
    if (GxAction* zoom = getActionByTag(kZoomActionTag)) {
        stopAction(zoom);
    }
    if (!m_zoomOnTouchDown) {
        return;
    }
    // The flag was stored by the base call above. A disabled or selected button goes to scale 1
    // even when highlighted, and so does one that is let go.
    const float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomedScale : 1.0f;
    GxAction* zoom = GxScaleTo::create(kZoomDuration, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void GxControlButton::centreCurrentNodes()
{
    const GxSize& size = getContentSize();
    // A content size of 100 by 30 puts both nodes at (50, 15), in the button's own space.
    const GxPoint centre(size.width / 2, size.height / 2);
    if (m_currentLabel != nullptr) {
        m_currentLabel->setPosition(centre);
    }
    if (m_currentBackground != nullptr) {
        m_currentBackground->setPosition(centre);
    }
}

// Shows the current state: hides the old nodes, picks the new ones, writes title and colour to the
// label, sizes the background from the label, then sizes the button from both. The order matters,
// since each size is measured from the step before it.
void GxControlButton::refreshLayout()
{
    if (!m_layoutEnabled) {
        return;
    }
    if (m_currentLabel != nullptr) {
        // The old nodes are hidden while they are still the current ones; once the pointers
        // change, nothing here could reach them.
        m_currentLabel->setVisible(false);
    }
    if (m_currentBackground != nullptr) {
        m_currentBackground->setVisible(false);
    }

    const GxControlState shown = state();
    gxReplaceRetained(&m_currentTitle, stateTitle(shown));
    m_currentTitleColor = stateTitleColor(shown);
    // A state with neither its own nor a Normal label makes this null, hence the null checks in
    // the steps that follow.
    setCurrentLabel(stateTitleLabel(shown));
    setCurrentBackground(stateBackground(shown));
    if (m_currentLabel != nullptr) {
        // The label about to be shown takes the anchor, so that it is sized and placed with it.
        m_currentLabel->setAnchorPoint(m_labelAnchorPoint);
        if (auto* text = dynamic_cast<GxLabelProtocol*>(m_currentLabel); text != nullptr && m_currentTitle != nullptr) {
            // Without a stored title, the label keeps the text it already has.
            text->setString(m_currentTitle->text());
        }
        if (auto* tinted = dynamic_cast<GxRGBAProtocol*>(m_currentLabel)) {
            tinted->setColor(m_currentTitleColor);
        }
    }
    // The button still has its old size here, but both nodes must share one centre before their
    // boxes are joined, or the distance between them would be counted in the button's size.
    centreCurrentNodes();

    GxRect labelBox;
    const bool hasLabel = boxOf(m_currentLabel, &labelBox);
    if (m_currentBackground != nullptr) {
        GxSize size = m_currentBackground->preferredSize();
        if (m_adjustBackgroundToTitle) {
            // A label box of 80 by 20 with margins 10 and 5 gives a background of 100 by 30.
            size = GxSize(labelBox.size.width + 2.0f * static_cast<float>(m_horizontalMargin),
                          labelBox.size.height + 2.0f * static_cast<float>(m_verticalMargin));
        } else {
            // Each side is decided alone: a preferred size of 120 by 0 with a label box of 80 by
            // 20 gives 120 by 20. Margins play no part here.
            size.width = size.width <= 0.0f ? labelBox.size.width : size.width;
            size.height = size.height <= 0.0f ? labelBox.size.height : size.height;
        }
        m_currentBackground->setContentSize(size);
    }

    // A missing node adds nothing to the button's size.
    GxRect backgroundBox;
    const bool hasBackground = boxOf(m_currentBackground, &backgroundBox);
    GxRect covered;
    if (hasLabel && hasBackground) {
        // A centred 80 by 20 label inside a 100 by 30 background gives 100 by 30. With label
        // anchor (0, 0) the label starts at the centre and reaches past the edge, and the union
        // grows to 130 by 35.
        covered = rectUnion(labelBox, backgroundBox);
    } else if (hasLabel || hasBackground) {
        covered = hasLabel ? labelBox : backgroundBox;
    }
    setContentSize(covered.size);
    // The new content size moved the centre, so the nodes are placed again.
    centreCurrentNodes();
    if (m_currentLabel != nullptr) {
        m_currentLabel->setVisible(true);
    }
    if (m_currentBackground != nullptr) {
        m_currentBackground->setVisible(true);
    }
}

bool GxControlButton::touchBegan(GxTouch* touch, GxEvent* /*event*/)
{
    // False declines the touch and leaves the button as it was. Visibility is checked up through
    // the ancestors, as a visible button may sit in a hidden parent.
    if (!isEnabled() || !isVisible() || !hasVisibleParents() || !containsTouch(touch)) {
        return false;
    }
    m_pushed = true;
    // The highlight comes before the event, so a Pressed handler already finds the button in its
    // Highlighted state.
    setHighlighted(true);
    fireEvents(kControlEventPressed);
    return true;
}

void GxControlButton::touchMoved(GxTouch* touch, GxEvent* /*event*/)
{
    // A handler may disable or select the button in mid-touch; the next move then drops the
    // highlight and fires nothing.
    if (!isEnabled() || !m_pushed || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    // The highlight flag remembers whether the last move was inside. Inside with the flag set is
    // MovedInside, inside without it is Entered, outside with it is Exited, and outside without it
    // is MovedOutside.
    const bool inside = containsTouch(touch);
    if (inside && isHighlighted()) {
        fireEvents(kControlEventMovedInside);
    } else if (inside) {
        setHighlighted(true);
        fireEvents(kControlEventEntered);
    } else if (isHighlighted()) {
        setHighlighted(false);
        fireEvents(kControlEventExited);
    } else {
        fireEvents(kControlEventMovedOutside);
    }
}

void GxControlButton::touchEnded(GxTouch* touch, GxEvent* /*event*/)
{
    m_pushed = false;
    setHighlighted(false);
    // The place of release alone chooses the event, whatever the earlier moves reported. Firing
    // comes last because a handler may give up the button's last owner.
    fireEvents(containsTouch(touch) ? kControlEventReleasedInside : kControlEventReleasedOutside);
}

void GxControlButton::touchCancelled(GxTouch* /*touch*/, GxEvent* /*event*/)
{
    m_pushed = false;
    setHighlighted(false);
    // A cancelled touch fires neither release event, and its location is not looked at.
    fireEvents(kControlEventCancelled);
}

}  // namespace gx::extension
