/*
 * Plays timelines on live nodes and compares what the nodes show at chosen moments with values
 * worked out by hand. A test registers sequences, hangs keyframe tracks on nodes under a sequence
 * id, starts a sequence, then moves time with step or advance and reads the nodes back. The
 * fixture supplies the manager, the document root and a delegate that records the names of
 * completed sequences. Steps are mostly multiples of an eighth of a second, which floats hold
 * exactly, so a check placed on a keyframe's time meets that time without rounding.
 */
#include "engine/extensions/scenefile/GxBAnimationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/actions/ease/GxEaseBackIn.h"
#include "engine/core/actions/ease/GxEaseBackInOut.h"
#include "engine/core/actions/ease/GxEaseBackOut.h"
#include "engine/core/actions/ease/GxEaseBounceIn.h"
#include "engine/core/actions/ease/GxEaseBounceInOut.h"
#include "engine/core/actions/ease/GxEaseBounceOut.h"
#include "engine/core/actions/ease/GxEaseElasticIn.h"
#include "engine/core/actions/ease/GxEaseElasticInOut.h"
#include "engine/core/actions/ease/GxEaseElasticOut.h"
#include "engine/core/actions/ease/GxEaseIn.h"
#include "engine/core/actions/ease/GxEaseInOut.h"
#include "engine/core/actions/ease/GxEaseOut.h"
#include "engine/core/actions/interval/GxMoveBy.h"
#include "engine/core/actions/interval/GxRotateBy.h"
#include "engine/extensions/scenefile/GxBRotateTo.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/extensions/TimelineTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBRotateTo;

using GxBAnimationManagerPlaybackTest = TimelineTest;

// One animated property: its keyframe values at 0 s and 1 s, how to read it back, and what it
// reads at the start, halfway and at the end.
struct PropertyCase {
    // Passed to the track as the property to animate, and printed when an expectation fails.
    const char* name;
    // A function rather than a finished object, so the value is made in the loop at the moment its
    // keyframe is built.
    std::function<GxObject*()> from;
    std::function<GxObject*()> to;
    // Folds two components into one float by weighting one of them, so a single comparison covers
    // both. An error in either component changes the sum.
    std::function<float(GxNodeRGBA*)> read;
    float atStart;
    float halfway;
    float atEnd;
};

TEST_F(GxBAnimationManagerPlaybackTest, EachPropertyStartsOnItsFirstKeyframeAndMovesToTheNext)
{
    // The weights keep the components apart. For color, red goes 0 to 200 and blue 255 to 55, so
    // halfway reads 100 + 1000 * 155 = 155100. For rotationX, the other axis is multiplied by 1000
    // and must stay 0, so a track that also turned the Y axis would miss by thousands. Visible
    // still reads 0 halfway because it switches at the end of the segment instead of blending.
    const PropertyCase cases[] = {
        {"rotation", [] { return floatValue(10); }, [] { return floatValue(90); },
            [](GxNodeRGBA* n) { return n->getRotationX() + n->getRotationY(); }, 20, 100, 180},
        {"rotationX", [] { return floatValue(-40); }, [] { return floatValue(40); },
            [](GxNodeRGBA* n) { return n->getRotationX() + 1000 * n->getRotationY(); }, -40, 0, 40},
        {"rotationY", [] { return floatValue(0); }, [] { return floatValue(30); },
            [](GxNodeRGBA* n) { return 1000 * n->getRotationX() + n->getRotationY(); }, 0, 15, 30},
        {"opacity", [] { return byteValue(0); }, [] { return byteValue(200); },
            [](GxNodeRGBA* n) { return static_cast<float>(n->getOpacity()); }, 0, 100, 200},
        {"color", [] { return colorValue(0, 100, 255); }, [] { return colorValue(200, 0, 55); },
            [](GxNodeRGBA* n) { return n->getColor().r + 1000.0f * n->getColor().b; }, 255000, 155100, 55200},
        {"visible", [] { return boolValue(false); }, [] { return boolValue(true); },
            [](GxNodeRGBA* n) { return n->isVisible() ? 1.0f : 0.0f; }, 0, 0, 1},
        {"position", [] { return pairValue(0, 10); }, [] { return pairValue(100, 50); },
            [](GxNodeRGBA* n) { return n->getPositionX() + 1000 * n->getPositionY(); }, 10000, 30050, 50100},
        {"scale", [] { return pairValue(1, 2); }, [] { return pairValue(3, 4); },
            [](GxNodeRGBA* n) { return n->getScaleX() + 10 * n->getScaleY(); }, 21, 32, 43},
        {"skew", [] { return pairValue(0, 20); }, [] { return pairValue(10, 0); },
            [](GxNodeRGBA* n) { return n->getSkewX() + 100 * n->getSkewY(); }, 2000, 1005, 10},
    };
    addSequence(1, "Show", 1.0f);
    std::vector<GxNodeRGBA*> nodes;
    // Each property gets a node of its own within one sequence, so the nine tracks run side by
    // side and none can disturb another's reading. The nodes are stored in case order, which lets
    // the loops below pair them by index.
    for (const PropertyCase& c : cases) {
        GxNodeRGBA* node = child();
        animate(node, 1, track(c.name, {keyframe(0, c.from()), keyframe(1, c.to())}));
        nodes.push_back(node);
    }
    start(1);
    const size_t count = sizeof cases / sizeof cases[0];
    // Read before the test moves time: starting the sequence must already have put each node on
    // its first keyframe.
    for (size_t i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(cases[i].read(nodes[i]), cases[i].atStart) << cases[i].name;
    }
    step(0.5f);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(cases[i].read(nodes[i]), cases[i].halfway) << cases[i].name;
    }
    // The second half second brings the total to exactly the last keyframe's time, where the end
    // value must be reached in full, including the switch of visible.
    step(0.5f);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(cases[i].read(nodes[i]), cases[i].atEnd) << cases[i].name;
    }
}

