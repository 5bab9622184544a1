// Gold: the player's gold as the game counts it, in one place for everything that moves it: the
// shop's item popup (purchases), the gacha (its price), the garden (the gold of its shipping and
// its save) and the store's credits (GoldCredits). Gold is a whole number from 0 to kMax, the most
// the save's 32-bit gold holds. Sums are made in 64 bits and a result outside that range is
// clamped into it with one log line, never wrapped: gold earned past kMax is not kept (the
// player's gold is full), and spending never takes more than is held. The save is only ever
// written a gold inside the range, as an INTEGER (SQLite would turn an integer sum past 2^63 - 1
// into a REAL); a save that holds a gold outside it (written by something else) reads as the
// nearest end of it.
//
// A change is written inside the caller's database transaction, from the gold read there, so it
// is an increment of what the save holds: nothing read earlier can be written back over it.
#pragma once

#include <cstdint>
#include <optional>

class Gold {
public:
    // The most gold the save holds.
    static constexpr int64_t kMax = 2147483647;

    // The amount inside 0..kMax; one log line naming `what` ("the garden's gold") when it was not.
    // `what` also names the amount in the log lines of write and add.
    static int clamp(int64_t amount, const char* what);
    // The gold of the save, inside 0..kMax; nullopt when the statement failed or the save holds no
    // row of the gold.
    static std::optional<int> held();
    // The gold to show: the save's when it reads, else the last gold known in this run (read, or
    // left by a change that was kept); nullopt when none is known. A change written and not yet
    // known to be kept forgets the last gold, so a gold the save may not hold is never shown.
    static std::optional<int> known();
    // Tells the gold a change left once its transaction was kept, or the gold a screen read with a
    // statement of its own.
    static void remember(int gold);
    // Writes the gold of the save: the amount, clamped into 0..kMax; false when the write failed or
    // changed no row (the save holds none of the gold).
    static bool write(int64_t amount, const char* what);
    // Adds the change (negative to spend) to the gold the save holds now; false when that could
    // not be read or the write failed.
    static bool add(int64_t change, const char* what);

private:
    // The same, read by `select` (its first column).
    static std::optional<int> held(const char* select);

    static std::optional<int> s_lastKnown;
};
