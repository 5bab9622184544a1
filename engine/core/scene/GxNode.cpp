/*
 * Keeps a node's children in draw order, carries enter, exit, cleanup and visit calls down the
 * subtree, and hands actions and callbacks to the action manager and scheduler with the node as
 * their target. The add methods end in addChildAtZWithTag and single removals in detachChild;
 * adding and reordering only mark the list dirty, and visit sorts it before drawing. m_running
 * decides whether a new child enters at once and whether new work starts paused. Nodes are
 * retained around calls that may drop their last reference.
 */
#include "engine/core/scene/GxNode.h"

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxCamera.h"
#include "engine/core/scene/GxComponentContainer.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxGridEffect.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/core/scene/GxScriptEngineRegistry.h"
#include "engine/render/gl/GxGLProgram.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx {

namespace {

// Every addChild and reorderChild takes the next number, so later arrivals sort behind.
uint32_t s_nextArrivalOrder = 1;

constexpr uint32_t kChildrenInitialCapacity = 4;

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
    GxDirector* director = GxDirector::getInstance();
    m_actionManager = director->getActionManager();
    gxSafeRetain(m_actionManager);
    m_scheduler = director->getScheduler();
    gxSafeRetain(m_scheduler);
    // The kind is recorded once, here. A node built while no engine is installed keeps
    // kScriptKindNone and sends no node events, even if an engine is installed later.
    GxScriptEngine* engine = installedScriptEngine();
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
    gxSafeRelease(m_glProgram);
    gxSafeRelease(m_userObject);
    gxSafeRelease(m_camera);
    gxSafeRelease(m_gridEffect);
    if (m_children != nullptr) {
        // A child retained elsewhere outlives this node, and its parent link is not a retained
        // one, so it is cleared before the array lets the children go.
        for (GxObject* child : *m_children) {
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
    // The parent's reorderChild stores the z-order itself, and it must still see the old one:
    // parents that keep their own draw order (sprite batches) skip a reorder to the current z.
    if (m_parent != nullptr) {
        m_parent->reorderChild(this, z);
        return;
    }
    storeZOrder(z);
}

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

// ---- children ----

void GxNode::addChild(GxNode* child)
{
    if (child == nullptr) {
        engineLog("node: refused to add a null child");
        return;
    }
    // Keeps the z-order and tag the child already has. The three add methods meet in the virtual
    // addChildAtZWithTag, so a subclass that overrides that one sees the other adds too.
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
    // The walk starts at this node, so adding a node to itself is caught as well. A cycle in the
    // parent links would make this walk, and a visit, run without end.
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
    // A node has a single parent link. Taking a child that is still in another node's array would
    // leave it listed, visited and removed by two parents.
    if (child->getParent() != nullptr) {
        engineLog("node: refused to add a child that already has a parent (tag %d)", child->getTag());
        return;
    }
    if (isSelfOrAncestor(child)) {
        engineLog("node: refused to add a node to itself or to one of its descendants (tag %d)", child->getTag());
        return;
    }
    // Makes the array on the first add only, so append below has one to work on; leaf nodes never
    // pay for it.
    reserveChildren(kChildrenInitialCapacity);
    m_reorderChildDirty = true;
    m_children->append(child);
    child->storeZOrder(z);
    child->setTag(tag);
    child->setParent(this);
    child->setArrivalOrder(s_nextArrivalOrder++);
    // The child is fully linked by now, so its enter hooks can use the parent, z-order and tag.
    // Under a node that is not running nothing is sent: the child enters later, when onEnterScene
    // walks the children.
    if (m_running) {
        child->onEnterScene();
        child->onEnterSceneDone();
    }
}

void GxNode::reserveChildren(uint32_t capacity)
{
    if (m_children == nullptr) {
        m_children = GxArray::createReserved(capacity);
        // This reference belongs to the node and is given back by the destructor's release.
        m_children->retain();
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
    // Membership is checked first, so a node that is not a child here gets no exit or cleanup
    // calls and keeps its parent link.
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

// Both removal paths share these calls. Exit comes before cleanup, so a node is paused before its
// work is dropped, and the parent link goes last, so the hooks can still reach the parent. The
// child stays in the array; the caller takes it out.
void GxNode::detachCalls(GxNode* child, bool cleanup)
{
    if (m_running) {
        child->onExitSceneBegin();
        child->onExitScene();
    }
    if (cleanup) {
        child->cleanup();
    }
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
    // The children stay in the array while they are detached, so the index walk does not shift
    // under the loop; clear then drops them together.
    forEachChild(m_children, [this, cleanup](GxNode* child) { detachCalls(child, cleanup); });
    m_children->clear();
    release();
}

// Nothing moves in the array here; the next sort does that. The new arrival number is taken even
// when z is unchanged: among siblings numbered 5, 6 and 7 at z 0, reordering the first to 0 gives
// it 8 and puts it last.
void GxNode::reorderChild(GxNode* child, int32_t z)
{
    if (child == nullptr) {
        return;
    }
    m_reorderChildDirty = true;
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
    // Items before i are already sorted. For z-orders 0, 2, -1 the step at i = 2 lifts out -1,
    // shifts 2 and then 0 one place right, and writes -1 at index 0.
    for (uint32_t i = 1; i < count; ++i) {
        GxObject* moving = items[i];
        const auto* node = static_cast<const GxNode*>(moving);
        uint32_t j = i;
        while (j > 0) {
            const auto* before = static_cast<const GxNode*>(items[j - 1]);
            // True when the moving node belongs in front of `before`. Equal keys give false and
            // end the walk, which keeps the sort stable. Visited siblings carry arrival order 0,
            // so a newcomer numbered 9 at the same z stays behind them.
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
    // Retained before the old one is released, so setting the object already held cannot destroy
    // it in between. setGLProgram and setGridEffect keep the same order.
    gxSafeRetain(object);
    gxSafeRelease(m_userObject);
    m_userObject = object;
}

GxGLProgram* GxNode::getGLProgram() const
{
    return m_glProgram;
}

void GxNode::setGLProgram(GxGLProgram* program)
{
    gxSafeRetain(program);
    gxSafeRelease(m_glProgram);
    m_glProgram = program;
}

// ---- scene membership ----

bool GxNode::isRunning() const
{
    return m_running;
}

void GxNode::releaseScriptHandler(int32_t* handler)
{
    // Zero means no handler. The field is zeroed below even without an engine, so a second call,
    // such as the destructor's after unscheduleUpdate, does nothing.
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
    // The old handler is given back to the engine first; overwriting the field would lose the only
    // number it can be released by.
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
    // Passing kScriptKindNone as requiredKind accepts an engine of whatever kind. Otherwise the
    // kind recorded at construction must match: onEnterSceneDone asks for kScriptKindObjects, so a
    // node recorded with another kind stays silent.
    if (m_scriptKind == kScriptKindNone || (requiredKind != kScriptKindNone && m_scriptKind != requiredKind)) {
        return;
    }
    GxScriptEngine* engine = installedScriptEngine();
    if (engine != nullptr) {
        engine->sendNodeEvent(this, event);
    }
}

// m_running is still false while the children enter. A child that one of them adds to this node is
// therefore not entered by addChildAtZWithTag but by this loop, which reads the count again, so it
// enters once.
void GxNode::onEnterScene()
{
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
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
    // Cleared before the event and the children's calls, so work they schedule on this node starts
    // paused and a child they add to it is not entered.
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
    // The update has just been unscheduled. Left true, the flag would make
    // setComponentsNeedUpdate(false) keep a later update that only the components had asked for.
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
    // Returns before enterVisit and the matrix push, so there is nothing to balance. Hiding a node
    // also skips its children, its sort and its capture.
    if (!m_visible) {
        return;
    }
    GxQuadBatcher::enterVisit();
    matrixStackPushCurrent();
    // Decided once and held, so the capture that begins here also ends here, whatever the
    // subtree does to the effect meanwhile.
    GxGridEffect* grid = m_gridEffect != nullptr && m_gridEffect->isActive() ? m_gridEffect : nullptr;
    if (grid != nullptr) {
        grid->retain();
        // Runs after the push and before the transform: the capture resets the model-view matrix
        // to identity, the node's transform then builds on that, and the pop at the end brings
        // back the parent's matrix.
        grid->beginCapture();
    }
    applyTransform();
    if (m_children != nullptr && m_children->count() > 0) {
        sortChildrenIfNeeded();
        uint32_t i = 0;
        // The list is sorted, so this loop stops at the first child with z-order 0 or more. For
        // -2, -1, 0, 3 it visits two children and leaves i at 2; the node draws, and the second
        // loop goes on from there.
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
    if (grid != nullptr) {
        // Comes after the whole subtree is drawn and before the pop, because the blit still needs
        // the matrix stack level pushed for this visit.
        grid->endCaptureAndBlit(this);
        grid->release();
    }
    matrixStackPopCurrent();
    GxQuadBatcher::leaveVisit();
}

GxCamera* GxNode::getCamera()
{
    if (m_camera == nullptr) {
        // Needs no extra retain: the reference that comes from creation is the one the destructor
        // releases.
        m_camera = new GxCamera();
    }
    return m_camera;
}

void GxNode::setGridEffect(GxGridEffect* grid)
{
    gxSafeRetain(grid);
    gxSafeRelease(m_gridEffect);
    m_gridEffect = grid;
}

GxGridEffect* GxNode::getGridEffect() const
{
    return m_gridEffect;
}

// ---- actions ----

GxAction* GxNode::runAction(GxAction* action)
{
    if (action == nullptr) {
        engineLog("node: refused to run a null action");
        return nullptr;
    }
    // The last argument is the paused state. An action run before the node enters a scene waits
    // until onEnterScene resumes this target.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void GxNode::stopAction(GxAction* action)
{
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
    // Must happen while m_actionManager still points to the old manager; after the swap,
    // stopAllActions would reach only the new one. The actions are dropped, not moved across.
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
    m_updateRequested = true;
    m_scheduler->scheduleFrameUpdate(this, priority, !m_running);
}

void GxNode::unscheduleUpdate()
{
    // The flag is cleared along with the schedule, and the script handler that update() would have
    // called is released too.
    m_updateRequested = false;
    m_scheduler->unscheduleFrameUpdate(this);
    releaseScriptHandler(&m_updateScriptHandler);
}

void GxNode::setComponentsNeedUpdate(bool needed)
{
    // Goes to the scheduler directly, leaving m_updateRequested to record the node's own wish. If
    // the node called scheduleUpdate and its last component then goes, the flag is true and the
    // update stays; without that call it is unscheduled.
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
    // Interval 0 with 0 repeats leaves a single call after the delay, whereas scheduleInterval
    // passes kRepeatForever and no delay.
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
    return m_scheduler->isCallbackScheduled(callback, this);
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
    // Drops the per-frame update as well as the callbacks. Nothing is carried over, so the caller
    // has to schedule again on the new scheduler.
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
    if (m_updateScriptHandler != 0) {
        GxScriptEngine* engine = installedScriptEngine();
        if (engine != nullptr) {
            engine->sendScheduleEvent(m_updateScriptHandler, dt, this);
        }
    }
    // Checked after the script hook has run, so components the hook added or removed are taken
    // into account in the same frame.
    if (!m_componentContainer->isEmpty()) {
        m_componentContainer->updateComponents(dt);
    }
}

// ---- transforms ----

void GxNode::syncTransform()
{
    // A plain node has nothing to refresh and only passes the call on. An override has to call
    // this one, or do the same walk, for its descendants to be reached.
    forEachChild(m_children, [](GxNode* child) { child->syncTransform(); });
}

// ---- components ----

bool GxNode::addComponent(GxComponent* component)
{
    // The container decides whether this node needs a frame update and asks for it through
    // setComponentsNeedUpdate.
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