TEST_F(GxBAnimationManagerPlaybackTest, LoneKeyframeSetsItsValueAndNothingRuns)
{
    addSequence(1, "Still", 2.0f);
    GxNodeRGBA* node = child();
    // The lone keyframe lies at 0.5 s, yet its value is expected right after the start. With no
    // second keyframe there is no segment to play, so the value is set directly.
    animate(node, 1, track("rotation", {keyframe(0.5f, floatValue(45))}));
    start(1);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    // An action left running here would mean that a track without segments still costs an action
    // on the node.
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(GxBAnimationManagerPlaybackTest, TimelineHoldsItsFirstKeyframeUntilItsTime)
{
    addSequence(1, "Late", 4.0f);
    GxNodeRGBA* node = child();
    // The first keyframe is at 2 s, so the track has a lead-in of 2 s before its only segment. The
    // opacity has to show 10 from the start and hold it through that gap.
    animate(node, 1, track("opacity", {keyframe(2, byteValue(10)), keyframe(4, byteValue(110))}));
    start(1);
    EXPECT_EQ(node->getOpacity(), 10);
    // The time is now exactly that of the first keyframe, where the segment has begun but covered
    // nothing.
    advance(2.0f);
    EXPECT_EQ(node->getOpacity(), 10);
    // One second into a two second segment: 10 + (110 - 10) / 2 = 60.
    step(1.0f);
    EXPECT_EQ(node->getOpacity(), 60);
    step(1.0f);
    EXPECT_EQ(node->getOpacity(), 110);
}

TEST_F(GxBAnimationManagerPlaybackTest, InstantEasingJumpsAtTheSegmentStartAndHolds)
{
    addSequence(1, "Jump", 3.0f);
    GxNodeRGBA* node = child();
    // The instant easing sits on the keyframe that opens the segment from 1 s to 2 s. The value of
    // the second keyframe is therefore taken over at 1 s, not at its own time of 2 s.
    animate(node, 1, track("rotation", {keyframe(1, floatValue(0), kInstant), keyframe(2, floatValue(100))}));
    start(1);
    // An eighth of a second before the segment opens, so the first value still holds.
    advance(0.875f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    // Crosses the opening at 1 s and lands on 1.125 s. A linear segment would read 12.5 here.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
    // Ends at 2.125 s, past the second keyframe, to show that reaching it changes nothing more.
    advance(1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
}

TEST_F(GxBAnimationManagerPlaybackTest, EasingTypesPaceTheSegmentWithTheirEaseCurves)
{
    // Each keyframe's segment runs beside the engine ease it should map to, on a second node.
    struct Case {
        // The number stored as the keyframe's easing type.
        int32_t type;
        // Types 2 to 7 hand this to their reference ease as its rate or period. The other
        // references take no option, and their rows leave it 0.
        float option;
        // Wraps a plain rotation in the expected ease. Type 1 returns the action as it came, which
        // makes the straight line its reference.
        std::function<GxActionInterval*(GxActionInterval*)> reference;
    };
    const Case cases[] = {
        {1, 0, [](GxActionInterval* a) { return a; }},
        {2, 2, [](GxActionInterval* a) { return GxEaseIn::create(a, 2); }},
        {3, 3, [](GxActionInterval* a) { return GxEaseOut::create(a, 3); }},
        {4, 2, [](GxActionInterval* a) { return GxEaseInOut::create(a, 2); }},
        {5, 0.3f, [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.3f); }},
        {6, 0.4f, [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.4f); }},
        {7, 0.5f, [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.5f); }},
        {8, 0, [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }},
        {9, 0, [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }},
        {10, 0, [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); }},
        {11, 0, [](GxActionInterval* a) { return GxEaseBackIn::create(a); }},
        {12, 0, [](GxActionInterval* a) { return GxEaseBackOut::create(a); }},
        {13, 0, [](GxActionInterval* a) { return GxEaseBackInOut::create(a); }},
    };
    addSequence(1, "Eased", 1.0f);
    // First is the node driven by the manager, second the node driven by the reference action. The
    // index matches the index in the cases.
    std::vector<std::pair<GxNode*, GxNode*>> pairs;
    for (const Case& c : cases) {
        GxNodeRGBA* node = child();
        // The easing belongs to the keyframe at 0 s, because a segment takes its pace from the
        // keyframe it starts on. The last keyframe opens no segment and needs none.
        animate(node, 1,
            track("rotation", {keyframe(0, floatValue(0), c.type, c.option), keyframe(1, floatValue(100))}));
        pairs.emplace_back(node, child());
    }
    start(1);
    // The reference makes the same turn as the track, to 100 in one second from a node at 0, so
    // any difference between the two nodes comes from the easing.
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].second->runAction(cases[i].reference(GxBRotateTo::create(1, 100)));
    }
    // A step without time lets the reference actions begin before the clock moves. Both nodes of a
    // pair then measure the quarter steps from the same origin.
    step(0.0f);
    // The loop variable only labels failures; time moves by the same quarter second in each round.
    for (float at : {0.25f, 0.5f, 0.75f}) {
        step(0.25f);
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_FLOAT_EQ(pairs[i].first->getRotation(), pairs[i].second->getRotation())
                << "type " << cases[i].type << " at " << at;
        }
    }
    // Curves that differ from the straight line at a quarter, so a mapping to the wrong ease shows.
    EXPECT_FLOAT_EQ(pairs[0].first->getRotation(), 75);
    // The last round stopped at 0.75 s. An ease-in with rate 2 squares the progress, so the
    // rotation is 100 * 0.75 * 0.75 = 56.25, while the straight type reads 75.
    EXPECT_FLOAT_EQ(pairs[1].first->getRotation(), 56.25f);
}

