// The JSON form of scene descriptions: it writes the same bytes as the writer's own structures,
// and a mistake in a description is refused with where it is.
#include <gtest/gtest.h>

#include <string>

#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "tests/engine/extensions/SceneFileTestSupport.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace {

using namespace gxbi;

// Leaves out optional keys on purpose: "Hide" has no chainedId, and several keyframes have no
// easing, option or value. The reader must then produce what a default-built writer structure
// holds, or the byte comparison fails. Any edit here needs the matching edit in describedDocument.
const char* const kDescription = R"({
  "sequences": [
    {"name": "Show", "id": 0, "duration": 1.5, "chainedId": 1,
     "callbacks": [{"time": 1.5, "name": "onShown", "target": "owner"}],
     "sounds": [{"time": 0.25, "file": "se.wav", "gain": 0.5}]},
    {"name": "Hide", "id": 1, "duration": 0.5}
  ],
  "autoPlay": 0,
  "root": {
    "class": "MenuLayer", "member": {"target": "root", "name": "menu"},
    "timelines": [{"sequence": 0, "properties": [
      {"name": "position", "kind": "Position",
       "keyframes": [{"time": 0, "easing": 1, "value": [0, 0]},
                     {"time": 1.5, "easing": 3, "option": 2.5, "value": [100, 40.5]}]},
      {"name": "visible", "kind": "Bool", "keyframes": [{"time": 1, "value": false}]},
      {"name": "color", "kind": "Color3", "keyframes": [{"time": 0, "value": [255, 128, 0]}]},
      {"name": "anchorPoint", "kind": "Point", "keyframes": [{"time": 0}]}]}],
    "properties": [
      {"name": "position", "kind": "Position", "value": [10, 20, 1]},
      {"name": "contentSize", "kind": "Size", "value": [100, 100, 1]},
      {"name": "tag", "kind": "Integer", "value": -7},
      {"name": "visible", "kind": "Bool", "value": true, "platform": 2},
      {"name": "displayFrame", "kind": "SpriteFrame", "value": ["sheet.plist", "a.png"]},
      {"name": "blendFunc", "kind": "BlendFunc", "value": [770, 771]},
      {"name": "flip", "kind": "Flip", "value": [true, false]},
      {"name": "block", "kind": "ControlCallback", "value": ["tappedShop", 1, 32]},
      {"name": "skew", "kind": "FloatPair", "value": [0.5, -1]}
    ],
    "extraProperties": [{"name": "title", "kind": "String", "value": "hello"}],
    "children": [{"class": "GxSprite", "controller": "", "properties": []}]
  }
})";

