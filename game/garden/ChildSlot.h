// ChildSlot: the garden's record of one row of the table `children`, one slot per child the
// garden can hold (MainLayer keeps them, index = row key). Times are Julian days and positions
// points; -1 means none. A record copied by value; `dirty` says it differs from its row.
#pragma once

#include <cstdint>

struct ChildSlot {
    // What a slot's state means.
    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kBorn = 1;
    static constexpr int32_t kTired = 2;
    static constexpr int32_t kDropping = 3;
    // The kind of an empty slot, and a time or position that is not set.
    static constexpr int32_t kEmpty = -1;
    static constexpr double kNoTime = -1.0;

    int32_t key = 0;
    int32_t pomvi = kEmpty;
    int32_t x = -1;
    int32_t y = -1;
    double born_time = kNoTime;
    double tired_time = kNoTime;
    double unko_time = kNoTime;
    int32_t born_state = kWaiting;
    bool dirty = false;
};
