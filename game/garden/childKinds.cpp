/*
 * Merges the pair's weights with two bonuses, then walks the running total to pick a kind; the
 * caller supplies the random number u.
 */
#include "game/garden/childKinds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kFallbackKind = 0;

void addBonus(ChildWeights& weights, const ChildWeights& bonus)
{
    for (const auto& [key, weight] : bonus) {
        const auto found = weights.find(key);
        if (found != weights.end()) {
            found->second += weight;
        }
    }
}

}  // namespace

int kindOfKey(const std::string& key)
{
    if (key.empty()) {
        return -1;
    }
    // strtol sets errno on overflow but never clears it, so an old error would make a good key
    // fail.
    errno = 0;
    char* end = nullptr;
    const long kind = std::strtol(key.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || kind < 0 || kind > INT_MAX) {
        return -1;
    }
    return static_cast<int>(kind);
}

ChildWeights childKindWeights(const ChildWeights& pair, const ChildWeights& garden, const ChildWeights& food)
{
    ChildWeights weights = pair;
    addBonus(weights, garden);
    addBonus(weights, food);
    return weights;
}

int drawChildKind(const ChildWeights& weights, double u)
{
    double sum = 0.0;
    for (const auto& entry : weights) {
        sum += entry.second;
    }
    double r = sum * u;
    for (const auto& [key, weight] : weights) {
        r -= weight;
        // With weights "10": 1 and "2": 3, u = 0.5 gives r = 2, then 1, then -2: kind 2. The
        // strict test never picks a weight of 0.
        if (r < 0.0) {
            const int kind = kindOfKey(key);
            return kind < 0 ? kFallbackKind : kind;
        }
    }
    return kFallbackKind;
}
