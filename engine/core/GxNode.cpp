/*
 * Implements the scene tree: a node keeps an ordered child array and its own placement, and
 * registers itself as a target with the action manager and the scheduler. Placement setters mark
 * the cached transform dirty, and it is rebuilt when visit or a coordinate conversion asks for it.
 * A visit pushes a matrix, sorts the children if needed, and draws those below zero, then the
 * node, then the rest. Adding a child to a running node makes the enter calls and detaching it
 * makes the exit calls, which also resume and pause actions and callbacks. The parent pointer is
 * not retained, so detaching and destruction clear it.
 */
#include "engine/core/GxNode.h"

#include <cmath>

#include "engine/core/GxActionManager.h"
#include "engine/core/GxArray.h"
#include "engine/core/GxComponentContainer.h"
#include "engine/core/GxDirector.h"
#include "engine/core/GxLog.h"
#include "engine/core/GxMatrixStack.h"
#include "engine/core/GxScheduler.h"
#include "engine/core/GxScriptEngineRegistry.h"

namespace gx {

namespace {

// Every addChild and reorderChild takes the next number, so later arrivals sort behind.
uint32_t s_nextArrivalOrder = 1;

constexpr uint32_t kChildrenInitialCapacity = 4;
// The node transform's degrees-to-radians factor (pi / 180 to nine places).
constexpr float kNodeDegreesToRadians = 0.017453292f;

GxNode* childAt(const GxArray* children, uint32_t index)
{
    return static_cast<GxNode*>(children->at(index));
}

// Calls step on each child in order. The count is read again after every call and each child is
// held for the length of its call, so a step may add or remove children (even the one it runs on).
template <class Step>
void forEachChild(const GxArray* children, Step step)
{
    if (children == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        GxNode* child = childAt(children, i);
        if (child == nullptr) {
            continue;
        }
        child->retain();
        step(child);
        child->release();
    }
}

// A child's visit may take it out of the tree; the extra reference keeps it alive until the call
// returns.
void visitHeld(GxNode* child)
{
    child->retain();
    child->visit();
    child->release();
}

}  // namespace

// ---- creation ----

GxNode::GxNode()
{
    // Both the action manager and the scheduler are retained, so the node can call them until its
    // destructor lets go.
    GxDirector* director = GxDirector::getInstance();
    m_actionManager = director->getActionManager();
    gxSafeRetain(m_actionManager);
    m_scheduler = director->getScheduler();
    gxSafeRetain(m_scheduler);
    GxScriptEngine* engine = installedScriptEngine();
    // Read once: a node built before an engine is installed keeps kScriptKindNone, and
    // sendScriptNodeEvent then sends nothing for it.
    m_scriptKind = engine != nullptr ? engine->getScriptKind() : kScriptKindNone;
    m_componentContainer = new GxComponentContainer(this);
}

GxNode::~GxNode()
{
    clearScriptHandler();
    releaseScriptHandler(&m_updateScriptHandler);
    // The components go first: their removal may still reach the scheduler through this node.
    m_componentContainer->removeAll();
    delete m_componentContainer;
    m_componentContainer = nullptr;
    gxSafeRelease(m_actionManager);
    gxSafeRelease(m_scheduler);
    gxSafeRelease(m_userObject);
    if (m_children != nullptr) {
        for (GxObject* child : *m_children) {
            // Someone else may still hold a child; without this its unretained parent pointer
            // would dangle.
            static_cast<GxNode*>(child)->setParent(nullptr);
        }
        m_children->release();
    }
}

GxNode* GxNode::create()
{
    auto* node = new GxNode();
    return gxFinishCreate(node, node->init());
}

bool GxNode::init()
{
    return true;
}

// ---- depth and order ----

void GxNode::setZOrder(int32_t z)
{
    // Stored first so that a node without a parent keeps the value too; with a parent,
    // reorderChild also marks the siblings for sorting.
    storeZOrder(z);
    if (m_parent != nullptr) {
        m_parent->reorderChild(this, z);
    }
}

// Sets the value and nothing else. reorderChild uses it because setZOrder calls reorderChild, and
// the two would recurse without end.
void GxNode::storeZOrder(int32_t z)
{
    m_zOrder = z;
}

int32_t GxNode::getZOrder() const
{
    return m_zOrder;
}

void GxNode::setDepthZ(float z)
{
    m_depthZ = z;
}

float GxNode::getDepthZ() const
{
    return m_depthZ;
}

// ---- transform properties ----

void GxNode::markTransformDirty()
{
    m_transformDirty = true;
    // A separate flag, since getLocalTransform clears only the first one and the inverse is
    // rebuilt on demand.
    m_inverseDirty = true;
}

void GxNode::setScaleX(float scale)
{
    m_scaleX = scale;
    markTransformDirty();
}

float GxNode::getScaleX() const
{
    return m_scaleX;
}

void GxNode::setScaleY(float scale)
{
    m_scaleY = scale;
    markTransformDirty();
}

float GxNode::getScaleY() const
{
    return m_scaleY;
}

void GxNode::setScale(float scale)
{
    m_scaleX = scale;
    m_scaleY = scale;
    markTransformDirty();
}

float GxNode::getScale() const
{
    // Describes the node as a whole only while both axes agree; after setScaleX and setScaleY with
    // different values it is just the x scale.
    return m_scaleX;
}

void GxNode::setPosition(const GxPoint& position)
{
    m_position = position;
    markTransformDirty();
}

const GxPoint& GxNode::getPosition() const
{
    return m_position;
}

void GxNode::setPositionXY(float x, float y)
{
    setPosition(GxPoint(x, y));
}

void GxNode::getPositionXY(float* x, float* y) const
{
    // Either pointer may be null when the caller wants one coordinate.
    if (x != nullptr) {
        *x = m_position.x;
    }
    if (y != nullptr) {
        *y = m_position.y;
    }
}

void GxNode::setPositionX(float x)
{
    setPosition(GxPoint(x, m_position.y));
}

float GxNode::getPositionX() const
{
    return m_position.x;
}

void GxNode::setPositionY(float y)
{
    setPosition(GxPoint(m_position.x, y));
}

float GxNode::getPositionY() const
{
    return m_position.y;
}

void GxNode::setSkewX(float degrees)
{
    m_skewX = degrees;
    markTransformDirty();
}

float GxNode::getSkewX() const
{
    return m_skewX;
}

void GxNode::setSkewY(float degrees)
{
    m_skewY = degrees;
    markTransformDirty();
}

float GxNode::getSkewY() const
{
    return m_skewY;
}

void GxNode::updateAnchorInPoints()
{
    // Anchor (0.5, 0.5) on a 200 x 100 node gives (100, 50). This has to run after either factor
    // changes, or the node would go on turning about the old point.
    m_anchorInPoints = GxPoint(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
    markTransformDirty();
}

void GxNode::setAnchorPoint(const GxPoint& anchor)
{
    // An unchanged anchor leaves the cached matrices valid, so no rebuild is asked for.
    if (anchor.equals(m_anchorPoint)) {
        return;
    }
    m_anchorPoint = anchor;
    updateAnchorInPoints();
}

const GxPoint& GxNode::getAnchorPoint() const
{
    return m_anchorPoint;
}

const GxPoint& GxNode::getAnchorInPoints() const
{
    return m_anchorInPoints;
}

void GxNode::setContentSize(const GxSize& size)
{
    if (size.equals(m_contentSize)) {
        return;
    }
    m_contentSize = size;
    updateAnchorInPoints();
}

const GxSize& GxNode::getContentSize() const
{
    return m_contentSize;
}

void GxNode::setVisible(bool visible)
{
    m_visible = visible;
}

bool GxNode::isVisible() const
{
    return m_visible;
}

void GxNode::setRotation(float degrees)
{
    m_rotationX = degrees;
    m_rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotation() const
{
    // Reports the x angle, which stands for both after setRotation but not after setRotationX or
    // setRotationY alone.
    return m_rotationX;
}

void GxNode::setRotationX(float degrees)
{
    m_rotationX = degrees;
    markTransformDirty();
}

float GxNode::getRotationX() const
{
    return m_rotationX;
}

void GxNode::setRotationY(float degrees)
{
    m_rotationY = degrees;
    markTransformDirty();
}

float GxNode::getRotationY() const
{
    return m_rotationY;
}

void GxNode::setArrivalOrder(uint32_t order)
{
    m_arrivalOrder = order;
}

uint32_t GxNode::getArrivalOrder() const
{
    return m_arrivalOrder;
}

void GxNode::setGLStateFlags(int32_t flags)
{
    m_glStateFlags = flags;
}

int32_t GxNode::getGLStateFlags() const
{
    return m_glStateFlags;
}

void GxNode::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_ignoreAnchorPointForPosition) {
        return;
    }
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool GxNode::getIgnoreAnchorPointForPosition() const
{
    return m_ignoreAnchorPointForPosition;
}

// ---- children ----

void GxNode::addChild(GxNode* child)
{
    if (child == nullptr) {
        engineLog("node: refused to add a null child");
        return;
    }
    // Keeps the child's own z-order and tag; the null check comes first because both are read
    // here.
    addChildAtZWithTag(child, child->getZOrder(), child->getTag());
}

void GxNode::addChildAtZ(GxNode* child, int32_t z)
{
    if (child == nullptr) {
        engineLog("node: refused to add a null child");
        return;
    }
    addChildAtZWithTag(child, z, child->getTag());
}

bool GxNode::isSelfOrAncestor(const GxNode* node) const
{
    // The walk begins at this node, so adding a node to itself is caught as well. A cycle would
    // make this loop and getWorldTransform run without end.
    for (const GxNode* walk = this; walk != nullptr; walk = walk->m_parent) {
        if (walk == node) {
            return true;
        }
    }
    return false;
}

void GxNode::addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag)
{
    if (child == nullptr) {
        engineLog("node: refused to add a null child");
        return;
    }
    // A node has a single m_parent pointer, so it must leave its old parent before it can join
    // another child array.
    if (child->getParent() != nullptr) {
        engineLog("node: refused to add a child that already has a parent (tag %d)", child->getTag());
        return;
    }
    if (isSelfOrAncestor(child)) {
        engineLog("node: refused to add a node to itself or to one of its descendants (tag %d)", child->getTag());
        return;
    }
    // The array is created at the first add, so m_children is null before that and readers must
    // check it. The reference taken here is given back in the destructor.
    if (m_children == nullptr) {
        m_children = GxArray::createReserved(kChildrenInitialCapacity);
        m_children->retain();
    }
    m_reorderChildDirty = true;
    m_children->append(child);
    child->storeZOrder(z);
    child->setTag(tag);
    // The links are set before the enter calls below, whose handlers may look at the parent, tag
    // or z-order.
    child->setParent(this);
    child->setArrivalOrder(s_nextArrivalOrder++);
    // If this node is not running yet, the child gets its enter calls later, when this node's
    // onEnterScene goes through the children.
    if (m_running) {
        child->onEnterScene();
        child->onEnterSceneDone();
    }
}

GxArray* GxNode::getChildren() const
{
    return m_children;
}

uint32_t GxNode::getChildrenCount() const
{
    return m_children != nullptr ? m_children->count() : 0;
}

GxNode* GxNode::getChildByTag(int32_t tag) const
{
    if (m_children == nullptr) {
        return nullptr;
    }
    // Looks at direct children only. With duplicate tags the first in array order wins, and a sort
    // can change which one that is.
    for (GxObject* child : *m_children) {
        auto* node = static_cast<GxNode*>(child);
        if (node != nullptr && node->getTag() == tag) {
            return node;
        }
    }
    return nullptr;
}

void GxNode::setParent(GxNode* parent)
{
    m_parent = parent;
}

GxNode* GxNode::getParent() const
{
    return m_parent;
}

void GxNode::removeFromParent()
{
    removeFromParentWithCleanup(true);
}

void GxNode::removeFromParentWithCleanup(bool cleanup)
{
    if (m_parent != nullptr) {
        m_parent->removeChildWithCleanup(this, cleanup);
    }
}

void GxNode::removeChild(GxNode* child)
{
    removeChildWithCleanup(child, true);
}

void GxNode::removeChildWithCleanup(GxNode* child, bool cleanup)
{
    // A node that is not a child here is ignored; otherwise detachCalls would run exit calls on it
    // and clear a parent that is not this one.
    if (m_children == nullptr || child == nullptr || !m_children->contains(child)) {
        return;
    }
    detachChild(child, cleanup);
}

void GxNode::removeChildByTag(int32_t tag)
{
    removeChildByTagWithCleanup(tag, true);
}

void GxNode::removeChildByTagWithCleanup(int32_t tag, bool cleanup)
{
    GxNode* child = getChildByTag(tag);
    if (child != nullptr) {
        removeChildWithCleanup(child, cleanup);
    }
}

// Makes the calls that take a child out but leaves the array alone: detachChild removes the one
// entry, and removeAllChildrenWithCleanup empties the array after its loop, so indexes do not
// shift under it. Without cleanup, the child's actions and callbacks stay registered, paused by
// onExitScene if this node was running, and resume when the child enters again.
void GxNode::detachCalls(GxNode* child, bool cleanup)
{
    if (m_running) {
        child->onExitSceneBegin();
        child->onExitScene();
    }
    if (cleanup) {
        child->cleanup();
    }
    // Cleared last, so exit and cleanup handlers can still reach the parent.
    child->setParent(nullptr);
}

void GxNode::detachChild(GxNode* child, bool cleanup)
{
    // Held until the end: the exit calls may remove the child again, or this node's last owner.
    child->retain();
    retain();
    detachCalls(child, cleanup);
    m_children->remove(child, true);
    release();
    child->release();
}

void GxNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void GxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_children == nullptr || m_children->count() == 0) {
        return;
    }
    retain();
    forEachChild(m_children, [this, cleanup](GxNode* child) { detachCalls(child, cleanup); });
    m_children->clear();
    release();
}

