// GxSpawn runs two actions at once on the same node, with the same progress; longer lists become
// nested pairs. The shorter action is padded with a delay so both last as long as the longer one.
// A part of duration 0 (an instant action) runs once per start of the spawn, on its first step.
#pragma once

#include <cstdarg>

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/actions/gxActionParts.h"

namespace gx {

class GxSpawn : public GxActionInterval {
public:
    // Creation. Null (with a log line) for a missing action.
    GxSpawn() = default;
    static GxSpawn* createWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second);
    // A null-terminated list folded into pairs from the left; a lone action is paired with an
    // ExtraAction. Null when the first action is null.
    static GxSpawn* create(GxFiniteTimeAction* first, ...);
    static GxSpawn* createWithArgList(GxFiniteTimeAction* first, va_list actions);
    // Duration = the longer of the two; the shorter becomes a sequence of it and a delay.
    bool initWithPair(GxFiniteTimeAction* first, GxFiniteTimeAction* second);

    GxObject* makeCopy(GxCopyZone* zone) override;
    void startOnTarget(GxNode* target) override;
    void stop() override;
    void update(float t) override;
    // Both parts reversed; null (with a log line) when one has no reverse.
    GxFiniteTimeAction* makeReverse() override;

    GxFiniteTimeAction* getFirstAction() const { return m_actions.at(0); }
    GxFiniteTimeAction* getSecondAction() const { return m_actions.at(1); }

private:
    GxActionPair m_actions;
    // Whether each instant part has run since the spawn was started.
    bool m_instantRan[2] = {};
};

}  // namespace gx
