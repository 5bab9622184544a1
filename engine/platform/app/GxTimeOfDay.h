// The wall-clock time of day for the engine's parts that stamp events with it (the frame times
// come from the director's monotonic clock instead).
#pragma once

#include "engine/core/director/GxFrameClock.h"

namespace gx {

// Fills the record with the time of day when it is not null. Returns 0.
int readTimeOfDay(GxTimeRecord* record);

}  // namespace gx
