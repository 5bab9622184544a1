// Reading whole scene files: header, timelines, node records, binding to the screen, nested files,
// and the refusal of damaged documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/extensions/scenefile/GxBAnimationManagerDelegate.h"
#include "engine/extensions/scenefile/GxBKeyframe.h"
#include "engine/extensions/scenefile/GxBSequence.h"
#include "engine/extensions/scenefile/GxBSequenceProperty.h"
#include "tests/engine/extensions/SceneFileTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBAnimationManager;
using extension::GxBKeyframe;
using extension::GxBSequence;

// Tags are how the tests tell loaded nodes apart: a node found with its tag was read in full and
// put in the expected place.
gxbi::Node taggedNode(const std::string& className, int tag, std::vector<gxbi::Node> children = {})
{
    gxbi::Node node = nodeRecord(className, {tagProperty(tag)});
    node.children = std::move(children);
    return node;
}

// The texts of an array of GxString.
std::vector<std::string> textsOf(GxObject* value)
{
    std::vector<std::string> texts;
    // The casts are unchecked, so this is for arrays known to hold nothing but GxString.
    for (GxObject* element : *static_cast<GxArray*>(value)) {
        texts.push_back(static_cast<GxString*>(element)->text());
    }
    return texts;
}

// A document with something in every section, for the damage tests.
gxbi::Document richDocument()
{
    gxbi::Document document;
    gxbi::Sequence intro;
    intro.duration = 1.5f;
    intro.name = "intro";
    intro.callbacks = {{0.25f, "onHit", 1}};
    intro.sounds = {{0.5f, "pop.wav", 1.0f, 0.0f, 0.75f}};
    document.sequences = {intro};
    // The sequence keeps its default id, and this 0 as well as the 0 of the root's timeline refers
    // to it.
    document.autoPlaySequenceId = 0;
    gxbi::Node root = taggedNode("GxNode", 1, {taggedNode("GxNode", 2), taggedNode("GxNode", 3)});
    gxbi::AnimatedProperty rotation{"rotation", extension::kGxBPropertyKindDegrees, {}};
    // A keyframe lists time, easing type, easing option and value. The first one uses type 2,
    // which makes its option part of the file, so cutting the file short can also hit that field.
    rotation.keyframes = {{0.0f, 2, 0.5f, floats({30.0f})}, {1.0f, 1, 0.0f, floats({90.0f})}};
    root.timelines = {{0, {rotation}}};
    // Differs from the first keyframe's 30, so a test can tell whether the auto-play sequence has
    // started or the node still shows its loaded value.
    root.properties.push_back(property(extension::kGxBPropertyKindDegrees, "rotation", floats({12.5f})));
    root.properties.push_back(property(extension::kGxBPropertyKindPosition, "position", pairWithType(3, 4, 0)));
    document.root = root;
    return document;
}

class GxBReaderTest : public SceneFileTest {};

TEST_F(GxBReaderTest, HeaderFailuresYieldNull)
{
    struct HeaderCase {
        const char* what;
        gxbi::Bytes bytes;
        // Data that is no scene file at all is refused silently; a scene file of another version
        // is worth one message.
        int logLines;
        const char* message;
    };
    gxbi::Document version4 = documentOf(nodeRecord("GxNode"));
    version4.version = 4;
    gxbi::Bytes wrongMagic = gxbi::writeDocument(documentOf(nodeRecord("GxNode")));
    // Overwrites the four bytes that identify the format and leaves the rest valid, so nothing but
    // this check can refuse the file.
    std::copy_n("gxbi", 4, wrongMagic.begin());
    const HeaderCase cases[] = {
        {"version 4", gxbi::writeDocument(version4), 1,
            "gx: WARNING! Incompatible gxbi file version (file: 4 reader: 5)\n"},
        {"magic gxbi", wrongMagic, 0, ""},
        {"three bytes", {'i', 'b', 'x'}, 0, ""},
    };
    for (const HeaderCase& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(c.bytes), nullptr) << c.what;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(output), c.logLines) << c.what;
        // Compares the complete output, so a change to the wording or any additional line fails
        // here.
        EXPECT_EQ(output, c.message) << c.what;
    }
}

