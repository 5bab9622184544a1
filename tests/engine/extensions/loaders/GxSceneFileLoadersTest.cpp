// Whole scene files, written with our ".gxbi" writer and read by the scene-file reader, build
// trees of every engine node class through the shared loader library.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/loaders/GxBFileLoader.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/widgets/GxControlButton.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItemImage.h"
#include "engine/render/drawing/GxParticleSystemQuad.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/extensions/LoaderTestSupport.h"
#include "tests/engine/extensions/SceneFileTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"
#include "tools/gxbi/GxbiWriter.h"

namespace gx::test {
namespace {

using extension::GxControlButton;
using extension::GxScale9Sprite;
using extension::GxScrollView;
using gxbi::byteField;
using gxbi::floatField;
using gxbi::signedField;
using gxbi::stringField;
using gxbi::unsignedField;

// Property kinds as the files store them.
enum Kind : int {
    // The values are written into the scene file as they stand, so they are spelled out instead of
    // counted up, and renumbering one would mark a property as another kind. The gaps are left
    // because the list holds just the kinds that the scenes below write.
    kPosition = 0,
    kSize = 1,
    kInteger = 6,
    kFloatVariance = 8,
    kBool = 9,
    kSpriteFrame = 10,
    kByte = 12,
    kColor3 = 13,
    kFlip = 15,
    kText = 18,
    kIntegerChoice = 20,
    kSceneFile = 23,
    kString = 24,
    kScaledFloat = 26,
};

// The kind takes two texts and the image name goes in the second, so the order of the two fields
// matters.
gxbi::Property frameProperty(const char* name, const char* image)
{
    return property(kSpriteFrame, name, {stringField(""), stringField(image)});
}

// Calls nest, so a whole tree is written as one expression: the inner calls finish first and their
// records are moved into the parent. Leaving out the children makes a leaf.
gxbi::Node node(const char* className, std::vector<gxbi::Property> properties, std::vector<gxbi::Node> children = {})
{
    gxbi::Node made = nodeRecord(className, std::move(properties));
    made.children = std::move(children);
    return made;
}

// A nine-slice panel of the red image.
gxbi::Document panelSceneDocument()
{
    gxbi::Document document;
    // The two numbers differ so that width and height can't be mixed up unseen.
    // NestedFilesBecomeTheirRootsInPlaceAndScrollViewContainers reads 60 back as the preferred
    // width and 20 as the content height. The panel stores no position or tag of its own, so those
    // it shows after loading must come from the node that refers to it.
    document.root = node("GxScale9Sprite", {
        frameProperty("spriteFrame", "red.png"),
        property(kSize, "preferedSize", {floatField(60), floatField(20), unsignedField(0)}),
    });
    return document;
}

// A colour layer holding one node of each other engine class, tagged 1 to 7.
gxbi::Document screenSceneDocument()
{
    // The tags are how the tests find the children again, so a new child needs a free tag and a
    // change to the child count that the first test expects. The menu item has no tag and is
    // reached as the first child of menu 3.
    gxbi::Document document;
    // Children 4 and 6 both refer to the panel file, one as "panel.scene" and the other as
    // "panel", and both spellings must lead to panel.gxbi. In the button's property names the
    // number after the bar picks the control state: the tests find "title|1" under the normal
    // state and "titleColor|3" under the disabled one.
    document.root = node("GxLayerColor",
        {
            property(kSize, "contentSize", {floatField(200), floatField(100), unsignedField(0)}),
            property(kColor3, "color", {byteField(10), byteField(20), byteField(30)}),
            property(kByte, "opacity", {byteField(200)}),
            property(kBool, "touchEnabled", {byteField(1)}),
        },
        {
            node("GxSprite",
                {
                    tagProperty(1),
                    property(kPosition, "position", {floatField(50), floatField(40), unsignedField(0)}),
                    frameProperty("displayFrame", "red.png"),
                    property(kFlip, "flip", {byteField(1), byteField(0)}),
                }),
            node("GxLabelTTF",
                {
                    tagProperty(2),
                    property(kText, "string", {stringField("Hello")}),
                    property(kScaledFloat, "fontSize", {floatField(16), unsignedField(0)}),
                    property(kIntegerChoice, "horizontalAlignment", {signedField(2)}),
                }),
            node("GxMenu", {tagProperty(3)},
                {node("GxMenuItemImage",
                    {frameProperty("normalSpriteFrame", "red.png"), property(kBool, "isEnabled", {byteField(0)})})}),
            node("GxBFile",
                {
                    tagProperty(4),
                    property(kPosition, "position", {floatField(30), floatField(30), unsignedField(0)}),
                    property(kSceneFile, "gxbFile", {stringField("panel.scene")}),
                }),
            node("GxParticleSystemQuad",
                {
                    tagProperty(5),
                    property(kInteger, "totalParticles", {signedField(20)}),
                    property(kFloatVariance, "life", {floatField(2), floatField(0.5f)}),
                }),
            node("GxScrollView",
                {
                    tagProperty(6),
                    property(kSize, "contentSize", {floatField(100), floatField(50), unsignedField(0)}),
                    property(kIntegerChoice, "direction", {signedField(1)}),
                    property(kSceneFile, "container", {stringField("panel")}),
                }),
            node("GxControlButton",
                {
                    tagProperty(7),
                    property(kString, "title|1", {stringField("OK")}),
                    property(kColor3, "titleColor|3", {byteField(1), byteField(2), byteField(3)}),
                }),
        });
    return document;
}

// Google Test makes a new fixture object for each test, so the picture and both scenes are written
// afresh and no test sees files left by another.
class GxSceneFileLoadersTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The picture is 4 by 4 pixels, which is where the sprite's expected width of 4 comes
        // from, as the scene stores no size for the sprite.
        m_root.writePng("red.png", 4, 4, {255, 0, 0, 255});
        m_root.write("panel.gxbi", gxbi::writeDocument(panelSceneDocument()));
        // The screen names the panel just by text, so panel.gxbi has to exist by the time the
        // screen is loaded, not when it is written.
        m_root.write("screen.gxbi", gxbi::writeDocument(screenSceneDocument()));
    }

