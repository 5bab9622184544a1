// GxMenuItemLabel is the menu item that shows a text: any label node (character-map, bitmap-font
// or system-font, whatever implements GxLabelProtocol) as its one child, whose size the item
// takes. A disabled item shows its label in a grey tint; the item's own colour and opacity
// cascade to the label, so a menu tints and fades its text items as one.
#pragma once

#include "engine/core/math/gxColor.h"
#include "engine/render/layers/GxMenuItem.h"

namespace gx {

class GxLabelProtocol;

class GxMenuItemLabel : public GxMenuItem {
public:
    // The tint of a disabled item's label.
    static constexpr gxColor3B kDisabledColor = {126, 126, 126};

    // Creation
    GxMenuItemLabel() = default;
    // Null, with a log line, when the node is not a label.
    static GxMenuItemLabel* create(GxNode* label, GxObject* target, GxMenuItemSelector callback);
    virtual bool initWithLabel(GxNode* label, GxObject* target, GxMenuItemSelector callback);

    // The label
    // Replaces the label (the old one is removed with cleanup); the item takes its size. A node
    // that is not a label, or that belongs to another node, is refused with a log line.
    bool setLabel(GxNode* label);
    GxNode* getLabel() const { return m_label; }
    // The label's text; the item's size follows the label's.
    void setString(const char* text);
    // "" without a label.
    const char* getString() const;

    void setEnabled(bool enabled) override;

private:
    // The label's own colour: the grey tint while disabled, white otherwise.
    void updateLabelColor();

    GxNode* m_label = nullptr;
    GxLabelProtocol* m_text = nullptr;
};

}  // namespace gx
