/*
 * Hands a visitor the boxed value through its visitDouble operation.
 */
#include "engine/core/base/GxDouble.h"

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

void GxDouble::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitDouble(this);
}

}  // namespace gx
