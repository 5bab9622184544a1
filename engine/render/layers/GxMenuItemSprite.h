// GxMenuItemSprite is the menu item that shows one of three nodes of its own: a normal image, a
// selected image shown while a finger is on it, and a disabled image shown while it is disabled.
// Any node serves as an image (sprites mostly); each is a child of the item, tagged by its role,
// with its anchor at its bottom-left corner so it fills the item's content. The normal image
// gives the item its size. Image buttons of the game's scene files are such items.
#pragma once

#include <cstdint>

#include "engine/render/layers/GxMenuItem.h"

namespace gx {

class GxMenuItemSprite : public GxMenuItem {
public:
    // The child tags of the three images.
    static constexpr int32_t kNormalImageTag = 1;
    static constexpr int32_t kSelectedImageTag = 2;
    static constexpr int32_t kDisabledImageTag = 3;

    // Creation
    GxMenuItemSprite() = default;
    // Each image may be null. Null for an item that cannot be initialised.
    static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
        GxMenuItemSelector callback);
    // The base item's initialisation, then the three images; the content size is the normal
    // image's; colour and opacity cascade to the images.
    virtual bool initWithImages(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
        GxMenuItemSelector callback);

    // Images. Setting one adds it as a child (tag of its role, z-order 0, anchor (0, 0)) and
    // removes the one it replaces, with cleanup. The normal image is never taken for another
    // role: passing it to setSelectedImage or setDisabledImage changes nothing.
    virtual GxNode* getNormalImage() const { return m_normalImage; }
    // The item's content size becomes the image's.
    virtual void setNormalImage(GxNode* image);
    virtual GxNode* getSelectedImage() const { return m_selectedImage; }
    virtual void setSelectedImage(GxNode* image);
    virtual GxNode* getDisabledImage() const { return m_disabledImage; }
    virtual void setDisabledImage(GxNode* image);
    // Enabled (or disabled without a disabled image): only the normal image shows. Disabled with
    // a disabled image: only that one.
    virtual void updateImages();

    // Behaviour
    // The selected image shows instead of the normal one when there is one.
    void select() override;
    // Back to the normal image, whatever the enabled state.
    void unselect() override;
    void setEnabled(bool enabled) override;

private:
    // Puts the image into the role's field and child slot; false when nothing changed.
    bool replaceImage(GxNode** field, GxNode* image, int32_t tag);
    static void show(GxNode* image, bool visible);

    GxNode* m_normalImage = nullptr;
    GxNode* m_selectedImage = nullptr;
    GxNode* m_disabledImage = nullptr;
};

}  // namespace gx
