/*
 * Hands a visitor the boxed value through its visitInteger operation.
 */
#include "engine/core/base/GxInteger.h"

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

void GxInteger::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitInteger(this);
}

}  // namespace gx
