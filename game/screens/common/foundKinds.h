// The kinds the player has found (table `pomvi`) and those of them still marked new, as the
// collection book and the parent selection show them. Both read them at their entry and, when
// another program held the save then, again at the next tap.
#pragma once

#include <optional>
#include <set>

struct FoundKinds {
    std::set<int> found;
    // Found kinds whose row is flagged new.
    std::set<int> fresh;
};

// The found and new kinds of the save; nullopt (the statement has logged why) when it cannot be
// read, never a partial or empty list in its place.
std::optional<FoundKinds> readFoundKinds();
