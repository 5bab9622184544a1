/*
 * Boxes a copy of a colour; create returns it autoreleased, while the public constructor leaves
 * ownership to the caller.
 */
#include "engine/extensions/widgets/GxColor3bObject.h"

namespace gx::extension {

GxColor3bObject::GxColor3bObject(const gxColor3B& color)
    : m_color(color)
{
}

GxColor3bObject* GxColor3bObject::create(const gxColor3B& color)
{
    auto* box = new GxColor3bObject(color);
    box->autorelease();
    return box;
}

}  // namespace gx::extension