TEST_F(GxBAnimationManagerPlaybackTest, UnknownEasingTypeRunsTheSegmentStraightWithOneLogLine)
{
    addSequence(1, "Odd", 1.0f);
    GxNodeRGBA* node = child();
    // 14 is one past the highest type in the easing table above.
    animate(node, 1, track("rotation", {keyframe(0, floatValue(0), 14), keyframe(1, floatValue(100))}));
    // Capturing starts before the sequence does, so the message is caught whether it is written
    // while the segment is built or while it runs.
    testing::internal::CaptureStdout();
    start(1);
    step(0.25f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLogLines(log), 1) << log;
    // The text is matched letter for letter, so rewording the log message in the manager has to be
    // followed here.
    EXPECT_NE(log.find("Unkown easing type 14"), std::string::npos) << log;
    // A quarter of the way from 0 to 100 in a straight line. The segment is still played, not
    // dropped.
    EXPECT_FLOAT_EQ(node->getRotation(), 25);
}

TEST_F(GxBAnimationManagerPlaybackTest, VisibilityAndFrameSwitchAtTheSegmentEndWhateverTheEasing)
{
    GxSpriteFrame* first = frameAt(0);
    GxSpriteFrame* second = frameAt(8);
    GxSprite* sprite = GxSprite::createWithFrame(first);
    root->addChild(sprite);
    addSequence(1, "Swap", 2.0f);
    // Instant easing makes a rotation jump when its segment opens, but a frame has to wait for the
    // segment's end. With the other rule the second frame would already show at 0 s.
    animate(sprite, 1, track("displayFrame", {keyframe(0, first, kInstant), keyframe(1, second)}));
    // Visibility gets an ease-in curve with option 2, to show that a curve neither advances nor
    // delays the switch.
    animate(sprite, 1, track("visible", {keyframe(0, boolValue(true), 2, 2), keyframe(1, boolValue(false))}));
    start(1);
    EXPECT_TRUE(sprite->isShowingFrame(first));
    EXPECT_TRUE(sprite->isVisible());
    advance(0.875f);
    EXPECT_TRUE(sprite->isShowingFrame(first));
    EXPECT_TRUE(sprite->isVisible());
    // 0.875 + 0.125 is exactly 1, the time of both second keyframes, so both switches are due in
    // this step.
    step(0.125f);
    EXPECT_TRUE(sprite->isShowingFrame(second));
    EXPECT_FALSE(sprite->isVisible());
}

