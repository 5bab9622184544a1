#include "tools/soundgen/EnvelopeShape.h"

#include <gtest/gtest.h>

namespace soundgen {
namespace {

TEST(EnvelopeShapeTest, RisesFallsToSustainAndReleasesToSilence)
{
    const Envelope envelope{0.1, 0.2, 0.5, 0.4};
    struct Case {
        double time;
        double held;
        double level;
    };
    const Case cases[] = {
        {-0.01, 1.0, 0.0},
        {0.0, 1.0, 0.0},
        {0.05, 1.0, 0.5},     // half-way up the attack
        {0.1, 1.0, 1.0},      // the top
        {0.2, 1.0, 0.625},    // half-way down the decay: 0.5 + 0.5 x 0.5^2
        {0.3, 1.0, 0.5},      // sustained
        {0.99, 1.0, 0.5},
        {1.0, 1.0, 0.5},      // the release starts from the sustain level
        {1.2, 1.0, 0.125},    // half-way: 0.5 x 0.5^2
        {1.4, 1.0, 0.0},
        {3.0, 1.0, 0.0},
        {0.05, 0.05, 0.5},    // released during the attack: from the level reached
        {0.25, 0.05, 0.125},
        {0.2, 0.2, 0.625},    // released during the decay
        {0.4, 0.2, 0.15625},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(envelopeLevel(envelope, c.time, c.held), c.level, 1e-12) << c.time << " held " << c.held;
    }
}

TEST(EnvelopeShapeTest, ZeroLengthStagesAreSkipped)
{
    const Envelope immediate{0.0, 0.0, 0.7, 0.0};
    EXPECT_DOUBLE_EQ(envelopeLevel(immediate, 0.0, 0.5), 0.7);
    EXPECT_DOUBLE_EQ(envelopeLevel(immediate, 0.49, 0.5), 0.7);
    EXPECT_DOUBLE_EQ(envelopeLevel(immediate, 0.5, 0.5), 0.0);
}

}  // namespace
}  // namespace soundgen