// The same document as the writer's structures.
Document describedDocument()
{
    Document document;
    Sequence show;
    show.name = "Show";
    show.sequenceId = 0;
    show.duration = 1.5f;
    show.chainedSequenceId = 1;
    // The 2 is the number for the target "owner"; the member target "root" becomes 1 in memberType
    // below.
    show.callbacks.push_back({1.5f, "onShown", 2});
    SoundKeyframe sound;
    sound.time = 0.25f;
    sound.file = "se.wav";
    sound.gain = 0.5f;
    show.sounds.push_back(sound);
    Sequence hide;
    hide.name = "Hide";
    hide.sequenceId = 1;
    hide.duration = 0.5f;
    // The sequences are copied into the document here, so both have to be filled in before this
    // line.
    document.sequences = {show, hide};
    document.autoPlaySequenceId = 0;

    // A reference, so the assignments below fill the document's own root and nothing has to be
    // stored back.
    Node& root = document.root;
    root.className = "MenuLayer";
    root.memberType = 1;
    root.memberName = "menu";
    NodeTimeline timeline;
    timeline.sequenceId = 0;
    // A timeline property starts with its name and then its kind number, the reverse of the order
    // in root.properties. Each keyframe is time, easing, option and fields, so the second one
    // reads 1.5, 3, 2.5 and the point 100, 40.5.
    timeline.properties.push_back({"position", 0,
        {{0.0f, 1, 0.0f, {floatField(0), floatField(0)}}, {1.5f, 3, 2.5f, {floatField(100), floatField(40.5f)}}}});
    // The description gives this keyframe only a time and a value, so easing and option are both
    // 0. A Bool is written as one byte, 0 for false.
    timeline.properties.push_back({"visible", 9, {{1.0f, 0, 0.0f, {byteField(0)}}}});
    timeline.properties.push_back({"color", 13, {{0.0f, 0, 0.0f, {byteField(255), byteField(128), byteField(0)}}}});
    // A keyframe without a value has an empty field list, not zero-filled fields.
    timeline.properties.push_back({"anchorPoint", 2, {{0.0f, 0, 0.0f, {}}}});
    root.timelines.push_back(timeline);
    // Each entry is kind number, name, platform and fields. Platform is 0 where the description
    // leaves it out, and 2 for "visible". The field types matter as much as the values: Position
    // takes two floats and an unsigned, and tag takes a signed field so that -7 can be stored.
    root.properties = {
        {0, "position", 0, {floatField(10), floatField(20), unsignedField(1)}},
        {1, "contentSize", 0, {floatField(100), floatField(100), unsignedField(1)}},
        {6, "tag", 0, {signedField(-7)}},
        {9, "visible", 2, {byteField(1)}},
        {10, "displayFrame", 0, {stringField("sheet.plist"), stringField("a.png")}},
        {16, "blendFunc", 0, {unsignedField(770), unsignedField(771)}},
        {15, "flip", 0, {byteField(1), byteField(0)}},
        {25, "block", 0, {stringField("tappedShop"), unsignedField(1), unsignedField(32)}},
        {27, "skew", 0, {floatField(0.5f), floatField(-1)}},
    };
    root.extraProperties = {{24, "title", 0, {stringField("hello")}}};
    Node child;
    child.className = "GxSprite";
    root.children.push_back(child);
    return document;
}

TEST(GxbiJsonTest, DescriptionWritesTheSameBytesAsTheStructures)
{
    Document fromJson;
    std::string error;
    ASSERT_TRUE(readDocumentJson(kDescription, &fromJson, &error)) << error;
    // The documents are compared through their written bytes, so the structures need no equality
    // operator and a difference counts only if it reaches the output.
    EXPECT_EQ(writeDocument(fromJson), writeDocument(describedDocument()));
}

// Each case breaks one rule and names a piece of the message it must cause. The messages build a
// path from the outside in, giving list entries by index with their class or name in brackets,
// such as "root (GxNode), children 0 (GxSprite), properties 0 (tag), value".
TEST(GxbiJsonTest, MistakesAreRefusedWithWhereTheyAre)
{
    struct Case {
        const char* description;
        const char* expected;
    };
    // Several cases sit just past a limit: 256 for a Byte, 1.5 for an Integer, and 1e999, which is
    // valid JSON grammar but beyond a double's largest value of about 1.8e308. The Position case
    // gives two values, which is enough in a keyframe but one short for a property.
    const Case cases[] = {
        {"[1, 2", "not JSON"},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "tag", "kind": "Integer", "value": 1e999}]}})",
         "not JSON: a number beyond the range of a double"},
        {R"({"sequences": []})", "\"root\" is required"},
        {R"({"root": {"properties": []}})", "root: \"class\" is required"},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "p", "kind": "Place", "value": 1}]}})",
         "root (GxNode), properties 0 (p), kind: no property kind is called \"Place\""},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "position", "kind": "Position", "value": [1, 2]}]}})",
         "root (GxNode), properties 0 (position), value: 3 values are expected"},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "opacity", "kind": "Byte", "value": 256}]}})",
         "value: 0 to 255 is expected"},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "visible", "kind": "Bool", "value": 1}]}})",
         "value: true or false is expected"},
        {R"({"root": {"class": "GxNode", "properties": [{"name": "blendFunc", "kind": "BlendFunc", "value": [-1, 1]}]}})",
         "a whole number of 0 or more is expected"},
        {R"({"root": {"class": "GxNode", "member": {"target": "parent", "name": "x"}}})",
         "root (GxNode), member target: \"root\" or \"owner\" is expected"},
        {R"({"root": {"class": "GxNode", "timelines": [{"sequence": 0, "properties": [{"name": "contentSize", "kind": "Size", "keyframes": [{"time": 0, "value": [1, 2]}]}]}]}})",
         "keyframes 0, value: this kind's keyframes carry no value"},
        {R"({"sequences": [{"name": "Show", "id": 0}], "root": {"class": "GxNode"}})",
         "sequences 0: \"name\", \"id\" and \"duration\" are required"},
        {R"({"root": {"class": "GxNode", "children": [{"class": "GxSprite", "properties": [{"name": "tag", "kind": "Integer", "value": 1.5}]}]}})",
         "root (GxNode), children 0 (GxSprite), properties 0 (tag), value: a whole number is expected"},
    };
    for (const Case& c : cases) {
        // The document and the error are new for each case, so text left from an earlier case
        // cannot satisfy the search below.
        Document document;
        std::string error;
        EXPECT_FALSE(readDocumentJson(c.description, &document, &error)) << c.description;
        // The expected text may appear anywhere in the message, which lets a case give only the
        // end of the path. find returns npos when the text is absent.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error: " << error << "\nexpected: " << c.expected;
    }
}