TEST_F(GxBAnimationManagerPlaybackTest, PositionsResolveAgainstTheParentOrTheDocument)
{
    // The root is 400x300 and the document 800x600.
    struct Case {
        // Tells which corner the position is measured from, or that it is a percentage. It also
        // serves as the sequence id of the case.
        int32_t type;
        // Expected for a child of the root, measured against the root's 400x300.
        GxPoint inParent;
        // Expected for the root itself. It has no parent within the document, so the document's
        // 800x600 is used.
        GxPoint atRoot;
    };
    // The animated point is (10, 20) in each case. Type 1 measures down from the top: 300 - 20 =
    // 280 in the root and 600 - 20 = 580 in the document. Type 2 also measures from the right: 400
    // - 10 = 390. Type 3 measures from the right alone. Type 4 takes percentages: 10% of 400 is 40
    // and 20% of 300 is 60.
    const Case cases[] = {
        {0, GxPoint(10, 20), GxPoint(10, 20)},
        {1, GxPoint(10, 280), GxPoint(10, 580)},
        {2, GxPoint(390, 280), GxPoint(790, 580)},
        {3, GxPoint(390, 20), GxPoint(790, 20)},
        {4, GxPoint(40, 60), GxPoint(80, 120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GxNodeRGBA* node = child();
        // The keyframe pairs below carry no type. The manager has to take it from the position
        // remembered for the node, so this must come before the sequence starts. For the root, the
        // next line replaces what the previous case remembered.
        manager->rememberBaseValue(layoutValue(0, 0, c.type), node, "position");
        manager->rememberBaseValue(layoutValue(0, 0, c.type), root, "position");
        addSequence(c.type, "Place", 1.0f);
        for (GxNode* placed : {static_cast<GxNode*>(node), static_cast<GxNode*>(root)}) {
            animate(placed, c.type, track("position", {keyframe(0, pairValue(0, 0)), keyframe(1, pairValue(10, 20))}));
        }
        start(c.type);
        // Goes straight to the last keyframe, so the position read is the resolved (10, 20)
        // without any blending.
        step(1.0f);
        EXPECT_TRUE(node->getPosition().equals(c.inParent))
            << node->getPosition().x << ", " << node->getPosition().y;
        EXPECT_TRUE(root->getPosition().equals(c.atRoot)) << root->getPosition().x << ", " << root->getPosition().y;
    }
}

TEST_F(GxBAnimationManagerPlaybackTest, TweenMovesToTheFirstKeyframesAndDelaysTheTimelinesAndTheEnd)
{
    addSequence(1, "Arrive", 1.0f);
    manager->setDelegate(&delegate);
    GxNodeRGBA* node = child();
    // Known starting values for the tween: the rotation will travel from 0 and the opacity from
    // 255.
    node->setRotation(0);
    node->setOpacity(255);
    // The sequence has no opacity track, so the remembered 55 is the value it has to return to.
    manager->rememberBaseValue(byteValue(55), node, "opacity");
    animate(node, 1, track("rotation", {keyframe(0, floatValue(100)), keyframe(1, floatValue(200))}));
    // The second argument is the tween time. The rotation takes 0.5 s to get from 0 to the first
    // keyframe's 100, and only then does its one second timeline begin.
    start(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    step(0.25f);
    // Half of the tween is over: the rotation is halfway from 0 to 100, the opacity halfway from
    // 255 to 55.
    EXPECT_FLOAT_EQ(node->getRotation(), 50);
    EXPECT_EQ(node->getOpacity(), 155) << "the remembered value is reached over the tween too";
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
    EXPECT_EQ(node->getOpacity(), 55);
    // One second since the start, but only half a second into the timeline: 100 + 100 / 2 = 150.
    // This equals the sequence's duration, and the delegate must not have heard of an end yet.
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 150);
    EXPECT_TRUE(delegate.completed.empty()) << "the end comes after the duration and the tween";
    // Now 1.5 s have passed, the tween plus the duration.
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 200);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"Arrive"});
}

