/*
 * Covers the scene graph node: its transforms, the order of drawing, its life in a running tree,
 * and who holds references to it. Transform tests set properties and map points through the
 * resulting matrices, partly against worked numbers and partly against a formula written out here.
 * The others hang probe nodes into a tree, drive it by hand through enter, visit, exit and
 * cleanup, and compare the shared log of what the probes did. Nodes from create() stay alive until
 * endFrame() drains their pending release, which several reference counts below rely on.
 */
#include "engine/core/scene/GxNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/core/actions/GxShow.h"
#include "engine/render/gl/GxGLProgram.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

using GxNodeTest = DirectorTest;

// One row of the table: the properties to set, a point in the node's own space, and where it
// should land in the parent's space. Angles are in degrees, and the anchor is a fraction of the
// size.
struct TransformCase {
    const char* label;
    GxPoint position;
    GxPoint anchor;
    GxSize size;
    float scale;
    float rotationX;
    float rotationY;
    float skewX;
    float skewY;
    bool ignoreAnchor;
    GxPoint local;
    GxPoint expected;
};

TEST_F(GxNodeTest, LocalTransformPlacesPointsAsThePropertiesSay)
{
    // A point maps to (local - anchor in points) * scale + position. First row: (0 - 50) * 2 + 10
    // = -90 and (0 - 25) * 2 + 20 = -30. Ignoring the anchor adds it to the position, so the base
    // becomes (60, 45) and the origin at scale 2 lands on (-40, -5). In the shearing row (5, 6) is
    // (0, 1) from the anchor, and tan 45 = 1 moves it to (1, 1).
    const TransformCase cases[] = {
        {"origin about the anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 2, 0, 0, 0, 0, false, {0, 0}, {-90, -30}},
        {"anchor sits on the position", {10, 20}, {0.5f, 0.5f}, {100, 50}, 2, 0, 0, 0, 0, false, {50, 25}, {10, 20}},
        {"ignored anchor places the origin", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 0, 0, 0, 0, true, {0, 0}, {10, 20}},
        {"ignored anchor still scales about it", {10, 20}, {0.5f, 0.5f}, {100, 50}, 2, 0, 0, 0, 0, true, {50, 25},
         {60, 45}},
        {"ignored anchor, scaled origin", {10, 20}, {0.5f, 0.5f}, {100, 50}, 2, 0, 0, 0, 0, true, {0, 0}, {-40, -5}},
        {"rotation is clockwise: x axis", {0, 0}, {0, 0}, {0, 0}, 1, 90, 90, 0, 0, false, {1, 0}, {0, -1}},
        {"rotation is clockwise: y axis", {0, 0}, {0, 0}, {0, 0}, 1, 90, 90, 0, 0, false, {0, 1}, {1, 0}},
        {"rotation X keeps the x axis", {0, 0}, {0, 0}, {0, 0}, 1, 90, 0, 0, 0, false, {1, 0}, {1, 0}},
        {"rotation X turns the y axis", {0, 0}, {0, 0}, {0, 0}, 1, 90, 0, 0, 0, false, {0, 1}, {1, 0}},
        {"skew X about the anchor", {0, 0}, {0.5f, 0.5f}, {10, 10}, 1, 0, 0, 45, 0, false, {5, 5}, {0, 0}},
        {"skew X shears", {0, 0}, {0.5f, 0.5f}, {10, 10}, 1, 0, 0, 45, 0, false, {5, 6}, {1, 1}},
        {"skew Y shears", {3, 4}, {0, 0}, {0, 0}, 1, 0, 0, 0, 45, false, {1, 0}, {4, 5}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.label);
        GxNode* node = GxNode::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scale);
        // The two angles are independent: rotation X turns the y axis and rotation Y turns the x
        // axis. Equal values make an ordinary clockwise rotation.
        node->setRotationX(c.rotationX);
        node->setRotationY(c.rotationY);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        const GxPoint mapped = applyAffineToPoint(c.local, node->getLocalTransform());
        EXPECT_NEAR(mapped.x, c.expected.x, 1e-4);
        EXPECT_NEAR(mapped.y, c.expected.y, 1e-4);
        // Mapping back checks the inverse with the same row; this works because no row has a zero
        // scale, which would leave nothing to invert.
        const GxPoint back = applyAffineToPoint(mapped, node->getLocalInverseTransform());
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
    }
}

