/*
 * Forwards to the object's own counting and skips null, so an empty RetainRef can be copied,
 * assigned and destroyed like a full one.
 */
#include "engine/core/base/RetainRef.h"

namespace gx {

void retainObject(GxObject* object)
{
    if (object != nullptr) {
        object->retain();
    }
}

void releaseObject(GxObject* object)
{
    if (object != nullptr) {
        object->release();
    }
}

}  // namespace gx