TEST_F(GxBAnimationManagerPlaybackTest, PropertiesASequenceDoesNotAnimateReturnToTheirLoadedValuesExceptSkew)
{
    GxSpriteFrame* loadedFrame = frameAt(0);
    GxSprite* sprite = GxSprite::createWithFrame(loadedFrame);
    root->addChild(sprite);
    // These are the values a sequence falls back to for properties it has no track for. Skew is
    // given none here, so after the second sequence it has nothing to return to.
    manager->rememberBaseValue(floatValue(30), sprite, "rotation");
    manager->rememberBaseValue(byteValue(200), sprite, "opacity");
    manager->rememberBaseValue(colorValue(1, 2, 3), sprite, "color");
    manager->rememberBaseValue(boolValue(true), sprite, "visible");
    manager->rememberBaseValue(loadedFrame, sprite, "displayFrame");
    manager->rememberBaseValue(layoutValue(5, 6, 0), sprite, "position");
    manager->rememberBaseValue(layoutValue(2, 2, 0), sprite, "scale");
    addSequence(1, "Wild", 1.0f);
    // Has no tracks at all, so each property has to come from the remembered values.
    addSequence(2, "Calm", 1.0f);
    // Lone keyframes take effect at the start, so the first sequence changes the sprite without
    // any time passing.
    animate(sprite, 1, track("rotation", {keyframe(0, floatValue(90))}));
    animate(sprite, 1, track("opacity", {keyframe(0, byteValue(10))}));
    animate(sprite, 1, track("color", {keyframe(0, colorValue(9, 9, 9))}));
    animate(sprite, 1, track("visible", {keyframe(0, boolValue(false))}));
    animate(sprite, 1, track("displayFrame", {keyframe(0, frameAt(8))}));
    animate(sprite, 1, track("position", {keyframe(0, pairValue(50, 60))}));
    animate(sprite, 1, track("scale", {keyframe(0, pairValue(4, 4))}));
    animate(sprite, 1, track("skew", {keyframe(0, pairValue(15, 25))}));
    start(1);
    // Confirms that the first sequence really changed the sprite. Without this, the checks after
    // the second start could pass on values that never moved.
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90);
    EXPECT_FALSE(sprite->isVisible());
    start(2);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30);
    EXPECT_EQ(sprite->getOpacity(), 200);
    EXPECT_TRUE(sprite->getColor() == (gxColor3B{1, 2, 3}));
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(sprite->isShowingFrame(loadedFrame));
    EXPECT_TRUE(sprite->getPosition().equals(GxPoint(5, 6)));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    // The skew of the first sequence stays as it was left.
    EXPECT_FLOAT_EQ(sprite->getSkewX(), 15);
    EXPECT_FLOAT_EQ(sprite->getSkewY(), 25);
}

TEST_F(GxBAnimationManagerPlaybackTest, EndTellsTheDelegateAndStartsTheChainedSequence)
{
    manager->setDelegate(&delegate);
    // The last argument names the sequence to start when this one ends.
    addSequence(1, "Open", 1.0f, 2);
    addSequence(2, "Idle", 0.5f);
    GxNodeRGBA* node = child();
    animate(node, 2, track("rotation", {keyframe(0, floatValue(0)), keyframe(0.5f, floatValue(50))}));
    // A value neither sequence contains, so reading 0 later proves that the chained sequence
    // applied its first keyframe.
    node->setRotation(7);
    start(1);
    EXPECT_STREQ(manager->currentSequenceName(), "Open");
    // At the end the delegate hears the name of the finished sequence, and the chained one is
    // already current when the call returns.
    advance(1.0f);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"Open"});
    EXPECT_STREQ(manager->currentSequenceName(), "Idle");
    EXPECT_FLOAT_EQ(node->getRotation(), 0);
    // Gives the chained sequence's new actions their first step without time, so the next quarter
    // second counts in full: 0.25 of 0.5 s gives 50 / 2 = 25.
    step(0.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 25);
    advance(0.5f);
    EXPECT_EQ(delegate.completed, (std::vector<std::string>{"Open", "Idle"}));
    // The second sequence is chained to nothing, so no sequence is current once it has ended.
    EXPECT_EQ(manager->currentSequenceName(), nullptr);
}

