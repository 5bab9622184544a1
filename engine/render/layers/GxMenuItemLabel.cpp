/*
 * Keeps one label child and mirrors its size, so that the item's touch area matches the text. The
 * same object is held twice, as a node for layout and as a label protocol for its text, and
 * setLabel changes both pointers together. The tint is recomputed whenever the label or the
 * enabled flag changes.
 */
#include "engine/render/layers/GxMenuItemLabel.h"

#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/render/text/GxLabelProtocol.h"

namespace gx {

GxMenuItemLabel* GxMenuItemLabel::create(GxNode* label, GxObject* target, GxMenuItemSelector callback)
{
    auto* item = new GxMenuItemLabel();
    return gxFinishCreate(item, item->initWithLabel(label, target, callback));
}

bool GxMenuItemLabel::initWithLabel(GxNode* label, GxObject* target, GxMenuItemSelector callback)
{
    initWithTarget(target, callback);
    setColorCascading(true);
    setOpacityCascading(true);
    return setLabel(label);
}

bool GxMenuItemLabel::setLabel(GxNode* label)
{
    // A null label fails this cast too, so an item cannot be created without a label.
    auto* text = dynamic_cast<GxLabelProtocol*>(label);
    if (text == nullptr) {
        engineLog("menu item: refused a label node that shows no text");
        return false;
    }
    // Must come before the parent test: the current label already has this item as its parent and
    // would be refused.
    if (label == m_label) {
        return true;
    }
    if (label->getParent() != nullptr) {
        engineLog("menu item: refused a label that belongs to another node");
        return false;
    }
    // Every refusal lies above this line, so a rejected label leaves the old one in place.
    addChild(label);
    label->setAnchorPoint(GxPoint(0.0f, 0.0f));
    if (m_label != nullptr) {
        removeChildWithCleanup(m_label, true);
    }
    m_label = label;
    m_text = text;
    setContentSize(label->getContentSize());
    updateLabelColor();
    return true;
}

void GxMenuItemLabel::setString(const char* text)
{
    if (m_text == nullptr) {
        return;
    }
    m_text->setString(text);
    setContentSize(m_label->getContentSize());
}

const char* GxMenuItemLabel::getString() const
{
    return m_text != nullptr ? m_text->getString() : "";
}

void GxMenuItemLabel::setEnabled(bool enabled)
{
    if (enabled == isEnabled()) {
        return;
    }
    // The flag has to change first, since updateLabelColor reads it back through isEnabled().
    GxMenuItem::setEnabled(enabled);
    updateLabelColor();
}

void GxMenuItemLabel::updateLabelColor()
{
    // The cast gives null both without a label and for a label that has no colour; either way
    // nothing is tinted.
    if (auto* tinted = dynamic_cast<GxRGBAProtocol*>(m_label)) {
        tinted->setColor(isEnabled() ? kColorWhite : kDisabledColor);
    }
}

}  // namespace gx