TEST_F(GxBReaderTest, SequencesAndTheirChannelsGoToTheManager)
{
    gxbi::Document document = documentOf(nodeRecord("GxNode"));
    gxbi::Sequence intro;
    intro.duration = 2.0f;
    intro.name = "intro";
    // Neither id matches the sequence's place in the file, which shows that ids are read from the
    // data and not counted.
    intro.sequenceId = 3;
    intro.chainedSequenceId = 7;
    intro.callbacks = {{0.25f, "onHit", 2}};
    intro.sounds = {{0.5f, "pop.wav", 1.0f, -1.0f, 0.75f}};
    gxbi::Sequence idle;
    idle.name = "idle";
    idle.sequenceId = 7;
    document.sequences = {intro, idle};

    GxData* data = newData(gxbi::writeDocument(document));
    // The reader is created by hand because the test needs its animation manager after loading. It
    // has to be released at the end.
    auto* reader = new GxBReader(library);
    ASSERT_NE(reader->loadData(data, nullptr, GxSize(320, 480)), nullptr);
    GxBAnimationManager* manager = reader->animationManager();
    ASSERT_EQ(manager->sequences()->count(), 2u);
    auto* first = static_cast<GxBSequence*>(manager->sequences()->at(0));
    auto* second = static_cast<GxBSequence*>(manager->sequences()->at(1));
    EXPECT_EQ(first->name(), "intro");
    EXPECT_EQ(first->duration(), 2.0f);
    EXPECT_EQ(first->sequenceId(), 3);
    EXPECT_EQ(first->chainedSequenceId(), 7);
    ASSERT_NE(first->callbackTrack(), nullptr);
    auto* callback = static_cast<GxBKeyframe*>(first->callbackTrack()->keyframes()->at(0));
    EXPECT_EQ(callback->time(), 0.25f);
    // A callback's value is an array of texts: the function name, then the target type written as
    // a number.
    EXPECT_EQ(textsOf(callback->value()), (std::vector<std::string>{"onHit", "2"}));
    ASSERT_NE(first->soundTrack(), nullptr);
    auto* sound = static_cast<GxBKeyframe*>(first->soundTrack()->keyframes()->at(0));
    EXPECT_EQ(sound->time(), 0.5f);
    // Sound name, then its three numbers, turned into texts with six decimals.
    EXPECT_EQ(textsOf(sound->value()), (std::vector<std::string>{"pop.wav", "1.000000", "-1.000000", "0.750000"}));
    // Channels without keyframes are no channels.
    EXPECT_EQ(second->callbackTrack(), nullptr);
    EXPECT_EQ(second->soundTrack(), nullptr);
    // Left unset in the document, and -1 stands for no chained sequence.
    EXPECT_EQ(second->chainedSequenceId(), -1);
    // The document asks for no auto-play, so loading leaves the manager without a current
    // sequence.
    EXPECT_EQ(manager->startSequenceId(), -1);
    EXPECT_EQ(manager->currentSequenceName(), nullptr);
    // These are collected for script-style documents alone, although this one has a callback
    // keyframe too.
    EXPECT_EQ(manager->keyframeCallbacks()->count(), 0u);
    data->release();
    reader->release();
}

TEST_F(GxBReaderTest, AutoPlaySequenceRunsUnlessScriptStyle)
{
    // The same document is loaded both ways, so the script-style flag is the only cause of the
    // differences below.
    for (bool scriptStyle : {false, true}) {
        gxbi::Document document = richDocument();
        document.scriptStyle = scriptStyle;
        GxData* data = newData(gxbi::writeDocument(document));
        auto* reader = new GxBReader(library);
        GxNode* root = track(reader->loadData(data, nullptr, GxSize(320, 480)));
        ASSERT_NE(root, nullptr);
        GxBAnimationManager* manager = reader->animationManager();
        if (scriptStyle) {
            EXPECT_EQ(manager->currentSequenceName(), nullptr);
            // Nothing has been started, so the root shows its rotation property and not the first
            // keyframe's 30.
            EXPECT_EQ(root->getRotation(), 12.5f);
            // In this list the target type comes first, then a colon and the function name, ready
            // for a script to bind.
            EXPECT_EQ(textsOf(manager->keyframeCallbacks()), (std::vector<std::string>{"1:onHit"}));
        } else {
            ASSERT_NE(manager->currentSequenceName(), nullptr);
            EXPECT_STREQ(manager->currentSequenceName(), "intro");
            // The sequence starts from its first keyframe.
            EXPECT_EQ(root->getRotation(), 30.0f);
        }
        data->release();
        reader->release();
    }
}

