/*
 * Compares the game's generator, draw by draw, with the C library's generators started from the
 * same seed, and checks how its integers become fractions. The process-wide generators and the
 * scripted draws must leave the number sequence undisturbed, which is judged against a second,
 * separate generator with the same seed.
 */
#include "game/core/GameRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The seed of the tests' runs: all 32 bits set.
constexpr uint32_t kAllBitsSet = 4294967295u;

TEST(GameRandomTest, TheGamesGeneratorGivesTheNumbersOfTheCLibraryAfterTheSameSeed)
{
    const struct {
        uint32_t seed;
        bool unseeded;
    } cases[] = {{kAllBitsSet, false}, {20131u, false}, {0u, false}, {GameRandom::kUnseeded, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        // The library keeps one state for the whole process, so it is seeded again for each case.
        // The kUnseeded case is held against random(), the others against rand().
        if (c.unseeded) {
            srandom(c.seed);
        } else {
            std::srand(c.seed);
        }
        GameRandom generator(c.seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(generator.next(), c.unseeded ? random() : std::rand()) << "draw " << i;
        }
    }
}

TEST(GameRandomTest, DrawsAreValuesOverTwoToThe31AndTheFirstAfterASeedAreFixed)
{
    GameRandom generator(kAllBitsSet);
    // The copy has its own state and yields the same integers again; an integer of 1073741824 must
    // come out as 0.5.
    GameRandom copy = generator;
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(generator.nextUnit(), copy.next() / 2147483648.0);
    }
    // The first values after the seed are those of rand().
    GameRandom fresh(kAllBitsSet);
    // A braced list is evaluated left to right, so first[0] is the earlier draw.
    const int32_t first[] = {fresh.next(), fresh.next()};
    std::srand(kAllBitsSet);
    EXPECT_EQ(first[0], std::rand());
    EXPECT_EQ(first[1], std::rand());
}

TEST(GameRandomTest, TheIdleVariantsGeneratorAndRandDoNotShiftTheGamesDraws)
{
    GameRandom expected(kAllBitsSet);
    GameRandom::game() = GameRandom(kAllBitsSet);
    for (int i = 0; i < 50; ++i) {
        GameRandom::idleVariant().next();
        std::rand();
        ASSERT_DOUBLE_EQ(GameRandom::drawUnit(), expected.nextUnit()) << "draw " << i;
    }
    GameRandom idleExpected(GameRandom::kUnseeded);
    GameRandom::idleVariant() = GameRandom(GameRandom::kUnseeded);
    for (int i = 0; i < 50; ++i) {
        GameRandom::drawUnit();
        ASSERT_EQ(GameRandom::idleVariant().next(), idleExpected.next()) << "draw " << i;
    }
}

TEST(GameRandomTest, ScriptedDrawsComeFirstAndTheSequenceResumesWhereItWas)
{
    GameRandom generator(7u);
    GameRandom expected(7u);
    generator.scriptDraws({0.25, 0.999});
    EXPECT_DOUBLE_EQ(generator.nextUnit(), 0.25);
    EXPECT_DOUBLE_EQ(generator.nextUnit(), 0.999);
    // The two scripted values used up no numbers: this third call matches the very first draw of
    // the untouched generator.
    EXPECT_DOUBLE_EQ(generator.nextUnit(), expected.nextUnit());
    generator.scriptDraws({0.5});
    EXPECT_DOUBLE_EQ(generator.nextUnit(), 0.5);
    EXPECT_DOUBLE_EQ(generator.nextUnit(), expected.nextUnit());
}

}  // namespace