// The local transform as written out in full: a sine and a cosine for each axis, the anchor
// folded into the translation without skew and applied after it with skew. The node's own
// transform must match it bit for bit, whichever shortcut it takes.
GxAffineTransform fullLocalTransform(const GxNode* node)
{
    // Kept in single precision: a constant of type double would round differently and spoil the
    // exact comparison.
    constexpr float kDegreesToRadians = 0.017453292f;
    const GxPoint anchor = node->getAnchorInPoints();
    float x = node->getPosition().x;
    float y = node->getPosition().y;
    if (node->getIgnoreAnchorPointForPosition()) {
        x += anchor.x;
        y += anchor.y;
    }
    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    // For 90 degrees about X, sx is -1 and cx about 0, so the y axis (-sx, cx) becomes (1, 0), a
    // clockwise turn.
    if (node->getRotationX() != 0.0f || node->getRotationY() != 0.0f) {
        cx = std::cos(node->getRotationX() * kDegreesToRadians);
        sx = std::sin(-node->getRotationX() * kDegreesToRadians);
        cy = std::cos(node->getRotationY() * kDegreesToRadians);
        sy = std::sin(-node->getRotationY() * kDegreesToRadians);
    }
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    const bool skewed = node->getSkewX() != 0.0f || node->getSkewY() != 0.0f;
    const bool hasAnchor = !anchor.equals(GxPoint(0, 0));
    // Subtracts the turned and scaled anchor from the translation, which puts the anchor itself on
    // the position. Skewed nodes must wait, since the skew still changes the matrix the anchor
    // goes through.
    if (!skewed && hasAnchor) {
        x += -cy * anchor.x * scaleX + sx * anchor.y * scaleY;
        y += -sy * anchor.x * scaleX - cx * anchor.y * scaleY;
    }
    GxAffineTransform t{cy * scaleX, sy * scaleX, -sx * scaleY, cx * scaleY, x, y};
    if (skewed) {
        const GxAffineTransform skew{1.0f, std::tan(node->getSkewY() * kDegreesToRadians),
            std::tan(node->getSkewX() * kDegreesToRadians), 1.0f, 0.0f, 0.0f};
        // The skew comes first in the concatenation, so it acts on the node's own axes before
        // scale and rotation.
        t = affineConcat(skew, t);
        // Uses the final a, b, c and d, so the anchor stays fixed under the skew as well.
        if (hasAnchor) {
            t.tx += -t.a * anchor.x - t.c * anchor.y;
            t.ty += -t.b * anchor.x - t.d * anchor.y;
        }
    }
    return t;
}