// Loads nodes that log their destruction as "<class name><n>.destroyed".
class ProbeNodeLoader : public GxNodeLoader {
public:
    // The log is borrowed and has to outlive both the loader and the nodes it creates.
    explicit ProbeNodeLoader(std::vector<std::string>* log)
        : m_log(log)
    {
    }
    GxNode* createNode(GxNode*, GxBReader*) override
    {
        // Numbers follow the order of creation. A parent is created before its children, so the
        // root is node0.
        return Probe<GxNode>::create("node" + std::to_string(m_made++), m_log);
    }

private:
    std::vector<std::string>* m_log;
    int m_made = 0;
};

// A delegate the manager retains while it lives, logging its own destruction.
class ProbeDelegate : public ProbeObject, public extension::GxBAnimationManagerDelegate {
public:
    using ProbeObject::ProbeObject;
    // Left empty, since this delegate exists for its destructor's log entry.
    void onSequenceCompleted(const char*) override {}
};

// The root owns the manager as its user object, and the manager records the root as one of its
// outlets. If that record kept the root alive, the two would hold each other for ever, and this
// test would miss the destruction entries.
TEST_F(GxBReaderTest, AScriptStyleRootBoundAsItsOwnMemberIsFreedWithItsTimelines)
{
    std::vector<std::string> log;
    // Registers a loader whose nodes report their end, so the probes can stand at each place of
    // the tree.
    registerOwned("Probe", new ProbeNodeLoader(&log));
    gxbi::Document document;
    document.scriptStyle = true;
    gxbi::Sequence intro;
    intro.duration = 1.0f;
    intro.name = "intro";
    intro.callbacks = {{0.5f, "onShown", 1}};
    document.sequences = {intro};
    document.autoPlaySequenceId = 0;
    gxbi::AnimatedProperty rotation{"rotation", extension::kGxBPropertyKindDegrees, {}};
    rotation.keyframes = {{0.0f, 1, 0.0f, floats({0.0f})}, {1.0f, 1, 0.0f, floats({90.0f})}};
    // Member type 1 binds to the document root, which in a script-style document means an entry in
    // the manager's outlet records.
    gxbi::Node title = nodeRecord("Probe");
    title.memberType = 1;
    title.memberName = "title";
    title.timelines = {{0, {rotation}}};
    // The fields are the function name and its target type, here again the root.
    gxbi::Node button = nodeRecord("Probe", {property(extension::kGxBPropertyKindCallback, "block",
                                                {gxbi::stringField("onPress"), gxbi::unsignedField(1)})});
    gxbi::Node rootRecord = nodeRecord("Probe");
    rootRecord.controllerName = "TopController";
    rootRecord.memberType = 1;
    rootRecord.memberName = "root";
    // The root and its child both have timelines, so the manager holds tracks for the node that
    // owns it.
    rootRecord.timelines = {{0, {rotation}}};
    rootRecord.children = {title, button};
    document.root = rootRecord;

    // Confines whatever loading autoreleases to this pool. After the pop, a probe survives just if
    // something still retains it.
    GxAutoreleasePoolStack::getInstance()->push();
    GxData* data = newData(gxbi::writeDocument(document));
    auto* reader = new GxBReader(library);
    GxNode* root = reader->loadData(data, nullptr, GxSize(320, 480));
    // Data and reader are given up before the checks, so neither can be what keeps the tree alive
    // or what ends it.
    data->release();
    reader->release();
    ASSERT_NE(root, nullptr);
    auto* manager = dynamic_cast<GxBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->outletNodeCount(), 2u);
    // The root's own binding is recorded before those of its children.
    EXPECT_EQ(manager->outletNode(0), root);
    EXPECT_EQ(manager->outletNode(1), childAt(root, 0));
    EXPECT_EQ(manager->callbackNode(0), childAt(root, 1));
    // The manager has no log of its own, so its delegate reports for it. After the release below,
    // the manager holds the sole reference, and the entry "manager" can appear only when the
    // manager lets go.
    auto* delegate = new ProbeDelegate("manager", &log);
    manager->setDelegate(delegate);
    delegate->release();
    // The game removes the title: the manager does not keep it, and no longer names it.
    childAt(root, 0)->removeFromParent();
    EXPECT_EQ(manager->outletNode(1), nullptr);
    GxAutoreleasePoolStack::getInstance()->pop();

    // Covers the root, both children and the delegate. Order is not checked, because it is no part
    // of the promise.
    for (const char* freed : {"node0.destroyed", "node1.destroyed", "node2.destroyed", "manager"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), freed), log.end()) << freed;
    }
}

