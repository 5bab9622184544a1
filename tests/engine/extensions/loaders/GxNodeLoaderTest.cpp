// The base loader: property values by kind, the properties every node takes, custom properties,
// handler resolution, extra properties of nested files and remembered values of animated
// properties.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/extensions/scenefile/gxSceneFileValues.h"
#include "tests/engine/extensions/SceneFileTestSupport.h"

namespace gx::test {
namespace {

using namespace extension;

// Notes every handler record its nodes are given.
class HandlerLoader : public GxNodeLoader {
public:
    // A null record still counts as a call and is noted as "block:none", so a test can tell a
    // handler that was reached but not resolved from one that never arrived.
    void applyCallback(GxNode*, GxNode*, const char* name, const GxBCallbackRecord* record, GxBReader*) override
    {
        calls.push_back(std::string(name) + (record != nullptr ? "" : ":none"));
        lastTarget = record != nullptr ? record->target : nullptr;
    }
    // The record comes by reference, so there is no ":none" form here: an unresolved control
    // handler shows up only as a missing entry. The event bits join the name, so bits of 32 on
    // "ccControl" give "ccControl:32".
    void applyControlCallback(GxNode*, GxNode*, const char* name, const GxBControlCallbackRecord& record,
        GxBReader*) override
    {
        calls.push_back(std::string(name) + ":" + std::to_string(record.controlEvents));
        lastTarget = record.target;
    }
    std::vector<std::string> calls;
    // Holds just the target of the latest call and is overwritten each time. The tests only
    // compare it by address, so nothing is retained here.
    GxObject* lastTarget = nullptr;
};

// Resolves "onTap" for controls and "onPress" for menus on any target, for the reader.
class ReaderResolver : public GxBSelectorResolver {
public:
    // Looks at the name alone and ignores the target, so it can supply a handler even for a plain
    // node that resolves nothing itself. A name other than "onPress" gives null.
    GxMenuItemSelector resolveMenuSelector(GxObject*, const char* name) override
    {
        // A pointer to a member of a derived class does not convert to one of its base implicitly,
        // hence the explicit cast to the selector type.
        return std::string(name) == "onPress" ? static_cast<GxMenuItemSelector>(&RecordingScreen::onPress) : nullptr;
    }
    GxControlSelector resolveControlSelector(GxObject*, const char* name) override
    {
        return std::string(name) == "onTap" ? static_cast<GxControlSelector>(&RecordingScreen::onTap) : nullptr;
    }
};

// Puts a recording loader behind the "Button" class. A test that needs to see handlers therefore
// gives them to a Button child, while other properties are tested on the root.
class GxNodeLoaderTest : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        handlers = new HandlerLoader();
        registerOwned("Button", handlers);
    }

    // The root read from a document whose root has these properties, in a 320 x 480 document.
    GxNode* rootWith(std::vector<gxbi::Property> properties)
    {
        // The root has no parent, so its positions and sizes are measured against the whole 320 x
        // 480 document.
        return load(documentOf(nodeRecord("GxNode", std::move(properties))));
    }

    // Kept so that tests can read the recorded calls. The same loader serves every Button of a
    // test, so its notes pile up until they are cleared.
    HandlerLoader* handlers = nullptr;
};

TEST_F(GxNodeLoaderTest, PositionsResolveAgainstTheDocumentSize)
{
    // The type selects the corner or unit that x and y are measured in; the expected values are in
    // points from the bottom left.
    struct PositionCase {
        float x;
        float y;
        uint32_t type;
        float expectedX;
        float expectedY;
    };
    // Type 1 measures y from the top: 480 - 20 = 460. Type 2 measures from the top right: 320 - 20
    // = 300 and 480 - 30 = 450. Type 3 flips x only. Type 4 is a percentage and drops the
    // fraction: 33.3% of 480 is 159.84, expected as 159. The unknown type 7 gives 0, 0 and not the
    // raw pair.
    const PositionCase cases[] = {
        {10, 20, 0, 10, 20},
        {10, 20, 1, 10, 460},
        {20, 30, 2, 300, 450},
        {20, 30, 3, 300, 30},
        {50, 33.3f, 4, 160, 159},
        {7, 8, 5, 7, 8},
        {10, 20, 7, 0, 0},
    };
    for (const PositionCase& c : cases) {
        GxNode* node = rootWith({property(kGxBPropertyKindPosition, "position", pairWithType(c.x, c.y, c.type))});
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getPosition().x, c.expectedX) << c.type;
        EXPECT_EQ(node->getPosition().y, c.expectedY) << c.type;
    }
}

