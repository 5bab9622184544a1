#include "game/garden/childKinds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/base/GxLog.h"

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

// The kind a key names, or -1 when it is not a whole decimal number of an int.
int kindOfKey(const std::string& key)
{
    if (key.empty()) {
        return -1;
    }
    errno = 0;
    char* end = nullptr;
    const long kind = std::strtol(key.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || kind < 0 || kind > INT_MAX) {
        return -1;
    }
    return static_cast<int>(kind);
}

}  // namespace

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
        if (r < 0.0) {
            const int kind = kindOfKey(key);
            if (kind < 0) {
                gx::engineLog("garden: the child kind \"%s\" is not a kind number", key.c_str());
                return kFallbackKind;
            }
            return kind;
        }
    }
    return kFallbackKind;
}
