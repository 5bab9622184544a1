/*
 * Feeds progress values to easing actions and checks what reaches the action they wrap. A recorder
 * mostly serves as that inner action: it keeps the progress values it gets and logs its starts,
 * updates and stops, so both the numbers and the order of calls can be compared. An ease is
 * created around the inner action, started on a node and then driven, either by update with a
 * progress value or by advance with frame times. Reverses and copies are covered too, as are
 * values below 0 or above 1 when they reach a sequence or an opacity.
 */
#include "engine/core/actions/ease/GxActionEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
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
#include "engine/core/actions/interval/GxFadeIn.h"
#include "engine/core/scene/GxNodeRGBA.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/actions/interval/GxSkewTo.h"
#include "tests/engine/core/ActionTestSupport.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;
using MakeEase = std::function<GxActionEase*(GxActionInterval*)>;

class GxActionEaseTest : public DirectorTest {
protected:
    ProgressRecorder* recorder(const std::string& name, float duration = 1.0f)
    {
        return ProgressRecorder::create(duration, name, &m_actionLog);
    }
    // The calls of the log without their progress values.
    Log events() const
    {
        Log names;
        for (const std::string& entry : m_actionLog) {
            // "A.update 0.5" becomes "A.update". An entry without a space, such as "A.start",
            // stays whole, because find returns npos and substr then takes everything.
            names.push_back(entry.substr(0, entry.find(' ')));
        }
        return names;
    }

    Log m_actionLog;
};

// One point of a curve: the ease is given t and must hand the value in passed to its inner action.
struct CurveCase {
    const char* label;
    // A factory, so that each case can wrap a recorder of its own.
    MakeEase make;
    float t;
    float passed;
};

TEST_F(GxActionEaseTest, EachCurvePassesItsValueToTheInnerAction)
{
    // In and out are powers: 0.5^2 = 0.25 and 0.25^(1/2) = 0.5. In-out works on doubled time, so
    // 0.25 gives 0.5 * 0.5^2 = 0.125. Elastic out at 0.1 with period 0.3 is 2^-1 * sin(30 degrees)
    // + 1 = 1.25. The in curves mirror the out curves: elastic in at 0.9 is 1 - 1.25 = -0.25, and
    // bounce in at 0.5 is 1 - 0.765625 = 0.234375. Bounce in-out halves that to 0.1171875 and
    // mirrors it to 0.8828125.
    const CurveCase cases[] = {
        {"plain ease", [](GxActionInterval* a) { return GxActionEase::create(a); }, 0.3f, 0.3f},
        {"in, rate 2", [](GxActionInterval* a) { return GxEaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"out, rate 2", [](GxActionInterval* a) { return GxEaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"in-out, first half", [](GxActionInterval* a) { return GxEaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"in-out, second half", [](GxActionInterval* a) { return GxEaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"elastic out at 0", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.3f); }, 0.0f, 0.0f},
        {"elastic out overshoots", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.3f); }, 0.1f,
         1.25f},
        {"elastic out at 1", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.3f); }, 1.0f, 1.0f},
        {"elastic in swings below the start", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.3f); },
         0.9f, -0.25f},
        {"elastic in at 0", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.3f); }, 0.0f, 0.0f},
        {"elastic in-out, first half", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.45f); },
         0.25f, 0.0119694f},
        {"elastic in-out, middle", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.45f); }, 0.5f,
         0.5f},
        {"elastic in-out, second half", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.45f); },
         0.75f, 0.9880306f},
        {"bounce out, first fall", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.25f,
         0.47265625f},
        {"bounce out, first bounce", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.5f, 0.765625f},
        {"bounce out, last bounce", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 0.9f, 0.988125f},
        {"bounce out at 1", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, 1.0f, 1.0f},
        {"bounce in", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }, 0.5f, 0.234375f},
        {"bounce in-out, first half", [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); }, 0.25f,
         0.1171875f},
        {"bounce in-out, second half", [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); }, 0.75f,
         0.8828125f},
        {"back in backs up", [](GxActionInterval* a) { return GxEaseBackIn::create(a); }, 0.5f, -0.0876975f},
        {"back out overshoots", [](GxActionInterval* a) { return GxEaseBackOut::create(a); }, 0.5f, 1.0876975f},
        {"back in-out, first half", [](GxActionInterval* a) { return GxEaseBackInOut::create(a); }, 0.25f,
         -0.0996818f},
        {"back in-out, second half", [](GxActionInterval* a) { return GxEaseBackInOut::create(a); }, 0.75f,
         1.0996818f},
    };
    GxNode* node = GxNode::create();
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProgressRecorder* inner = recorder("inner");
        GxActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getInnerAction(), inner);
        ease->startOnTarget(node);
        ease->update(c.t);
        // One update of the ease must cause exactly one update of the inner action. The assertion
        // also guards the index on the next line.
        ASSERT_EQ(inner->progress.size(), 1u);
        // The tolerance is less than two float steps just above 1, so reordering the arithmetic of
        // a curve can fail here through rounding alone.
        EXPECT_NEAR(inner->progress[0], c.passed, 2e-7);
    }
}

