// Common's scene services: screens built from their scene files with their start parameter and
// transition, the running screen told before it is left, one scene change per screen, popups for
// an owner, and the hit box of nodes standing on their right edge.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/transitions/GxTransitionCrossFade.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/transitions/GxTransitionZoomIn.h"
#include "game/core/transitions/GxTransitionZoomOut.h"
#include "tests/game/core/ui/ScreenTestSupport.h"

namespace gx::test {
namespace {

// A game screen that counts how often it is told it is being left.
class LeavingProbe : public GxBaseLayer {
public:
    static LeavingProbe* create()
    {
        auto* probe = new LeavingProbe();
        return gxFinishCreate(probe, probe->init());
    }
    // Does not pass the call on to the base class, so counting is the whole effect of being told.
    void willChangeScene() override { ++leaves; }
    int leaves = 0;
};

class CommonScenesTest : public ScreenTest {
protected:
    // The base fixture goes first because it copies the built Published-iOS folder into the
    // temporary root, and writeScene adds its files to that same folder.
    void SetUp() override
    {
        ScreenTest::SetUp();
        writeScene("Plain", plainScreenJson(false));
        writeScene("Other", plainScreenJson(false));
        // Its root is a bare GxNode, the counterpart to the layer roots of Plain and Other in the
        // tag test.
        writeScene("NodeRoot", R"({"root": {"class": "GxNode"}})");
    }
    // Runs a scene of the children given, in this order, and lets it enter.
    GxScene* runSceneOf(std::initializer_list<GxNode*> children)
    {
        GxScene* scene = GxScene::create();
        for (GxNode* child : children) {
            scene->addChild(child);
        }
        m_director->runWithScene(scene);
        nextFrame();
        return scene;
    }
};

TEST_F(CommonScenesTest, EachKindWrapsTheScreenInItsTransitionOfTheFadeSpeed)
{
    // Kind 7 stands for a value that names no transition: it falls back to the bare scene, as
    // kTransitionNone does. The 0.0 durations of those rows are never compared, because the cast
    // in the loop fails for a scene that is not a transition.
    const struct {
        int kind;
        const char* settings;
        const std::type_info& type;
        float duration;
    } cases[] = {
        {kTransitionNone, R"("FADE_SPEED": 0.5)", typeid(GxScene), 0.0f},
        {kTransitionCrossFade, R"("FADE_SPEED": 0.5)", typeid(GxTransitionCrossFade), 0.5f},
        {kTransitionCrossFade, "", typeid(GxTransitionCrossFade), 0.2f},
        {kTransitionZoomIn, R"("FADE_SPEED": 0.5)", typeid(GxTransitionZoomIn), 0.5f},
        {kTransitionZoomOut, R"("FADE_SPEED": 0.5)", typeid(GxTransitionZoomOut), 0.5f},
        {7, R"("FADE_SPEED": 0.5)", typeid(GxScene), 0.0f},
    };
    // The settings are parsed anew before each createScene, since a transition gets its duration
    // when it is made. A change of FADE_SPEED afterwards would come too late for the scene under
    // test.
    for (const auto& c : cases) {
        useSettings(c.settings);
        GxScene* scene = Common::getInstance()->createScene("Plain", 0, c.kind);
        ASSERT_NE(scene, nullptr) << c.kind;
        // typeid on the dereferenced pointer gives the exact dynamic type. A dynamic_cast to
        // GxScene would also accept a transition where none is wanted.
        EXPECT_EQ(typeid(*scene), c.type) << c.kind;
        if (auto* transition = dynamic_cast<GxTransitionScene*>(scene)) {
            EXPECT_FLOAT_EQ(transition->getDuration(), c.duration) << c.kind << " " << c.settings;
            // The wrapped scene holds the screen and nothing else, so the transition has not taken
            // the screen as a child of its own.
            EXPECT_EQ(transition->getInScene()->getChildrenCount(), 1u);
        }
    }
}

TEST_F(CommonScenesTest, TheTagIsTheStartParameterOfARootLayerOnly)
{
    GxScene* screen = Common::getInstance()->createScene("Plain", 19, kTransitionNone);
    ASSERT_NE(screen, nullptr);
    // Child 0 is the root the scene file describes. The marker node inside it has a tag of its
    // own, 0 here, which the start parameter must not be confused with.
    EXPECT_EQ(static_cast<GxNode*>(screen->getChildren()->at(0))->getTag(), 19);
    GxScene* node = Common::getInstance()->createScene("NodeRoot", 19, kTransitionNone);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<GxNode*>(node->getChildren()->at(0))->getTag(), -1) << "a root that is not a layer";
}

// Covers both spans in which a further request is refused: between the accepted request and the
// next frame, when the old scene is still running, and during the cross-fade, when the transition
// is the running scene.
TEST_F(CommonScenesTest, TheFirstGameScreenIsToldOnceAndLaterRequestsWaitForTheChange)
{
    LeavingProbe* first = LeavingProbe::create();
    LeavingProbe* second = LeavingProbe::create();
    // The plain layer in front makes the search pass over a child that is not a game screen, and
    // the second probe shows that it stops at the first match.
    runSceneOf({GxLayer::create(), first, second});
    Common* common = Common::getInstance();

    EXPECT_TRUE(common->changeScene("Plain", 3, kTransitionCrossFade));
    EXPECT_EQ(first->leaves, 1) << "the first game screen, though not the first child";
    EXPECT_EQ(second->leaves, 0);
    EXPECT_FALSE(common->changeScene("Other", 4, kTransitionNone)) << "a second tap before the next frame";
    nextFrame();
    EXPECT_TRUE(isTransitionRunning());
    EXPECT_FALSE(common->changeScene("Other", 4, kTransitionNone)) << "while the cross-fade runs";
    // Still 1: a refused request must not tell the screen a second time.
    EXPECT_EQ(first->leaves, 1);
    // 0.2 is the FADE_SPEED of the default settings. runSeconds turns it into 12 + 2 = 14 frames,
    // so the fade has ended with a little to spare.
    runSeconds(0.2);
    // Has to hold before the tag is read: runningScreen looks at the first child of the running
    // scene, which during a fade is the transition and not the new scene.
    ASSERT_FALSE(isTransitionRunning());
    EXPECT_EQ(runningScreen<GxLayer>()->getTag(), 3) << "the first request's screen";

    EXPECT_TRUE(common->changeScene("Other", 4, kTransitionNone)) << "the new screen may leave in its turn";
    // Even without a transition the new scene takes over only with the next frame.
    nextFrame();
    EXPECT_EQ(runningScreen<GxLayer>()->getTag(), 4);
}

TEST_F(CommonScenesTest, ASceneWithoutChildrenIsLeftWithoutACall)
{
    runSceneOf({});
    EXPECT_TRUE(Common::getInstance()->changeScene("Plain", 0, kTransitionNone));
    nextFrame();
    // The old scene had no child at all, so finding a layer here proves that the change took
    // place.
    EXPECT_NE(runningScreen<GxLayer>(), nullptr);
}

TEST_F(CommonScenesTest, AScreenThatCannotBeMadeLeavesTheRunningOneInPlace)
{
    LeavingProbe* probe = LeavingProbe::create();
    GxScene* running = runSceneOf({probe});
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"Nowhere", "no such file"}, {"Unknown", "a class without a loader"}};
    // The file itself is well formed. It fails later than the missing one, when the class of its
    // root is looked up among the registered loaders.
    writeScene("Unknown", R"({"root": {"class": "NoSuchLayer"}})");
    for (const auto& c : cases) {
        EXPECT_FALSE(Common::getInstance()->changeScene(c.name, 0, kTransitionCrossFade)) << c.why;
        // Two frames give a scene that was queued by mistake the time to replace the running one
        // before the check.
        runFrames(2);
        EXPECT_EQ(m_director->getRunningScene(), running) << c.why;
    }
    // A failed request must not count as the screen's one change, or the player would be stuck on
    // it.
    EXPECT_TRUE(Common::getInstance()->changeScene("Plain", 0, kTransitionNone)) << "later changes still work";
}