    // The root of the file, read by a reader over the shared library.
    static GxNode* load(const char* name)
    {
        // The reader is made with new, so this function holds a reference and gives it back after
        // the load. The tree outlives its reader, and callers use the returned root without
        // releasing it. Names are passed without the ".gxbi" ending.
        auto* reader = new GxBReader(GxNodeLoaderLibrary::getInstance());
        // No owner is passed. The 320 by 480 size does not end up on the layer, whose stored
        // content size of 200 by 100 wins.
        GxNode* root = reader->loadFile(name, nullptr, GxSize(320.0f, 480.0f));
        reader->release();
        return root;
    }

    // Lives as long as the fixture, so the files written in SetUp are still there when a test body
    // loads them.
    ScopedResourceRoot m_root;
};

// Each dynamic_cast checks that the class name in the file produced that class, and the ASSERT
// after it stops the test before a null pointer is used. The values are then compared with those
// in screenSceneDocument.
TEST_F(GxSceneFileLoadersTest, AFileBuildsEachEngineNodeClassWithItsProperties)
{
    auto* layer = dynamic_cast<GxLayerColor*>(load("screen"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 200.0f);
    EXPECT_EQ(layer->getColor().g, 20);
    EXPECT_EQ(layer->getOpacity(), 200);
    EXPECT_TRUE(layer->isTouchEnabled());
    // The nested panel counts as one child, in the place of its file node, while the menu item
    // belongs to the menu and is not counted here.
    EXPECT_EQ(layer->getChildrenCount(), 7u);

    auto* sprite = dynamic_cast<GxSprite*>(layer->getChildByTag(1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 4.0f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_EQ(sprite->getPosition().x, 50.0f);

    auto* label = dynamic_cast<GxLabelTTF*>(layer->getChildByTag(2));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontSize(), 16.0f);
    // The file stores the alignment as the number 2, which must arrive as right alignment.
    EXPECT_EQ(label->getHorizontalAlignment(), kTextHAlignRight);

    auto* menu = dynamic_cast<GxMenu*>(layer->getChildByTag(3));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* item = dynamic_cast<GxMenuItemImage*>(menu->getChildren()->at(0));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_FALSE(item->isEnabled());

    auto* particles = dynamic_cast<GxParticleSystemQuad*>(layer->getChildByTag(5));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 20u);
    // The two stored floats are the value and its variance in that order: 2 becomes the life and
    // 0.5 the spread around it.
    EXPECT_EQ(particles->getLife(), 2.0f);
    EXPECT_EQ(particles->getLifeVar(), 0.5f);

    auto* button = dynamic_cast<GxControlButton*>(layer->getChildByTag(7));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->stateTitle(extension::kControlStateNormal)->text(), "OK");
    // The blue part is the third stored byte, so 3 shows that the bytes were read in red, green,
    // blue order.
    EXPECT_EQ(button->stateTitleColor(extension::kControlStateDisabled).b, 3);
}

