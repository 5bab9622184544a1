// Steps shared by the actions that are made of other actions or that drive a node's colour: the
// left fold that turns a list of actions into nested pairs (sequences and spawns), the copy of a
// part, and the byte value of an opacity or colour channel.
#pragma once

#include <cstdint>

#include "engine/core/ExtraAction.h"
#include "engine/core/GxFiniteTimeAction.h"

namespace gx {

class GxRGBAProtocol;

// Folds first and the actions that next() hands out until it gives null into nested pairs from
// the left: ((first, a), b)... A lone first action is paired with an ExtraAction. Null for a null
// first action or when a pair cannot be made.
template <class Composite, class Next>
Composite* foldActionsIntoPairs(GxFiniteTimeAction* first, Next next)
{
    if (first == nullptr) {
        return nullptr;
    }
    GxFiniteTimeAction* action = next();
    if (action == nullptr) {
        return Composite::createWithPair(first, ExtraAction::create());
    }
    Composite* result = Composite::createWithPair(first, action);
    while (result != nullptr && (action = next()) != nullptr) {
        result = Composite::createWithPair(result, action);
    }
    return result;
}

// A copy of a part of a composite, owned by the caller; null for a null part.
GxFiniteTimeAction* copyActionPart(GxFiniteTimeAction* part);

// A channel value as a byte: truncated toward zero and clamped to 0..255, so an overshooting
// progress saturates instead of wrapping around; NaN gives 0.
uint8_t actionChannelByte(float value);

// The node's colour interface, or null when the node has none (or there is no node).
GxRGBAProtocol* colorTargetOf(const GxAction* action);

}  // namespace gx
