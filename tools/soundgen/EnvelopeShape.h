// The level of a note's envelope over time. The synthesiser shapes every note with it; it lives
// apart so its curve can be checked on its own.
#pragma once

#include "tools/soundgen/SoundRecipe.h"

namespace soundgen {

// The level (0..1) `time` seconds after the note starts, when the note is held for `held`
// seconds and then released. Continuous: a release that starts during the attack or the decay
// falls from the level reached there.
double envelopeLevel(const Envelope& envelope, double time, double held);

}  // namespace soundgen