void GxNode::reorderChild(GxNode* child, int32_t z)
{
    if (child == nullptr) {
        return;
    }
    m_reorderChildDirty = true;
    // A new number is taken even for an unchanged z, so the child moves behind siblings of equal
    // z-order and is drawn over them.
    child->setArrivalOrder(s_nextArrivalOrder++);
    child->storeZOrder(z);
}

void GxNode::sortChildrenIfNeeded()
{
    if (!m_reorderChildDirty || m_children == nullptr) {
        return;
    }
    // Insertion sort: stable, and cheap for the nearly sorted arrays a frame leaves behind.
    GxObject** items = m_children->begin();
    const uint32_t count = m_children->count();
    // Moves raw pointers within the array, so no reference counts change. With (z, arrival) pairs
    // (0, 5), (1, 6), (0, 7), the last one passes (1, 6) and stops at (0, 5), giving (0, 5), (0,
    // 7), (1, 6).
    for (uint32_t i = 1; i < count; ++i) {
        GxObject* moving = items[i];
        const auto* node = static_cast<const GxNode*>(moving);
        uint32_t j = i;
        while (j > 0) {
            const auto* before = static_cast<const GxNode*>(items[j - 1]);
            // Strictly smaller only: full ties stay where they are, which visit relies on when it
            // resets arrival numbers to 0.
            const bool after = node->m_zOrder < before->m_zOrder ||
                               (node->m_zOrder == before->m_zOrder && node->m_arrivalOrder < before->m_arrivalOrder);
            if (!after) {
                break;
            }
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
    m_reorderChildDirty = false;
}

// ---- identification and user data ----

int32_t GxNode::getTag() const
{
    return m_tag;
}

void GxNode::setTag(int32_t tag)
{
    m_tag = tag;
}

void* GxNode::getUserPointer() const
{
    return m_userPointer;
}

void GxNode::setUserPointer(void* pointer)
{
    m_userPointer = pointer;
}

GxObject* GxNode::getUserObject() const
{
    return m_userObject;
}

void GxNode::setUserObject(GxObject* object)
{
    // Retained before the old one is released, so setting the same object again cannot destroy it.
    gxSafeRetain(object);
    gxSafeRelease(m_userObject);
    m_userObject = object;
}

// ---- scene membership ----

bool GxNode::isRunning() const
{
    return m_running;
}

void GxNode::releaseScriptHandler(int32_t* handler)
{
    // Zero stands for no handler. The field is zeroed at the end even when no engine is installed,
    // so a repeated call does nothing.
    if (*handler == 0) {
        return;
    }
    GxScriptEngine* engine = installedScriptEngine();
    if (engine != nullptr) {
        engine->releaseScriptHandler(*handler);
    }
    *handler = 0;
}

void GxNode::setScriptHandler(int32_t handler)
{
    // The old handler is released before its number is overwritten, since afterwards it could no
    // longer be given back.
    clearScriptHandler();
    m_scriptHandler = handler;
}

void GxNode::clearScriptHandler()
{
    releaseScriptHandler(&m_scriptHandler);
}

// Events 0, 1 and 4 go to any engine; the transition steps 2 and 3 only to one that binds objects.
void GxNode::sendScriptNodeEvent(int32_t event, int32_t requiredKind)
{
    if (m_scriptKind == kScriptKindNone || (requiredKind != kScriptKindNone && m_scriptKind != requiredKind)) {
        return;
    }
    // Looked up anew because the installed engine may have changed since the constructor read its
    // kind.
    GxScriptEngine* engine = installedScriptEngine();
    if (engine != nullptr) {
        engine->sendNodeEvent(this, event);
    }
}

void GxNode::onEnterScene()
{
    // Children enter before the node, so their enter events reach the script first. A child added
    // during this loop finds m_running still false and gets no call from addChildAtZWithTag, but
    // the loop reaches it because the count has grown.
    forEachChild(m_children, [](GxNode* child) { child->onEnterScene(); });
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
    m_running = true;
    sendScriptNodeEvent(kScriptNodeEnter, kScriptKindNone);
}

void GxNode::onEnterSceneDone()
{
    forEachChild(m_children, [](GxNode* child) { child->onEnterSceneDone(); });
    sendScriptNodeEvent(kScriptNodeEnterDone, kScriptKindObjects);
}

void GxNode::onExitSceneBegin()
{
    forEachChild(m_children, [](GxNode* child) { child->onExitSceneBegin(); });
    sendScriptNodeEvent(kScriptNodeExitBegin, kScriptKindObjects);
}

void GxNode::onExitScene()
{
    // The mirror image of entering: this node pauses and clears m_running first, and the children
    // leave after it.
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
    m_running = false;
    sendScriptNodeEvent(kScriptNodeExit, kScriptKindNone);
    forEachChild(m_children, [](GxNode* child) { child->onExitScene(); });
}

void GxNode::cleanup()
{
    // A node held only by its actions or callbacks would go with them.
    retain();
    m_actionManager->removeAllActionsOfTarget(this);
    m_scheduler->unscheduleAllForTarget(this);
    // The frame update has just gone with the other callbacks, so the flag must follow. Left true,
    // it would make setComponentsNeedUpdate(false) keep an update that only the components had
    // asked for.
    m_updateRequested = false;
    sendScriptNodeEvent(kScriptNodeCleanup, kScriptKindNone);
    forEachChild(m_children, [](GxNode* child) { child->cleanup(); });
    release();
}

// ---- rendering ----

void GxNode::draw()
{
}

void GxNode::visit()
{
    // A hidden node hides its whole subtree. Returning before the push keeps the matrix stack
    // balanced.
    if (!m_visible) {
        return;
    }
    matrixStackPushCurrent();
    applyTransform();
    if (m_children != nullptr && m_children->count() > 0) {
        sortChildrenIfNeeded();
        uint32_t i = 0;
        // Relies on the sort: the first child at zero or above ends this loop, and the next one
        // carries on from the same i. With z-orders -1, 0 and 2, the -1 child is visited, then the
        // node draws, then 0 and 2 are visited.
        for (; i < m_children->count(); ++i) {
            GxNode* child = childAt(m_children, i);
            if (child != nullptr && child->m_zOrder >= 0) {
                break;
            }
            if (child != nullptr) {
                visitHeld(child);
            }
        }
        draw();
        // The count is read again after every visit: a child added meanwhile is visited too.
        for (; i < m_children->count(); ++i) {
            GxNode* child = childAt(m_children, i);
            if (child != nullptr) {
                visitHeld(child);
            }
        }
    } else {
        draw();
    }
    // Drawn siblings of equal z-order keep their relative order at the next sort.
    m_arrivalOrder = 0;
    matrixStackPopCurrent();
}

// ---- actions ----

GxAction* GxNode::runAction(GxAction* action)
{
    if (action == nullptr) {
        engineLog("node: refused to run a null action");
        return nullptr;
    }
    // The last argument is true while the node is not running, so the action waits until
    // onEnterScene resumes this target.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void GxNode::stopAction(GxAction* action)
{
    // No target goes along, so the action need not be one that runs on this node.
    m_actionManager->removeAction(action);
}

void GxNode::stopAllActions()
{
    m_actionManager->removeAllActionsOfTarget(this);
}

GxAction* GxNode::getActionByTag(int32_t tag) const
{
    return m_actionManager->findActionByTag(tag, this);
}

uint32_t GxNode::getRunningActionCount() const
{
    return m_actionManager->runningActionCount(this);
}

void GxNode::setActionManager(GxActionManager* manager)
{
    if (manager == m_actionManager) {
        return;
    }
    if (manager == nullptr) {
        engineLog("node: refused a null action manager");
        return;
    }
    // Done while m_actionManager is still the old one: running actions are dropped here and do not
    // move to the new manager.
    m_actionManager->removeAllActionsOfTarget(this);
    manager->retain();
    m_actionManager->release();
    m_actionManager = manager;
}

GxActionManager* GxNode::getActionManager() const
{
    return m_actionManager;
}

// ---- scheduling ----

void GxNode::scheduleUpdate()
{
    scheduleUpdateAtPriority(0);
}

void GxNode::scheduleUpdateAtPriority(int32_t priority)
{
    // Records that the node itself wants the update, apart from any wish of its components.
    m_updateRequested = true;
    m_scheduler->scheduleFrameUpdate(this, priority, !m_running);
}

void GxNode::unscheduleUpdate()
{
    m_updateRequested = false;
    m_scheduler->unscheduleFrameUpdate(this);
    releaseScriptHandler(&m_updateScriptHandler);
}

void GxNode::setComponentsNeedUpdate(bool needed)
{
    // Components share the node's one frame update. Switching them off ends it only if
    // scheduleUpdate has not asked for it as well.
    if (needed) {
        m_scheduler->scheduleFrameUpdate(this, 0, !m_running);
    } else if (!m_updateRequested) {
        m_scheduler->unscheduleFrameUpdate(this);
    }
}

void GxNode::schedule(ScheduleCallback callback)
{
    scheduleInterval(callback, 0.0f);
}

void GxNode::scheduleInterval(ScheduleCallback callback, float interval)
{
    m_scheduler->scheduleCallback(callback, this, interval, kRepeatForever, 0.0f, !m_running);
}

void GxNode::scheduleOnce(ScheduleCallback callback, float delay)
{
    // A repeat count of 0, with the wait passed as the delay, gives a single call, where
    // scheduleInterval repeats for ever.
    m_scheduler->scheduleCallback(callback, this, 0.0f, 0, delay, !m_running);
}

void GxNode::unschedule(ScheduleCallback callback)
{
    if (callback == nullptr) {
        return;
    }
    m_scheduler->unscheduleCallback(callback, this);
}

bool GxNode::isScheduled(ScheduleCallback callback) const
{
    // The cast only fits the scheduler's parameter type; the call is a query.
    return m_scheduler->isCallbackScheduled(callback, const_cast<GxNode*>(this));
}

void GxNode::setScheduler(GxScheduler* scheduler)
{
    if (scheduler == m_scheduler) {
        return;
    }
    if (scheduler == nullptr) {
        engineLog("node: refused a null scheduler");
        return;
    }
    // The old scheduler must forget this node before the pointer changes. Callbacks are not
    // carried over, so the caller has to schedule them again.
    m_scheduler->unscheduleAllForTarget(this);
    scheduler->retain();
    m_scheduler->release();
    m_scheduler = scheduler;
}

GxScheduler* GxNode::getScheduler() const
{
    return m_scheduler;
}

void GxNode::update(float dt)
{
    // The script handler runs before the components and is skipped while no engine is installed.
    if (m_updateScriptHandler != 0) {
        GxScriptEngine* engine = installedScriptEngine();
        if (engine != nullptr) {
            engine->sendScheduleEvent(m_updateScriptHandler, dt, this);
        }
    }
    if (!m_componentContainer->isEmpty()) {
        m_componentContainer->updateComponents(dt);
    }
}

// ---- transforms and coordinates ----

void GxNode::syncTransform()
{
    forEachChild(m_children, [](GxNode* child) { child->syncTransform(); });
}

GxAffineTransform GxNode::getLocalTransform()
{
    if (!m_transformDirty) {
        return m_transform;
    }
    float x = m_position.x;
    float y = m_position.y;
    // The offset added here is taken off again below, so without rotation, skew or scaling the
    // node's origin, not its anchor, lies on the position.
    if (m_ignoreAnchorPointForPosition) {
        x += m_anchorInPoints.x;
        y += m_anchorInPoints.y;
    }
    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    // Angles are negated so that positive degrees turn clockwise with y pointing up: at 90 degrees
    // the point (1, 0) goes to (0, -1). Unrotated nodes skip the trigonometry.
    if (m_rotationX != 0.0f || m_rotationY != 0.0f) {
        cx = std::cos(m_rotationX * kNodeDegreesToRadians);
        sx = std::sin(-m_rotationX * kNodeDegreesToRadians);
        cy = std::cos(m_rotationY * kNodeDegreesToRadians);
        sy = std::sin(-m_rotationY * kNodeDegreesToRadians);
    }
    const bool needsSkew = m_skewX != 0.0f || m_skewY != 0.0f;
    const bool hasAnchor = !m_anchorInPoints.equals(kPointZero);
    const float anchorX = m_anchorInPoints.x;
    const float anchorY = m_anchorInPoints.y;
    // Without skew the anchor offset folds into the translation, so the node turns and scales
    // about its anchor.
    if (!needsSkew && hasAnchor) {
        // Position (100, 50), anchor (10, 20) in points and scale 2 without rotation give x = 100
        // - 20 = 80 and y = 50 - 40 = 10. The anchor then lands at 2 x 10 + 80 = 100 and 2 x 20 +
        // 10 = 50, which is the position.
        x += -cy * anchorX * m_scaleX + sx * anchorY * m_scaleY;
        y += -sy * anchorX * m_scaleX - cx * anchorY * m_scaleY;
    }
    m_transform = makeAffineTransform(cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y);
    if (needsSkew) {
        const GxAffineTransform skew = makeAffineTransform(1.0f, std::tan(m_skewY * kNodeDegreesToRadians),
                                                           std::tan(m_skewX * kNodeDegreesToRadians), 1.0f, 0.0f, 0.0f);
        // As the first operand the skew acts before scale and rotation. It changes the matrix
        // factors, so the anchor offset can be worked out only from the combined matrix, which is
        // why the step above leaves it out for skewed nodes.
        m_transform = affineConcat(skew, m_transform);
        if (hasAnchor) {
            m_transform.tx += -m_transform.a * anchorX - m_transform.c * anchorY;
            m_transform.ty += -m_transform.b * anchorX - m_transform.d * anchorY;
        }
    }
    m_transformDirty = false;
    return m_transform;
}

GxAffineTransform GxNode::getLocalInverseTransform()
{
    if (m_inverseDirty) {
        // getLocalTransform rebuilds itself first if it is stale, so the inverse is taken from
        // current values.
        m_inverse = affineInvert(getLocalTransform());
        m_inverseDirty = false;
    }
    return m_inverse;
}

GxAffineTransform GxNode::getWorldTransform()
{
    GxAffineTransform transform = getLocalTransform();
    // Goes from the node up to the root, and the order of the operands matters: the inner
    // transform comes first. The product is not cached, so a moved ancestor need not notify its
    // descendants, but each call costs one concatenation per ancestor.
    for (GxNode* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        transform = affineConcat(transform, ancestor->getLocalTransform());
    }
    return transform;
}

GxAffineTransform GxNode::getWorldInverseTransform()
{
    return affineInvert(getWorldTransform());
}

GxPoint GxNode::worldToLocal(const GxPoint& point)
{
    return applyAffineToPoint(point, getWorldInverseTransform());
}

GxPoint GxNode::localToWorld(const GxPoint& point)
{
    return applyAffineToPoint(point, getWorldTransform());
}

GxRect GxNode::getBoundingBox()
{
    // Starts from the node's own content rectangle and ends in the parent's coordinates; children
    // that stick out are not counted.
    const GxRect content(0.0f, 0.0f, m_contentSize.width, m_contentSize.height);
    return applyAffineToRect(content, getLocalTransform());
}

void GxNode::applyTransform()
{
    Mat4 matrix;
    affineToMat4(getLocalTransform(), &matrix);
    // The 2D transform carries no depth, so it is put in once affineToMat4 has filled the matrix.
    matrix.mat[14] = m_depthZ;
    matrixStackMultiply(&matrix);
}

void GxNode::applyAncestorTransforms()
{
    if (m_parent == nullptr) {
        return;
    }
    // Recurses up to the root before multiplying, so the outermost transform is applied first.
    // This node's own transform is not included.
    m_parent->applyAncestorTransforms();
    m_parent->applyTransform();
}

// ---- components ----

bool GxNode::addComponent(GxComponent* component)
{
    return m_componentContainer->add(component);
}

bool GxNode::removeComponent(const char* name)
{
    return m_componentContainer->remove(name);
}

void GxNode::removeAllComponents()
{
    m_componentContainer->removeAll();
}

}  // namespace gx
