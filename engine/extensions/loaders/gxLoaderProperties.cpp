/*
 * Sets colour, opacity and blending through the interface a node implements rather than its class,
 * so one step serves unrelated node classes; a node without the interface, or another name, gives
 * false and is left untouched.
 */
#include "engine/extensions/loaders/gxLoaderProperties.h"

#include <cstring>

#include "engine/core/scene/GxRGBAProtocol.h"
#include "engine/render/gl/GxBlendProtocol.h"

namespace gx::extension {

bool isProperty(const char* name, const char* expected)
{
    // The null test must come first, because strcmp needs two valid strings.
    return name != nullptr && std::strcmp(name, expected) == 0;
}

bool takeColor(GxNode* node, const char* name, const gxColor3B& color)
{
    return takeProperty<GxRGBAProtocol>(node, name, kColorProperty, [&](GxRGBAProtocol* tinted) {
        tinted->setColor(color);
    });
}

bool takeOpacity(GxNode* node, const char* name, uint8_t opacity)
{
    return takeProperty<GxRGBAProtocol>(node, name, kOpacityProperty, [&](GxRGBAProtocol* tinted) {
        tinted->setOpacity(opacity);
    });
}

bool takeBlendFunc(GxNode* node, const char* name, const gxBlendFunc& blendFunc)
{
    return takeProperty<GxBlendProtocol>(node, name, kBlendFuncProperty, [&](GxBlendProtocol* blended) {
        blended->setBlendFunc(blendFunc);
    });
}

}  // namespace gx::extension
