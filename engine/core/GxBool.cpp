/*
 * Completes the double dispatch: the visitor learns the type from visitBool.
 */
#include "engine/core/GxBool.h"

#include "engine/core/GxDataVisitor.h"

namespace gx {

void GxBool::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitBool(this);
}

}  // namespace gx
