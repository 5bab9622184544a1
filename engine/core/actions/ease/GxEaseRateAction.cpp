/*
 * Stores the exponent of the power eases once the inner action is accepted.
 */
#include "engine/core/actions/ease/GxEaseRateAction.h"

namespace gx {

bool GxEaseRateAction::initWithRate(GxActionInterval* inner, float rate)
{
    if (!initWithAction(inner)) {
        return false;
    }
    m_rate = rate;
    return true;
}

}  // namespace gx
