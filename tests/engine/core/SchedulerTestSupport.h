// A scheduler target for the tests: it records every update and callback firing into a shared
// event log, and can run a test-provided step from inside a callback to exercise re-entrancy.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxObject.h"
#include "engine/core/director/GxTimer.h"

namespace gx::test {

struct SchedulerEvent {
    std::string name;
    int frame;
    float elapsed;
};

class RecordingTarget : public GxObject {
public:
    RecordingTarget(std::string name, std::vector<SchedulerEvent>* log, const int* frame)
        : m_name(std::move(name))
        , m_log(log)
        , m_frame(frame)
    {
    }

    void update(float dt) override { record(m_name + ".update", dt, onUpdate); }
    void tick(float elapsed) { record(m_name + ".tick", elapsed, onTick); }
    void tock(float elapsed) { record(m_name + ".tock", elapsed, onTock); }

    static ScheduleCallback tickCallback() { return static_cast<ScheduleCallback>(&RecordingTarget::tick); }
    static ScheduleCallback tockCallback() { return static_cast<ScheduleCallback>(&RecordingTarget::tock); }

    std::function<void()> onUpdate;
    std::function<void()> onTick;
    std::function<void()> onTock;

private:
    void record(const std::string& event, float value, const std::function<void()>& step)
    {
        m_log->push_back({event, *m_frame, value});
        if (step) {
            step();
        }
    }

    std::string m_name;
    std::vector<SchedulerEvent>* m_log;
    const int* m_frame;
};

}  // namespace gx::test
