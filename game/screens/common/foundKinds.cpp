/*
 * Collects the save's found kinds and their new flags in one pass over a query.
 */
#include "game/screens/common/foundKinds.h"

#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"

std::optional<FoundKinds> readFoundKinds()
{
    FoundKinds kinds;
    SqlStatement rows(sql::kSelectKindsAndNew);
    while (rows.step()) {
        const int kind = rows.getIntAt(0);
        kinds.found.insert(kind);
        if (rows.getIntAt(1) == 1) {
            kinds.fresh.insert(kind);
        }
    }
    // A failed step ends the loop just as the last row does, so the sets may be incomplete here.
    if (rows.hasFailed()) {
        return std::nullopt;
    }
    return kinds;
}
