/*
 * Connects a scene node to touch, keypad and accelerometer input and forwards what arrives to the
 * script engine. The three switches record what the layer wants; the dispatchers are reached only
 * while it runs, so the setters act at once on a running layer and otherwise leave the work to
 * onEnterScene. onExitScene undoes the registrations but keeps the switches, so entering again
 * restores them. Touch settings are read at registration, which is why changing one takes the
 * layer out of the dispatcher and puts it back.
 */
#include "engine/render/layers/GxLayer.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxKeypadDispatcher.h"
#include "engine/core/scene/GxScriptEngineRegistry.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/core/input/GxTouchScriptHandlerEntry.h"
#include "engine/platform/app/GxAccelerometerProxy.h"

namespace gx {

namespace {

// A standard registration ignores the layer's touch priority.
constexpr int32_t kStandardTouchPriority = 0;

GxTouchDispatcher* touchDispatcher()
{
    return GxDirector::getInstance()->getTouchDispatcher();
}

GxKeypadDispatcher* keypadDispatcher()
{
    return GxDirector::getInstance()->getKeypadDispatcher();
}

GxAccelerometerProxy* accelerometer()
{
    return GxDirector::getInstance()->getAccelerometer();
}

}  // namespace

GxLayer::GxLayer()
{
    setAnchorPoint(GxPoint(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
}

GxLayer::~GxLayer()
{
    // Balances the retain made in attachScriptTouchHandler.
    gxSafeRelease(m_scriptTouchHandlerEntry);
}

GxLayer* GxLayer::create()
{
    auto* layer = new GxLayer();
    return gxFinishCreate(layer, layer->init());
}

bool GxLayer::init()
{
    GxDirector* director = GxDirector::getInstance();
    if (director == nullptr) {
        return false;
    }
    setContentSize(director->getWinSize());
    // Written directly, not through the setters, so initialising makes no dispatcher calls.
    m_touchEnabled = false;
    m_accelerometerEnabled = false;
    return true;
}

GxScriptEngine* GxLayer::scriptEngine() const
{
    // Looked up for every event rather than stored, so a change of script kind or of installed
    // engine applies from the next event.
    return getScriptKind() != kScriptKindNone ? installedScriptEngine() : nullptr;
}

void GxLayer::sendTouchToScript(int32_t phase, GxTouch* touch)
{
    if (GxScriptEngine* engine = scriptEngine()) {
        engine->sendLayerTouchEvent(this, phase, touch);
    }
}

void GxLayer::sendTouchesToScript(int32_t phase, GxSet* touches)
{
    if (GxScriptEngine* engine = scriptEngine()) {
        engine->sendLayerTouchesEvent(this, phase, touches);
    }
}

bool GxLayer::touchBegan(GxTouch* touch, GxEvent* /*event*/)
{
    sendTouchToScript(kTouchPhaseBegan, touch);
    // The claim doesn't depend on a script being there: a one-by-one layer without one still takes
    // the touch. A subclass that wants to let touches pass must override this.
    return true;
}

void GxLayer::touchMoved(GxTouch* touch, GxEvent* /*event*/)
{
    sendTouchToScript(kTouchPhaseMoved, touch);
}

void GxLayer::touchEnded(GxTouch* touch, GxEvent* /*event*/)
{
    sendTouchToScript(kTouchPhaseEnded, touch);
}

void GxLayer::touchCancelled(GxTouch* touch, GxEvent* /*event*/)
{
    sendTouchToScript(kTouchPhaseCancelled, touch);
}

void GxLayer::touchesBegan(GxSet* touches, GxEvent* /*event*/)
{
    sendTouchesToScript(kTouchPhaseBegan, touches);
}

void GxLayer::touchesMoved(GxSet* touches, GxEvent* /*event*/)
{
    sendTouchesToScript(kTouchPhaseMoved, touches);
}

void GxLayer::touchesEnded(GxSet* touches, GxEvent* /*event*/)
{
    sendTouchesToScript(kTouchPhaseEnded, touches);
}

void GxLayer::touchesCancelled(GxSet* touches, GxEvent* /*event*/)
{
    sendTouchesToScript(kTouchPhaseCancelled, touches);
}

void GxLayer::onAcceleration(const GxAcceleration& sample)
{
    if (GxScriptEngine* engine = scriptEngine()) {
        engine->sendLayerAccelerationEvent(this, sample);
    }
}

// Keys would go to a script keypad entry, which nothing attaches.
void GxLayer::backKeyPressed()
{
}

void GxLayer::menuKeyPressed()
{
}

// Chooses the registration from the script entry first and from the layer's own mode and priority
// only without one. For example, with m_touchPriority 5 and a targeted entry of priority 2, the
// layer registers at 2.
void GxLayer::addToTouchDispatcher()
{
    GxTouchDispatcher* dispatcher = touchDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (m_scriptTouchHandlerEntry != nullptr) {
        if (m_scriptTouchHandlerEntry->isMultiTouch()) {
            dispatcher->addStandardDelegate(this, kStandardTouchPriority);
        } else {
            dispatcher->addTargetedDelegate(this, m_scriptTouchHandlerEntry->getPriority(),
                                            m_scriptTouchHandlerEntry->swallowsTouches());
        }
        return;
    }
    // Any mode other than all at once, even a value outside the enum, registers as targeted. In
    // the standard case m_touchPriority is kept but has no effect.
    if (m_touchMode == kTouchModeAllAtOnce) {
        dispatcher->addStandardDelegate(this, kStandardTouchPriority);
    } else {
        dispatcher->addTargetedDelegate(this, m_touchPriority, true);
    }
}

void GxLayer::removeFromTouchDispatcher()
{
    if (GxTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

// Only stores the entry, without registering: a layer already in the dispatcher keeps its old
// registration until the next addToTouchDispatcher call, for instance through reregisterTouch.
void GxLayer::attachScriptTouchHandler(int32_t handler, bool multiTouch, int32_t priority, bool swallowsTouches)
{
    detachScriptTouchHandler();
    m_scriptTouchHandlerEntry = GxTouchScriptHandlerEntry::create(handler, multiTouch, priority, swallowsTouches);
    // The layer holds its own reference, given back in detachScriptTouchHandler or the destructor.
    m_scriptTouchHandlerEntry->retain();
}

void GxLayer::detachScriptTouchHandler()
{
    gxSafeRelease(m_scriptTouchHandlerEntry);
    // Null sends addToTouchDispatcher back to the layer's own mode and priority, and keeps the
    // destructor from releasing the same entry again.
    m_scriptTouchHandlerEntry = nullptr;
}

// Goes through the virtual setter, so a subclass's override sees both calls. On a layer that isn't
// running the switch merely flips off and on, and the new settings are read when it enters the
// scene.
void GxLayer::reregisterTouch()
{
    if (m_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool GxLayer::isTouchEnabled() const
{
    return m_touchEnabled;
}

void GxLayer::setTouchEnabled(bool enabled)
{
    // Without this check, enabling twice would add the layer to the dispatcher twice.
    if (enabled == m_touchEnabled) {
        return;
    }
    // Stored before the running check, so that a request made outside the scene is carried out by
    // onEnterScene.
    m_touchEnabled = enabled;
    if (!isRunning()) {
        return;
    }
    if (enabled) {
        addToTouchDispatcher();
    } else {
        removeFromTouchDispatcher();
    }
}

void GxLayer::setTouchMode(int32_t mode)
{
    if (mode == m_touchMode) {
        return;
    }
    // Must be stored before registering again, because addToTouchDispatcher reads it.
    m_touchMode = mode;
    reregisterTouch();
}

int32_t GxLayer::getTouchMode() const
{
    return m_touchMode;
}

void GxLayer::setTouchPriority(int32_t priority)
{
    if (priority == m_touchPriority) {
        return;
    }
    m_touchPriority = priority;
    reregisterTouch();
}

int32_t GxLayer::getTouchPriority() const
{
    return m_touchPriority;
}

bool GxLayer::isAccelerometerEnabled() const
{
    return m_accelerometerEnabled;
}

void GxLayer::setAccelerometerDelegate(GxAccelerometerDelegate* delegate)
{
    if (GxAccelerometerProxy* proxy = accelerometer()) {
        proxy->setDelegate(delegate);
    }
}

void GxLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_accelerometerEnabled) {
        return;
    }
    m_accelerometerEnabled = enabled;
    if (isRunning()) {
        // Null lets the accelerometer go when the switch is turned off.
        setAccelerometerDelegate(enabled ? this : nullptr);
    }
}

// An interval given while the switch is off or the layer isn't running is dropped, not remembered,
// so callers must set it again after enabling the accelerometer in a running layer.
void GxLayer::setAccelerometerInterval(double seconds)
{
    GxAccelerometerProxy* proxy = accelerometer();
    if (m_accelerometerEnabled && isRunning() && proxy != nullptr) {
        // The platform driver keeps its interval in single precision.
        proxy->setInterval(static_cast<float>(seconds));
    }
}

bool GxLayer::isKeypadEnabled() const
{
    return m_keypadEnabled;
}

void GxLayer::registerWithKeypad(bool registered)
{
    GxKeypadDispatcher* dispatcher = keypadDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (registered) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void GxLayer::setKeypadEnabled(bool enabled)
{
    if (enabled == m_keypadEnabled) {
        return;
    }
    m_keypadEnabled = enabled;
    // The same rule as for touch: outside the scene only the switch changes, and onEnterScene
    // registers later.
    if (isRunning()) {
        registerWithKeypad(enabled);
    }
}

void GxLayer::onEnterScene()
{
    if (m_touchEnabled) {
        addToTouchDispatcher();
    }
    GxNode::onEnterScene();
    if (m_accelerometerEnabled) {
        setAccelerometerDelegate(this);
    }
    if (m_keypadEnabled) {
        registerWithKeypad(true);
    }
}

void GxLayer::onEnterSceneDone()
{
    if (m_accelerometerEnabled) {
        setAccelerometerDelegate(this);
    }
    GxNode::onEnterSceneDone();
}

// Each removal is guarded by the switch that led to the registration. The switches must stay as
// they are here, since the next onEnterScene reads them.
void GxLayer::onExitScene()
{
    if (m_touchEnabled) {
        removeFromTouchDispatcher();
    }
    if (m_accelerometerEnabled) {
        setAccelerometerDelegate(nullptr);
    }
    if (m_keypadEnabled) {
        registerWithKeypad(false);
    }
    GxNode::onExitScene();
}

}  // namespace gx
