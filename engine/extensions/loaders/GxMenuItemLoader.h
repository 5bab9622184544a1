// GxMenuItemLoader: the properties every menu item of a scene file takes, its handler and its
// enabled switch. It makes no nodes itself: the image item loader derives from it.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxMenuItemLoader : public GxNodeLoader {
public:
    // Behaviour
    // "block": the item calls the record's handler on its target; no record sets nothing.
    void applyCallback(GxNode* node, GxNode* parent, const char* name, const GxBCallbackRecord* record,
        GxBReader* reader) override;
    // "isEnabled"
    void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader) override;

protected:
    // Only subclasses, which make the items, are created.
    GxMenuItemLoader() = default;
};

}  // namespace gx::extension