using GxbiJsonSceneTest = gx::test::SceneFileTest;

// What the engine reads from a described scene: the node tree, its properties resolved against the
// container, the member bound to the screen and the timelines.
TEST_F(GxbiJsonSceneTest, EngineReadsTheDescribedScene)
{
    // The child's timeline belongs to sequence 1, "Hide", which is the sequence run by name at the
    // end of the test.
    const char* const scene = R"({
      "sequences": [{"name": "Show", "id": 0, "duration": 1}, {"name": "Hide", "id": 1, "duration": 0.5}],
      "root": {"class": "Screen",
       "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]}],
       "children": [
        {"class": "GxNode", "member": {"target": "root", "name": "title"},
         "properties": [{"name": "position", "kind": "Position", "value": [10, 20, 1]},
                        {"name": "tag", "kind": "Integer", "value": 42},
                        {"name": "contentSize", "kind": "Size", "value": [50, 50, 1]}],
         "timelines": [{"sequence": 1, "properties": [{"name": "rotation", "kind": "Degrees",
                        "keyframes": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}]}]}]}
    })";
    Document document;
    std::string error;
    ASSERT_TRUE(readDocumentJson(scene, &document, &error)) << error;
    gx::GxNode* root = load(document);
    ASSERT_NE(root, nullptr);
    // The cast gives null if the class name "Screen" was built as some other node type, and the
    // member check below needs the recording type.
    auto* screen = dynamic_cast<gx::test::RecordingScreen*>(root);
    ASSERT_NE(screen, nullptr);
    // This has to stop the test on failure, because the next line takes the first child without
    // checking.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    gx::GxNode* title = static_cast<gx::GxNode*>(root->getChildren()->at(0));
    // Compares pointers, so the member must be the very node in the tree, not another one with the
    // same values.
    EXPECT_EQ(screen->members["title"], title);
    // The root fills the 320 x 480 document; the child is placed from its parent's top-left
    // corner and takes half its width and height.
    EXPECT_FLOAT_EQ(root->getContentSize().width, 320.0f);
    EXPECT_FLOAT_EQ(title->getPosition().x, 10.0f);
    // The y value is measured downward from the top: 480 - 20 = 460. This holds only if the root
    // already has its resolved height of 480 when the child is placed, not the 100 written in the
    // description.
    EXPECT_FLOAT_EQ(title->getPosition().y, 460.0f);
    // The child's 50 is a percentage of the parent's resolved size: half of 320 is 160 and half of
    // 480 is 240.
    EXPECT_FLOAT_EQ(title->getContentSize().width, 160.0f);
    EXPECT_FLOAT_EQ(title->getContentSize().height, 240.0f);
    EXPECT_EQ(title->getTag(), 42);
    // The animation manager is reached through the root's user object, so a loaded scene needs no
    // separate handle for its sequences.
    auto* manager = dynamic_cast<gx::extension::GxBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->sequenceIdNamed("Hide"), 1);
    manager->runSequenceNamed("Hide");
    // The name is read with no time step in between, so running a sequence must make it current at
    // once. The strings are compared by content, not by address.
    EXPECT_STREQ(manager->currentSequenceName(), "Hide");
}

}  // namespace
