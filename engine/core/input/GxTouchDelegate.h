// The receiver side of touch dispatch. Layers, menus, controls, scroll views and the game's
// screens implement GxTouchDelegate and register with the director's touch dispatcher, either
// targeted (one touch at a time, claimed in touchBegan) or standard (whole sets). Every
// implementer is also a GxObject, through which its registration keeps it alive. The operations
// do nothing by default, so a receiver overrides only the phases it handles.
//
// EGLTouchDelegate is what the GL view hands its converted touches to: the touch dispatcher.
#pragma once

namespace gx {

class GxEvent;
class GxSet;
class GxTouch;

class GxTouchDelegate {
public:
    virtual ~GxTouchDelegate() = default;

    // Targeted receivers: true claims the touch, whose later phases then come here.
    virtual bool touchBegan(GxTouch* /*touch*/, GxEvent* /*event*/) { return false; }
    virtual void touchMoved(GxTouch* /*touch*/, GxEvent* /*event*/) {}
    virtual void touchEnded(GxTouch* /*touch*/, GxEvent* /*event*/) {}
    virtual void touchCancelled(GxTouch* /*touch*/, GxEvent* /*event*/) {}

    // Standard receivers: the touches of one report that no targeted receiver swallowed.
    virtual void touchesBegan(GxSet* /*touches*/, GxEvent* /*event*/) {}
    virtual void touchesMoved(GxSet* /*touches*/, GxEvent* /*event*/) {}
    virtual void touchesEnded(GxSet* /*touches*/, GxEvent* /*event*/) {}
    virtual void touchesCancelled(GxSet* /*touches*/, GxEvent* /*event*/) {}
};

class EGLTouchDelegate {
public:
    virtual void touchesBegan(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesMoved(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesEnded(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesCancelled(GxSet* touches, GxEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

}  // namespace gx
