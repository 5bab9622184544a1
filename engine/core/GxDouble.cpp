/*
 * Completes the double dispatch: the visitor learns the type from visitDouble.
 */
#include "engine/core/GxDouble.h"

#include "engine/core/GxDataVisitor.h"

namespace gx {

void GxDouble::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitDouble(this);
}

}  // namespace gx
