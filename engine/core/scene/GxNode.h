// GxNode is the scene-graph node every drawable and every screen derives from. A node has a 2D
// transform relative to its parent (position, anchor, rotation about two axes, scale, skew), a
// depth, an ordered list of children, a tag, user data, the shader program its draw uses, and its
// own links to the scheduler and the action manager. The director visits the running scene's tree
// once per frame: each node applies its transform to the model-view matrix stack, visits its
// children of negative z-order, draws itself, then visits the rest. Nodes enter and leave the
// running scene as a whole subtree, which resumes and pauses their scheduled callbacks and
// actions; whatever is scheduled on a node that is not running starts paused.
#pragma once

#include <cstdint>

#include "engine/core/math/GxAffineTransform.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/base/GxObject.h"
#include "engine/core/director/GxTimer.h"

namespace gx {

class GxAction;
class GxActionManager;
class GxArray;
class GxCamera;
class GxComponent;
class GxComponentContainer;
class GxGLProgram;
class GxGridEffect;
class GxScheduler;
class GxTouch;

// The tag of a node or action that has none.
constexpr int32_t kTagInvalid = -1;

class GxNode : public GxObject {
public:
    // Creation. The constructor takes the director's scheduler and action manager.
    GxNode();
    ~GxNode() override;
    static GxNode* create();
    virtual bool init();

    // Depth and order
    // Stores the z-order and has the parent re-sort this node among its siblings.
    virtual void setZOrder(int32_t z);
    // Stores the z-order only.
    virtual void storeZOrder(int32_t z);
    virtual int32_t getZOrder() const;
    // The z translation of the node's model-view transform.
    virtual void setDepthZ(float z);
    virtual float getDepthZ() const;