// Compares with EXPECT_EQ instead of a tolerance. Float results depend on the order of operations,
// so regrouping terms in either formula can fail this test even when the mathematics agrees.
TEST_F(GxNodeTest, LocalTransformIsExactlyTheFullFormulaForTurnedScaledAndSkewedNodes)
{
    struct ExactCase {
        const char* label;
        float rotationX;
        float rotationY;
        float scaleX;
        float scaleY;
        float skewX;
        float skewY;
        GxPoint anchor;
        bool ignoreAnchor;
    };
    // Rows with equal angles can be served by one sine and cosine, while the others need a pair
    // for each axis or none at all. Skew, an ignored anchor, negative angles and angles past 360
    // are mixed in so that a shortcut taken in the wrong case shows up.
    const ExactCase cases[] = {
        {"plain rotation, one turn for both axes", 30, 30, 1, 1, 0, 0, {0.5f, 0.5f}, false},
        {"plain rotation, negative and scaled", -137.25f, -137.25f, 1.5f, 0.75f, 0, 0, {0.25f, 1}, false},
        {"plain rotation past a full turn", 721.5f, 721.5f, 2, 2, 0, 0, {0, 0}, false},
        {"plain rotation with the anchor ignored", 90, 90, 1, 1, 0, 0, {0.5f, 0.5f}, true},
        {"rotation about one axis", 45, 0, 1, 1, 0, 0, {0.5f, 0.5f}, false},
        {"different rotations per axis", 12.5f, 200, 0.5f, 3, 0, 0, {0.5f, 0.5f}, false},
        {"rotated and skewed", 33, 33, 1.25f, 1.25f, 20, -10, {0.5f, 0.5f}, false},
        {"skewed, no rotation", 0, 0, 1, 2, 0, 45, {0.5f, 0}, false},
        {"no rotation", 0, 0, 1, 1, 0, 0, {0.5f, 0.5f}, false},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.label);
        GxNode* node = GxNode::create();
        node->setContentSize(GxSize(32, 20));
        node->setPosition(GxPoint(123.25f, -45.5f));
        node->setAnchorPoint(c.anchor);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setRotationX(c.rotationX);
        node->setRotationY(c.rotationY);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        const GxAffineTransform expected = fullLocalTransform(node);
        const GxAffineTransform actual = node->getLocalTransform();
        EXPECT_EQ(actual.a, expected.a);
        EXPECT_EQ(actual.b, expected.b);
        EXPECT_EQ(actual.c, expected.c);
        EXPECT_EQ(actual.d, expected.d);
        EXPECT_EQ(actual.tx, expected.tx);
        EXPECT_EQ(actual.ty, expected.ty);
    }
}

// Reads the transform between the setters on purpose of filling the cache: a setter that failed to
// mark it stale would hand back the previous matrix.
TEST_F(GxNodeTest, TransformFollowsItsPropertiesAfterItWasCached)
{
    GxNode* node = GxNode::create();
    node->setContentSize(GxSize(100, 50));
    EXPECT_NEAR(applyAffineToPoint(GxPoint(0, 0), node->getLocalTransform()).x, 0, 1e-6);
    node->setAnchorPoint(GxPoint(0.5f, 0.5f));
    EXPECT_EQ(node->getAnchorInPoints().x, 50);
    EXPECT_EQ(node->getAnchorInPoints().y, 25);
    EXPECT_NEAR(applyAffineToPoint(GxPoint(0, 0), node->getLocalTransform()).x, -50, 1e-6);
    node->setContentSize(GxSize(10, 10));
    // The anchor is stored as a fraction, so the new size moves it in points: 0.5 * 10 = 5. With x
    // at 7 the origin then lands on 7 - 5 = 2.
    EXPECT_EQ(node->getAnchorInPoints().x, 5);
    node->setPositionX(7);
    EXPECT_NEAR(applyAffineToPoint(GxPoint(0, 0), node->getLocalTransform()).x, 2, 1e-6);
    node->setPositionY(1);
    // The node's origin now sits at y = 1 - 5 = -4 in the parent, so the parent's 0 is 4 in the
    // node.
    EXPECT_NEAR(applyAffineToPoint(GxPoint(0, 0), node->getLocalInverseTransform()).y, 4, 1e-6);
}

TEST_F(GxNodeTest, WorldTransformAppliesTheNodeFirstThenEachAncestor)
{
    GxNode* root = GxNode::create();
    GxNode* middle = GxNode::create();
    GxNode* leaf = GxNode::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(GxPoint(100, 0));
    middle->setScale(2);
    leaf->setPosition(GxPoint(5, 5));
    // From the leaf upwards: (1, 0) + (5, 5) = (6, 5), doubled by the middle node to (12, 10),
    // then moved by the root to (112, 10). Applying the ancestors in the opposite order would give
    // another point.
    const GxPoint world = leaf->localToWorld(GxPoint(1, 0));
    EXPECT_NEAR(world.x, 112, 1e-4);
    EXPECT_NEAR(world.y, 10, 1e-4);
    const GxPoint local = leaf->worldToLocal(GxPoint(112, 10));
    EXPECT_NEAR(local.x, 1, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
}

TEST_F(GxNodeTest, BoundingBoxOfARotatedNodeEnclosesTheTurnedContent)
{
    GxNode* node = GxNode::create();
    node->setContentSize(GxSize(10, 10));
    node->setRotation(45);
    // Turned clockwise about the origin, the corners go to (0, 0), (7.07, -7.07), (14.14, 0) and
    // (7.07, 7.07). The box takes their extremes, hence the negative y and the side of 14.14.
    const GxRect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.origin.y, -7.0711, 1e-4);
    EXPECT_NEAR(box.size.width, 14.1421, 1e-4);
    EXPECT_NEAR(box.size.height, 14.1421, 1e-4);
}

