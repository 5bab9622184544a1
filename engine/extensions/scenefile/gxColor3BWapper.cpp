/*
 * Boxes a copy of a colour in an object handed over already autoreleased.
 */
#include "engine/extensions/scenefile/gxColor3BWapper.h"

namespace gx::extension {

gxColor3BWapper* gxColor3BWapper::create(const gxColor3B& color)
{
    auto* wrapper = new gxColor3BWapper(color);
    wrapper->autorelease();
    return wrapper;
}

}  // namespace gx::extension