    // Transform properties. Every setter marks the cached transforms dirty.
    virtual void setScaleX(float scale);
    virtual float getScaleX() const;
    virtual void setScaleY(float scale);
    virtual float getScaleY() const;
    virtual void setScale(float scale);
    // The x scale.
    virtual float getScale() const;
    virtual void setPosition(const GxPoint& position);
    virtual const GxPoint& getPosition() const;
    virtual void setPositionXY(float x, float y);
    virtual void getPositionXY(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const;
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const;
    // Normalised (0..1); the anchor in points follows the content size.
    virtual void setAnchorPoint(const GxPoint& anchor);
    virtual const GxPoint& getAnchorPoint() const;
    virtual const GxPoint& getAnchorInPoints() const;
    virtual void setContentSize(const GxSize& size);
    virtual const GxSize& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;
    // Degrees, clockwise; sets both axes.
    virtual void setRotation(float degrees);
    // The x-axis rotation.
    virtual float getRotation() const;
    virtual void setRotationX(float degrees);
    virtual float getRotationX() const;
    virtual void setRotationY(float degrees);
    virtual float getRotationY() const;
    // Breaks ties among siblings of equal z-order.
    virtual void setArrivalOrder(uint32_t order);
    virtual uint32_t getArrivalOrder() const;
    // Passed by drawing subclasses to the GL state cache.
    virtual void setGLStateFlags(int32_t flags);
    virtual int32_t getGLStateFlags() const;
    // When set, the position places the node's origin rather than its anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool getIgnoreAnchorPointForPosition() const;

    // Children. Adding refuses (with a log line) a null child, a child that already has a parent,
    // and the node itself or one of its ancestors.
    virtual void addChild(GxNode* child);
    virtual void addChildAtZ(GxNode* child, int32_t z);
    virtual void addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag);
    // Null until the first child is added.
    virtual GxArray* getChildren() const;
    uint32_t getChildrenCount() const;
    // The first child, in children order, with the tag; null when none.
    GxNode* getChildByTag(int32_t tag) const;
    // Not retained.
    virtual void setParent(GxNode* parent);
    virtual GxNode* getParent() const;
    // The "remove" operations without a cleanup argument clean up.
    virtual void removeFromParent();
    virtual void removeFromParentWithCleanup(bool cleanup);
    virtual void removeChild(GxNode* child);
    virtual void removeChildWithCleanup(GxNode* child, bool cleanup);
    virtual void removeChildByTag(int32_t tag);
    virtual void removeChildByTagWithCleanup(int32_t tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child behind its siblings of the same z-order at the next sort.
    virtual void reorderChild(GxNode* child, int32_t z);
    // A stable sort by z-order, then arrival order, when a child was added or reordered.
    virtual void sortChildrenIfNeeded();

    // Identification and user data
    virtual int32_t getTag() const;
    virtual void setTag(int32_t tag);
    virtual void* getUserPointer() const;
    virtual void setUserPointer(void* pointer);
    virtual GxObject* getUserObject() const;
    // Retained.
    virtual void setUserObject(GxObject* object);
    // The program drawing subclasses draw with; retained, null for a node that draws nothing.
    virtual GxGLProgram* getGLProgram() const;
    virtual void setGLProgram(GxGLProgram* program);

    // Scene membership. The director and the transitions call these on scenes, nodes on their
    // children.
    virtual bool isRunning() const;
    virtual void setScriptHandler(int32_t handler);
    virtual void clearScriptHandler();
    // Children first; then the node's callbacks and actions resume.
    virtual void onEnterScene();
    // The transition into the scene has finished.
    virtual void onEnterSceneDone();
    // The transition out of the scene starts.
    virtual void onExitSceneBegin();
    // The node's callbacks and actions pause; then the children.
    virtual void onExitScene();
    // Removes the node's actions and scheduled callbacks; then the children's.
    virtual void cleanup();

    // Rendering
    // Draws this node only; a plain node draws nothing.
    virtual void draw();
    // With an active grid effect the subtree is captured into the effect's texture and the
    // effect draws it.
    virtual void visit();
    // Made on the first call; applied after the node's transform, around its anchor point.
    virtual GxCamera* getCamera();
    // Retained.
    virtual void setGridEffect(GxGridEffect* grid);
    virtual GxGridEffect* getGridEffect() const;

    // Actions
    // Runs the action on this node (paused while the node is not running); returns it.
    GxAction* runAction(GxAction* action);
    void stopAction(GxAction* action);
    void stopAllActions();
    GxAction* getActionByTag(int32_t tag) const;
    uint32_t getRunningActionCount() const;
    // Moves to another action manager; this node's actions are dropped from the old one.
    virtual void setActionManager(GxActionManager* manager);
    virtual GxActionManager* getActionManager() const;

    // Scheduling, with this node as target (paused while the node is not running).
    // update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateAtPriority(int32_t priority);
    void unscheduleUpdate();
    // Every frame.
    void schedule(ScheduleCallback callback);
    void scheduleInterval(ScheduleCallback callback, float interval);
    // Once, after the delay.
    void scheduleOnce(ScheduleCallback callback, float delay);
    void unschedule(ScheduleCallback callback);
    bool isScheduled(ScheduleCallback callback) const;
    // Moves to another scheduler; this node's callbacks are dropped from the old one.
    virtual void setScheduler(GxScheduler* scheduler);
    virtual GxScheduler* getScheduler() const;
    // The update script hook, then the components.
    void update(float dt) override;

    // Transforms and coordinates
    // Lets batch-drawn subclasses refresh what they computed from the transform; passes it down.
    virtual void syncTransform();
    // Node to parent, cached until a transform property changes.
    virtual GxAffineTransform getLocalTransform();
    virtual GxAffineTransform getLocalInverseTransform();
    // Node to root (this node's transform first, then each ancestor's); not cached.
    virtual GxAffineTransform getWorldTransform();
    virtual GxAffineTransform getWorldInverseTransform();
    GxPoint worldToLocal(const GxPoint& point);
    GxPoint localToWorld(const GxPoint& point);
    // The touch's location (GL points) in this node's space: what screens hit-test with.
    GxPoint touchToLocal(const GxTouch* touch);
    // The content rectangle mapped into the parent's space: the axis-aligned box of its corners.
    GxRect getBoundingBox();
    // Multiplies the current model-view matrix by the node's transform and depth, then by the
    // camera's matrix when the node has a camera and no active grid effect.
    void applyTransform();
    // The transforms of every ancestor, root first (not of the node itself).
    void applyAncestorTransforms();

    // Components (named helpers updated every frame with the node)
    virtual bool addComponent(GxComponent* component);
    virtual bool removeComponent(const char* name);
    virtual void removeAllComponents();
    GxComponentContainer* getComponentContainer() const { return m_componentContainer; }

protected:
    // The script kind recorded at construction: the installed engine's, or none.
    int32_t getScriptKind() const { return m_scriptKind; }
    // Set by adding or reordering a child, cleared by the sort; batch-drawn subclasses keep their
    // own draw order in step with it.
    bool isReorderChildDirty() const { return m_reorderChildDirty; }
    void setReorderChildDirty(bool dirty) { m_reorderChildDirty = dirty; }
    // Makes the children array now, with room for `capacity` children, when there is none yet.
    void reserveChildren(uint32_t capacity);

private:
    friend class GxComponentContainer;
    // The components ask for the node's update while they exist; without them the update stays
    // only when the node asked for it itself.
    void setComponentsNeedUpdate(bool needed);
    void markTransformDirty();
    // The skew of the local transform, applied to the rest of it, then about the anchor.
    void applySkew(bool hasAnchor);
    void updateAnchorInPoints();
    bool isSelfOrAncestor(const GxNode* node) const;
    // Exit calls when running, cleanup when asked, then the parent link is dropped.
    void detachCalls(GxNode* child, bool cleanup);
    void detachChild(GxNode* child, bool cleanup);
    void sendScriptNodeEvent(int32_t event, int32_t requiredKind);
    void releaseScriptHandler(int32_t* handler);

    float m_rotationX = 0.0f;
    float m_rotationY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_depthZ = 0.0f;
    GxPoint m_position;
    float m_skewX = 0.0f;
    float m_skewY = 0.0f;
    GxPoint m_anchorInPoints;
    GxPoint m_anchorPoint;
    GxSize m_contentSize;
    GxAffineTransform m_transform = kAffineIdentity;
    GxAffineTransform m_inverse = kAffineIdentity;
    int32_t m_zOrder = 0;
    GxArray* m_children = nullptr;
    GxNode* m_parent = nullptr;
    int32_t m_tag = kTagInvalid;
    void* m_userPointer = nullptr;
    GxObject* m_userObject = nullptr;
    GxGLProgram* m_glProgram = nullptr;
    int32_t m_glStateFlags = 0;
    uint32_t m_arrivalOrder = 0;
    GxScheduler* m_scheduler = nullptr;
    GxActionManager* m_actionManager = nullptr;
    bool m_running = false;
    bool m_transformDirty = true;
    bool m_inverseDirty = true;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_reorderChildDirty = false;
    // The node asked for its per-frame update itself (not on its components' behalf).
    bool m_updateRequested = false;
    int32_t m_scriptHandler = 0;
    int32_t m_updateScriptHandler = 0;
    int32_t m_scriptKind = 0;
    GxComponentContainer* m_componentContainer = nullptr;
    GxCamera* m_camera = nullptr;
    GxGridEffect* m_gridEffect = nullptr;
};

}  // namespace gx
