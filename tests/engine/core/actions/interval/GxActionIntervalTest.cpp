/*
 * Checks how interval actions turn elapsed time into progress, and progress into positions,
 * angles, scales, opacity and colour. Tests call update to set an exact progress, advance to pass
 * frame times, or let the director's manager step the actions added with runAction. An action is
 * started on a node before it is stepped, and its first timed step counts as time 0 whatever its
 * length. Sequences and spawns are followed through recorders that log their calls and through
 * instant calls that are counted. Reverses, copies and progress outside 0 to 1 are covered as
 * well.
 */
#include "engine/core/actions/GxActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions/ExtraAction.h"
#include "engine/core/actions/GxActionManager.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/actions/interval/GxBezierTo.h"
#include "engine/core/actions/GxCallFunc.h"
#include "engine/core/actions/GxDelayTime.h"
#include "engine/core/actions/interval/GxFadeIn.h"
#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/actions/interval/GxFadeTo.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/actions/interval/GxRotateBy.h"
#include "engine/core/actions/interval/GxScaleBy.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/interval/GxSkewTo.h"
#include "engine/core/actions/GxSpawn.h"
#include "engine/core/actions/interval/GxTintTo.h"
#include "tests/engine/core/ActionTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

class GxActionIntervalTest : public DirectorTest {
protected:
    // A colour node in the running state, so the actions it runs are not paused.
    GxNodeRGBA* runningNode()
    {
        GxNodeRGBA* node = GxNodeRGBA::create();
        node->onEnterScene();
        // Kept as a plain pointer without a retain. The node has to stay alive until TearDown, so
        // a test that drains the pool must hold it itself.
        m_running.push_back(node);
        return node;
    }
    void TearDown() override
    {
        // Nodes leave the scene before the base class tears down, because leaving pauses their
        // actions in the director's manager, which must still exist.
        for (GxNode* node : m_running) {
            node->onExitScene();
        }
        DirectorTest::TearDown();
    }
    // Reaches only actions added with runAction; those started by hand with startOnTarget are
    // unknown to the manager.
    void managerStep(float dt) { m_director->getActionManager()->update(dt); }

    std::vector<GxNode*> m_running;
};

