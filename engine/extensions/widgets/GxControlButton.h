// GxControlButton is the push button of the engine's screens. For each control state it can hold
// a title, a title colour, a title label and a nine-slice background; whenever its state or the
// current state's values change it shows the label and background of the current state (each
// falling back to the Normal state's), sizes the background around the label with margins (or to
// a preferred size) and sizes itself to cover both. A touch that begins on the button highlights
// it, optionally zooms it, and sends the control events to the registered handlers. Scene files
// create buttons through the button's loader, which sets the per-state titles, fonts, colours and
// backgrounds and registers the screens' handlers.
//
// A title label is any node with the label and colour interfaces: a system-font label, a
// bitmap-font label or a node of the game's own. The button owns its labels and backgrounds as
// children (labels above backgrounds); a node may serve several states, but not another parent.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/gxColor.h"
#include "engine/extensions/widgets/GxControl.h"

namespace gx {
class GxDictionary;
class GxEvent;
class GxSpriteFrame;
class GxString;
class GxTouch;
}  // namespace gx

namespace gx::extension {

class GxScale9Sprite;

class GxControlButton : public GxControl {
public:
    // The tag of the zoom action that a change of highlight runs.
    static constexpr int32_t kZoomActionTag = static_cast<int32_t>(0xCCCB0001u);
    // Seconds the zoom takes, and the scale of a highlighted, enabled, unselected button.
    static constexpr float kZoomDuration = 0.05f;
    static constexpr float kZoomedScale = 1.1f;
    static constexpr int32_t kDefaultHorizontalMargin = 8;
    static constexpr int32_t kDefaultVerticalMargin = 2;

    // Creation. Each initialiser returns true on success.
    GxControlButton() = default;
    ~GxControlButton() override;
    // A button with an empty system-font title and an empty nine-slice background.
    static GxControlButton* create();
    bool init() override;
    // Makes the label and the sprite the Normal state's, turns touch on, zoom on touch down on and
    // lays the button out. False, with a log line, without a label or a sprite.
    virtual bool initWithLabelAndBackground(GxNode* label, GxScale9Sprite* background);
    // A system-font label of the title in the font, over an empty nine-slice background.
    virtual bool initWithTitle(const char* title, const char* fontName, float fontSize);
    // An empty system-font title over the sprite.
    virtual bool initWithBackground(GxScale9Sprite* background);

    // What the button shows now (as chosen by the last layout)
    virtual GxString* currentTitle() const { return m_currentTitle; }
    virtual const gxColor3B& currentTitleColor() const { return m_currentTitleColor; }
    virtual GxNode* currentLabel() const { return m_currentLabel; }
    virtual void setCurrentLabel(GxNode* label);
    virtual GxScale9Sprite* currentBackground() const { return m_currentBackground; }
    virtual void setCurrentBackground(GxScale9Sprite* background);

    // Layout settings
    // A size with a width or a height other than zero is given to every background and stops the
    // background from following the title; zero lets it follow the title again.
    virtual const GxSize& preferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(const GxSize& size);
    virtual bool zoomOnTouchDown() const { return m_zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom);
    virtual const GxPoint& labelAnchorPoint() const { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const GxPoint& anchor);
    // Points around the title inside a background that follows it.
    virtual int32_t verticalMargin() const { return m_verticalMargin; }
    virtual int32_t horizontalMargin() const { return m_horizontalMargin; }
    virtual void setMargins(int32_t horizontal, int32_t vertical);

    // The per-state dictionaries (integer state keys). Replacing one does not lay the button out;
    // an entry of the wrong kind gives no value.
    virtual GxDictionary* stateTitles() const { return m_titles; }
    virtual void setStateTitles(GxDictionary* titles);
    virtual GxDictionary* stateTitleColors() const { return m_titleColors; }
    virtual void setStateTitleColors(GxDictionary* colors);
    virtual GxDictionary* stateTitleLabels() const { return m_titleLabels; }
    virtual void setStateTitleLabels(GxDictionary* labels);
    virtual GxDictionary* stateBackgrounds() const { return m_backgrounds; }
    virtual void setStateBackgrounds(GxDictionary* backgrounds);