TEST_F(GxActionEaseTest, OvershootingEaseJumpsOverAndRewindsASequenceAtFixedFrameTimes)
{
    // A split of 0.9; the elastic curve reaches 1.25 at once, falls back to 0.875 and then swings
    // around 1.
    ProgressRecorder* first = recorder("A", 9.0f);
    ProgressRecorder* second = recorder("B", 1.0f);
    GxActionEase* ease = GxEaseElasticOut::create(GxSequence::createWithPair(first, second), 0.3f);
    ASSERT_NE(ease, nullptr);
    EXPECT_FLOAT_EQ(ease->getDuration(), 10.0f);
    ease->startOnTarget(GxNode::create());
    // The first advance counts as time 0, so it takes eleven advances of 1 s to visit t = 0, 0.1
    // and so on up to 1.0 over the 10 s. The action is therefore still unfinished before the
    // eleventh.
    for (int frame = 0; frame < 11; ++frame) {
        EXPECT_FALSE(ease->hasFinished());
        ease->advance(1.0f);
    }
    EXPECT_TRUE(ease->hasFinished());
    ease->stop();
    // The curve gives 0, 1.25, 1.125, 0.875, 1.03125 and so on. The jump to 1.25 completes A and
    // starts B. 0.875 lies below the split, so B is taken back to 0 and stopped, and A starts
    // again. 1.03125 crosses the split a second time, and the later values stay above it. The last
    // B.stop comes from ease->stop(), which reaches the half that is running.
    EXPECT_EQ(events(), (Log{"A.start", "A.update", "A.update", "A.stop", "B.start", "B.update", "B.update", "B.update",
                             "B.stop", "A.start", "A.update", "A.update", "A.stop", "B.start", "B.update", "B.update",
                             "B.update", "B.update", "B.update", "B.update", "B.update", "B.stop"}));
    // A gets value / 0.9, so 0.875 becomes 0.9722222. B gets (value - 0.9) / 0.1, so 1.25 becomes
    // 3.5 and 1.125 becomes 2.25: the sequence does not clamp what it passes on.
    const std::vector<float> firstProgress = {0.0f, 1.0f, 0.9722222f, 1.0f};
    const std::vector<float> secondProgress = {3.5f,    2.25f,     0.0f,      1.3125f,   1.15625f,
                                               0.84375f, 1.0390625f, 1.0195312f, 0.9804688f, 1.0f};
    // Asserted first, because the loops below index both vectors by the expected size.
    ASSERT_EQ(first->progress.size(), firstProgress.size());
    ASSERT_EQ(second->progress.size(), secondProgress.size());
    for (size_t i = 0; i < firstProgress.size(); ++i) {
        EXPECT_NEAR(first->progress[i], firstProgress[i], 1e-5) << "A step " << i;
    }
    for (size_t i = 0; i < secondProgress.size(); ++i) {
        // Looser than for A, because dividing by B's share of 0.1 enlarges the rounding error of
        // the curve about tenfold.
        EXPECT_NEAR(second->progress[i], secondProgress[i], 1e-4) << "B step " << i;
    }
}

struct ReverseCase {
    const char* label;
    MakeEase make;
    // Holding a reference is enough, as type_info objects live until the program ends.
    const std::type_info& reverseType;
    // The rate or period the reverse carries, when the kind has one.
    float parameter;
};

// Reads the setting through the base class that offers it, so one call serves all kinds of ease. A
// kind with neither setting gives 0, the value the table uses for it.
float parameterOf(GxFiniteTimeAction* ease)
{
    if (auto* rate = dynamic_cast<GxEaseRateAction*>(ease)) {
        return rate->getRate();
    }
    if (auto* elastic = dynamic_cast<GxEaseElastic*>(ease)) {
        return elastic->getPeriod();
    }
    return 0.0f;
}