TEST_F(GxActionIntervalTest, FirstStepAppliesTheStartAndLaterStepsCountTheFrameTime)
{
    GxNodeRGBA* node = runningNode();
    GxMoveBy* move = GxMoveBy::create(1.0f, GxPoint(100, 0));
    move->startOnTarget(node);
    // The first advance applies t = 0 and discards its 0.25 s, so 100 is reached on the fifth
    // advance and not on the fourth. 0.25 is exact in binary, so the sum hits 1 without rounding.
    const float expected[] = {0, 25, 50, 75, 100};
    for (size_t step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(move->hasFinished());
        move->advance(0.25f);
        EXPECT_FLOAT_EQ(node->getPositionX(), expected[step]);
    }
    EXPECT_TRUE(move->hasFinished());

    // Duration 0 is stored as the float epsilon: t = 0 on the first frame, t = 1 on the second.
    GxMoveBy* instantMove = GxMoveBy::create(0.0f, GxPoint(0, 10));
    // A stored duration of 0 would mean a division by zero when time is turned into progress.
    EXPECT_EQ(instantMove->getDuration(), 1.1920929e-7f);
    instantMove->startOnTarget(node);
    // Half a second is far longer than the duration, yet the first step still gives t = 0 and
    // leaves the node in place.
    instantMove->advance(0.5f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    EXPECT_FALSE(instantMove->hasFinished());
    // 0.016 s divided by the epsilon is about 134,000, which is cut to 1, so the node lands on
    // exactly 10.
    instantMove->advance(0.016f);
    EXPECT_EQ(node->getPositionY(), 10.0f);
    EXPECT_TRUE(instantMove->hasFinished());
}

struct PropertyCase {
    const char* label;
    // Runs before the action is started, because several kinds read their start value from the
    // node at that moment.
    std::function<void(GxNodeRGBA*)> prepare;
    std::function<GxFiniteTimeAction*()> make;
    // Brings each property to float, so that one comparison fits all kinds.
    std::function<float(GxNodeRGBA*)> read;
    // At progress 0, 0.5 and 1.
    float expected[3];
};

TEST_F(GxActionIntervalTest, EachKindMapsProgressOntoItsProperty)
{
    // Leaves the node at its defaults, which the expected start values rely on: rotation 0, scale
    // 1 and colour 255.
    const auto none = [](GxNodeRGBA*) {};
    const auto positionX = [](GxNodeRGBA* n) { return n->getPositionX(); };
    const auto positionY = [](GxNodeRGBA* n) { return n->getPositionY(); };
    const auto opacity = [](GxNodeRGBA* n) { return static_cast<float>(n->getOpacity()); };
    // Skew 370 is reduced to 10 and turns by -10. From -170 to 170 is 340, more than half a turn,
    // so it turns by 340 - 360 = -20 and ends at -190. Bezier points list the end first, then the
    // control points; at 0.5 each control point weighs 0.375 and the end 0.125, so y is 10 + 37.5
    // + 37.5 + 0 = 85. Opacity and colour are cut to whole numbers: 127.5 gives 127, and 255 -
    // 63.5 gives 191.
    const PropertyCase cases[] = {
        {"rotate by about both axes", [](GxNodeRGBA* n) { n->setRotation(10); },
         [] { return GxRotateBy::create(1, 30); }, [](GxNodeRGBA* n) { return n->getRotationY(); }, {10, 25, 40}},
        {"rotate by its own angle per axis", none, [] { return GxRotateBy::createWithAngles(1, 30, -90); },
         [](GxNodeRGBA* n) { return n->getRotationY(); }, {0, -45, -90}},
        {"move to", [](GxNodeRGBA* n) { n->setPositionXY(10, 20); },
         [] { return GxMoveTo::create(1, GxPoint(50, 60)); }, positionX, {10, 30, 50}},
        {"skew to turns the shorter way from the reduced start",
         [](GxNodeRGBA* n) { n->setSkewX(370); }, [] { return GxSkewTo::create(1, 0, 0); },
         [](GxNodeRGBA* n) { return n->getSkewX(); }, {10, 5, 0}},
        {"skew to across the half turn", [](GxNodeRGBA* n) { n->setSkewY(-170); },
         [] { return GxSkewTo::create(1, 0, 170); }, [](GxNodeRGBA* n) { return n->getSkewY(); }, {-170, -180, -190}},
        {"scale to", none, [] { return GxScaleTo::createWithScales(1, 3, 5); },
         [](GxNodeRGBA* n) { return n->getScaleY(); }, {1, 3, 5}},
        {"scale by multiplies the start", [](GxNodeRGBA* n) { n->setScale(0.5f); },
         [] { return GxScaleBy::create(1, 2); }, [](GxNodeRGBA* n) { return n->getScaleX(); }, {0.5f, 0.75f, 1.0f}},
        {"bezier by", [](GxNodeRGBA* n) { n->setPositionXY(10, 10); },
         [] { return GxBezierBy::create(1, gxBezierPoints{{100, 0}, {0, 100}, {100, 100}}); }, positionY,
         {10, 85, 10}},
        {"bezier to the same curve in absolute points", [](GxNodeRGBA* n) { n->setPositionXY(10, 10); },
         [] { return GxBezierTo::create(1, gxBezierPoints{{110, 10}, {10, 110}, {110, 110}}); }, positionX,
         {10, 60, 110}},
        {"fade in ignores the opacity at the start", [](GxNodeRGBA* n) { n->setOpacity(90); },
         [] { return GxFadeIn::create(1); }, opacity, {0, 127, 255}},
        {"fade out ignores the opacity at the start", [](GxNodeRGBA* n) { n->setOpacity(90); },
         [] { return GxFadeOut::create(1); }, opacity, {255, 127, 0}},
        {"fade to", [](GxNodeRGBA* n) { n->setOpacity(255); }, [] { return GxFadeTo::create(1, 55); }, opacity,
         {255, 155, 55}},
        {"tint to", none, [] { return GxTintTo::create(1, 0, 128, 255); },
         [](GxNodeRGBA* n) { return static_cast<float>(n->getColor().r); }, {255, 127, 0}},
        {"tint to, another channel", none, [] { return GxTintTo::create(1, 0, 128, 255); },
         [](GxNodeRGBA* n) { return static_cast<float>(n->getColor().g); }, {255, 191, 128}},
    };
    const float progress[] = {0.0f, 0.5f, 1.0f};
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new node per case, so that no property set by an earlier case leaks into the next
        // start value.
        GxNodeRGBA* node = runningNode();
        c.prepare(node);
        GxFiniteTimeAction* action = c.make();
        action->startOnTarget(node);
        for (int i = 0; i < 3; ++i) {
            // Sets the progress directly and so bypasses the rule that the first timed step counts
            // as 0.
            action->update(progress[i]);
            EXPECT_NEAR(c.read(node), c.expected[i], 1e-3) << "at t " << progress[i];
        }
    }
}

