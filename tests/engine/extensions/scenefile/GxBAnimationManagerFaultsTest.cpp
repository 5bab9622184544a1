/*
 * Feeds the animation manager damaged timelines, unknown sequences, a missing document root and a
 * delegate that deletes the document during playback. The pattern is to capture the log around the
 * calls, compare the number of lines, and then check that whatever was sound still ran. The
 * manager in use is the one from the shared timeline fixture, except in the last two tests, which
 * build their own to control its root and its lifetime.
 */
#include "engine/extensions/scenefile/GxBAnimationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/actions/interval/GxMoveBy.h"
#include "tests/engine/extensions/TimelineTestSupport.h"

namespace gx::test {
namespace {

using GxBAnimationManagerFaultsTest = TimelineTest;

TEST_F(GxBAnimationManagerFaultsTest, DamagedTimelinesAreRefusedWithALogLineAndTheRestRuns)
{
    struct Case {
        const char* what;
        bool colourNode;
        // A function instead of a finished object, so that the timeline is built when its case
        // runs and not together with the table.
        std::function<GxBSequenceProperty*()> property;
        int logLines;
    };
    // An unknown property is reported per keyframe, so "glow" with two of them costs two lines. A
    // known property with one bad value costs one, even where its other keyframe is good.
    const Case cases[] = {
        {"value of the wrong kind", true, [] { return track("rotation", {keyframe(0, byteValue(3))}); }, 1},
        {"missing value", true, [] { return track("opacity", {keyframe(0, nullptr)}); }, 1},
        {"missing end value", true,
            [] { return track("rotation", {keyframe(0, floatValue(5)), keyframe(1, nullptr)}); }, 1},
        {"pair of one number", true,
            [] { return track("position", {keyframe(0, GxArray::createWithList(floatValue(1), nullptr))}); }, 1},
        {"pair of texts", true, [] { return track("scale", {keyframe(0, GxArray::createWithList(GxArray::create(),
                                                           GxArray::create(), nullptr))}); }, 1},
        {"opacity of a node without colour", false,
            [] { return track("opacity", {keyframe(0, byteValue(3)), keyframe(1, byteValue(9))}); }, 1},
        {"frame of a node that is no sprite", true, [] { return track("displayFrame", {keyframe(0, floatValue(1))}); },
            1},
        {"unknown property, one keyframe", true, [] { return track("glow", {keyframe(0, floatValue(1))}); }, 1},
        {"unknown property, two keyframes", true,
            [] { return track("glow", {keyframe(0, floatValue(1)), keyframe(1, floatValue(2))}); }, 2},
        {"keyframes out of time order", true,
            [] { return track("rotation", {keyframe(1, floatValue(1)), keyframe(0.5f, floatValue(2))}); }, 1},
    };
    // The cases share one manager, so each adds its sequence under a new number, starting at 1.
    int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        addSequence(id, c.what, 1.0f);
        // The cast gives both branches the same type. The plain node is added to the root by hand
        // in the next step, while child() needs no such call.
        GxNode* broken = c.colourNode ? static_cast<GxNode*>(child()) : GxNode::create();
        if (!c.colourNode) {
            root->addChild(broken);
        }
        animate(broken, id, c.property());
        GxNodeRGBA* healthy = child();
        animate(healthy, id, track("rotation", {keyframe(0, floatValue(0)), keyframe(1, floatValue(40))}));
        // The capture covers both the start and the step, so a refusal counts whichever of the two
        // reports it.
        testing::internal::CaptureStdout();
        start(id);
        step(0.5f);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), c.logLines) << log;
        // The healthy node shares the sequence with the broken one. Halfway through a turn from 0
        // to 40 it must stand at 20, so the refused timeline did not stop the others.
        EXPECT_FLOAT_EQ(healthy->getRotation(), 20);
        EXPECT_STREQ(manager->currentSequenceName(), c.what);
    }
}

TEST_F(GxBAnimationManagerFaultsTest, UnknownSequenceIsRefusedAndWhatRunsKeepsRunning)
{
    manager->setDelegate(&delegate);
    addSequence(1, "Show", 1.0f);
    GxNodeRGBA* node = child();
    animate(node, 1, track("rotation", {keyframe(0, floatValue(0)), keyframe(1, floatValue(100))}));
    start(1);
    step(0.5f);
    testing::internal::CaptureStdout();
    // There is no sequence with number 7 and none named "Hide"; each call costs one line and must
    // leave the running one alone.
    manager->runSequence(7, 0.0f);
    manager->runSequenceNamed("Hide");
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 2);
    EXPECT_STREQ(manager->currentSequenceName(), "Show");
    step(0.5f);
    // The two half-second steps make up the full second, so the rotation reaches 100 as if the
    // refused calls had not happened.
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
    EXPECT_EQ(delegate.completed, std::vector<std::string>{"Show"});
}

TEST_F(GxBAnimationManagerFaultsTest, ManagerWithoutDocumentRootRunsNothing)
{
    auto* alone = new GxBAnimationManager();
    GxBSequence* sequence = GxBSequence::create();
    sequence->setSequenceId(1);
    // The sequence does exist under number 1, so the refusal can come just from the absent
    // document root.
    alone->sequences()->append(sequence);
    testing::internal::CaptureStdout();
    alone->runSequence(1, 0.0f);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(alone->currentSequenceName(), nullptr);
    alone->release();
}

TEST_F(GxBAnimationManagerFaultsTest, DelegateThatRemovesTheDocumentEndsItsChain)
{
    // The screen drops its document (and with it the manager) as soon as the sequence ends; the
    // sequence is chained to itself, but a chain on a detached document would only keep it alive.
    class DroppingDelegate : public GxBAnimationManagerDelegate {
    public:
        void onSequenceCompleted(const char* /*name*/) override
        {
            // This drops the last reference to the document, and with it the manager that is
            // calling this method. The manager therefore has to survive being released from inside
            // its own callback.
            document->removeFromParent();
            ++ends;
        }
        GxNode* document = nullptr;
        int ends = 0;
    };
    // The root's reference is the document's only one.
    GxAutoreleasePoolStack::getInstance()->push();
    auto* document = Probe<GxNodeRGBA>::create("document", &m_log);
    root->addChild(document);
    auto* inner = new GxBAnimationManager();
    inner->setDocumentRoot(document);
    document->setUserObject(inner);
    // The document now holds the manager through its user object, so the two go together.
    inner->release();
    GxBSequence* sequence = GxBSequence::create();
    sequence->setSequenceId(1);
    sequence->setDuration(0.5f);
    sequence->setChainedSequenceId(1);
    inner->sequences()->append(sequence);
    DroppingDelegate dropping;
    dropping.document = document;
    inner->setDelegate(&dropping);
    inner->runSequence(1, 0.0f);
    GxAutoreleasePoolStack::getInstance()->pop();
    // The root gets a move of 2 seconds, longer than the 0.75 that pass, so it still has an action
    // of its own running while the child below it disappears.
    root->runAction(GxMoveBy::create(2, GxPoint(10, 0)));
    // The sequence ends at 0.5 seconds, which leaves another 0.25 in which a wrongly started chain
    // could touch the destroyed document.
    advance(0.75f);
    EXPECT_EQ(dropping.ends, 1);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // The probe writes this entry when it is destroyed, which proves more than the empty child
    // list: nothing else still holds the document.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "document.destroyed"), m_log.end());
}

}  // namespace
}  // namespace gx::test