TEST_F(GxNodeTest, VisitDrawsNegativeChildrenFirstThenItselfThenTheRestInArrivalOrder)
{
    ProbeNode* parent = ProbeNode::create("parent", &m_log);
    ProbeNode* minus = ProbeNode::create("minus", &m_log);
    ProbeNode* zeroA = ProbeNode::create("zeroA", &m_log);
    // Added first but with the highest z, so insertion order alone cannot give the expected log.
    parent->addChildAtZ(ProbeNode::create("one", &m_log), 1);
    parent->addChildAtZ(minus, -1);
    parent->addChildAtZ(zeroA, 0);
    parent->addChildAtZ(ProbeNode::create("zeroB", &m_log), 0);
    parent->visit();
    EXPECT_EQ(m_log, (std::vector<std::string>{"minus.draw", "parent.draw", "zeroA.draw", "zeroB.draw",
                                               "one.draw"}));
    for (GxObject* child : *parent->getChildren()) {
        EXPECT_EQ(static_cast<GxNode*>(child)->getArrivalOrder(), 0u) << "visit resets the arrival order";
    }

    // Reordering at the same z moves a child behind its equal-z siblings.
    m_log.clear();
    // After the visit all arrival orders are 0, so zeroA's fresh one is the later of the two
    // equal-z siblings.
    parent->reorderChild(zeroA, 0);
    parent->visit();
    EXPECT_EQ(m_log, (std::vector<std::string>{"minus.draw", "parent.draw", "zeroB.draw", "zeroA.draw",
                                               "one.draw"}));

    // An invisible node is skipped with its subtree and keeps its arrival order.
    m_log.clear();
    minus->setVisible(false);
    // A marker value: a visit that reached this node would reset it to 0.
    minus->setArrivalOrder(9);
    parent->visit();
    EXPECT_EQ(m_log, (std::vector<std::string>{"parent.draw", "zeroB.draw", "zeroA.draw", "one.draw"}));
    EXPECT_EQ(minus->getArrivalOrder(), 9u);
}

TEST_F(GxNodeTest, VisitAppliesTheTransformAndLeavesTheMatrixStackAsItFoundIt)
{
    ProbeNode* node = ProbeNode::create("node", &m_log);
    node->setPosition(GxPoint(3, 4));
    node->setDepthZ(-2);
    Mat4 seen = {};
    ProbeNode* child = ProbeNode::create("child", &m_log);
    node->addChild(child);
    // Reads the model-view matrix from inside a visit, two levels below the moved node, so what it
    // sees has been handed down through the child.
    struct Capture : GxNode {
        Mat4* out;
        explicit Capture(Mat4* target)
            : out(target)
        {
        }
        void draw() override { matrixStackGet(kMatrixModeModelView, out); }
    };
    auto* capture = new Capture(&seen);
    child->addChild(capture);
    capture->release();

    matrixStackSelect(kMatrixModeModelView);
    matrixStackLoadIdentity();
    node->visit();
    // Elements 12 to 14 hold the translation. The child and the capture add none of their own, so
    // the values are the node's position and depth.
    EXPECT_EQ(seen.mat[12], 3);
    EXPECT_EQ(seen.mat[13], 4);
    EXPECT_EQ(seen.mat[14], -2);
    Mat4 after;
    matrixStackGet(kMatrixModeModelView, &after);
    // The stack was loaded with the identity before the visit; a push without its pop would leave
    // 3 and -2 here.
    EXPECT_EQ(after.mat[12], 0);
    EXPECT_EQ(after.mat[14], 0);
}