TEST_F(GxActionIntervalTest, MovesOnOneNodeAddUpAndKeepChangesMadeByOthers)
{
    GxNodeRGBA* node = runningNode();
    node->setPositionXY(5, 5);
    node->runAction(GxMoveBy::create(1, GxPoint(100, 0)));
    // Both actions write the position of the same node, so each has to build on what the other did
    // since its own last step. x ends at 5 + 100 + 1000 = 1105 and y at 5 + 100 = 105.
    node->runAction(GxBezierBy::create(1, gxBezierPoints{{0, 100}, {0, 0}, {0, 100}}));
    // Uses up the first step, which ignores its time. Without it the two half seconds would bring
    // the actions only halfway.
    managerStep(0.0f);
    managerStep(0.5f);
    // A change from outside, made between two frames. An action that wrote its first start value
    // plus its progress would lose the 1000.
    node->setPositionXY(node->getPositionX() + 1000, node->getPositionY());
    managerStep(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1105);
    EXPECT_FLOAT_EQ(node->getPositionY(), 105);
    // Both actions reach 1 s in the last step, and the manager drops them in that same update.
    EXPECT_EQ(node->getRunningActionCount(), 0u);
}

TEST_F(GxActionIntervalTest, SequenceJumpsOverAndRewindsItsHalvesAtTheSplit)
{
    Log log;
    struct Step {
        float t;
        Log expected;
    };
    const Step steps[] = {
        {0.25f, {"A.start", "A.update 0.5"}},
        {0.75f, {"A.update 1", "A.stop", "B.start", "B.update 0.5"}},
        {0.25f, {"B.update 0", "B.stop", "A.start", "A.update 0.5"}},
        {1.0f, {"A.update 1", "A.stop", "B.start", "B.update 1"}},
    };
    GxSequence* sequence =
        GxSequence::createWithPair(ProgressRecorder::create(1, "A", &log), ProgressRecorder::create(3, "B", &log));
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 4.0f);
    GxNodeRGBA* node = runningNode();
    // The split is 1/4: progress 0.25 is half of A, 0.75 two thirds of B.
    sequence->startOnTarget(node);
    // Walks along the expectations, one entry per progress value, so both lists need the same
    // length and order.
    const Step* step = steps;
    // A takes 1 of 4 s, so the split is 0.25. 0.125 is 0.125 / 0.25 = 0.5 of A, and 0.625 is
    // (0.625 - 0.25) / 0.75 = 0.5 of B. Going back to 0.125 first returns B to 0 before A starts
    // again, and going on to 1 first completes A, so neither half is left somewhere in the middle.
    for (const float t : {0.125f, 0.625f, 0.125f, 1.0f}) {
        log.clear();
        sequence->update(t);
        EXPECT_EQ(log, step->expected) << "at t " << t;
        ++step;
    }

    log.clear();
    // Starting again logs nothing: a half is started by the update that first needs it. B, which
    // was running at the end of the loop, is not stopped by the restart either.
    sequence->startOnTarget(node);
    sequence->update(0.625f);
    EXPECT_EQ(log, (Log{"A.start", "A.update 1", "A.stop", "B.start", "B.update 0.5"}))
        << "a first step beyond the split still gives the first half its end state";
    log.clear();
    // Only the running half is stopped, as A already got its stop when the split was crossed.
    sequence->stop();
    EXPECT_EQ(log, (Log{"B.stop"}));
    EXPECT_EQ(sequence->getTarget(), nullptr);
}

