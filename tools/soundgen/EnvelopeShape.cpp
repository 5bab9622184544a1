/*
 * A held note rises in a straight line, then eases along a squared curve to its sustain level; a
 * released one eases to zero the same way, scaled from the level heldLevel gives at the moment of
 * release.
 */
#include "tools/soundgen/EnvelopeShape.h"

namespace soundgen {

namespace {

// Attack and decay of a note still held.
double heldLevel(const Envelope& envelope, double time)
{
    if (time < envelope.attack) {
        return time / envelope.attack;
    }
    const double sinceAttack = time - envelope.attack;
    // A decay of zero skips this branch, so nothing is divided by zero. Halfway to a sustain of
    // 0.5 the level is 0.5 + 0.5 * 0.25 = 0.625.
    if (sinceAttack < envelope.decay) {
        const double rest = 1.0 - sinceAttack / envelope.decay;
        return envelope.sustain + (1.0 - envelope.sustain) * rest * rest;
    }
    return envelope.sustain;
}

}  // namespace

double envelopeLevel(const Envelope& envelope, double time, double held)
{
    if (time < 0.0) {
        return 0.0;
    }
    if (time < held) {
        return heldLevel(envelope, time);
    }
    const double sinceRelease = time - held;
    // Also returns before the division when the release is zero.
    if (sinceRelease >= envelope.release) {
        return 0.0;
    }
    const double rest = 1.0 - sinceRelease / envelope.release;
    return heldLevel(envelope, held) * rest * rest;
}

}  // namespace soundgen