TEST_F(GxBReaderTest, KeyframeEasingOptionIsReadOnlyForEasingTypesTwoToSeven)
{
    // A misread option would shift every later field: the tag after the timeline shows it.
    for (int easingType : {0, 1, 2, 5, 7, 8, 13}) {
        gxbi::Node root = taggedNode("GxNode", 42);
        gxbi::AnimatedProperty rotation{"rotation", extension::kGxBPropertyKindDegrees, {}};
        rotation.keyframes = {{0.0f, easingType, 2.5f, floats({15.0f})}, {1.0f, 0, 0.0f, floats({90.0f})}};
        root.timelines = {{0, {rotation}}};
        gxbi::Document document = documentOf(root);
        // The id matches the default id of the empty sequence added next, so loading starts the
        // timeline at once and makes the keyframe's value visible on the node.
        document.autoPlaySequenceId = 0;
        document.sequences = {gxbi::Sequence{}};
        GxNode* node = load(document);
        ASSERT_NE(node, nullptr) << easingType;
        // The tag is a property and follows the timelines in the record, so one float too many or
        // too few before it would garble it.
        EXPECT_EQ(node->getTag(), 42) << easingType;
        // The auto-play sequence starts from the first keyframe's value.
        EXPECT_EQ(node->getRotation(), 15.0f) << easingType;
    }
}

TEST_F(GxBReaderTest, ChildrenAreAddedInFileOrder)
{
    // The grandchild with tag 4 sits between 2 and 3 in the file. It shows that the reader
    // finishes a child's whole subtree before going on to its sibling.
    GxNode* root = load(documentOf(taggedNode("GxNode", 1, {taggedNode("GxNode", 2, {taggedNode("GxNode", 4)}),
                                                               taggedNode("GxNode", 3)})));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(childAt(root, 0)->getTag(), 2);
    EXPECT_EQ(childAt(root, 1)->getTag(), 3);
    EXPECT_EQ(childAt(childAt(root, 0), 0)->getTag(), 4);
}

// A member assigner for the reader itself.
class ReaderAssigner : public extension::GxBMemberVariableAssigner {
public:
    bool assignMember(GxObject* target, const char* memberName, GxNode*) override
    {
        // Records the name of the member, with a question mark added if no target was given, so a
        // call without a target does not look like a normal one.
        asked.push_back(std::string(memberName) + (target != nullptr ? "" : "?"));
        return true;
    }
    std::vector<std::string> asked;
};

