// Small steps the class loaders share when they take a property of a scene file: the exact name
// test, and the colour, opacity and blending properties that several node classes take through
// the same interfaces. Each step answers whether it took the property, so a loader hands every
// other name to its base class.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/scene/GxNode.h"
#include "engine/core/math/gxColor.h"

namespace gx::extension {

// The names of the properties the colour and blending steps take.
constexpr const char* kColorProperty = "color";
constexpr const char* kOpacityProperty = "opacity";
constexpr const char* kBlendFuncProperty = "blendFunc";

// The property's name is exactly `expected` (byte comparison; a null name matches nothing).
bool isProperty(const char* name, const char* expected);

// When the node is a NodeClass and the property's name is `expected`, gives the node to `apply`
// and answers true; otherwise answers false and leaves the property to the caller's base.
template <class NodeClass, class Apply>
bool takeProperty(GxNode* node, const char* name, const char* expected, Apply&& apply)
{
    auto* typed = dynamic_cast<NodeClass*>(node);
    if (typed == nullptr || !isProperty(name, expected)) {
        return false;
    }
    apply(typed);
    return true;
}

// As takeProperty, for a table of properties (records with a `name` field): `apply` receives the
// node and the table's entry of the name.
template <class NodeClass, class Property, size_t Count, class Apply>
bool takeTableProperty(GxNode* node, const char* name, const Property (&table)[Count], Apply&& apply)
{
    auto* typed = dynamic_cast<NodeClass*>(node);
    if (typed == nullptr) {
        return false;
    }
    for (const Property& property : table) {
        if (isProperty(name, property.name)) {
            apply(typed, property);
            return true;
        }
    }
    return false;
}

// "color" on a node with the colour interface.
bool takeColor(GxNode* node, const char* name, const gxColor3B& color);
// "opacity" on a node with the colour interface.
bool takeOpacity(GxNode* node, const char* name, uint8_t opacity);
// "blendFunc" on a node with the blending interface.
bool takeBlendFunc(GxNode* node, const char* name, const gxBlendFunc& blendFunc);

}  // namespace gx::extension