TEST_F(GxNodeLoaderTest, SizesResolveAgainstTheDocumentSize)
{
    struct SizeCase {
        float width;
        float height;
        uint32_t type;
        float expectedWidth;
        float expectedHeight;
        int logLines;
    };
    // Type 1 takes both values as percentages: half of 320 x 480 is 160 x 240. Type 2 subtracts
    // them from the document: 320 - 20 = 300 and 480 - 30 = 450. Types 3 and 4 apply the
    // percentage to width only or height only. Unlike an unknown position type, the unknown type 9
    // keeps the raw pair and logs one line.
    const SizeCase cases[] = {
        {50, 50, 0, 50, 50, 0},
        {50, 50, 1, 160, 240, 0},
        {20, 30, 2, 300, 450, 0},
        {50, 50, 3, 160, 50, 0},
        {50, 50, 4, 50, 240, 0},
        {50, 50, 5, 50, 50, 0},
        {50, 50, 9, 50, 50, 1},
    };
    for (const SizeCase& c : cases) {
        testing::internal::CaptureStdout();
        GxNode* node =
            rootWith({property(kGxBPropertyKindSize, "contentSize", pairWithType(c.width, c.height, c.type))});
        // The capture ends before the assertion, because a failing ASSERT returns from the test at
        // once and would leave stdout captured.
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getContentSize().width, c.expectedWidth) << c.type;
        EXPECT_EQ(node->getContentSize().height, c.expectedHeight) << c.type;
        // The whole output is compared, so a known type must log nothing at all and an unknown one
        // exactly this line.
        EXPECT_EQ(output, c.logLines != 0 ? "gx: Unknown GxB type.\n" : "") << c.type;
    }
}

TEST_F(GxNodeLoaderTest, ChildResolvesAgainstItsParentsContentSize)
{
    // Type 0 takes the 100 x 50 as it stands. The parent needs this size before its child is
    // placed, since the child's position is worked out from it.
    gxbi::Node parent = nodeRecord("GxNode", {property(kGxBPropertyKindSize, "contentSize", pairWithType(100, 50, 0))});
    // Measured from the top of the parent, y becomes 50 - 20 = 30. Measured against the document
    // it would be 460, so the result shows which size was used.
    parent.children = {nodeRecord("GxNode", {property(kGxBPropertyKindPosition, "position", pairWithType(10, 20, 1))})};
    GxNode* node = load(documentOf(parent));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(childAt(node, 0)->getPosition().x, 10.0f);
    EXPECT_EQ(childAt(node, 0)->getPosition().y, 30.0f);
}

TEST_F(GxNodeLoaderTest, EveryNodeTakesItsCommonProperties)
{
    // The values differ from what a fresh node holds, so a property that was dropped would show.
    // The tag is negative to check that the sign survives the file's integer encoding.
    GxNode* node = rootWith({
        property(kGxBPropertyKindPoint, "anchorPoint", floats({0.25f, 1.0f})),
        property(kGxBPropertyKindScale, "scale", pairWithType(2, 0.5f, 1)),
        property(kGxBPropertyKindFloatPair, "skew", floats({5, 6})),
        property(kGxBPropertyKindBool, "visible", {gxbi::byteField(0)}),
        property(kGxBPropertyKindBool, "ignoreAnchorPointForPosition", {gxbi::byteField(1)}),
        tagProperty(-12),
    });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getAnchorPoint().x, 0.25f);
    EXPECT_EQ(node->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 0.5f);
    EXPECT_EQ(node->getSkewX(), 5.0f);
    EXPECT_EQ(node->getSkewY(), 6.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->getIgnoreAnchorPointForPosition());
    EXPECT_EQ(node->getTag(), -12);
}

