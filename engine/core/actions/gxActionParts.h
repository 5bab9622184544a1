// Steps shared by the actions that are made of other actions or that drive a node's colour: the
// two parts of a sequence or spawn, the left fold that turns a list of actions into nested pairs,
// and the byte value of an opacity or colour channel.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/core/actions/ExtraAction.h"
#include "engine/core/actions/GxFiniteTimeAction.h"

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

// The same fold over a null-terminated argument list.
template <class Composite>
Composite* foldActionArgs(GxFiniteTimeAction* first, va_list actions)
{
    return foldActionsIntoPairs<Composite>(first, [&actions] { return va_arg(actions, GxFiniteTimeAction*); });
}

// The two parts of a sequence or spawn, each retained while it is held.
class GxActionPair {
public:
    GxActionPair() = default;
    ~GxActionPair();
    GxActionPair(const GxActionPair&) = delete;
    GxActionPair& operator=(const GxActionPair&) = delete;

    // Retains the new parts before it lets go of the old ones.
    void set(GxFiniteTimeAction* first, GxFiniteTimeAction* second);
    GxFiniteTimeAction* at(int index) const { return m_parts[index]; }

    // Gives the composite copy new parts copied from these, through its initWithPair.
    template <class Composite>
    void initWithCopies(Composite* copy) const
    {
        GxFiniteTimeAction* first = copyPart(m_parts[0]);
        GxFiniteTimeAction* second = copyPart(m_parts[1]);
        copy->initWithPair(first, second);
        gxSafeRelease(first);
        gxSafeRelease(second);
    }

private:
    // A copy owned by the caller; null for a null part.
    static GxFiniteTimeAction* copyPart(GxFiniteTimeAction* part);

    GxFiniteTimeAction* m_parts[2] = {};
};

// A channel value as a byte: truncated toward zero and clamped to 0..255, so an overshooting
// progress saturates instead of wrapping around; NaN gives 0.
uint8_t actionChannelByte(float value);

// The node's colour interface, or null when the node has none (or there is no node).
GxRGBAProtocol* colorTargetOf(const GxAction* action);
// Sets the opacity of the action's node to the channel byte of the value, when the node has a
// colour interface.
void setTargetOpacity(const GxAction* action, float value);

}  // namespace gx