TEST_F(GxBReaderTest, MembersBindToTheRootOrTheOwnerAndFallBackToTheReadersAssigner)
{
    struct MemberCase {
        const char* what;
        // The loader registered under this name decides whether the root is a screen that takes
        // members, one that refuses them, or a plain node.
        const char* rootClass;
        uint32_t memberType;
        bool withOwner;
        // What the owner answers when it is asked. A refusal passes the member on to the reader's
        // assigner.
        bool ownerTakes;
        // Which screen is asked: the root, the owner or none.
        const char* targetAsked;
        // Whether the reader's own assigner gets its turn after the target.
        bool readerAsked;
    };
    // Type 1 means the root and type 2 the owner. A target that exists but refuses, or cannot take
    // members at all, sends the question to the reader's assigner. Without an owner, or with the
    // unknown type 3, there is no target, and then the reader's assigner is not asked either.
    const MemberCase cases[] = {
        {"root screen takes it", "Screen", 1, false, true, "root", false},
        {"root screen refuses it", "RefusingScreen", 1, false, true, "root", true},
        {"plain root", "GxNode", 1, true, true, "none", true},
        {"owner takes it", "GxNode", 2, true, true, "owner", false},
        {"owner refuses it", "GxNode", 2, true, false, "owner", true},
        {"no owner", "GxNode", 2, false, true, "none", false},
        {"unknown target type", "Screen", 3, true, true, "none", false},
    };
    for (const MemberCase& c : cases) {
        gxbi::Node child = taggedNode("GxNode", 5);
        child.memberType = c.memberType;
        child.memberName = "button";
        gxbi::Node rootRecord = nodeRecord(c.rootClass);
        rootRecord.children = {child};
        // Created even for the cases without an owner. It is then not passed to the reader and
        // must stay unasked.
        RecordingScreen* owner = RecordingScreen::create();
        owner->takesMembers = c.ownerTakes;
        ReaderAssigner readerAssigner;
        GxData* data = newData(gxbi::writeDocument(documentOf(rootRecord)));
        auto* reader = new GxBReader(library, &readerAssigner);
        GxNode* root = reader->loadData(data, c.withOwner ? owner : nullptr, GxSize(320, 480));
        data->release();
        reader->release();
        ASSERT_NE(root, nullptr) << c.what;
        auto* rootScreen = dynamic_cast<RecordingScreen*>(root);
        const std::string asked = c.targetAsked;
        // A plain root is no RecordingScreen, so the cast gives null and counts as not asked.
        const size_t rootAsked = rootScreen != nullptr ? rootScreen->members.count("button") : 0;
        EXPECT_EQ(rootAsked, asked == "root" ? 1u : 0u) << c.what;
        EXPECT_EQ(owner->members.count("button"), asked == "owner" ? 1u : 0u) << c.what;
        // The member handed over must be the very node that ends up in the tree.
        GxNode* expected = childAt(root, 0);
        if (asked == "root") {
            EXPECT_EQ(rootScreen->members["button"], expected) << c.what;
        } else if (asked == "owner") {
            EXPECT_EQ(owner->members["button"], expected) << c.what;
        }
        EXPECT_EQ(readerAssigner.asked.size(), c.readerAsked ? 1u : 0u) << c.what;
    }
}

TEST_F(GxBReaderTest, CustomPropertiesGoToNodesThatAssignThem)
{
    // The first screen has both properties, the second just the speed. Both are built by the same
    // loader, one after the other.
    gxbi::Node first = nodeRecord("Screen", {property(extension::kGxBPropertyKindFloat, "speed", floats({2.5f})),
                                                property(extension::kGxBPropertyKindString, "title",
                                                    {gxbi::stringField("Shop")})});
    gxbi::Node second = nodeRecord("Screen", {property(extension::kGxBPropertyKindFloat, "speed", floats({4.0f}))});
    gxbi::Node rootRecord = nodeRecord("GxNode");
    rootRecord.children = {first, second};
    GxNode* root = load(documentOf(rootRecord));
    ASSERT_NE(root, nullptr);
    auto* firstScreen = static_cast<RecordingScreen*>(childAt(root, 0));
    auto* secondScreen = static_cast<RecordingScreen*>(childAt(root, 1));
    EXPECT_EQ(firstScreen->customProperties, (std::vector<std::string>{"speed", "title"}));
    // The values arrive typed and are recorded as texts, a float with six decimals.
    EXPECT_EQ(firstScreen->customValues, (std::vector<std::string>{"2.500000", "Shop"}));
    // The loader keeps every custom value it has met: the second screen also hears of the title,
    // and a replaced key moves to the end.
    EXPECT_EQ(secondScreen->customProperties, (std::vector<std::string>{"title", "speed"}));
    EXPECT_EQ(secondScreen->customValues, (std::vector<std::string>{"Shop", "4.000000"}));
}

class CountingListener : public extension::GxNodeLoaderListener {
public:
    // Tags are stored in the order of the calls, which makes the order of finishing visible.
    void onLoadFinished(GxNode* node, GxNodeLoader*) override { tags.push_back(node->getTag()); }
    std::vector<int> tags;
};

TEST_F(GxBReaderTest, NodesThatListenHearOfTheirOwnLoadOthersGoToTheReadersListener)
{
    // The screen lies between two plain nodes, so its absence from the listener's tags cannot come
    // from its place at the top or the bottom.
    gxbi::Node screen = taggedNode("Screen", 2, {taggedNode("GxNode", 3)});
    GxData* data = newData(gxbi::writeDocument(documentOf(taggedNode("GxNode", 1, {screen}))));
    CountingListener listener;
    auto* reader = new GxBReader(library, nullptr, nullptr, &listener);
    GxNode* root = reader->loadData(data, nullptr, GxSize(320, 480));
    data->release();
    reader->release();
    ASSERT_NE(root, nullptr);
    // Children finish before their parents.
    EXPECT_EQ(listener.tags, (std::vector<int>{3, 1}));
    // The screen hears of its own load once. It is not told about the child below it, which went
    // to the reader's listener.
    EXPECT_EQ(static_cast<RecordingScreen*>(childAt(root, 0))->loadsFinished, 1);
}