TEST_F(GxNodeLoaderTest, RotationNamesSetTheirAxes)
{
    struct RotationCase {
        const char* name;
        float expectedX;
        float expectedY;
    };
    // The plain name sets both axes. The other two set their own axis and must leave the other at
    // 0, which is why both getters are checked in each case.
    const RotationCase cases[] = {{"rotation", 30, 30}, {"rotationX", 30, 0}, {"rotationY", 0, 30}};
    for (const RotationCase& c : cases) {
        GxNode* node = rootWith({property(kGxBPropertyKindDegrees, c.name, floats({30}))});
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getRotationX(), c.expectedX) << c.name;
        EXPECT_EQ(node->getRotationY(), c.expectedY) << c.name;
    }
}

TEST_F(GxNodeLoaderTest, PlatformByteTwoReadsWithoutApplyingButStillMovesAndScales)
{
    // The last argument is the platform byte. With 2, position and scale still take effect, while
    // the anchor point, visibility and the custom "level" are read and dropped. The closing tag
    // carries 1 and is applied.
    GxNode* node = rootWith({
        property(kGxBPropertyKindPosition, "position", pairWithType(5, 6, 0), 2),
        property(kGxBPropertyKindScale, "scale", pairWithType(3, 4, 0), 2),
        property(kGxBPropertyKindPoint, "anchorPoint", floats({1, 1}), 2),
        property(kGxBPropertyKindBool, "visible", {gxbi::byteField(0)}, 2),
        property(kGxBPropertyKindInteger, "tag", {gxbi::signedField(9)}, 3),
        property(kGxBPropertyKindInteger, "level", {gxbi::signedField(9)}, 2),
        property(kGxBPropertyKindInteger, "tag", {gxbi::signedField(4)}, 1),
    });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition().x, 5.0f);
    EXPECT_EQ(node->getPosition().y, 6.0f);
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getScaleY(), 4.0f);
    EXPECT_EQ(node->getAnchorPoint().x, 0.0f);
    EXPECT_TRUE(node->isVisible());
    // This property comes last in the record, so the right value also shows that the dropped ones
    // before it were read to their full length.
    EXPECT_EQ(node->getTag(), 4);
    // A dropped property leaves no custom property either, so "level" must not appear here.
    EXPECT_EQ(library->findLoader("GxNode")->customProperties()->count(), 0u);
}

// For the integer, float, bool and string kinds, a name the node does not know is not an error:
// the value is kept for the game under that name. Compare the next test, where other kinds are
// reported and dropped.
TEST_F(GxNodeLoaderTest, UnknownValuesOfCommonKindsBecomeCustomProperties)
{
    ASSERT_NE(rootWith({
                  property(kGxBPropertyKindInteger, "level", {gxbi::signedField(-3)}),
                  property(kGxBPropertyKindFloat, "speed", floats({1.5f})),
                  property(kGxBPropertyKindBool, "locked", {gxbi::byteField(1)}),
                  property(kGxBPropertyKindString, "title", {gxbi::stringField("Shop")}),
              }),
        nullptr);
    // The values are kept by the loader registered for the class, not by the node, so they are
    // fetched through the library after the load.
    GxDictionary* custom = library->findLoader("GxNode")->customProperties();
    ASSERT_EQ(custom->count(), 4u);
    // The static casts check nothing, so each value's type is compared before its content. The
    // type must follow the kind in the file: an integer stays an integer and is not stored as a
    // float.
    auto* level = static_cast<GxBValue*>(custom->lookup("level"));
    auto* speed = static_cast<GxBValue*>(custom->lookup("speed"));
    auto* locked = static_cast<GxBValue*>(custom->lookup("locked"));
    auto* title = static_cast<GxBValue*>(custom->lookup("title"));
    EXPECT_EQ(level->type(), GxBValue::kTypeInt);
    EXPECT_EQ(level->intValue(), -3);
    EXPECT_EQ(speed->type(), GxBValue::kTypeFloat);
    EXPECT_EQ(speed->floatValue(), 1.5f);
    EXPECT_EQ(locked->type(), GxBValue::kTypeBool);
    EXPECT_TRUE(locked->boolValue());
    EXPECT_EQ(title->type(), GxBValue::kTypeString);
    EXPECT_EQ(title->stringValue(), "Shop");
}

