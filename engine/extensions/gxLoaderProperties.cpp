/*
 * Each take function tests the node's interface and the property's name before it calls the
 * setter, and returns false with the node untouched when either fails, so a caller can go on to
 * another taker or its base class.
 */
#include "engine/extensions/gxLoaderProperties.h"

#include <cstring>

#include "engine/core/GxNode.h"
#include "engine/core/GxRGBAProtocol.h"
#include "engine/render/GxBlendProtocol.h"

namespace gx::extension {

bool isProperty(const char* name, const char* expected)
{
    return name != nullptr && std::strcmp(name, expected) == 0;
}

bool takeColor(GxNode* node, const char* name, const gxColor3B& color)
{
    // The cast gives null for a null node as well as for one without the interface, so neither
    // reaches the setter.
    auto* tinted = dynamic_cast<GxRGBAProtocol*>(node);
    if (tinted == nullptr || !isProperty(name, kColorProperty)) {
        return false;
    }
    tinted->setColor(color);
    return true;
}

bool takeOpacity(GxNode* node, const char* name, uint8_t opacity)
{
    auto* tinted = dynamic_cast<GxRGBAProtocol*>(node);
    if (tinted == nullptr || !isProperty(name, kOpacityProperty)) {
        return false;
    }
    tinted->setOpacity(opacity);
    return true;
}

bool takeBlendFunc(GxNode* node, const char* name, const gxBlendFunc& blendFunc)
{
    auto* blended = dynamic_cast<GxBlendProtocol*>(node);
    if (blended == nullptr || !isProperty(name, kBlendFuncProperty)) {
        return false;
    }
    blended->setBlendFunc(blendFunc);
    return true;
}

}  // namespace gx::extension