TEST_F(GxBReaderTest, LoadFileAppendsTheSuffixUnlessThere)
{
    writeScene("menu.gxbi", documentOf(taggedNode("GxNode", 1)));
    // The suffix is compared with case, so "shop.GXBI" does not count as having it and is looked
    // up with .gxbi added.
    writeScene("shop.GXBI.gxbi", documentOf(taggedNode("GxNode", 2)));
    struct NameCase {
        const char* name;
        int tag;
    };
    const NameCase cases[] = {{"menu", 1}, {"menu.gxbi", 1}, {"shop.GXBI", 2}};
    for (const NameCase& c : cases) {
        auto* reader = new GxBReader(library);
        GxNode* root = reader->loadFile(c.name, nullptr, GxSize(100, 100));
        ASSERT_NE(root, nullptr) << c.name;
        EXPECT_EQ(root->getTag(), c.tag) << c.name;
        reader->release();
    }
    // A missing file gives null without a message. The last name already ends in the suffix, so
    // none is added, and no file of that name was written.
    for (const char* missing : {"", "absent", "menu.gxbi.gxbi"}) {
        auto* reader = new GxBReader(library);
        testing::internal::CaptureStdout();
        EXPECT_EQ(reader->loadSceneFile(missing), nullptr) << missing;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << missing;
        reader->release();
    }
    auto* reader = new GxBReader(library);
    // A null name is accepted and treated as nothing to load.
    EXPECT_EQ(reader->loadFile(nullptr, nullptr, GxSize()), nullptr);
    // This variant returns the loaded root inside a new scene, as its only child.
    GxScene* scene = reader->loadSceneFile("menu");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(childAt(scene, 0)->getTag(), 1);
    reader->release();
}

// A scene file becomes the reader's data without a copy, so it is held once; one larger than a scene
// may be is refused by its size, with one log line, before any of it is read (the rest of a sparse
// file takes no room on the disk and reads as zeros).
TEST_F(GxBReaderTest, SceneFilesAreHeldOnceAndRefusedPastTheirBoundBeforeTheyAreRead)
{
    static_assert(GxBReader::kMaxFileBytes == 16777216, "the bound the cases are built on");
    writeScene("large.gxbi", documentOf(taggedNode("GxNode", 1)));
    // Lengthens the file with zeros behind the document. They are loaded but must not disturb the
    // reading, since the document ends where its root record ends.
    std::filesystem::resize_file(resources.path() + "large.gxbi", kHeldOnceFileBytes);
    auto* reader = new GxBReader(library);
    {
        // Measures the rise in memory from here on. The block limits its life to the load, so the
        // refusal below is judged by itself.
        const ResidentPeak peak;
        ASSERT_TRUE(peak.ready());
        GxNode* root = reader->loadFile("large", nullptr, GxSize(100, 100));
        // A second copy of a file of this size would push the rise over the bound.
        EXPECT_LT(peak.riseBytes(), kMostRiseHeldOnce);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getTag(), 1);
    }
    reader->release();

    // One byte more than the limit of 16777216, the smallest size that has to be refused.
    std::filesystem::resize_file(resources.path() + "large.gxbi", 16777217);
    reader = new GxBReader(library);
    // The load must give null and the log line must name both sizes, the file's and the limit.
    expectRefusedBeforeReading([reader] { return reader->loadFile("large", nullptr, GxSize(100, 100)) == nullptr; },
        "16777217 bytes is more than 16777216");
    reader->release();
}

// A document whose root has a nested-file child with children of its own.
gxbi::Document documentNesting(const std::string& nestedName)
{
    // The transform and the tag stand on the file node, so they can be told apart from those of
    // the nested root that replaces it.
    gxbi::Node file = nodeRecord("GxBFile", {
        property(extension::kGxBPropertyKindPosition, "position", pairWithType(10, 20, 0)),
        property(extension::kGxBPropertyKindDegrees, "rotation", floats({45.0f})),
        property(extension::kGxBPropertyKindScale, "scale", pairWithType(2, 3, 0)),
        tagProperty(7),
        property(extension::kGxBPropertyKindSceneFile, "gxbFile", {gxbi::stringField(nestedName)}),
    });
    // A child of the file node itself, not of the nested document. It has to move over to the
    // nested root.
    file.children = {taggedNode("GxNode", 99)};
    return documentOf(taggedNode("GxNode", 1, {file}));
}