TEST_F(GxActionIntervalTest, InstantPartsRunOnceInSequencesAndSpawns)
{
    // Shared by the calls of all cases and owned by this test, hence the reset in each round and
    // the release at the end.
    auto* counter = new CallCounter();
    GxNodeRGBA* node = runningNode();
    struct Case {
        const char* label;
        GxFiniteTimeAction* action;
        int expectedCalls;
    };
    // All actions are built before the first one runs. Until runAction takes an action over, only
    // the pool keeps it alive, so the loop must not drain the pool.
    const Case cases[] = {
        {"a call first in a sequence fires on the first step",
         GxSequence::create(GxCallFunc::create(counter, CallCounter::selector()), GxDelayTime::create(1), nullptr), 1},
        {"two calls in a sequence fire once each",
         GxSequence::create(GxCallFunc::create(counter, CallCounter::selector()),
                            GxCallFunc::create(counter, CallCounter::selector()), nullptr),
         2},
        {"two calls in a spawn fire once each, though the spawn steps twice",
         GxSpawn::create(GxCallFunc::create(counter, CallCounter::selector()),
                         GxCallFunc::create(counter, CallCounter::selector()), nullptr),
         2},
        {"a lone call in a spawn fires once",
         GxSpawn::create(GxCallFunc::create(counter, CallCounter::selector()), nullptr), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        counter->count = 0;
        ASSERT_NE(c.action, nullptr);
        node->runAction(c.action);
        // A step of length 0 puts the action at progress 0, where the calls already have to fire,
        // even the second one of a sequence.
        managerStep(0.0f);
        EXPECT_EQ(counter->count, c.expectedCalls) << "every call fires on the first step";
        // Four steps of 0.5 s make 2 s, twice the length of the longest case. They bring each
        // action to its end, and the later updates must not fire a call again.
        for (int frame = 0; frame < 4; ++frame) {
            managerStep(0.5f);
        }
        EXPECT_EQ(counter->count, c.expectedCalls) << "and never again";
        EXPECT_EQ(node->getRunningActionCount(), 0u);
    }
    counter->release();
}

TEST_F(GxActionIntervalTest, CompositeFactoriesFoldListsIntoPairs)
{
    Log log;
    // A sequence is built from pairs, so a lone action is joined with an ExtraAction, which adds
    // no time: the duration stays 2.
    GxSequence* lone = GxSequence::create(GxDelayTime::create(2), nullptr);
    ASSERT_NE(lone, nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(lone->getSecondAction()), nullptr);
    EXPECT_FLOAT_EQ(lone->getDuration(), 2.0f);
    // The argument list ends at the first nullptr, so this is an empty list. Empty input gives
    // null rather than an empty composite.
    EXPECT_EQ(GxSequence::create(nullptr), nullptr);
    EXPECT_EQ(GxSequence::createWithArray(GxArray::create()), nullptr);
    EXPECT_EQ(GxSpawn::create(nullptr), nullptr);

    GxArray* actions = GxArray::createWithList(ProgressRecorder::create(1, "A", &log),
                                               ProgressRecorder::create(2, "B", &log),
                                               ProgressRecorder::create(3, "C", &log), nullptr);
    // The list is folded from the left into ((A, B), C), which lasts 1 + 2 + 3 = 6 s. B is
    // therefore found inside the first part and C is the second part itself.
    GxSequence* folded = GxSequence::createWithArray(actions);
    ASSERT_NE(folded, nullptr);
    EXPECT_FLOAT_EQ(folded->getDuration(), 6.0f);
    auto* inner = dynamic_cast<GxSequence*>(folded->getFirstAction());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(static_cast<ProgressRecorder*>(inner->getSecondAction())->name(), "B");
    EXPECT_EQ(static_cast<ProgressRecorder*>(folded->getSecondAction())->name(), "C");

    // Both parts of a spawn must end together, so the shorter one is wrapped in a sequence with a
    // delay of 3 - 1 = 2 s. The spawn lasts as long as its longest part.
    GxSpawn* spawn = GxSpawn::createWithPair(ProgressRecorder::create(1, "Short", &log),
                                             ProgressRecorder::create(3, "Long", &log));
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    auto* padded = dynamic_cast<GxSequence*>(spawn->getFirstAction());
    ASSERT_NE(padded, nullptr);
    auto* delay = dynamic_cast<GxDelayTime*>(padded->getSecondAction());
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->getDuration(), 2.0f);
    EXPECT_EQ(static_cast<ProgressRecorder*>(spawn->getSecondAction())->name(), "Long");
}