TEST_F(GxNodeLoaderTest, NamesTheBaseDoesNotTakeAreReportedAndTheirValuesSkipped)
{
    // Kind and name are matched together: "anchorPoint" is a known name, but under the alternative
    // point kind it is unexpected. The values differ widely in length, from a single byte for the
    // opacity to eight floats for the varied colour, and each must be consumed exactly.
    const std::vector<gxbi::Property> cases = {
        property(kGxBPropertyKindPosition, "offset", pairWithType(1, 2, 0)),
        property(kGxBPropertyKindPointAlt, "anchorPoint", floats({1, 2})),
        property(kGxBPropertyKindDegrees, "spin", floats({3})),
        property(kGxBPropertyKindScaledFloat, "radius", {gxbi::floatField(2.5f), gxbi::unsignedField(1)}),
        property(kGxBPropertyKindFloatVariance, "life", floats({1, 0.5f})),
        property(kGxBPropertyKindSpriteFrame, "displayFrame", {gxbi::stringField(""), gxbi::stringField("")}),
        property(kGxBPropertyKindTexture, "texture", {gxbi::stringField("")}),
        property(kGxBPropertyKindByte, "opacity", {gxbi::byteField(128)}),
        property(kGxBPropertyKindColor3, "color", {gxbi::byteField(1), gxbi::byteField(2), gxbi::byteField(3)}),
        property(kGxBPropertyKindColor4Variance, "startColor", floats({1, 0, 0, 1, 0, 0, 0, 0})),
        property(kGxBPropertyKindFlip, "flip", {gxbi::byteField(1), gxbi::byteField(0)}),
        property(kGxBPropertyKindBlendFunc, "blendFunc", {gxbi::unsignedField(770), gxbi::unsignedField(771)}),
        property(kGxBPropertyKindFontFile, "fntFile", {gxbi::stringField("a.fnt")}),
        property(kGxBPropertyKindText, "string", {gxbi::stringField("hi")}),
        property(kGxBPropertyKindFontName, "fontName", {gxbi::stringField("Sans")}),
        property(kGxBPropertyKindIntegerChoice, "alignment", {gxbi::signedField(2)}),
        property(kGxBPropertyKindAnimation, "animation", {gxbi::stringField("a.plist"), gxbi::stringField("")}),
        property(kGxBPropertyKindFloatPair, "size", floats({1, 2})),
        property(kGxBPropertyKindCallback, "block", {gxbi::stringField("x"), gxbi::unsignedField(0)}),
    };
    for (const gxbi::Property& unexpected : cases) {
        testing::internal::CaptureStdout();
        // The tag after the property shows its value was read whole.
        GxNode* node = rootWith({unexpected, tagProperty(8)});
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_NE(node, nullptr) << unexpected.name;
        EXPECT_EQ(node->getTag(), 8) << unexpected.name;
        // Exact comparison also rules out a second line, such as one from the tag that follows or
        // from a value that was read too short.
        EXPECT_EQ(output, "gx: Unexpected property: '" + unexpected.name + "'!\n");
    }
}

