// A script engine for the tests of the script hooks: it logs every call it gets, so a test can
// install it and see which hooks reach it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/GxScriptEngine.h"
#include "engine/core/input/GxTouch.h"
#include "tests/engine/core/TouchTestSupport.h"

namespace gx::test {

class RecordingScriptEngine : public GxScriptEngine {
public:
    explicit RecordingScriptEngine(int32_t kind)
        : m_kind(kind)
    {
    }
    int32_t getScriptKind() const override { return m_kind; }
    void releaseScriptObject(GxObject* /*object*/) override { log.push_back("releaseObject"); }
    void releaseScriptHandler(int32_t handler) override { log.push_back("releaseHandler " + std::to_string(handler)); }
    int32_t copyScriptHandler(int32_t handler) override { return handler + 100; }
    void sendNodeEvent(GxNode* /*node*/, int32_t event) override { log.push_back("node " + std::to_string(event)); }
    void sendScheduleEvent(int32_t /*handler*/, float /*dt*/, GxNode* /*node*/) override { log.push_back("schedule"); }
    void sendCallFuncEvent(GxCallFunc* /*action*/, GxNode* /*node*/) override { log.push_back("callFunc"); }
    void sendLayerTouchEvent(GxNode* /*layer*/, int32_t phase, GxTouch* touch) override
    {
        log.push_back("touch " + std::to_string(phase) + " " + std::to_string(touch->getId()));
    }
    void sendLayerTouchesEvent(GxNode* /*layer*/, int32_t phase, GxSet* touches) override
    {
        log.push_back("touches " + std::to_string(phase) + " " + touchIds(touches));
    }
    void sendLayerAccelerationEvent(GxNode* /*layer*/, const GxAcceleration& /*sample*/) override
    {
        log.push_back("acceleration");
    }
    void sendMenuItemEvent(GxNode* /*item*/) override { log.push_back("menuItem"); }

    std::vector<std::string> log;

private:
    int32_t m_kind;
};

}  // namespace gx::test
