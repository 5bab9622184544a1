// GameRandom: the game's random sources. Every draw of the game (idle times, walk targets,
// pickup sounds, tumbles, effects, the kinds and places of children, the sparkles of a trail, the
// gacha's kind) comes from one generator, which gives the numbers the C library's rand() gives
// after the same seed; a draw is a value divided by 2^31, in [0, 1). Common seeds it once per
// start from a non-repeatable source (freshSeed), so no two starts replay the same game. The creature's
// idle-animation variant comes from a second generator that the game never seeds (the numbers of
// the C library's random() without a seed). Each keeps its own state, so drawing from one never
// shifts the other, and nothing else in the process that calls rand() shifts either.
//
// Tests and replays restart the game's generator from a seed of their own (Common::seedRandom),
// predict its draws with a copy, or script the next draws outright (`scriptDraws`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

class GameRandom {
public:
    // Creation
    // The seed of the generator the game never seeds.
    static constexpr uint32_t kUnseeded = 1u;
    // The sequence of the C library's additive generator started from the seed (0 counts as 1).
    explicit GameRandom(uint32_t seed);

    // A seed no earlier start can have given: from the system's entropy source, or from the clock
    // and the process id when that has none to give.
    static uint32_t freshSeed();

    // The game's generator; until Common seeds it, from a fresh seed of its own.
    static GameRandom& game();
    // The generator of the creatures' idle-animation variants.
    static GameRandom& idleVariant();
    // One draw of the game's generator, in [0, 1).
    static double drawUnit() { return game().nextUnit(); }

    // Behaviour
    // The next value, 0 to 2^31 - 1.
    int32_t next();
    // The next value divided by 2^31: a scripted draw when one waits, else the generator's.
    double nextUnit();
    // The next draws become these values, in order, before the generator resumes (tests).
    void scriptDraws(std::initializer_list<double> draws);

private:
    static constexpr size_t kDegree = 31;
    static constexpr size_t kSeparation = 3;

    std::array<uint32_t, kDegree> m_state{};
    size_t m_front = kSeparation;
    size_t m_rear = 0;
    std::deque<double> m_scripted;
};
