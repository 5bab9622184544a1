// The interface a script engine would implement to take over node, scheduler and call-function
// events (see GxScriptEngineRegistry for where it is installed). No engine is installed in the
// program, so every hook is skipped; the interface carries only the operations the hooks call.
#pragma once

#include <cstdint>

namespace gx {

class GxCallFunc;
class GxNode;
class GxObject;
class GxSet;
class GxTouch;
struct GxAcceleration;

// Script kinds a node records at construction.
constexpr int32_t kScriptKindNone = 0;
constexpr int32_t kScriptKindHandlers = 1;
// An engine that binds every object: it also hears of every object's destruction and of the
// scene transitions' enter-done and exit-begin steps.
constexpr int32_t kScriptKindObjects = 2;

// Node events sent to the engine.
constexpr int32_t kScriptNodeEnter = 0;
constexpr int32_t kScriptNodeExit = 1;
constexpr int32_t kScriptNodeEnterDone = 2;
constexpr int32_t kScriptNodeExitBegin = 3;
constexpr int32_t kScriptNodeCleanup = 4;

class GxScriptEngine {
public:
    virtual ~GxScriptEngine() = default;

    virtual int32_t getScriptKind() const = 0;
    virtual void releaseScriptObject(GxObject* object) = 0;
    virtual void releaseScriptHandler(int32_t handler) = 0;
    // A new handle for a copy of the handler's function (copied call-function actions).
    virtual int32_t copyScriptHandler(int32_t handler) = 0;
    virtual void sendNodeEvent(GxNode* node, int32_t event) = 0;
    virtual void sendScheduleEvent(int32_t handler, float dt, GxNode* node) = 0;
    virtual void sendCallFuncEvent(GxCallFunc* action, GxNode* node) = 0;
    // What a layer receives: a phase (GxTouchPhase) of one touch or of a set of touches, and
    // accelerometer samples.
    virtual void sendLayerTouchEvent(GxNode* layer, int32_t phase, GxTouch* touch) = 0;
    virtual void sendLayerTouchesEvent(GxNode* layer, int32_t phase, GxSet* touches) = 0;
    virtual void sendLayerAccelerationEvent(GxNode* layer, const GxAcceleration& sample) = 0;
    // A menu item was activated.
    virtual void sendMenuItemEvent(GxNode* item) = 0;
};

}  // namespace gx
