/*
 * Hands a visitor the boxed value through its visitBool operation.
 */
#include "engine/core/base/GxBool.h"

#include "engine/core/base/GxDataVisitor.h"

namespace gx {

void GxBool::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitBool(this);
}

}  // namespace gx