TEST_F(GxActionIntervalTest, ReversesPlayTheActionBackwards)
{
    GxNodeRGBA* node = runningNode();
    node->setScale(0.5f);
    GxScaleBy* scale = GxScaleBy::create(1, 2);
    scale->startOnTarget(node);
    scale->update(1);
    // The scale went from 0.5 to 0.5 * 2 = 1. The reverse multiplies by 1/2 and is started only
    // now, because it takes its start value from the node.
    GxFiniteTimeAction* back = scale->makeReverse();
    back->startOnTarget(node);
    back->update(1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);

    node->setPositionXY(0, 0);
    GxMoveTo* moveTo = GxMoveTo::create(2, GxPoint(30, 40));
    // Taken before moveTo has started, when the distance to the target is not known yet, so this
    // reverse moves by nothing.
    GxFiniteTimeAction* beforeStart = moveTo->makeReverse();
    moveTo->startOnTarget(node);
    moveTo->update(1);
    // After the start at (0, 0) the distance is known to be (30, 40), so this reverse moves by
    // (-30, -40).
    GxFiniteTimeAction* afterStart = moveTo->makeReverse();
    // Both run in turn on the node at (30, 40), so the final (0, 0) holds only if the first one
    // leaves it there.
    for (GxFiniteTimeAction* reverse : {beforeStart, afterStart}) {
        reverse->startOnTarget(node);
        reverse->update(1);
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f) << "no move before the start, then back by (30, 40)";
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(afterStart->getDuration(), 2.0f);

    GxBezierBy* bezier = GxBezierBy::create(1, gxBezierPoints{{10, 0}, {2, 3}, {4, 5}});
    // The way back starts at the old end: the end is negated, and the control points swap places
    // and are measured from that end. Control point 1 gets x = 4 - 10 = -6, and control point 2
    // gets y = 3 - 0 = 3.
    auto* bezierBack = static_cast<GxBezierBy*>(bezier->makeReverse());
    EXPECT_FLOAT_EQ(bezierBack->getPoints().endPosition.x, -10);
    EXPECT_FLOAT_EQ(bezierBack->getPoints().controlPoint1.x, -6);
    EXPECT_FLOAT_EQ(bezierBack->getPoints().controlPoint2.y, 3);

    EXPECT_NE(dynamic_cast<GxFadeOut*>(GxFadeIn::create(1)->makeReverse()), nullptr);
    EXPECT_NE(dynamic_cast<GxFadeIn*>(GxFadeOut::create(1)->makeReverse()), nullptr);
    node->setRotation(0);
    // Each axis keeps its own angle with the sign turned, so Y goes from 0 to -60.
    GxFiniteTimeAction* unturn = GxRotateBy::createWithAngles(1, 30, 60)->makeReverse();
    unturn->startOnTarget(node);
    unturn->update(1);
    EXPECT_FLOAT_EQ(node->getRotationY(), -60);

    Log log;
    auto* reversed = static_cast<GxSequence*>(
        GxSequence::createWithPair(ProgressRecorder::create(1, "A", &log), ProgressRecorder::create(1, "B", &log))
            ->makeReverse());
    // The order and the parts are both reversed: A then B becomes B' then A'.
    EXPECT_EQ(static_cast<ProgressRecorder*>(reversed->getFirstAction())->name(), "B'");
    EXPECT_EQ(static_cast<ProgressRecorder*>(reversed->getSecondAction())->name(), "A'");
}

TEST_F(GxActionIntervalTest, ReversingACompositeAroundAnActionWithoutReverseGivesNullWithALogLine)
{
    // The part without a reverse stands second, first, nested and alone. In each of these places
    // it must void the whole composite, so that no reverse with a null or absent part is handed
    // out.
    const std::function<GxFiniteTimeAction*()> composites[] = {
        [] { return GxSequence::create(GxMoveBy::create(1, GxPoint(1, 1)), GxSkewTo::create(1, 5, 5), nullptr); },
        [] { return GxSpawn::create(GxTintTo::create(1, 1, 2, 3), GxMoveBy::create(1, GxPoint(1, 1)), nullptr); },
        [] { return GxSequence::create(GxSpawn::create(GxFadeTo::create(1, 9), nullptr), nullptr); },
        [] { return GxSpawn::create(GxScaleTo::create(1, 2), nullptr); },
    };
    for (const auto& make : composites) {
        GxFiniteTimeAction* composite = make();
        ASSERT_NE(composite, nullptr);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(composite->makeReverse(), nullptr);
        // Fetched once, because this call ends the capture; the text is then searched and also
        // printed if the check fails.
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("cannot reverse"), std::string::npos) << output;
    }
}

