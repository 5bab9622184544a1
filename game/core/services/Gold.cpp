#include "game/core/services/Gold.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"

std::optional<int> Gold::s_lastKnown;

int Gold::clamp(int64_t amount, const char* what)
{
    if (amount >= 0 && amount <= kMax) {
        return static_cast<int>(amount);
    }
    const int64_t nearest = amount < 0 ? 0 : kMax;
    gx::engineLog("gold: %s is %lld, outside 0 to %lld; %lld is used", what, static_cast<long long>(amount),
        static_cast<long long>(kMax), static_cast<long long>(nearest));
    return static_cast<int>(nearest);
}

std::optional<int> Gold::held(const char* select)
{
    SqlStatement statement(select);
    const bool row = statement.step();
    if (statement.hasFailed()) {
        return std::nullopt;
    }
    if (!row) {
        // No row holds the gold: there is none to add to, and a write would change nothing.
        gx::engineLog("gold: the save holds no row of the gold");
        return std::nullopt;
    }
    if (!statement.isNumberAt(0)) {
        // Read as a number it would be 0 all the same, but without a word of what the save held.
        gx::engineLog("gold: the saved gold is no number; 0 is used");
        remember(0);
    } else {
        remember(clamp(statement.getIntAt(0), "the saved gold"));
    }
    return s_lastKnown;
}

std::optional<int> Gold::held()
{
    return held(sql::kSelectGold);
}

std::optional<int> Gold::known()
{
    const std::optional<int> now = held();
    return now ? now : s_lastKnown;
}

void Gold::remember(int gold)
{
    s_lastKnown = gold;
}

bool Gold::write(int64_t amount, const char* what)
{
    // A write that finds no row of the gold, reported as done, would take a credit or a price as
    // paid with the gold nowhere.
    s_lastKnown.reset();
    SqlStatement update(sql::kUpdateGold);
    return update.bindInt(clamp(amount, what)) && update.executeOnRows();
}

bool Gold::add(int64_t change, const char* what)
{
    // Without the gold the save holds there is nothing to add to: writing the change alone would
    // replace it.
    const std::optional<int> now = held();
    return now && write(static_cast<int64_t>(*now) + change, what);
}
