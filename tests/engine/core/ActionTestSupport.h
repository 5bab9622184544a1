// Helpers of the action tests: an interval action that logs what it is asked to do, and a
// selector target that counts its calls.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/actions/GxActionInterval.h"
#include "engine/core/actions/GxCallFunc.h"

namespace gx::test {

// Logs "<name>.start", "<name>.stop" and "<name>.update <t>"; its reverse is "<name>'".
class ProgressRecorder : public GxActionInterval {
public:
    ProgressRecorder(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    static ProgressRecorder* create(float duration, const std::string& name, std::vector<std::string>* log)
    {
        auto* recorder = new ProgressRecorder(name, log);
        return gxFinishCreate(recorder, recorder->initDuration(duration));
    }

    void startOnTarget(GxNode* target) override
    {
        m_log->push_back(m_name + ".start");
        GxActionInterval::startOnTarget(target);
    }
    void stop() override
    {
        m_log->push_back(m_name + ".stop");
        GxActionInterval::stop();
    }
    void update(float t) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", static_cast<double>(t));
        m_log->push_back(m_name + ".update " + text);
        progress.push_back(t);
    }
    GxFiniteTimeAction* makeReverse() override { return create(getDuration(), m_name + "'", m_log); }
    GxObject* makeCopy(GxCopyZone* /*zone*/) override
    {
        auto* copy = new ProgressRecorder(m_name + "+", m_log);
        copy->initDuration(getDuration());
        return copy;
    }

    const std::string& name() const { return m_name; }
    std::vector<float> progress;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class CallCounter : public GxObject {
public:
    void hit() { ++count; }
    static GxCallFuncSelector selector() { return static_cast<GxCallFuncSelector>(&CallCounter::hit); }
    int count = 0;
};

}  // namespace gx::test
