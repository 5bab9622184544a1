// GxControlLoader: the properties every control of a scene file takes, its enabled and selected
// flags and its event handlers. It makes no nodes itself: the control button loader derives
// from it.
#pragma once

#include "engine/extensions/loaders/GxNodeLoader.h"

namespace gx::extension {

class GxControlLoader : public GxNodeLoader {
public:
    // Behaviour
    // "enabled", "selected"
    void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader) override;
    // "gxControl": the record's handler is added for the record's events.
    void applyControlCallback(GxNode* node, GxNode* parent, const char* name, const GxBControlCallbackRecord& record,
        GxBReader* reader) override;

protected:
    // Only subclasses, which make the controls, are created.
    GxControlLoader() = default;
};

}  // namespace gx::extension
