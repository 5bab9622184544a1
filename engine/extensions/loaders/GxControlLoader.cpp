/*
 * Applies to any GxControl what the control loaders share. A derived loader reaches it by passing
 * on the names it does not take, and what is not taken here goes on to GxNodeLoader.
 */
#include "engine/extensions/loaders/GxControlLoader.h"

#include "engine/extensions/widgets/GxControl.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"

namespace gx::extension {

void GxControlLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    // The || stops at the first match, so "selected" is tried only when "enabled" was not taken.
    if (takeProperty<GxControl>(node, name, "enabled", [&](GxControl* control) { control->setEnabled(value); })
        || takeProperty<GxControl>(node, name, "selected", [&](GxControl* control) { control->setSelected(value); })) {
        return;
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

void GxControlLoader::applyControlCallback(GxNode* node, GxNode* parent, const char* name,
    const GxBControlCallbackRecord& record, GxBReader* reader)
{
    const bool taken = takeProperty<GxControl>(node, name, "gxControl", [&](GxControl* control) {
        control->addHandler(record.target, record.handler, static_cast<uint32_t>(record.controlEvents));
    });
    if (!taken) {
        GxNodeLoader::applyControlCallback(node, parent, name, record, reader);
    }
}

}  // namespace gx::extension