TEST_F(GxNodeTest, ChildOfARunningParentEntersAtOnceAndLeavesWithCleanupBeforeItIsReleased)
{
    ProbeNode* parent = ProbeNode::create("parent", &m_log);
    // Keeps the parent alive across endFrame() below, which lets go of the reference from
    // create(); the release at the end balances it.
    parent->retain();
    parent->onEnterScene();
    parent->onEnterSceneDone();
    m_log.clear();

    ProbeNode* child = ProbeNode::create("child", &m_log);
    // Gives the cleanup an action and a callback to drop. A reference to the child left behind by
    // either would keep child.destroyed out of the log.
    child->runAction(GxShow::create());
    child->schedule(ProbeNode::tickCallback());
    parent->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(m_log, (std::vector<std::string>{"child.enter", "child.enterDone"}));
    // Drops the child's reference from create(), so the parent's is the last one and removeChild
    // destroys the child within the call.
    endFrame();

    m_log.clear();
    parent->removeChild(child);
    EXPECT_EQ(m_log, (std::vector<std::string>{"child.exitBegin", "child.exit", "child.cleanup", "child.destroyed"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST_F(GxNodeTest, EnterAndExitReachTheWholeSubtreeAndSwitchItsCallbacks)
{
    ProbeNode* root = ProbeNode::create("root", &m_log);
    ProbeNode* child = ProbeNode::create("child", &m_log);
    ProbeNode* grandchild = ProbeNode::create("grandchild", &m_log);
    root->addChild(child);
    child->addChild(grandchild);
    // Scheduled before the node runs, so the callback waits until the node enters the scene.
    grandchild->scheduleUpdate();
    m_director->getScheduler()->update(0.1f);
    EXPECT_TRUE(m_log.empty()) << "a node that is not running gets no updates";

    root->onEnterScene();
    root->onEnterSceneDone();
    EXPECT_TRUE(grandchild->isRunning());
    m_director->getScheduler()->update(0.1f);
    root->onExitSceneBegin();
    root->onExitScene();
    EXPECT_FALSE(child->isRunning());
    m_director->getScheduler()->update(0.1f);
    root->cleanup();
    // The scheduler is updated three times but one grandchild.update appears, from the moment
    // between enter and exit. Each step reaches a parent before its children, on the way out as
    // well as in.
    EXPECT_EQ(m_log, (std::vector<std::string>{"root.enter", "child.enter", "grandchild.enter", "root.enterDone",
                                               "child.enterDone", "grandchild.enterDone", "grandchild.update",
                                               "root.exitBegin", "child.exitBegin", "grandchild.exitBegin",
                                               "root.exit", "child.exit", "grandchild.exit", "root.cleanup",
                                               "child.cleanup", "grandchild.cleanup"}));
    // The two left are the pending one from create() and the one its parent holds.
    EXPECT_EQ(grandchild->getReferenceCount(), 2u) << "cleanup let the scheduler's reference go";
}

TEST_F(GxNodeTest, AddingAChildThatAlreadyHasAParentOrWouldMakeACycleIsRefused)
{
    GxNode* first = GxNode::create();
    GxNode* second = GxNode::create();
    GxNode* child = GxNode::create();
    GxNode* loner = GxNode::create();
    first->addChild(child);
    testing::internal::CaptureStdout();
    second->addChild(child);
    // first has no parent, so the check for an existing parent would let it through; the walk up
    // child's ancestors is what finds the cycle.
    child->addChild(first);
    loner->addChild(loner);
    first->addChild(nullptr);
    // The messages are compared as a whole, so their wording and order are part of the test. Nodes
    // without a tag report -1.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: node: refused to add a child that already has a parent (tag -1)\n"
              "gx: node: refused to add a node to itself or to one of its descendants (tag -1)\n"
              "gx: node: refused to add a node to itself or to one of its descendants (tag -1)\n"
              "gx: node: refused to add a null child\n");
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(loner->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), first);
}

TEST_F(GxNodeTest, ChildrenAreFoundAndRemovedByTag)
{
    GxNode* parent = GxNode::create();
    GxNode* tagged = GxNode::create();
    GxNode* untagged = GxNode::create();
    parent->addChildAtZWithTag(tagged, 0, 7);
    parent->addChild(untagged);
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    // Untagged nodes carry kTagInvalid as their tag, so looking it up finds one of them rather
    // than nothing.
    EXPECT_EQ(parent->getChildByTag(kTagInvalid), untagged);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(8);
    parent->removeChildByTagWithCleanup(7, false);
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    untagged->removeFromParent();
    // The second call finds no parent and does nothing.
    untagged->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Can be added again because the removal cleared its parent; otherwise it would be refused.
    parent->addChild(tagged);
    parent->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(tagged->getParent(), nullptr);
    // Removing all children empties the array but keeps it, so callers still get a list to walk.
    ASSERT_NE(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(GxNodeTest, SetZOrderReordersAmongTheParentsChildren)
{
    ProbeNode* parent = ProbeNode::create("parent", &m_log);
    ProbeNode* a = ProbeNode::create("a", &m_log);
    ProbeNode* b = ProbeNode::create("b", &m_log);
    parent->addChild(a);
    parent->addChild(b);
    // Goes through the parent's ordering: a was added first, yet must now draw after b.
    a->setZOrder(2);
    EXPECT_EQ(a->getZOrder(), 2);
    parent->visit();
    EXPECT_EQ(m_log, (std::vector<std::string>{"parent.draw", "b.draw", "a.draw"}));
}

TEST_F(GxNodeTest, NodeMovedToAnotherSchedulerOrActionManagerLeavesTheOldOne)
{
    ProbeNode* node = ProbeNode::create("node", &m_log);
    node->onEnterScene();
    node->schedule(ProbeNode::tickCallback());
    node->runAction(GxShow::create());
    GxScheduler* oldScheduler = m_director->getScheduler();
    GxActionManager* oldManager = m_director->getActionManager();

    GxScheduler* scheduler = GxScheduler::create();
    GxActionManager* manager = GxActionManager::create();
    // Switching has to drop what the node had with the old scheduler, or its callback would go on
    // being called from there.
    node->setScheduler(scheduler);
    node->setActionManager(manager);
    EXPECT_FALSE(oldScheduler->isCallbackScheduled(ProbeNode::tickCallback(), node));
    EXPECT_EQ(oldManager->runningActionCount(node), 0u);
    node->schedule(ProbeNode::tickCallback());
    EXPECT_TRUE(scheduler->isCallbackScheduled(ProbeNode::tickCallback(), node));
    // Lets the new scheduler drop its callback and hold on the node before the test ends.
    node->cleanup();
}

TEST_F(GxNodeTest, UserObjectIsRetainedUntilReplaced)
{
    GxNode* node = GxNode::create();
    GxNode* data = GxNode::create();
    node->setUserObject(data);
    // One reference from create() and one from the node.
    EXPECT_EQ(data->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(data->getReferenceCount(), 1u);
    node->setUserObject(data);
}

TEST_F(GxNodeTest, ShaderProgramIsHeldUntilReplacedOrTheNodeIsDestroyed)
{
    // Programs without GL objects: nothing here reaches GL.
    auto* first = new GxGLProgram();
    auto* second = new GxGLProgram();
    // Made with new, so there is no pending release: the counts are exact and the release below
    // destroys the node at once.
    auto* node = new GxNode();
    EXPECT_EQ(node->getGLProgram(), nullptr);
    node->setGLProgram(first);
    EXPECT_EQ(node->getGLProgram(), first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    node->setGLProgram(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    node->release();
    EXPECT_EQ(second->getReferenceCount(), 1u);
    first->release();
    second->release();
}

}  // namespace
}  // namespace gx::test
