// Small steps the class loaders share when they take a property of a scene file: the exact name
// test, and the colour, opacity and blending properties that several node classes take through
// the same interfaces. Each step answers whether it took the property, so a loader hands every
// other name to its base class.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/gxColor.h"

namespace gx {
class GxNode;
}

namespace gx::extension {

// The names of the properties the colour and blending steps take.
constexpr const char* kColorProperty = "color";
constexpr const char* kOpacityProperty = "opacity";
constexpr const char* kBlendFuncProperty = "blendFunc";

// The property's name is exactly `expected` (byte comparison; a null name matches nothing).
bool isProperty(const char* name, const char* expected);

// The entry named `name` of a table of properties (records with a `name` field), or null.
template <class Property, size_t Count>
const Property* findProperty(const Property (&table)[Count], const char* name)
{
    for (const Property& property : table) {
        if (isProperty(name, property.name)) {
            return &property;
        }
    }
    return nullptr;
}

// "color" on a node with the colour interface.
bool takeColor(GxNode* node, const char* name, const gxColor3B& color);
// "opacity" on a node with the colour interface.
bool takeOpacity(GxNode* node, const char* name, uint8_t opacity);
// "blendFunc" on a node with the blending interface.
bool takeBlendFunc(GxNode* node, const char* name, const gxBlendFunc& blendFunc);

}  // namespace gx::extension
