/*
 * Applies control-specific properties to a node being loaded. A method handles the names it knows
 * and returns; anything else goes on to GxNodeLoader.
 */
#include "engine/extensions/GxControlLoader.h"

#include "engine/extensions/GxControl.h"
#include "engine/extensions/gxLoaderProperties.h"

namespace gx::extension {

void GxControlLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    // For a node that is not a control the cast gives null, so even "enabled" falls through to the
    // base loader.
    if (auto* control = dynamic_cast<GxControl*>(node)) {
        if (isProperty(name, "enabled")) {
            control->setEnabled(value);
            return;
        }
        if (isProperty(name, "selected")) {
            control->setSelected(value);
            return;
        }
    }
    GxNodeLoader::applyBool(node, parent, name, value, reader);
}

void GxControlLoader::applyControlCallback(GxNode* node, GxNode* parent, const char* name,
    const GxBControlCallbackRecord& record, GxBReader* reader)
{
    auto* control = dynamic_cast<GxControl*>(node);
    if (control != nullptr && isProperty(name, "gxControl")) {
        // The record brings target, handler and events together, so this single property connects
        // the callback completely.
        control->addHandler(record.target, record.handler, static_cast<uint32_t>(record.controlEvents));
        return;
    }
    GxNodeLoader::applyControlCallback(node, parent, name, record, reader);
}

}  // namespace gx::extension