TEST_F(GxNodeLoaderTest, KindOutsideTheKnownCodesEndsTheLoad)
{
    testing::internal::CaptureStdout();
    // The kind decides how many bytes the value takes. With an unknown kind the start of the next
    // property cannot be found, so the load gives null and does not go on to the tag.
    EXPECT_EQ(rootWith({property(28, "mystery", floats({1})), tagProperty(8)}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: Unexpected property type: '28'!\n");
}

TEST_F(GxNodeLoaderTest, HandlersResolveThroughTheirTargetThenTheReadersResolver)
{
    // Each case combines who could resolve the handler with the target the file asks for, and
    // gives the one call that should reach the Button's loader.
    struct HandlerCase {
        const char* what;
        const char* rootClass;
        bool withOwner;
        bool readerResolves;
        gxbi::Property handler;
        // An empty string means that the loader must not be called at all, which differs from a
        // call with no record, written "block:none".
        const char* call;
        // Which object the record targets: "root", "owner" or "" for no record.
        const char* target;
    };
    // The number picks the target: 1 is the document's root, 2 is the owner and 0 is none.
    const auto callback = [](const char* name, uint32_t type) {
        return property(kGxBPropertyKindCallback, "block", {gxbi::stringField(name), gxbi::unsignedField(type)});
    };
    // Control handlers carry one field more, the event bits. The 32 has to come back unchanged in
    // the recorded call.
    const auto control = [](const char* name, uint32_t type) {
        return property(kGxBPropertyKindControlCallback, "ccControl",
            {gxbi::stringField(name), gxbi::unsignedField(type), gxbi::unsignedField(32)});
    };
    // The target itself is asked first, and the reader's resolver helps only once there is a
    // target. In "no owner" and "target type 0" the resolver knows "onPress", yet no record is
    // made because nothing is there to receive the call. In "control by reader" a Screen root gets
    // its handler from the resolver. Without a resolver, the last case makes no call.
    const HandlerCase cases[] = {
        {"root resolves", "Screen", false, false, callback("onPress", 1), "block", "root"},
        {"owner resolves", "GxNode", true, false, callback("onPress", 2), "block", "owner"},
        {"no owner", "Screen", false, true, callback("onPress", 2), "block:none", ""},
        {"target type 0", "Screen", true, true, callback("onPress", 0), "block:none", ""},
        {"unknown name", "Screen", false, false, callback("onHold", 1), "block:none", ""},
        {"empty name", "Screen", false, true, callback("", 1), "block:none", ""},
        {"reader resolves", "GxNode", false, true, callback("onPress", 1), "block", "root"},
        {"control by reader", "Screen", false, true, control("onTap", 1), "ccControl:32", "root"},
        {"unresolved control", "Screen", true, false, control("onTap", 2), "", ""},
    };
    for (const HandlerCase& c : cases) {
        // One loader serves all cases, so both notes are reset; otherwise the last case, which
        // expects no call, would see the previous one's call and target.
        handlers->calls.clear();
        handlers->lastTarget = nullptr;
        gxbi::Node rootRecord = nodeRecord(c.rootClass);
        rootRecord.children = {nodeRecord("Button", {c.handler})};
        RecordingScreen* owner = RecordingScreen::create();
        // The reader holds only a pointer to this resolver, so it is declared first and stays in
        // scope until the reader is released.
        ReaderResolver readerResolver;
        GxData* data = newData(gxbi::writeDocument(documentOf(rootRecord)));
        auto* reader = new GxBReader(library, nullptr, c.readerResolves ? &readerResolver : nullptr);
        GxNode* node = reader->loadData(data, c.withOwner ? owner : nullptr, GxSize(320, 480));
        // Both are released before the first assertion, so a failing case does not leak them by
        // returning early.
        data->release();
        reader->release();
        ASSERT_NE(node, nullptr) << c.what;
        const std::vector<std::string> expectedCalls =
            std::string(c.call).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call};
        EXPECT_EQ(handlers->calls, expectedCalls) << c.what;
        const std::string target = c.target;
        // The root is known only after the load, which is why the table names targets by word and
        // they are turned into objects here.
        GxObject* expectedTarget = target == "root" ? node : target == "owner" ? owner : nullptr;
        EXPECT_EQ(handlers->lastTarget, expectedTarget) << c.what;
    }
}

// In a script-style document handlers are not resolved to functions. Their names are stored beside
// the nodes that carry them: those aimed at the root with the animation manager, those aimed at
// the owner with the reader.
TEST_F(GxNodeLoaderTest, ScriptStyleHandlersAreRecordedByName)
{
    gxbi::Node rootRecord = nodeRecord("GxNode");
    rootRecord.children = {
        nodeRecord("Button", {property(kGxBPropertyKindCallback, "block",
                                 {gxbi::stringField("onRoot"), gxbi::unsignedField(1)})}),
        nodeRecord("Button", {property(kGxBPropertyKindCallback, "block",
                                 {gxbi::stringField("onOwner"), gxbi::unsignedField(2)})}),
    };
    gxbi::Document document = documentOf(rootRecord);
    document.scriptStyle = true;
    GxData* data = newData(gxbi::writeDocument(document));
    auto* reader = new GxBReader(library);
    // No owner is passed, yet the owner handler is still listed, since only its name and node are
    // stored.
    GxNode* node = reader->loadData(data, nullptr, GxSize(320, 480));
    data->release();
    ASSERT_NE(node, nullptr);
    GxBAnimationManager* manager = reader->animationManager();
    ASSERT_EQ(manager->callbackNames()->count(), 1u);
    EXPECT_STREQ(static_cast<GxString*>(manager->callbackNames()->at(0))->text(), "onRoot");
    // Names and nodes are separate lists matched by index: entry 0 pairs "onRoot" with the first
    // button.
    EXPECT_EQ(manager->callbackNode(0), childAt(node, 0));
    GxArray* ownerNames = reader->ownerCallbackNameList();
    ASSERT_EQ(ownerNames->count(), 1u);
    EXPECT_STREQ(static_cast<GxString*>(ownerNames->at(0))->text(), "onOwner");
    EXPECT_EQ(reader->ownerCallbackNodeList()->at(0), childAt(node, 1));
    // Script-style handlers make no records.
    EXPECT_EQ(handlers->calls, (std::vector<std::string>{"block:none", "block:none"}));
    // The manager and the lists were obtained from the reader, so it is released only after the
    // last look at them.
    reader->release();
}

// Handlers of a nested file must land in the outer reader's two lists, with name and node at the
// same index. If one list missed an entry, every later name would be paired with the wrong node.
TEST_F(GxNodeLoaderTest, ScriptStyleOwnerHandlersOfNestedFilesStayInStepWithTheirNodes)
{
    const auto ownerCallback = [](const char* name) {
        return property(kGxBPropertyKindCallback, "block", {gxbi::stringField(name), gxbi::unsignedField(2)});
    };
    gxbi::Node panelRoot = nodeRecord("GxNode");
    panelRoot.children = {nodeRecord("Button", {ownerCallback("onClose")})};
    gxbi::Document panel = documentOf(panelRoot);
    // Each document carries its own script-style flag, so it is set on the panel here and on the
    // outer document below.
    panel.scriptStyle = true;
    // The nested scene must exist before the outer load, which looks it up under "panel", without
    // the extension.
    writeScene("panel.gxbi", panel);
    gxbi::Node rootRecord = nodeRecord("GxNode");
    rootRecord.children = {
        nodeRecord("Button", {ownerCallback("onOpen")}),
        nodeRecord("GxBFile", {property(kGxBPropertyKindSceneFile, "gxbFile", {gxbi::stringField("panel")})}),
    };
    gxbi::Document document = documentOf(rootRecord);
    document.scriptStyle = true;
    GxData* data = newData(gxbi::writeDocument(document));
    auto* reader = new GxBReader(library);
    GxNode* node = reader->loadData(data, RecordingScreen::create(), GxSize(320, 480));
    data->release();
    ASSERT_NE(node, nullptr);
    GxArray* names = reader->ownerCallbackNameList();
    GxArray* nodes = reader->ownerCallbackNodeList();
    // Both counts are checked before indexing: equal lengths are what makes pairing by index
    // meaningful.
    ASSERT_EQ(names->count(), 2u);
    ASSERT_EQ(nodes->count(), 2u);
    EXPECT_STREQ(static_cast<GxString*>(names->at(0))->text(), "onOpen");
    EXPECT_STREQ(static_cast<GxString*>(names->at(1))->text(), "onClose");
    EXPECT_EQ(nodes->at(0), childAt(node, 0));
    // The nested root stands at index 1, in the place of the file node, and its button is one
    // level further down.
    EXPECT_EQ(nodes->at(1), childAt(childAt(node, 1), 0));
    reader->release();
}

TEST_F(GxNodeLoaderTest, ExtraPropertiesOverrideOnlyWhatTheNestedDocumentOffers)
{
    gxbi::Node nestedRoot = nodeRecord("GxNode");
    // Listing a property here is what offers it to the outer document. It also gives the value 0.5
    // that the outer document then overrides.
    nestedRoot.extraProperties = {property(kGxBPropertyKindPoint, "anchorPoint", floats({0.5f, 0.5f}))};
    writeScene("badge.gxbi", documentOf(nestedRoot));
    gxbi::Node file = nodeRecord("GxBFile", {property(kGxBPropertyKindSceneFile, "gxbFile", {gxbi::stringField("badge")})});
    // Only the anchor point was offered, so it becomes 1, 1. The size and the skew are ordinary
    // properties of a node, but not offered, so both stay at 0.
    file.extraProperties = {
        property(kGxBPropertyKindSize, "contentSize", pairWithType(50, 60, 0)),
        property(kGxBPropertyKindPoint, "anchorPoint", floats({1, 1})),
        property(kGxBPropertyKindFloatPair, "skew", floats({7, 8})),
    };
    gxbi::Node rootRecord = nodeRecord("GxNode");
    rootRecord.children = {file};
    GxNode* node = load(documentOf(rootRecord));
    ASSERT_NE(node, nullptr);
    GxNode* badge = childAt(node, 0);
    EXPECT_EQ(badge->getAnchorPoint().x, 1.0f);
    EXPECT_EQ(badge->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(badge->getContentSize().width, 0.0f);
    EXPECT_EQ(badge->getSkewX(), 0.0f);
    // The list of offered names was the nested root's user object only while reading.
    EXPECT_NE(dynamic_cast<GxBAnimationManager*>(badge->getUserObject()), nullptr);
}

// Only properties named in a timeline have their loaded value remembered. All four are loaded, but
// scale and rotation are in no timeline and must give null.
TEST_F(GxNodeLoaderTest, AnimatedPropertiesRememberTheirLoadedValues)
{
    gxbi::Node rootRecord = nodeRecord("GxNode", {
        property(kGxBPropertyKindPosition, "position", pairWithType(10, 20, 1)),
        property(kGxBPropertyKindScale, "scale", pairWithType(2, 3, 0)),
        property(kGxBPropertyKindDegrees, "rotation", floats({45})),
        property(kGxBPropertyKindBool, "visible", {gxbi::byteField(0)}),
    });
    gxbi::AnimatedProperty position{"position", kGxBPropertyKindPosition, {}};
    gxbi::AnimatedProperty visible{"visible", kGxBPropertyKindBool, {}};
    // The two properties sit in different timelines, so the test fails if only the first one is
    // considered.
    rootRecord.timelines = {{0, {position}}, {1, {visible}}};
    GxData* data = newData(gxbi::writeDocument(documentOf(rootRecord)));
    auto* reader = new GxBReader(library);
    GxNode* node = reader->loadData(data, nullptr, GxSize(320, 480));
    data->release();
    ASSERT_NE(node, nullptr);
    GxBAnimationManager* manager = reader->animationManager();
    // The remembered value is an array for a position and a single value for a bool, so its real
    // type is checked by dynamic_cast.
    auto* remembered = dynamic_cast<GxArray*>(manager->rememberedBaseValue(node, "position"));
    ASSERT_NE(remembered, nullptr);
    ASSERT_EQ(remembered->count(), 3u);
    // The position is remembered as the file has it, 10, 20 and type 1, and not as the resolved
    // point, whose y would be 480 - 20 = 460.
    EXPECT_EQ(static_cast<GxBValue*>(remembered->at(0))->floatValue(), 10.0f);
    EXPECT_EQ(static_cast<GxBValue*>(remembered->at(1))->floatValue(), 20.0f);
    EXPECT_EQ(static_cast<GxBValue*>(remembered->at(2))->intValue(), 1);
    auto* visibleValue = dynamic_cast<GxBValue*>(manager->rememberedBaseValue(node, "visible"));
    ASSERT_NE(visibleValue, nullptr);
    EXPECT_FALSE(visibleValue->boolValue());
    EXPECT_EQ(manager->rememberedBaseValue(node, "scale"), nullptr);
    EXPECT_EQ(manager->rememberedBaseValue(node, "rotation"), nullptr);
    reader->release();
}

// Sheet, image and texture names come from the scene file, so a name that points outside the
// resource directories must give null and a log line, whether it climbs with ".." or is absolute.
TEST_F(GxNodeLoaderTest, NamesFromTheFileNeverLeaveTheResourceRoot)
{
    auto* reader = new GxBReader(library);
    struct NameCase {
        const char* sheet;
        const char* image;
    };
    // Two cases put the bad path in the image name and two in the sheet name, as either one could
    // lead to a file being opened.
    const NameCase cases[] = {
        {"", "../outside.png"},
        {"", "/etc/hosts"},
        {"../sheets/outside.plist", "a.png"},
        {"/tmp/outside.plist", "a.png"},
    };
    for (const NameCase& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(spriteFrameOf(reader, c.sheet, c.image), nullptr) << c.sheet << c.image;
        const std::string output = testing::internal::GetCapturedStdout();
        // Only part of the message is searched for, so the rest of its wording may change.
        EXPECT_NE(output.find("leaves the resource directories"), std::string::npos) << output;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(textureOf("../../outside.png"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("leaves the resource directories"), std::string::npos);
    reader->release();
}

}  // namespace
}  // namespace gx::test
