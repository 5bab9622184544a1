// GxLayer is the node that receives input. While it is part of the running scene it registers with
// the director's touch dispatcher, keypad dispatcher and accelerometer, each only while its switch
// is on: entering the scene makes the registrations, leaving it removes them, and turning a switch
// while the layer runs registers or unregisters at once. Every screen of the game derives from it,
// and so do the engine's menus, controls and scroll views, overriding the receiver operations they
// handle. A layer covers the window, ignores its anchor for its position and turns about its
// centre.
#pragma once

#include <cstdint>

#include "engine/core/input/GxKeypadDelegate.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/input/GxTouchDelegate.h"
#include "engine/platform/app/GxAccelerometerDelegate.h"

namespace gx {

class GxScriptEngine;
class GxTouchScriptHandlerEntry;

// How a touch-enabled layer registers with the touch dispatcher.
enum GxTouchMode : int32_t {
    // A standard receiver of priority 0: whole sets of the touches nobody swallowed.
    kTouchModeAllAtOnce = 0,
    // A targeted, swallowing receiver of the layer's touch priority: touches one by one.
    kTouchModeOneByOne = 1,
};

class GxLayer : public GxNode, public GxTouchDelegate, public GxAccelerometerDelegate, public GxKeypadDelegate {
public:
    // Creation. The constructor leaves every switch off, touch priority 0, touch mode all at once.
    GxLayer();
    ~GxLayer() override;
    static GxLayer* create();
    // False without a director; content size := the window size; touch and accelerometer off
    // (the keypad switch keeps its value).
    bool init() override;

    // Receivers. A plain layer claims every touch it is offered and ignores everything else.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;
    void touchesBegan(GxSet* touches, GxEvent* event) override;
    void touchesMoved(GxSet* touches, GxEvent* event) override;
    void touchesEnded(GxSet* touches, GxEvent* event) override;
    void touchesCancelled(GxSet* touches, GxEvent* event) override;
    void onAcceleration(const GxAcceleration& sample) override;
    void backKeyPressed() override;
    void menuKeyPressed() override;

    // Touch. Subclasses override addToTouchDispatcher to register their own way.
    virtual void addToTouchDispatcher();
    // Replaces the script touch entry, which then decides how the layer registers: a multi-touch
    // entry as a standard receiver of priority 0, any other as a targeted one with its priority
    // and swallowing.
    virtual void attachScriptTouchHandler(int32_t handler, bool multiTouch, int32_t priority, bool swallowsTouches);
    virtual void detachScriptTouchHandler();
    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    // A new mode or priority re-registers a touch-enabled layer; this is the only way to change
    // the priority of a registered layer.
    virtual void setTouchMode(int32_t mode);
    virtual int32_t getTouchMode() const;
    virtual void setTouchPriority(int32_t priority);
    virtual int32_t getTouchPriority() const;

    // Accelerometer
    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    // Passed to the accelerometer only while it is enabled and the layer runs.
    virtual void setAccelerometerInterval(double seconds);

    // Keypad
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);

    // Scene membership. Touch registration comes before the children enter, so that among equal
    // priorities (where the newest registration runs first) children see touches before the
    // layer.
    void onEnterScene() override;
    // The accelerometer is taken again: a layer that left meanwhile may have let it go.
    void onEnterSceneDone() override;
    void onExitScene() override;

    GxTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_scriptTouchHandlerEntry; }

private:
    void removeFromTouchDispatcher();
    // Unregisters and registers again a touch-enabled layer, with its current settings.
    void reregisterTouch();
    void setAccelerometerDelegate(GxAccelerometerDelegate* delegate);
    void registerWithKeypad(bool registered);
    // The engine the layer's receiver calls go to: the installed one when the layer has a script
    // kind, else null.
    GxScriptEngine* scriptEngine() const;
    void sendTouchToScript(int32_t phase, GxTouch* touch);
    void sendTouchesToScript(int32_t phase, GxSet* touches);

    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_keypadEnabled = false;
    // Retained.
    GxTouchScriptHandlerEntry* m_scriptTouchHandlerEntry = nullptr;
    int32_t m_touchPriority = 0;
    int32_t m_touchMode = kTouchModeAllAtOnce;
};

}  // namespace gx