    // Per-state values. Each getter falls back to the Normal state's value. Each setter lays the
    // button out when the value is what the current state shows: the current state's own, or the
    // Normal state's while the current state has none of its own.
    // The title, else the Normal title, else null (a new empty text without a titles dictionary).
    virtual GxString* stateTitle(GxControlState state) const;
    // Null removes the state's title.
    virtual void setStateTitle(GxString* title, GxControlState state);
    // Else white.
    virtual gxColor3B stateTitleColor(GxControlState state) const;
    virtual void setStateTitleColor(const gxColor3B& color, GxControlState state);
    virtual GxNode* stateTitleLabel(GxControlState state) const;
    // The label replaces the state's label (which leaves the button unless another state still
    // uses it) and becomes a hidden, centred child. A null label, or one that has another
    // parent, is refused with a log line.
    virtual void setStateTitleLabel(GxNode* label, GxControlState state);
    // A new system-font label of the state's title in the font at 12 points becomes the state's
    // label.
    virtual void setStateTitleFont(const char* fontName, GxControlState state);
    // The font of the state's label when it is a system-font label, else "".
    virtual const char* stateTitleFont(GxControlState state) const;
    // Sizes the state's label when it is a system-font label (through the Normal fallback, the
    // Normal label when the state has none) and lays the button out when that label is shown;
    // other labels are left as they are.
    virtual void setStateTitleFontSize(float size, GxControlState state);
    // The size of the state's label when it is a system-font label, else 0.
    virtual float stateTitleFontSize(GxControlState state) const;
    // A new bitmap-font label of the state's title in the font becomes the state's label; nothing
    // changes when the font cannot be loaded.
    virtual void setStateTitleBitmapFont(const char* fntFile, GxControlState state);
    // The font file of the state's label when it is a bitmap-font label, else "".
    virtual const char* stateTitleBitmapFont(GxControlState state) const;
    virtual GxScale9Sprite* stateBackground(GxControlState state) const;
    // As setStateTitleLabel, below the labels; a preferred size, when set, is given to the sprite.
    virtual void setStateBackground(GxScale9Sprite* background, GxControlState state);
    // A nine-slice sprite of the frame becomes the state's background; nothing changes without
    // a frame.
    virtual void setStateBackgroundFrame(GxSpriteFrame* frame, GxControlState state);

    // Colour. The button's own values, also set on every background (not on the labels).
    void setOpacity(uint8_t opacity) override;
    void setColor(const gxColor3B& color) override;

    // State
    // Highlighted state when true; when false, Normal, or Disabled while the button is not
    // enabled. With zoom on touch down, the button zooms to kZoomedScale while highlighted,
    // enabled and not selected, else back to 1.
    void setHighlighted(bool highlighted) override;
    // Shows the current state's label and background at the centre and sizes the background and
    // the button; nothing until the button is initialised.
    void refreshLayout() override;

    // Touches. Refused unless the touch is on the enabled, visible button under visible
    // ancestors; followed with the highlight and the control events.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;

private:
    // The state's own entry of the dictionary, else the Normal state's, else null.
    static GxObject* valueForState(const GxDictionary* values, GxControlState state);
    // Whether the state's entry is what the current state shows.
    bool showsStateOf(const GxDictionary* values, GxControlState state) const;
    // Makes the node the state's entry and a hidden child at the z-order, centred on its anchor.
    // False, with a log line, for a null node or one with another parent.
    bool putStateNode(GxDictionary* nodes, GxNode* node, GxControlState state, int32_t z, const char* what);
    // The text of the state's title, "" when there is none.
    const char* titleTextOf(GxControlState state) const;
    // Places the current label and background at the centre of the content size.
    void centreCurrentNodes();

    GxString* m_currentTitle = nullptr;
    gxColor3B m_currentTitleColor = kColorWhite;
    bool m_adjustBackgroundToTitle = false;
    GxNode* m_currentLabel = nullptr;
    GxScale9Sprite* m_currentBackground = nullptr;
    GxSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    GxPoint m_labelAnchorPoint;
    // A touch that began on the button is being followed.
    bool m_pushed = false;
    bool m_layoutEnabled = false;
    // State -> GxString, GxColor3bObject, label node, GxScale9Sprite.
    GxDictionary* m_titles = nullptr;
    GxDictionary* m_titleColors = nullptr;
    GxDictionary* m_titleLabels = nullptr;
    GxDictionary* m_backgrounds = nullptr;
    int32_t m_verticalMargin = kDefaultVerticalMargin;
    int32_t m_horizontalMargin = kDefaultHorizontalMargin;
};

}  // namespace gx::extension
