/*
 * Checks what the animation manager stores and owns, apart from playing it: sequences, remembered
 * property values, its delegate, and the outlet and callback records of script-style documents.
 * Values go in through the manager's setters and are read back through its lookups, and the
 * running of a sequence serves just to show where a track ended up. Ownership is tested through
 * reference counts and through probe objects that log their own destruction.
 */
#include "engine/extensions/scenefile/GxBAnimationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxString.h"
#include "tests/engine/extensions/TimelineTestSupport.h"

namespace gx::test {
namespace {

using GxBAnimationManagerTest = TimelineTest;

// A delegate that is also an engine object, so the manager keeps it alive while it is set.
class ObjectDelegate : public GxObject, public GxBAnimationManagerDelegate {
public:
    // Does nothing, because the tests with this class look at its reference count and never at the
    // completion call.
    void onSequenceCompleted(const char* /*sequenceName*/) override {}
};

// Both a name and an id are used twice, so the lookups have to pick the one added first.
TEST_F(GxBAnimationManagerTest, SequencesAreFoundByNameAndIdFirstInFileOrder)
{
    addSequence(4, "ShowParents", 1.0f);
    addSequence(7, "HideParents", 1.0f);
    addSequence(9, "ShowParents", 2.0f);
    addSequence(7, "SpotLeft", 3.0f);
    struct NameCase {
        const char* name;
        int32_t id;
    };
    // The name held by ids 4 and 9 gives 4. Two names may share id 7, and each still finds it. An
    // unknown name gives -1.
    const NameCase names[] = {{"ShowParents", 4}, {"HideParents", 7}, {"SpotLeft", 7}, {"Nothing", -1}, {"", -1}};
    for (const NameCase& c : names) {
        EXPECT_EQ(manager->sequenceIdNamed(c.name), c.id) << c.name;
    }
    struct IdCase {
        int32_t id;
        const char* name;
    };
    // Id 7 belongs to two sequences and answers with the first of them, not with SpotLeft.
    const IdCase ids[] = {{4, "ShowParents"}, {7, "HideParents"}, {9, "ShowParents"}};
    for (const IdCase& c : ids) {
        ASSERT_NE(manager->sequenceWithId(c.id), nullptr) << c.id;
        EXPECT_EQ(manager->sequenceWithId(c.id)->name(), c.name) << c.id;
    }
    EXPECT_EQ(manager->sequenceWithId(5), nullptr);
    EXPECT_EQ(manager->sequenceWithId(-1), nullptr);
    // Adding sequences does not start any of them.
    EXPECT_EQ(manager->currentSequenceName(), nullptr);
}

TEST_F(GxBAnimationManagerTest, RememberedValuesAreKeptPerNodeAndNameAndMoveWithTheirTimelines)
{
    GxNode* first = child();
    GxNode* second = child();
    manager->rememberBaseValue(floatValue(30), first, "rotation");
    manager->rememberBaseValue(byteValue(120), first, "opacity");
    manager->rememberBaseValue(floatValue(60), second, "rotation");
    // The same node and name as above: the later value replaces 30 instead of standing beside it.
    manager->rememberBaseValue(floatValue(45), first, "rotation");
    // Reads a remembered number, or -1 when nothing is remembered or the value is of another
    // class. No value used here is negative, so -1 cannot be mistaken for one.
    auto floatOf = [this](GxNode* node, const char* name) {
        auto* box = dynamic_cast<GxBValue*>(manager->rememberedBaseValue(node, name));
        return box != nullptr ? box->floatValue() : -1.0f;
    };
    EXPECT_FLOAT_EQ(floatOf(first, "rotation"), 45);
    EXPECT_FLOAT_EQ(floatOf(second, "rotation"), 60);
    // Opacity was remembered for the first node alone; sharing the name does not share the value.
    EXPECT_EQ(manager->rememberedBaseValue(second, "opacity"), nullptr);
    EXPECT_EQ(manager->rememberedBaseValue(nullptr, "rotation"), nullptr);

    // A nested file's root stands in for the node that named the file.
    addSequence(1, "Turn", 1.0f);
    // Attached to the old node before the takeover, so the track has something to move.
    animate(first, 1, track("rotation", {keyframe(0, floatValue(90))}));
    GxNode* nested = child();
    manager->addOutletNode(first);
    // Moves tracks, remembered values and outlet entries from the first node to the second. The
    // old node must end up with nothing, otherwise both would be animated.
    manager->takeOverAnimations(first, nested);
    EXPECT_EQ(manager->outletNode(0), nested) << "an outlet follows its node too";
    EXPECT_EQ(manager->rememberedBaseValue(first, "rotation"), nullptr);
    EXPECT_FLOAT_EQ(floatOf(nested, "rotation"), 45);
    ASSERT_NE(manager->rememberedBaseValue(nested, "opacity"), nullptr);
    start(1);
    // The track now drives the nested node, while the node it was made for keeps its untouched
    // rotation of 0.
    EXPECT_FLOAT_EQ(nested->getRotation(), 90);
    EXPECT_FLOAT_EQ(first->getRotation(), 0);
}

TEST_F(GxBAnimationManagerTest, ParentSizeIsTheNodesContentSizeOrTheDocumentSize)
{
    GxNode* node = child();
    node->setContentSize(GxSize(30, 20));
    // The argument is the parent itself, not the child to be placed. Null stands for a document
    // root, which has no parent, and gives the document's 800x600.
    EXPECT_TRUE(manager->parentSizeFor(node).equals(GxSize(30, 20)));
    EXPECT_TRUE(manager->parentSizeFor(nullptr).equals(GxSize(800, 600)));
}

TEST_F(GxBAnimationManagerTest, DelegateThatIsAnObjectIsRetainedWhileSet)
{
    // Created with a count of 1 that belongs to the test. A count of 2 further down therefore
    // means the manager holds one more.
    auto* first = new ObjectDelegate();
    auto* second = new ObjectDelegate();
    manager->setDelegate(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    manager->setDelegate(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    // The fixture's delegate replaces an engine object, which has to be released even though its
    // successor is handled without a count.
    manager->setDelegate(&delegate);
    EXPECT_EQ(manager->delegate(), &delegate);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    // Set again so that the manager holds a reference at the moment it is destroyed.
    manager->setDelegate(second);
    first->release();
    // The manager lets go of its delegate when it goes.
    root->setUserObject(nullptr);
    // Clearing the root's user object destroyed the manager, and the count is back to the test's
    // own reference. The fixture's manager pointer must not be used past this point.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->release();
}

TEST_F(GxBAnimationManagerTest, ScriptStyleRecordsKeepTheirNamesAsTextsAndTheirNodes)
{
    GxNode* outlet = child();
    GxNode* button = child();
    manager->setControllerName("TopController");
    manager->addOutletName("titleLabel");
    manager->addOutletNode(outlet);
    manager->addCallbackName("onClose");
    manager->addCallbackNode(button);
    // Appends to the array the getter returned. The count read at the end shows that this is the
    // manager's own array and not a copy.
    manager->keyframeCallbacks()->append(GxString::create("1:onShown"));
    EXPECT_EQ(manager->controllerName(), "TopController");
    ASSERT_EQ(manager->outletNames()->count(), 1u);
    // Names go in as C strings but are stored as GxString objects, which makes this cast valid.
    EXPECT_STREQ(static_cast<GxString*>(manager->outletNames()->at(0))->text(), "titleLabel");
    ASSERT_EQ(manager->callbackNames()->count(), 1u);
    EXPECT_STREQ(static_cast<GxString*>(manager->callbackNames()->at(0))->text(), "onClose");
    ASSERT_EQ(manager->outletNodeCount(), 1u);
    EXPECT_EQ(manager->outletNode(0), outlet);
    ASSERT_EQ(manager->callbackNodeCount(), 1u);
    EXPECT_EQ(manager->callbackNode(0), button);
    // An index past the end yields null instead of reading beyond the records.
    EXPECT_EQ(manager->callbackNode(1), nullptr);
    EXPECT_EQ(manager->keyframeCallbacks()->count(), 1u);
}

TEST_F(GxBAnimationManagerTest, KeyframesAndSequencesHoldTheirValuesAndChannels)
{
    std::vector<std::string> destroyed;
    // Objects made from here on belong to this pool, so popping it shows which ones are held by
    // something else.
    GxAutoreleasePoolStack::getInstance()->push();
    GxBKeyframe* made = keyframe(1.5f, ProbeObject::create("first", &destroyed), 4, 2.5f);
    EXPECT_FLOAT_EQ(made->time(), 1.5f);
    EXPECT_EQ(made->easingType(), 4);
    EXPECT_FLOAT_EQ(made->easingOption(), 2.5f);
    // Replaces the first value. That value lives on until the pool is popped, because the pool
    // still holds it.
    made->setValue(ProbeObject::create("second", &destroyed));
    // Keeps the keyframe beyond the pool, and with it the second value.
    made->retain();
    GxAutoreleasePoolStack::getInstance()->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
    // The last reference to the keyframe goes, and its value goes with it.
    made->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second"}));

    GxBSequence* sequence = addSequence(3, "Blink", 0.5f);
    GxBSequenceProperty* sounds = GxBSequenceProperty::create();
    // One track serves as both channels, so each must hold a reference of its own. Otherwise
    // clearing the sound channel would take the callback channel's track away.
    sequence->setSoundTrack(sounds);
    sequence->setCallbackTrack(sounds);
    EXPECT_EQ(sounds->getReferenceCount(), 3u) << "the pool and both channels";
    sequence->setSoundTrack(nullptr);
    EXPECT_EQ(sounds->getReferenceCount(), 2u);
    EXPECT_EQ(sequence->callbackTrack(), sounds);
    EXPECT_EQ(sequence->soundTrack(), nullptr);
}

}  // namespace
}  // namespace gx::test