TEST_F(GxSceneFileLoadersTest, NestedFilesBecomeTheirRootsInPlaceAndScrollViewContainers)
{
    GxNode* layer = load("screen");
    ASSERT_NE(layer, nullptr);
    // The file node's place, position and tag went to the nested root.
    auto* panel = dynamic_cast<GxScale9Sprite*>(layer->getChildByTag(4));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition().x, 30.0f);
    EXPECT_EQ(panel->preferredSize().width, 60.0f);
    // The panel file gives no content size, so this height of 20 has to follow from the preferred
    // size.
    EXPECT_EQ(panel->getContentSize().height, 20.0f);
    // The file node is just a carrier during loading: its nested root replaces it, so no GxBFile
    // may be left among the children.
    for (GxObject* child : *layer->getChildren()) {
        EXPECT_EQ(dynamic_cast<GxBFile*>(child), nullptr);
    }

    auto* view = dynamic_cast<GxScrollView*>(layer->getChildByTag(6));
    ASSERT_NE(view, nullptr);
    // For a scroll view the "contentSize" property sets the visible area, so 100 by 50 is read
    // back as the view size.
    EXPECT_EQ(view->viewSize().width, 100.0f);
    EXPECT_EQ(view->viewSize().height, 50.0f);
    EXPECT_EQ(view->direction(), 1);
    auto* container = dynamic_cast<GxScale9Sprite*>(view->container());
    ASSERT_NE(container, nullptr);
    // Two references to the same file build two separate trees. Sharing one node would not work,
    // since a node has one parent and here the parents are the layer and the view.
    EXPECT_NE(container, panel);
    EXPECT_EQ(container->getParent(), view);
}

// Calls the loader directly, without a reader, to show the step in between: the nested root is
// first kept on the file node as its embedded node.
TEST_F(GxSceneFileLoadersTest, FileNodeTakesTheNestedRootOrStaysEmpty)
{
    extension::GxBFileLoader* loader = extension::GxBFileLoader::create();
    auto* file = dynamic_cast<GxBFile*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(file, nullptr);
    // A null root stands for a nested file that gave no tree. It leaves the file node empty and
    // logs nothing here.
    EXPECT_EQ(logLinesOf([&] { loader->applySceneFile(file, nullptr, "gxbFile", nullptr, nullptr); }), 0);
    EXPECT_EQ(file->embeddedNode(), nullptr);
    GxNode* root = GxNode::create();
    loader->applySceneFile(file, nullptr, "gxbFile", root, nullptr);
    EXPECT_EQ(file->embeddedNode(), root);
    // Another name ends at the base, which reports it.
    EXPECT_EQ(logLinesOf([&] { loader->applySceneFile(file, nullptr, "container", GxNode::create(), nullptr); }), 1);
    // The refused call passed a fresh node, so finding the old root shows that the unknown name
    // changed nothing.
    EXPECT_EQ(file->embeddedNode(), root);
}

TEST_F(GxSceneFileLoadersTest, ASpriteWhosePictureCannotBeReadShowsNothingAndIsLoggedOnceOverEveryLoad)
{
    // An empty kind means that nothing is put at the picture's path; otherwise makeNotAFile puts
    // an object of that kind there.
    struct Case {
        const char* what;
        std::optional<NotAFile> kind;
    };
    const Case cases[] = {
        {"a missing picture", std::nullopt},
        {"a FIFO", NotAFile::kFifo},
        {"a directory", NotAFile::kDirectory},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own names, "back0" with "back0.png" and then "back1" with
        // "back1.png". The index moves on after its second use, so scene and picture agree. With
        // one shared picture name, a line already logged in an earlier case could keep a later
        // case from logging its own.
        const std::string scene = "back" + std::to_string(index);
        const std::string picture = "back" + std::to_string(index++) + ".png";
        gxbi::Document document;
        document.root = node("GxSprite", {frameProperty("displayFrame", picture.c_str())});
        m_root.write(scene + ".gxbi", gxbi::writeDocument(document));
        if (c.kind) {
            ASSERT_TRUE(makeNotAFile(m_root.path() + picture, *c.kind));
        }
        testing::internal::CaptureStdout();
        {
            // Opening a FIFO for reading normally blocks until a writer appears, so a loader that
            // simply opened the picture could hang the whole run. The inner scope ends the
            // watchdog as soon as both loads are done.
            Watchdog watchdog(std::string("a scene file showing ") + c.what);
            // Each visit of a screen loads its file again.
            for (int visit = 0; visit < 2; ++visit) {
                auto* sprite = dynamic_cast<GxSprite*>(load(scene.c_str()));
                ASSERT_NE(sprite, nullptr);
                // Nothing to draw: no picture of any size.
                EXPECT_EQ(sprite->getContentSize().width, 0.0f);
                EXPECT_EQ(sprite->getContentSize().height, 0.0f);
            }
        }
        const std::string log = testing::internal::GetCapturedStdout();
        // Two loads may give one line in total, and that line must quote the picture's name. The
        // captured log is printed on failure because the capture keeps it off the console.
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_EQ(countOf(log, "\"" + picture + "\""), 1) << log;
    }
}

}  // namespace
}  // namespace gx::test
