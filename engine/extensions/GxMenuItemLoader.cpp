/*
 * Applies the callback and the enabled switch that a scene file gives a menu item. Both methods
 * first check the node's real type and the property name, and hand whatever does not match to
 * GxNodeLoader.
 */
#include "engine/extensions/GxMenuItemLoader.h"

#include "engine/extensions/gxLoaderProperties.h"
#include "engine/render/GxMenuItem.h"

namespace gx::extension {

void GxMenuItemLoader::applyCallback(GxNode* node, GxNode* parent, const char* name, const GxBCallbackRecord* record,
    GxBReader* reader)
{
    auto* item = dynamic_cast<GxMenuItem*>(node);
    if (item != nullptr && isProperty(name, "block")) {
        // An unresolved handler name leaves the item without a handler rather than failing.
        if (record != nullptr) {
            item->setTarget(record->target, record->handler);
        }
        // Returns even when there was no record: the name has been recognised, so the base loader
        // must not see it as well.
        return;
    }
    GxNodeLoader::applyCallback(node, parent, name, record, reader);
}

void GxMenuItemLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    auto* item = dynamic_cast<GxMenuItem*>(node);
    if (item != nullptr && isProperty(name, "isEnabled")) {
        item->setEnabled(value);
        return;
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

}  // namespace gx::extension