TEST_F(GxBReaderTest, NestedFileRootTakesThePlaceOfItsFileNode)
{
    // The nested root is hidden and tagged 50. Both are expected to give way to the file node's
    // state: the tag to 7, and the visibility to visible, although the file node sets no such
    // property.
    gxbi::Node nestedRoot = nodeRecord("GxNode", {
        property(extension::kGxBPropertyKindBool, "visible", {gxbi::byteField(0)}),
        tagProperty(50),
    });
    nestedRoot.children = {taggedNode("GxNode", 51)};
    writeScene("parts/badge.gxbi", documentOf(nestedRoot));
    CountingListener listener;
    // The name is stored with another extension than the file on disk, so the reader has to
    // exchange it before looking the file up.
    GxData* data = newData(gxbi::writeDocument(documentNesting("parts/badge.ccb")));
    auto* reader = new GxBReader(library, nullptr, nullptr, &listener);
    GxNode* root = reader->loadData(data, nullptr, GxSize(320, 480));
    data->release();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    GxNode* badge = childAt(root, 0);
    // The placeholder is gone from the tree, and what stands in its place is the nested document's
    // own root.
    EXPECT_EQ(dynamic_cast<GxBFile*>(badge), nullptr);
    EXPECT_EQ(badge->getTag(), 7);
    EXPECT_EQ(badge->getPosition().x, 10.0f);
    EXPECT_EQ(badge->getPosition().y, 20.0f);
    EXPECT_EQ(badge->getRotation(), 45.0f);
    EXPECT_EQ(badge->getScaleX(), 2.0f);
    EXPECT_EQ(badge->getScaleY(), 3.0f);
    EXPECT_TRUE(badge->isVisible());
    // The nested root's own child comes first. The file node's child is appended after it.
    ASSERT_EQ(badge->getChildrenCount(), 2u);
    EXPECT_EQ(childAt(badge, 0)->getTag(), 51);
    EXPECT_EQ(childAt(badge, 1)->getTag(), 99);
    // Each document root keeps its own manager; no other node keeps a user object.
    auto* topManager = dynamic_cast<GxBAnimationManager*>(root->getUserObject());
    auto* nestedManager = dynamic_cast<GxBAnimationManager*>(badge->getUserObject());
    // Loading a nested document must leave the reader with the manager of the outer one.
    EXPECT_EQ(topManager, reader->animationManager());
    ASSERT_NE(nestedManager, nullptr);
    EXPECT_NE(nestedManager, topManager);
    // The nested manager still treats its own root as the document root, although that node now
    // has a parent.
    EXPECT_EQ(nestedManager->documentRoot(), badge);
    EXPECT_EQ(childAt(badge, 0)->getUserObject(), nullptr);
    EXPECT_EQ(childAt(badge, 1)->getUserObject(), nullptr);
    // The listener hears of the nested nodes and the file node's children, not of the file node.
    EXPECT_EQ(listener.tags, (std::vector<int>{51, 50, 99, 1}));
    reader->release();
}

TEST_F(GxBReaderTest, NestedFilesThatIncludeThemselvesAreRefused)
{
    // loop.gxbi nests itself; outer.gxbi nests inner.gxbi, which nests outer.gxbi again.
    writeScene("loop.gxbi", documentNesting("loop"));
    writeScene("outer.gxbi", documentNesting("inner"));
    writeScene("inner.gxbi", documentNesting("outer"));
    for (const char* name : {"loop", "outer"}) {
        auto* reader = new GxBReader(library);
        testing::internal::CaptureStdout();
        GxNode* root = reader->loadFile(name, nullptr, GxSize(320, 480));
        const std::string output = testing::internal::GetCapturedStdout();
        // The outer document still loads. Just the inclusion that would close the cycle is
        // refused.
        ASSERT_NE(root, nullptr) << name;
        // A single line shows that the refusal comes at the first repetition and not after many
        // rounds.
        EXPECT_EQ(countLogLines(output), 1) << name << output;
        EXPECT_NE(output.find("inside itself"), std::string::npos) << output;
        reader->release();
    }
}

