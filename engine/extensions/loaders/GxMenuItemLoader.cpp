/*
 * Applies the handler and the enabled switch that menu items share, and passes other names to the
 * node loader.
 */
#include "engine/extensions/loaders/GxMenuItemLoader.h"

#include "engine/extensions/loaders/gxLoaderProperties.h"
#include "engine/render/layers/GxMenuItem.h"

namespace gx::extension {

void GxMenuItemLoader::applyCallback(GxNode* node, GxNode* parent, const char* name, const GxBCallbackRecord* record,
    GxBReader* reader)
{
    // An unresolved handler name leaves the item without a handler rather than failing.
    const bool taken = takeProperty<GxMenuItem>(node, name, "block", [&](GxMenuItem* item) {
        // A null record still counts as taken, so the name is not reported as unexpected.
        if (record != nullptr) {
            item->setTarget(record->target, record->handler);
        }
    });
    if (!taken) {
        GxNodeLoader::applyCallback(node, parent, name, record, reader);
    }
}

void GxMenuItemLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    // Left unclaimed, the switch would end up among the node loader's custom properties.
    if (!takeProperty<GxMenuItem>(node, name, "isEnabled", [&](GxMenuItem* item) { item->setEnabled(value); })) {
        GxNodeLoader::applyBool(node, parent, name, value, reader);
    }
}

}  // namespace gx::extension