TEST_F(CommonScenesTest, APopupIsReadForItsOwnerWithItsTimelinePlayerAndNotAdded)
{
    GxLayerColor* owner = GxLayerColor::create();
    // Differs from the 320x480 view on purpose, so the dialog's matching size below can only have
    // come from its owner.
    owner->setContentSize(GxSize(200.0f, 300.0f));
    runSceneOf({owner});
    auto* dialog = dynamic_cast<DialogLayer*>(Common::getInstance()->loadLayer(Common::kDialogScene, owner));
    ASSERT_NE(dialog, nullptr);
    // Adding the popup to a parent is left to the caller.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_NE(dialog->getAnimationManager(), nullptr);
    EXPECT_TRUE(dialog->getContentSize().equals(GxSize(200.0f, 300.0f)));
    EXPECT_EQ(Common::getInstance()->loadLayer("Nowhere", owner), nullptr);
}

TEST_F(CommonScenesTest, DialogsNeedAParentAndTheirOwnScreenClass)
{
    Common* common = Common::getInstance();
    EXPECT_EQ(common->showDialog(nullptr, "text", true, nullptr), nullptr);
    EXPECT_EQ(common->showShareDialog(nullptr, "title", "text", "share", nullptr), nullptr);
    GxLayer* screen = GxLayer::create();
    runSceneOf({screen});
    // A scene file of another screen under the dialog's name.
    writeScene("Dialog", plainScreenJson(false));
    EXPECT_EQ(common->showDialog(screen, "text", true, nullptr), nullptr);
    // The layer of the wrong class was loaded but must not stay behind on the screen.
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST(HitTestNodeTest, TheBoxEndsAtThePositionAndIsCentredOnItVertically)
{
    // This test has no fixture, so it opens the autorelease pool that create() relies on by
    // itself.
    GxAutoreleasePoolStack::getInstance()->push();
    GxNode* node = GxNode::create();
    node->setPosition(GxPoint(100.0f, 50.0f));
    node->setContentSize(GxSize(40.0f, 20.0f));
    // With the position at (100, 50) and a size of 40 x 20 the box runs from 60 to 100 in x and
    // from 40 to 60 in y. Points on an edge hit, and a tenth of a point outside misses.
    const struct {
        GxPoint point;
        bool hit;
    } cases[] = {
        {GxPoint(60.0f, 50.0f), true},   {GxPoint(100.0f, 60.0f), true}, {GxPoint(80.0f, 40.0f), true},
        {GxPoint(59.9f, 50.0f), false},  {GxPoint(100.1f, 50.0f), false}, {GxPoint(80.0f, 60.1f), false},
        {GxPoint(80.0f, 39.9f), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hitTestNode(node, c.point), c.hit) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(hitTestNode(nullptr, GxPoint(0.0f, 0.0f)));
    // Takes the pool down together with the node, so the node must not be used after this line.
    GxAutoreleasePoolStack::destroyInstance();
}

}  // namespace
}  // namespace gx::test
