#include "game/garden/childKinds.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/base/GxLog.h"
#include "game/core/services/masterData.h"

namespace {

constexpr int kFallbackKind = 0;

void addBonus(std::map<std::string, double>& weights, const picojson::value& rates)
{
    if (!rates.is<picojson::object>()) {
        return;
    }
    for (const auto& [key, value] : rates.get<picojson::object>()) {
        const auto found = weights.find(key);
        if (found != weights.end()) {
            found->second += masterNumber(value, 0.0);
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

std::map<std::string, double> childKindWeights(const picojson::value& pairRates, const picojson::value& gardenRates,
    const picojson::value& foodRates)
{
    std::map<std::string, double> weights;
    if (pairRates.is<picojson::object>()) {
        for (const auto& [key, value] : pairRates.get<picojson::object>()) {
            weights[key] = masterNumber(value, 0.0);
        }
    }
    addBonus(weights, gardenRates);
    addBonus(weights, foodRates);
    return weights;
}

int drawChildKind(const std::map<std::string, double>& weights, double u)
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
