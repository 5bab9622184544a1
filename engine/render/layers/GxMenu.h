// GxMenu is the full-window layer that turns single touches into taps on its GxMenuItem
// children. It registers as a targeted, swallowing touch receiver of priority -128 (ahead of
// ordinary layers) while it runs, follows one finger at a time, keeps the item under the finger
// selected and, when the finger is lifted over an item, activates it. The game's screens get
// their menus and image buttons from scene files.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/render/layers/GxLayerRGBA.h"

namespace gx {

class GxArray;
class GxMenuItem;

enum GxMenuState : int32_t {
    kMenuStateWaiting = 0,
    kMenuStateTrackingTouch = 1,
};

class GxMenu : public GxLayerRGBA {
public:
    // The touch priority of every menu.
    static constexpr int32_t kTouchPriority = -128;

    // Creation. Items are added in order with their index as z-order.
    GxMenu() = default;
    static GxMenu* create();
    // A null-terminated list of items.
    static GxMenu* createWithItems(GxMenuItem* first, ...);
    static GxMenu* createWithItemList(GxMenuItem* first, va_list items);
    // Null means no items.
    static GxMenu* createWithArray(GxArray* items);
    bool init() override;
    // The layer's init, then: touch on, one by one at kTouchPriority; enabled; centred on the
    // window and as large; the items; colour and opacity cascade to the items.
    virtual bool initWithArray(GxArray* items);

    // Properties
    // A disabled menu claims no touch. Disabled while a finger is on one of its items, it lets the
    // item go: the finger stays the menu's until it lifts, selects nothing and activates nothing.
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    GxMenuState getState() const { return m_state; }
    // Not retained; null when none.
    GxMenuItem* getSelectedItem() const { return m_selectedItem; }
    // Menus never premultiply their colour by their opacity.
    void setOpacityModifiesColor(bool /*modifies*/) override {}
    bool getOpacityModifiesColor() const override { return false; }

    // The first visible, enabled item (in child order) whose content contains the touch; null
    // when none.
    GxMenuItem* itemForTouch(GxTouch* touch);

    // Children. Removing the selected item clears the selection, so it never dangles.
    void removeChildWithCleanup(GxNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Touch
    // Targeted and swallowing at the layer's touch priority, whatever the touch mode.
    void addToTouchDispatcher() override;
    // Claims a touch that begins on an item, when the menu waits, is enabled and it and every
    // ancestor are visible.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    // The selection follows the finger.
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    // The item under the finger is activated.
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;

    // Leaving the running scene mid-touch unselects the item without activating it.
    void onExitScene() override;

private:
    bool isShownWithAncestors() const;
    // Unselects the selected item, when there is one.
    void unselectSelected();

    bool m_enabled = false;
    GxMenuState m_state = kMenuStateWaiting;
    GxMenuItem* m_selectedItem = nullptr;
};

}  // namespace gx
