// Helpers of the tests that need the director: a clock the test sets, a fixture that makes the
// director (which pushes the first autorelease pool) and shuts it down afterwards, a node that
// logs what happens to it, and a GL view that counts what the director asks of it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "tests/support/GLTestFixture.h"

namespace gx::test {

class FakeClock : public GxFrameClock {
public:
    bool now(GxTimeRecord* out) override
    {
        ++reads;
        if (fails) {
            return false;
        }
        *out = current;
        return true;
    }
    void advance(int32_t microseconds)
    {
        const int64_t total = static_cast<int64_t>(current.microseconds) + microseconds;
        current.seconds += static_cast<int32_t>(total / 1000000);
        current.microseconds = static_cast<int32_t>(total % 1000000);
    }

    GxTimeRecord current = {1000, 0};
    bool fails = false;
    int reads = 0;
};

// Shuts the director down through its main loop, as the program would; the director tears down
// the autorelease pool stack with it, so every object the test forgot shows as a leak.
inline void shutDownDirector()
{
    GxDirector* director = GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
}

// Makes the director on top of the base fixture's set-up and shuts it down afterwards.
template <class Base>
class DirectorFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_director = GxDirector::getInstance();
        m_director->setClock(&m_clock);
    }
    void TearDown() override
    {
        shutDownDirector();
        Base::TearDown();
    }
    static void endFrame() { GxAutoreleasePoolStack::getInstance()->pop(); }

    // Outlives the director, so nodes destroyed by the shutdown can still log into it.
    std::vector<std::string> m_log;
    FakeClock m_clock;
    GxDirector* m_director = nullptr;
};

using DirectorTest = DirectorFixture<::testing::Test>;

// A view of a given frame size whose platform part only counts the calls. The touch slots are the
// process's: fingers a test left down, or whose release still waited for a frame, are lifted
// (cancelled, with no one told) when the view goes, so the next test of the process finds every
// slot free.
class RecordingGLView : public GxEGLViewProtocol {
public:
    RecordingGLView(float width, float height) { setFrameSize(width, height); }
    ~RecordingGLView() override
    {
        setTouchDelegate(nullptr);
        // Frames until nothing waits, and one more, after which no finger counts as new.
        do {
            deliverWaitingTouches();
        } while (waitingTouchReports() > 0);
        deliverWaitingTouches();
        for (const intptr_t finger : m_fingers) {
            const float zero = 0.0f;
            GxEGLViewProtocol::cancelTouches(1, &finger, &zero, &zero);
        }
    }
    void beginTouches(int count, const intptr_t ids[], const float xs[], const float ys[]) override
    {
        m_fingers.insert(ids, ids + count);
        GxEGLViewProtocol::beginTouches(count, ids, xs, ys);
    }
    void closeView() override { ++closes; }
    bool isReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void setKeyboardVisible(bool /*visible*/) override {}

    int closes = 0;
    int swaps = 0;

private:
    std::set<intptr_t> m_fingers;
};

// The director with the shared headless GL context current, for tests that set a view or draw.
// The view is the test surface's size and outlives the director.
class DirectorGLTest : public DirectorFixture<GLTest> {
protected:
    RecordingGLView m_view{static_cast<float>(kTestSurfaceWidth), static_cast<float>(kTestSurfaceHeight)};
};

// Logs its scene-membership calls, draws, updates and destruction as "<name>.<event>".
template <class Base>
class Probe : public Base {
public:
    Probe(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~Probe() override { record("destroyed"); }

    static Probe* create(std::string name, std::vector<std::string>* log)
    {
        auto* probe = new Probe(std::move(name), log);
        return gxFinishCreate(probe, probe->init());
    }

    void onEnterScene() override
    {
        record("enter");
        Base::onEnterScene();
    }
    void onEnterSceneDone() override
    {
        record("enterDone");
        Base::onEnterSceneDone();
    }
    void onExitSceneBegin() override
    {
        record("exitBegin");
        Base::onExitSceneBegin();
    }
    void onExitScene() override
    {
        record("exit");
        Base::onExitScene();
    }
    void cleanup() override
    {
        record("cleanup");
        Base::cleanup();
    }
    void draw() override { record("draw"); }
    void update(float dt) override
    {
        record("update");
        lastDelta = dt;
        if (onUpdate) {
            onUpdate();
        }
        Base::update(dt);
    }
    void tick(float /*elapsed*/) { record("tick"); }
    static ScheduleCallback tickCallback() { return static_cast<ScheduleCallback>(&Probe::tick); }

    void record(const std::string& event) { m_log->push_back(m_name + "." + event); }

    std::function<void()> onUpdate;
    float lastDelta = -1.0f;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

using ProbeNode = Probe<GxNode>;
using ProbeScene = Probe<GxScene>;

}  // namespace gx::test
