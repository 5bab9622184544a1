// Helpers of the touch tests: a receiver that logs every call it gets as "<name>.<call> <ids>".
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDelegate.h"

namespace gx::test {

// The slot ids of the touches of a set, ascending, as "[0 1]".
inline std::string touchIds(const GxSet* touches)
{
    std::vector<int32_t> ids;
    for (GxObject* object : *touches) {
        ids.push_back(static_cast<GxTouch*>(object)->getId());
    }
    std::sort(ids.begin(), ids.end());
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i) {
        text += (i > 0 ? " " : "") + std::to_string(ids[i]);
    }
    return text + "]";
}

class TouchReceiver : public GxObject, public GxTouchDelegate {
public:
    TouchReceiver(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    static TouchReceiver* create(std::string name, std::vector<std::string>* log)
    {
        auto* receiver = new TouchReceiver(std::move(name), log);
        receiver->autorelease();
        return receiver;
    }

    bool touchBegan(GxTouch* touch, GxEvent* /*event*/) override
    {
        record("began", touch);
        if (onBegan) {
            onBegan(touch);
        }
        return claims;
    }
    void touchMoved(GxTouch* touch, GxEvent* /*event*/) override { record("moved", touch); }
    void touchEnded(GxTouch* touch, GxEvent* /*event*/) override
    {
        record("ended", touch);
        if (onEnded) {
            onEnded(touch);
        }
    }
    void touchCancelled(GxTouch* touch, GxEvent* /*event*/) override { record("cancelled", touch); }
    void touchesBegan(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesBegan", touches); }
    void touchesMoved(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesMoved", touches); }
    void touchesEnded(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesEnded", touches); }
    void touchesCancelled(GxSet* touches, GxEvent* /*event*/) override { recordSet("touchesCancelled", touches); }

    // What touchBegan answers.
    bool claims = true;
    // Runs inside touchBegan, before it answers.
    std::function<void(GxTouch*)> onBegan;
    // Runs inside touchEnded, after it is logged.
    std::function<void(GxTouch*)> onEnded;
    // The set of the last standard call.
    const GxSet* lastSet = nullptr;

private:
    void record(const char* call, const GxTouch* touch)
    {
        m_log->push_back(m_name + "." + call + " " + std::to_string(touch->getId()));
    }
    void recordSet(const char* call, GxSet* touches)
    {
        lastSet = touches;
        m_log->push_back(m_name + "." + call + " " + touchIds(touches));
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

}  // namespace gx::test