TEST_F(GxBReaderTest, UnknownClassEndsTheLoadWithOneLogLine)
{
    testing::internal::CaptureStdout();
    // The unknown class has a known sibling behind it. The result is null all the same, since a
    // tree with a gap is not handed out.
    EXPECT_EQ(load(documentOf(taggedNode("GxNode", 1, {taggedNode("Mystery", 2), taggedNode("GxNode", 3)}))), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: no corresponding node loader for Mystery\n");
}

TEST_F(GxBReaderTest, EveryTruncationOfADocumentIsRefused)
{
    // The rich document has sequences, channels, timelines, properties and children, so the cuts
    // fall into fields of many kinds.
    const gxbi::Bytes full = gxbi::writeDocument(richDocument());
    GxNode* loaded = load(full);
    ASSERT_NE(loaded, nullptr);
    // Stops the auto-play timeline, whose actions would otherwise keep the tree alive.
    loaded->cleanup();
    // Starts with no bytes at all and ends one byte short of the whole file.
    for (size_t size = 0; size < full.size(); ++size) {
        const gxbi::Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(prefix), nullptr) << size;
        // At most one line, since a cut within the first bytes is refused silently, like any data
        // that is no scene file.
        EXPECT_LE(countLogLines(testing::internal::GetCapturedStdout()), 1) << size;
    }
}

TEST_F(GxBReaderTest, CountsBeyondTheBytesLeftAreRefusedBeforeReading)
{
    struct CountCase {
        const char* what;
        // Writes what follows the common header, up to and including the count that is too large.
        std::function<void(gxbi::Encoder&)> body;
    };
    // Each body follows a header with an empty string cache unless it writes its own.
    const CountCase cases[] = {
        {"string cache", [](gxbi::Encoder& e) { e.writeUnsigned(1000000000); }},
        {"sequences",
            [](gxbi::Encoder& e) {
                e.writeUnsigned(0);
                // More than a signed 32-bit number can hold. Read as signed it would turn negative
                // and slip past a simple upper bound.
                e.writeUnsigned(4000000000u);
            }},
        {"children",
            [](gxbi::Encoder& e) {
                // A cache with one string, no sequences and no auto-play sequence. After that
                // comes a root record of zeros up to its child count, so that count is the first
                // thing that cannot be true.
                e.writeUnsigned(1);
                e.writeRawString("GxNode");
                e.writeUnsigned(0);
                e.writeSigned(-1);
                e.writeUnsigned(0);
                e.writeUnsigned(0);
                e.writeUnsigned(0);
                e.writeUnsigned(0);
                e.writeUnsigned(0);
                e.writeUnsigned(3000000000u);
            }},
    };
    for (const CountCase& c : cases) {
        gxbi::Encoder encoder;
        // The four bytes that identify the format, followed by the version and the script-style
        // flag. They are written by hand because a document writer would not produce a count
        // without its items.
        for (uint8_t byte : {'i', 'b', 'x', 'g'}) {
            encoder.writeByte(byte);
        }
        encoder.writeUnsigned(5);
        encoder.writeBool(false);
        c.body(encoder);
        testing::internal::CaptureStdout();
        EXPECT_EQ(load(encoder.bytes()), nullptr) << c.what;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(output), 1) << c.what;
        // The message compares the count with what is left, which shows that the refusal came from
        // the count itself and not from running out of data while reading items.
        EXPECT_NE(output.find("more than the"), std::string::npos) << output;
    }
}

TEST_F(GxBReaderTest, NodeRecordsNestedTooDeeplyAreRefused)
{
    gxbi::Node chain = nodeRecord("GxNode");
    // Wraps the chain from the inside out. It starts as one node and gains one in each of
    // kMaxNodeDepth - 1 rounds, so it ends at exactly the deepest level allowed.
    for (int depth = 1; depth < GxBReader::kMaxNodeDepth; ++depth) {
        gxbi::Node parent = nodeRecord("GxNode");
        parent.children = {chain};
        chain = parent;
    }
    // The limit itself still loads, which pins the boundary from below.
    ASSERT_NE(load(documentOf(chain)), nullptr);
    gxbi::Node deeper = nodeRecord("GxNode");
    // One more level is one too many, and the whole document is refused, not just the deepest
    // node.
    deeper.children = {chain};
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(documentOf(deeper)), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
}

}  // namespace
}  // namespace gx::test