TEST_F(GxActionIntervalTest, OvershootingProgressSaturatesOpacityAndColour)
{
    struct Case {
        const char* label;
        std::function<GxFiniteTimeAction*()> make;
        float t;
        uint8_t opacity;
        uint8_t red;
    };
    // The node starts with opacity 200 and red 200. Fade to 0 computes 200 - 300 = -100 at 1.5,
    // held at 0, and 200 + 100 = 300 at -0.5, held at 255. Tint to 0 gives -50 at 1.25 and 400 at
    // -1. The property an action does not drive must stay at 200.
    const Case cases[] = {
        {"fade in beyond the end (280 would wrap to 24)", [] { return GxFadeIn::create(1); }, 1.1f, 255, 200},
        {"fade in before the start", [] { return GxFadeIn::create(1); }, -0.2f, 0, 200},
        {"fade out before the start", [] { return GxFadeOut::create(1); }, -0.3f, 255, 200},
        {"fade to beyond the end", [] { return GxFadeTo::create(1, 0); }, 1.5f, 0, 200},
        {"fade to before the start", [] { return GxFadeTo::create(1, 0); }, -0.5f, 255, 200},
        {"tint to beyond the end", [] { return GxTintTo::create(1, 0, 0, 0); }, 1.25f, 200, 0},
        {"tint to before the start", [] { return GxTintTo::create(1, 0, 0, 0); }, -1.0f, 200, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GxNodeRGBA* node = runningNode();
        node->setOpacity(200);
        node->setColor(gxColor3B{200, 200, 200});
        GxFiniteTimeAction* action = c.make();
        action->startOnTarget(node);
        // Called directly, since an overshooting ease passes on values outside 0 to 1 in the same
        // way.
        action->update(c.t);
        EXPECT_EQ(node->getOpacity(), c.opacity);
        EXPECT_EQ(node->getColor().r, c.red);
    }
}

TEST_F(GxActionIntervalTest, CopiesAreUnstartedActionsWithTheSameSettings)
{
    GxNodeRGBA* node = runningNode();
    GxSequence* original = GxSequence::create(GxMoveBy::create(1, GxPoint(10, 0)), GxFadeTo::create(3, 7), nullptr);
    original->setTag(12);
    // Started before copying, so that a copy which took over the running state would be caught by
    // its target.
    original->startOnTarget(node);
    auto* copy = static_cast<GxSequence*>(original->copy());
    EXPECT_EQ(copy->getTag(), 12);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 4.0f);
    // The parts are copied too; shared ones would be driven by both sequences at once.
    EXPECT_NE(copy->getFirstAction(), original->getFirstAction());
    EXPECT_NE(dynamic_cast<GxMoveBy*>(copy->getFirstAction()), nullptr);
    // That one reference belongs to the caller, so the copy has to be released by hand.
    EXPECT_EQ(copy->getReferenceCount(), 1u);

    // Any value other than the fade's goal of 7, so that reading 7 below proves the second half
    // ran.
    node->setOpacity(255);
    copy->startOnTarget(node);
    // A single jump to the end crosses the split, so the move is completed before the fade is
    // started and finished.
    copy->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->getOpacity(), 7);
    copy->release();

    auto* spawnCopy = static_cast<GxSpawn*>(GxSpawn::create(GxDelayTime::create(1), GxDelayTime::create(2), nullptr)->copy());
    EXPECT_FLOAT_EQ(spawnCopy->getDuration(), 2.0f);
    // The 1 s delay was padded to 2 s when the original was built, so the first part is a sequence
    // and not a plain delay.
    EXPECT_NE(dynamic_cast<GxSequence*>(spawnCopy->getFirstAction()), nullptr) << "the padding is copied";
    spawnCopy->release();
}

}  // namespace
}  // namespace gx::test