TEST_F(GxActionEaseTest, ReverseIsTheMirroredCurveAroundTheReversedInnerAction)
{
    // In and out keep their type and invert the rate, 2 to 0.5 and 4 to 0.25, while in-out keeps
    // both. Elastic, bounce and back swap in for out, and elastic carries its period over
    // unchanged.
    const ReverseCase cases[] = {
        {"plain", [](GxActionInterval* a) { return GxActionEase::create(a); }, typeid(GxActionEase), 0},
        {"in inverts its rate", [](GxActionInterval* a) { return GxEaseIn::create(a, 2); }, typeid(GxEaseIn), 0.5f},
        {"out inverts its rate", [](GxActionInterval* a) { return GxEaseOut::create(a, 4); }, typeid(GxEaseOut), 0.25f},
        {"in-out keeps its rate", [](GxActionInterval* a) { return GxEaseInOut::create(a, 3); }, typeid(GxEaseInOut),
         3},
        {"elastic in", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0.4f); }, typeid(GxEaseElasticOut),
         0.4f},
        {"elastic out", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0.2f); }, typeid(GxEaseElasticIn),
         0.2f},
        {"elastic in-out", [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0.5f); },
         typeid(GxEaseElasticInOut), 0.5f},
        {"bounce in", [](GxActionInterval* a) { return GxEaseBounceIn::create(a); }, typeid(GxEaseBounceOut), 0},
        {"bounce out", [](GxActionInterval* a) { return GxEaseBounceOut::create(a); }, typeid(GxEaseBounceIn), 0},
        {"bounce in-out", [](GxActionInterval* a) { return GxEaseBounceInOut::create(a); }, typeid(GxEaseBounceInOut),
         0},
        {"back in", [](GxActionInterval* a) { return GxEaseBackIn::create(a); }, typeid(GxEaseBackOut), 0},
        {"back out", [](GxActionInterval* a) { return GxEaseBackOut::create(a); }, typeid(GxEaseBackIn), 0},
        {"back in-out", [](GxActionInterval* a) { return GxEaseBackInOut::create(a); }, typeid(GxEaseBackInOut), 0},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.label);
        GxFiniteTimeAction* reverse = c.make(recorder("inner"))->makeReverse();
        ASSERT_NE(reverse, nullptr);
        // Compares the exact class. A dynamic_cast to GxActionEase would accept the derived curves
        // for the plain case as well.
        EXPECT_EQ(typeid(*reverse), c.reverseType);
        EXPECT_FLOAT_EQ(parameterOf(reverse), c.parameter);
        auto* inner = dynamic_cast<ProgressRecorder*>(static_cast<GxActionEase*>(reverse)->getInnerAction());
        ASSERT_NE(inner, nullptr);
        // The recorder marks its reverse with an apostrophe, which shows that the inner action was
        // reversed too and not just wrapped again.
        EXPECT_EQ(inner->name(), "inner'");

        // Around an action without a reverse there is no reverse, and no crash.
        GxActionEase* stuck = c.make(GxSkewTo::create(1, 10, 10));
        ::testing::internal::CaptureStdout();
        // GxSkewTo has no reverse, so the ease must give up as a whole instead of wrapping null.
        EXPECT_EQ(stuck->makeReverse(), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("cannot reverse"), std::string::npos);
    }
}

TEST_F(GxActionEaseTest, ConcreteEaseCopiesDropTheTagWhileThePlainEaseKeepsIt)
{
    GxActionEase* elastic = GxEaseElasticOut::create(recorder("inner", 2.0f), 0.7f);
    elastic->setTag(9);
    // copy() hands its reference to the caller, unlike create(), hence the release at the end of
    // each block.
    auto* elasticCopy = static_cast<GxEaseElasticOut*>(elastic->copy());
    EXPECT_EQ(elasticCopy->getTag(), -1);
    EXPECT_FLOAT_EQ(elasticCopy->getPeriod(), 0.7f);
    EXPECT_FLOAT_EQ(elasticCopy->getDuration(), 2.0f);
    // The inner action is copied as well; if both eases shared one, starting or stopping either
    // would disturb the other.
    EXPECT_NE(elasticCopy->getInnerAction(), elastic->getInnerAction());
    elasticCopy->release();

    GxActionEase* plain = GxActionEase::create(recorder("inner", 3.0f));
    plain->setTag(9);
    auto* plainCopy = static_cast<GxActionEase*>(plain->copy());
    EXPECT_EQ(plainCopy->getTag(), 9);
    EXPECT_FLOAT_EQ(plainCopy->getDuration(), 3.0f);
    plainCopy->release();

    // The original is left to the pool; only the copy is owned here.
    auto* rateCopy = static_cast<GxEaseIn*>(GxEaseIn::create(recorder("inner"), 3.0f)->copy());
    EXPECT_FLOAT_EQ(rateCopy->getRate(), 3.0f);
    rateCopy->release();
}

