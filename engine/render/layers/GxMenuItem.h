// GxMenuItem is one button of a GxMenu: a colour node with a selected and an enabled state that,
// when activated by a finger lifted over it, calls a member function of its target with itself.
// The menu finds items by their rectangle and drives select, unselect and activate; the kinds
// of item (sprite, image, label) decide what each state shows. Scene-file loaders set an item's
// target and callback from their "block" property.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/scene/GxNodeRGBA.h"

namespace gx {

// The callback of an item: a member function of the target taking the activated item; a null one
// means no call.
using GxMenuItemSelector = void (GxObject::*)(GxObject* item);

class GxMenuItem : public GxNodeRGBA {
public:
    // Creation
    GxMenuItem() = default;
    // Detaches the script tap handler.
    ~GxMenuItem() override;
    // Anchor (0.5, 0.5), the target (not retained) and callback, not selected, enabled; the node's
    // colour defaults. Always true.
    bool initWithTarget(GxObject* target, GxMenuItemSelector callback);

    // Behaviour
    // Only while enabled: the callback on the target, then the script engine's menu-item event.
    virtual void activate();
    virtual void select();
    virtual void unselect();
    // The script engine's handle of a function called on tap; 0 = none. Attaching releases the
    // old handle first.
    virtual void attachScriptTapHandler(int32_t handler);
    virtual void detachScriptTapHandler();
    int32_t getScriptTapHandler() const { return m_scriptTapHandler; }

    // Properties
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;
    // The target is not retained: it must outlive the item or be reset.
    void setTarget(GxObject* target, GxMenuItemSelector callback);
    GxObject* getTarget() const { return m_target; }
    // The content rectangle in the parent's space, placed by position and anchor (unturned).
    GxRect rect() const;
    // Items never premultiply their colour by their opacity.
    void setOpacityModifiesColor(bool /*modifies*/) override {}
    bool getOpacityModifiesColor() const override { return false; }

private:
    bool m_selected = false;
    bool m_enabled = true;
    GxObject* m_target = nullptr;
    GxMenuItemSelector m_callback = nullptr;
    int32_t m_scriptTapHandler = 0;
};

}  // namespace gx
