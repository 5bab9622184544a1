// GameRandom: the game's random sources. Every draw of the game (idle times, walk targets,
// pickup sounds, tumbles, effects, the kinds and places of children, the sparkles of a trail)
// comes from one generator seeded once with 4294967295, which gives the numbers the C library's
// rand() gives after that seed; a draw is a value divided by 2^31, in [0, 1). The creature's
// idle-animation variant comes from a second generator that the game never seeds (the numbers of
// the C library's random() without a seed). Each keeps its own state, so drawing from one never
// shifts the other, and nothing else in the process that calls rand() shifts either.
//
// Tests restart the game's generator from a seed of their own (`game() = GameRandom(seed)`),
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
    // The seed the game starts its generator with, once per process.
    static constexpr uint32_t kGameSeed = 4294967295u;
    // The seed of the generator the game never seeds.
    static constexpr uint32_t kUnseeded = 1u;
    // The sequence of the C library's additive generator started from the seed (0 counts as 1).
    explicit GameRandom(uint32_t seed);

    // The game's generator, seeded with kGameSeed on first use.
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
