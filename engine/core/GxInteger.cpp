/*
 * Completes the double dispatch: the visitor learns the type from visitInteger.
 */
#include "engine/core/GxInteger.h"

#include "engine/core/GxDataVisitor.h"

namespace gx {

void GxInteger::acceptDataVisitor(GxDataVisitor& visitor) const
{
    visitor.visitInteger(this);
}

}  // namespace gx
