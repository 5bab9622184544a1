// A timeline read from a scene file and played: the auto-play sequence, its chained sequence and
// the remembered values the loaders hand to the document's animation manager.
#include <gtest/gtest.h>

#include "engine/core/actions/GxActionManager.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "tests/engine/extensions/SceneFileTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBAnimationManager;

using SceneFileTimelineTest = SceneFileTest;

// Fixes the two middle fields to the same values for each keyframe, so that the tests vary only
// time and value.
gxbi::Keyframe keyframeOf(float time, gxbi::Fields value)
{
    return {time, 1, 0.0f, std::move(value)};
}

TEST_F(SceneFileTimelineTest, AutoPlaySequenceRunsFromTheFileAndChainsToTheNext)
{
    gxbi::Document document;
    gxbi::Sequence open;
    open.duration = 1.0f;
    open.name = "Open";
    open.sequenceId = 0;
    open.chainedSequenceId = 1;
    gxbi::Sequence idle;
    idle.duration = 1.0f;
    idle.name = "Idle";
    idle.sequenceId = 1;
    document.sequences = {open, idle};
    document.autoPlaySequenceId = 0;

    gxbi::Node child =
        nodeRecord("GxNode", {property(extension::kGxBPropertyKindDegrees, "rotation", floats({12.5f}))});
    gxbi::AnimatedProperty turn{"rotation", extension::kGxBPropertyKindDegrees,
        {keyframeOf(0, floats({0})), keyframeOf(1, floats({90}))}};
    // The child is animated in sequence 0 only, and the root below in sequence 1 only. Each
    // therefore shows what happens to a property that the playing sequence does not mention.
    child.timelines = {{0, {turn}}};
    // Placed from the top-left corner of its container.
    gxbi::Node root = nodeRecord("GxNode", {property(extension::kGxBPropertyKindPosition, "position",
                                               pairWithType(10, 20, 1))});
    gxbi::AnimatedProperty move{"position", extension::kGxBPropertyKindPosition, {keyframeOf(0, floats({30, 40}))}};
    root.timelines = {{1, {move}}};
    root.children = {child};
    document.root = root;

    GxNode* loaded = load(document, nullptr, GxSize(320, 480));
    ASSERT_NE(loaded, nullptr);
    auto* manager = dynamic_cast<GxBAnimationManager*>(loaded->getUserObject());
    ASSERT_NE(manager, nullptr);
    GxNode* turning = static_cast<GxNode*>(loaded->getChildren()->at(0));
    EXPECT_STREQ(manager->currentSequenceName(), "Open");
    // The first keyframe of "Open" is already applied by loading, in place of the 12.5 from the
    // property.
    EXPECT_FLOAT_EQ(turning->getRotation(), 0);
    // Measured down from the top of the 480 high container: 480 - 20 = 460.
    EXPECT_TRUE(loaded->getPosition().equals(GxPoint(10, 460)));

    GxNode* stage = GxNode::create();
    // The height differs from the container given to load, which shows which size a later position
    // is worked out from.
    stage->setContentSize(GxSize(320, 200));
    stage->onEnterScene();
    stage->addChild(loaded);
    GxActionManager* actions = m_director->getActionManager();
    actions->update(0.0f);
    // Halfway through the one-second turn from 0 to 90 gives 45.
    actions->update(0.5f);
    EXPECT_FLOAT_EQ(turning->getRotation(), 45);
    actions->update(0.5f);
    EXPECT_STREQ(manager->currentSequenceName(), "Idle");
    // "Idle" has no rotation keyframes, so the remembered property value comes back instead of the
    // 90 that "Open" ended on.
    EXPECT_FLOAT_EQ(turning->getRotation(), 12.5f);
    // The keyframe holds only 30 and 40; the top-left placement comes from the property, now
    // against the stage: 200 - 40 = 160.
    EXPECT_TRUE(loaded->getPosition().equals(GxPoint(30, 160)));
    stage->onExitScene();
    stage->cleanup();
}

}  // namespace
}  // namespace gx::test
