/*
 * Switches between up to three child nodes by changing their visibility. Every image setter goes
 * through replaceImage, which swaps the child and the field together, and then through
 * updateImages, which works out the resting look from the enabled flag. A press is shown by select
 * and unselect directly, and they do nothing to the images while there is no normal one.
 */
#include "engine/render/layers/GxMenuItemSprite.h"

#include "engine/core/base/GxLog.h"

namespace gx {

GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
    GxMenuItemSelector callback)
{
    auto* item = new GxMenuItemSprite();
    return gxFinishCreate(item, item->initWithImages(normal, selected, disabled, target, callback));
}

bool GxMenuItemSprite::initWithImages(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
    GxMenuItemSelector callback)
{
    initWithTarget(target, callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_normalImage != nullptr) {
        setContentSize(m_normalImage->getContentSize());
    }
    setColorCascading(true);
    setOpacityCascading(true);
    return true;
}

// The field is passed by address so that one routine serves all three roles. False means either
// the same image or a refused one; in both cases the field is unchanged and the callers skip their
// update.
bool GxMenuItemSprite::replaceImage(GxNode** field, GxNode* image, int32_t tag)
{
    // Comes before the parent test, because the current image is already a child of this item and
    // would be refused with a log line.
    if (image == *field) {
        return false;
    }
    if (image != nullptr && image->getParent() != nullptr) {
        engineLog("menu item: refused an image that belongs to another node");
        return false;
    }
    if (image != nullptr) {
        addChildAtZWithTag(image, 0, tag);
        image->setAnchorPoint(GxPoint(0.0f, 0.0f));
    }
    // For a moment the old and new images share a tag, so the old one is removed by pointer rather
    // than by tag.
    if (*field != nullptr) {
        removeChildWithCleanup(*field, true);
    }
    *field = image;
    return true;
}

void GxMenuItemSprite::setNormalImage(GxNode* image)
{
    if (!replaceImage(&m_normalImage, image, kNormalImageTag)) {
        return;
    }
    // Taking the normal image away keeps the last content size.
    if (image != nullptr) {
        setContentSize(image->getContentSize());
    }
    updateImages();
}

void GxMenuItemSprite::setSelectedImage(GxNode* image)
{
    // The normal image is turned away here without a log line; replaceImage would log it as
    // belonging to a node.
    if (image == m_normalImage || !replaceImage(&m_selectedImage, image, kSelectedImageTag)) {
        return;
    }
    updateImages();
}

void GxMenuItemSprite::setDisabledImage(GxNode* image)
{
    if (image == m_normalImage || !replaceImage(&m_disabledImage, image, kDisabledImageTag)) {
        return;
    }
    updateImages();
}

void GxMenuItemSprite::show(GxNode* image, bool visible)
{
    if (image != nullptr) {
        image->setVisible(visible);
    }
}

void GxMenuItemSprite::updateImages()
{
    // The selected flag plays no part, so setting an image during a press brings back the resting
    // look.
    const bool showDisabled = !isEnabled() && m_disabledImage != nullptr;
    show(m_normalImage, !showDisabled);
    show(m_selectedImage, false);
    show(m_disabledImage, showDisabled);
}

void GxMenuItemSprite::select()
{
    GxMenuItem::select();
    if (m_normalImage == nullptr) {
        return;
    }
    show(m_disabledImage, false);
    // Without a selected image the normal one stays visible, so a pressed item does not vanish.
    show(m_normalImage, m_selectedImage == nullptr);
    show(m_selectedImage, true);
}

void GxMenuItemSprite::unselect()
{
    GxMenuItem::unselect();
    if (m_normalImage == nullptr) {
        return;
    }
    show(m_normalImage, true);
    show(m_selectedImage, false);
    show(m_disabledImage, false);
}

void GxMenuItemSprite::setEnabled(bool enabled)
{
    // Returning early also protects a pressed item, whose selected image updateImages would hide.
    if (enabled == isEnabled()) {
        return;
    }
    GxMenuItem::setEnabled(enabled);
    updateImages();
}

}  // namespace gx
