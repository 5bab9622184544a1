#include "game/core/GameRandom.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr double kRange = 2147483648.0;
// Outputs dropped after seeding, so the first draws do not show the seed's linear start.
constexpr int kWarmUpRounds = 10;
// The multiplier, modulus and Schrage factors of the minimal standard generator that fills the state.
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kModulus = 2147483647;
constexpr int32_t kQuotient = 127773;
constexpr int32_t kRemainder = 2836;

}  // namespace

GameRandom::GameRandom(uint32_t seed)
{
    if (seed == 0) {
        seed = 1;
    }
    // The state is filled with 16807^i * seed mod 2^31 - 1, the seed taken as a signed word.
    int32_t word = static_cast<int32_t>(seed);
    m_state[0] = seed;
    for (size_t i = 1; i < kDegree; ++i) {
        const int32_t high = word / kQuotient;
        const int32_t low = word % kQuotient;
        word = kMultiplier * low - kRemainder * high;
        if (word < 0) {
            word += kModulus;
        }
        m_state[i] = static_cast<uint32_t>(word);
    }
    for (size_t i = 0; i < kDegree * kWarmUpRounds; ++i) {
        next();
    }
}

uint32_t GameRandom::freshSeed()
{
    uint32_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) {
        return seed;
    }
    // Two starts never share both the moment in nanoseconds and the process id.
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const uint64_t mixed = ticks ^ (static_cast<uint64_t>(getpid()) << 32) ^ (ticks >> 32);
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

GameRandom& GameRandom::game()
{
    static GameRandom generator(freshSeed());
    return generator;
}

GameRandom& GameRandom::idleVariant()
{
    static GameRandom generator(kUnseeded);
    return generator;
}

int32_t GameRandom::next()
{
    m_state[m_front] += m_state[m_rear];
    const uint32_t value = m_state[m_front] >> 1;
    m_front = (m_front + 1) % kDegree;
    m_rear = (m_rear + 1) % kDegree;
    return static_cast<int32_t>(value);
}

double GameRandom::nextUnit()
{
    if (!m_scripted.empty()) {
        const double draw = m_scripted.front();
        m_scripted.pop_front();
        return draw;
    }
    return static_cast<double>(next()) / kRange;
}

void GameRandom::scriptDraws(std::initializer_list<double> draws)
{
    m_scripted.insert(m_scripted.end(), draws.begin(), draws.end());
}