TEST_F(GxActionEaseTest, ElasticPeriodOfZeroNeverDividesByZero)
{
    struct Case {
        const char* label;
        MakeEase make;
        // What getPeriod() reports once the updates have run.
        float periodAfterStep;
    };
    // A period of 0 selects a default: 0.3 for in and out, and one and a half times that for
    // in-out. In float arithmetic 0.3f * 1.5f is 0.45000002f, one step above 0.45f, so the exact
    // comparison below needs this spelling.
    const Case cases[] = {
        {"in", [](GxActionInterval* a) { return GxEaseElasticIn::create(a, 0); }, 0.3f},
        {"out", [](GxActionInterval* a) { return GxEaseElasticOut::create(a, 0); }, 0.3f},
        {"in-out keeps the stretched default once it has replaced 0",
         [](GxActionInterval* a) { return GxEaseElasticInOut::create(a, 0); }, 0.45000002f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProgressRecorder* inner = recorder("inner");
        GxActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        ease->startOnTarget(GxNode::create());
        // Points strictly inside the range. At 0 and 1 the elastic curves give plain 0 and 1,
        // which would reveal nothing about the period.
        for (const float t : {0.1f, 0.5f, 0.9f}) {
            ease->update(t);
        }
        for (const float passed : inner->progress) {
            // A float division by zero does not stop the program but yields infinity or NaN, so
            // this is where it would show.
            EXPECT_TRUE(std::isfinite(passed)) << passed;
        }
        EXPECT_EQ(static_cast<GxEaseElastic*>(ease)->getPeriod(), c.periodAfterStep);
    }
}

TEST_F(GxActionEaseTest, OvershootingEaseSaturatesOpacity)
{
    struct Case {
        const char* label;
        MakeEase make;
        uint8_t opacity;
    };
    // Back out gives 1.0876975 at 0.5, and times 255 that is 277, of which eight bits would keep
    // 277 - 256 = 21. Back in gives -0.0876975, hence -22, which would turn into 256 - 22 = 234.
    const Case cases[] = {
        {"back out beyond the end (277 would wrap to 21)", [](GxActionInterval* a) { return GxEaseBackOut::create(a); },
         255},
        {"back in below the start (-22 would wrap to 234)", [](GxActionInterval* a) { return GxEaseBackIn::create(a); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GxNodeRGBA* node = GxNodeRGBA::create();
        // A start value away from both limits, so that a result of 0 or 255 must come from the
        // update.
        node->setOpacity(128);
        GxActionEase* ease = c.make(GxFadeIn::create(1));
        ease->startOnTarget(node);
        ease->update(0.5f);
        EXPECT_EQ(node->getOpacity(), c.opacity);
    }
}

TEST_F(GxActionEaseTest, StartAndStopReachTheInnerActionWithTheSameNode)
{
    ProgressRecorder* inner = recorder("inner");
    GxActionEase* ease = GxEaseIn::create(inner, 2);
    GxNode* node = GxNode::create();
    ease->startOnTarget(node);
    EXPECT_EQ(inner->getTarget(), node);
    ease->stop();
    // Stopping the ease must clear the inner target as well, or the inner action would go on
    // pointing at a node it no longer acts on.
    EXPECT_EQ(inner->getTarget(), nullptr);
    // Starting and stopping must not send a progress value of their own.
    EXPECT_EQ(events(), (Log{"inner.start", "inner.stop"}));
    // There is nothing to ease without an inner action, so callers that may pass null have to
    // check the result.
    EXPECT_EQ(GxActionEase::create(nullptr), nullptr);
}

}  // namespace
}  // namespace gx::test