TEST_F(GxBAnimationManagerPlaybackTest, StartingAnotherSequenceCancelsTheEndOfTheRunningOneAndStopsTheNodes)
{
    manager->setDelegate(&delegate);
    // Chained to sequence 3. If the cancelled end still arrived, it would show as a completion
    // here or as the third sequence becoming current.
    addSequence(1, "First", 1.0f, 3);
    addSequence(2, "Second", 2.0f);
    addSequence(3, "Never", 1.0f);
    GxNodeRGBA* node = child();
    animate(node, 1, track("rotation", {keyframe(0, floatValue(0)), keyframe(1, floatValue(100))}));
    start(1);
    step(0.5f);
    // These two actions are not the manager's own. They show that starting a sequence stops
    // whatever runs on the root and on the animated node.
    root->runAction(GxMoveBy::create(5, GxPoint(100, 0)));
    node->runAction(GxRotateBy::create(5, 360));
    manager->runSequence(2, 0);
    EXPECT_EQ(node->getRunningActionCount(), 0u);
    EXPECT_STREQ(manager->currentSequenceName(), "Second");
    // Taken after the switch instead of fixed at a number, since the point is that the node no
    // longer moves from wherever it was stopped.
    const float rotation = node->getRotation();
    // The first sequence had half a second left when it was replaced, so its end would have fallen
    // within this span. The five second actions would also have moved the root by 30 and turned
    // the node by 108 degrees.
    advance(1.5f);
    EXPECT_TRUE(delegate.completed.empty());
    EXPECT_FLOAT_EQ(node->getRotation(), rotation);
    EXPECT_FLOAT_EQ(root->getPositionX(), 0);
    // 2.5 s in total, past the second sequence's two seconds.
    advance(1.0f);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"Second"});
    EXPECT_EQ(manager->currentSequenceName(), nullptr);
}

TEST_F(GxBAnimationManagerPlaybackTest, SequenceChainedToItselfLoopsOncePerEndWithoutNesting)
{
    manager->setDelegate(&delegate);
    // A duration of zero chained to its own id is the hardest case: if an end were handled inside
    // the start, each start would call the next without returning.
    addSequence(1, "Loop", 0.0f, 1);
    start(1);
    for (int frame = 0; frame < 1000; ++frame) {
        step(0.125f);
    }
    // 1000 frames may give at most one end each and must give at least one for every two, which
    // leaves room for a frame spent on starting the sequence anew.
    EXPECT_GE(delegate.completed.size(), 500u);
    EXPECT_LE(delegate.completed.size(), 1000u);
    EXPECT_STREQ(manager->currentSequenceName(), "Loop");
}

TEST_F(GxBAnimationManagerPlaybackTest, NodeRemovedFromTheDocumentIsLeftAlone)
{
    addSequence(1, "Show", 1.0f);
    GxNodeRGBA* kept = child();
    GxNodeRGBA* removed = child();
    // Keeps the node alive after its parent lets go of it, so its state can still be read at the
    // end.
    removed->retain();
    for (GxNode* node : {static_cast<GxNode*>(kept), static_cast<GxNode*>(removed)}) {
        animate(node, 1, track("rotation", {keyframe(0, floatValue(10)), keyframe(1, floatValue(20))}));
    }
    // The tracks were attached while the node was in the tree. The manager has to notice at the
    // start that it has left.
    removed->removeFromParent();
    start(1);
    EXPECT_FLOAT_EQ(kept->getRotation(), 10);
    // Neither the first keyframe nor an action may reach the removed node, although its tracks are
    // the same as those of the kept one.
    EXPECT_FLOAT_EQ(removed->getRotation(), 0);
    EXPECT_EQ(removed->getRunningActionCount(), 0u);
    removed->release();
}

}  // namespace
}  // namespace gx::test
