#include "engine/core/actions/ease/GxEaseBounce.h"

namespace gx {

namespace {

constexpr float kBounceFactor = 7.5625f;
// Where the fall and the three bounces end, as fractions of 2.75.
constexpr double kFallEnd = 1.0 / 2.75;
constexpr double kFirstBounceEnd = 2.0 / 2.75;
constexpr double kSecondBounceEnd = 2.5 / 2.75;
// The middles of the three bounces (1.5, 2.25 and 2.625 over 2.75) and their heights below 1.
constexpr float kFirstBounceMiddle = 0.54545456f;
constexpr float kSecondBounceMiddle = 0.8181818f;
constexpr float kThirdBounceMiddle = 0.95454544f;
constexpr float kFirstBounceTop = 0.75f;
constexpr float kSecondBounceTop = 0.9375f;
constexpr float kThirdBounceTop = 0.984375f;

float parabola(float t, float middle, float top)
{
    const float u = t - middle;
    return kBounceFactor * u * u + top;
}

}  // namespace

float GxEaseBounce::bounceCurve(float t)
{
    const auto wide = static_cast<double>(t);
    if (wide < kFallEnd) {
        return kBounceFactor * t * t;
    }
    if (wide < kFirstBounceEnd) {
        return parabola(t, kFirstBounceMiddle, kFirstBounceTop);
    }
    if (wide < kSecondBounceEnd) {
        return parabola(t, kSecondBounceMiddle, kSecondBounceTop);
    }
    return parabola(t, kThirdBounceMiddle, kThirdBounceTop);
}

}  // namespace gx
