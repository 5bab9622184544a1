/*
 * Stores the period of the elastic eases and supplies the sine their curves scale.
 */
#include "engine/core/actions/ease/GxEaseElastic.h"

#include <cmath>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {
constexpr float kPi = 3.1415927f;
}  // namespace

bool GxEaseElastic::initWithPeriod(GxActionInterval* inner, float period)
{
    if (!initWithAction(inner)) {
        return false;
    }
    m_period = period;
    return true;
}

float GxEaseElastic::usablePeriod(float period)
{
    // Just an exact 0 is replaced; any other period is returned as given.
    if (period == 0.0f) {
        engineLog("ease: an elastic period of 0 becomes %g", static_cast<double>(kElasticDefaultPeriod));
        return kElasticDefaultPeriod;
    }
    return period;
}

float GxEaseElastic::swing(float u, float period)
{
    // The period must not be 0 here. At u = 0 the result is sin(-pi/2) = -1 for any other period.
    return std::sin((u - period / 4.0f) * 2.0f * kPi / period);
}

}  // namespace gx
