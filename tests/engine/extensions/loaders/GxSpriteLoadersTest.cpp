/*
 * Applies single properties to sprites and image menu items through their loaders, without a scene
 * file, and reads the results from the node. A test gets its node from the loader's own loadNode,
 * so the starting state is the one a loaded scene would have. Two kinds of refusal are told apart
 * by counting log lines: a known property with a null value is ignored silently, while a name the
 * loader does not know is reported.
 */
#include "engine/extensions/loaders/GxSpriteLoader.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/extensions/loaders/GxMenuItemImageLoader.h"
#include "engine/render/layers/GxMenuItemImage.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/extensions/LoaderTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBCallbackRecord;
using extension::GxBFlip;
using extension::GxMenuItemImageLoader;
using extension::GxSpriteLoader;

// Counts the calls of its menu handler.
class TapCounter : public GxObject {
public:
    // The parameter is there to match the menu selector type; which item was tapped does not
    // matter to the count.
    void tapped(GxObject* /*item*/) { ++taps; }
    int taps = 0;
};

using GxSpriteLoadersTest = LoaderTest;

TEST_F(GxSpriteLoadersTest, DisplayFrameShowsTheFrameAndAMissingFrameKeepsTheImage)
{
    GxSpriteLoader* loader = GxSpriteLoader::create();
    auto* sprite = dynamic_cast<GxSprite*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(sprite, nullptr);
    // Width and height differ, so a frame applied with swapped sides would be noticed.
    GxSpriteFrame* frame = solidFrame(6, 4, kRed);
    loader->applySpriteFrame(sprite, nullptr, "displayFrame", frame, nullptr);
    EXPECT_EQ(sprite->getTexture(), frame->getTexture());
    EXPECT_EQ(sprite->getContentSize().width, 6.0f);
    EXPECT_EQ(sprite->getContentSize().height, 4.0f);
    const int lines = logLinesOf([&] { loader->applySpriteFrame(sprite, nullptr, "displayFrame", nullptr, nullptr); });
    EXPECT_EQ(lines, 0);
    // The null frame must leave both texture and size as the first frame set them; a sprite
    // blanked by it would fail here.
    EXPECT_EQ(sprite->getTexture(), frame->getTexture());
    EXPECT_EQ(sprite->getContentSize().width, 6.0f);
}

TEST_F(GxSpriteLoadersTest, FlipSetsEachAxisFromItsFlag)
{
    struct Case {
        GxBFlip flip;
        bool x;
        bool y;
    };
    const Case cases[] = {{{true, false}, true, false}, {{false, true}, false, true}, {{true, true}, true, true}};
    GxSpriteLoader* loader = GxSpriteLoader::create();
    for (const Case& c : cases) {
        // A new sprite for each case keeps a flip set by the case before from leaking into this
        // one.
        auto* sprite = dynamic_cast<GxSprite*>(loader->loadNode(nullptr, nullptr));
        loader->applyFlip(sprite, nullptr, "flip", c.flip, nullptr);
        EXPECT_EQ(sprite->isFlipX(), c.x) << c.flip.x << c.flip.y;
        EXPECT_EQ(sprite->isFlipY(), c.y) << c.flip.x << c.flip.y;
    }
}

TEST_F(GxSpriteLoadersTest, SpriteTakesColourOpacityAndBlending)
{
    GxSpriteLoader* loader = GxSpriteLoader::create();
    auto* sprite = dynamic_cast<GxSprite*>(loader->loadNode(nullptr, nullptr));
    // The three channels have different values, so a swapped pair can't pass.
    loader->applyColor3(sprite, nullptr, "color", gxColor3B{200, 100, 50}, nullptr);
    loader->applyByte(sprite, nullptr, "opacity", 128, nullptr);
    loader->applyBlendFunc(sprite, nullptr, "blendFunc", gxBlendFunc{GL_ONE, GL_ONE}, nullptr);
    EXPECT_EQ(sprite->getColor().r, 200);
    EXPECT_EQ(sprite->getColor().g, 100);
    EXPECT_EQ(sprite->getColor().b, 50);
    EXPECT_EQ(sprite->getOpacity(), 128);
    // GL_ONE is a plain integer literal while GLenum is unsigned, and the cast avoids comparing
    // signed with unsigned inside the macro.
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    // Names of other classes end at the base, which reports them.
    const int lines = logLinesOf([&] {
        loader->applyColor3(sprite, nullptr, "startColor", gxColor3B{1, 1, 1}, nullptr);
        loader->applySpriteFrame(sprite, nullptr, "normalSpriteFrame", solidFrame(2, 2, kRed), nullptr);
    });
    // One line for each of the two refused names. The refused colour was 1, 1, 1, so a red of 200
    // shows that it did not get through.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(sprite->getColor().r, 200);
}

TEST_F(GxSpriteLoadersTest, MenuImageTakesEachStateFrameAndMissingFramesKeepTheImage)
{
    GxMenuItemImageLoader* loader = GxMenuItemImageLoader::create();
    auto* item = dynamic_cast<GxMenuItemImage*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(item, nullptr);
    // A fresh item has no image and no target, so whatever is found later was put there by the
    // properties.
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getTarget(), nullptr);
    // Three separate frames let the loop below tell from the texture whether a frame landed in the
    // wrong state.
    GxSpriteFrame* frames[] = {solidFrame(2, 2, kRed), solidFrame(2, 2, kGreen), solidFrame(2, 2, kBlue)};
    loader->applySpriteFrame(item, nullptr, "normalSpriteFrame", frames[0], nullptr);
    loader->applySpriteFrame(item, nullptr, "selectedSpriteFrame", frames[1], nullptr);
    loader->applySpriteFrame(item, nullptr, "disabledSpriteFrame", frames[2], nullptr);
    // These pointers are kept for the end of the test as well, where the null frames must leave
    // the very same image nodes in place, not equal new ones.
    GxNode* const images[] = {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()};
    for (int i = 0; i < 3; ++i) {
        auto* sprite = dynamic_cast<GxSprite*>(images[i]);
        ASSERT_NE(sprite, nullptr) << i;
        EXPECT_EQ(sprite->getTexture(), frames[i]->getTexture()) << i;
    }
    const int lines = logLinesOf([&] {
        loader->applySpriteFrame(item, nullptr, "normalSpriteFrame", nullptr, nullptr);
        loader->applySpriteFrame(item, nullptr, "selectedSpriteFrame", nullptr, nullptr);
        loader->applySpriteFrame(item, nullptr, "disabledSpriteFrame", nullptr, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(item->getNormalImage(), images[0]);
    EXPECT_EQ(item->getSelectedImage(), images[1]);
    EXPECT_EQ(item->getDisabledImage(), images[2]);
}

TEST_F(GxSpriteLoadersTest, MenuItemHandlerAndEnabledFlagComeFromTheirProperties)
{
    GxMenuItemImageLoader* loader = GxMenuItemImageLoader::create();
    auto* item = dynamic_cast<GxMenuItemImage*>(loader->loadNode(nullptr, nullptr));
    // The test holds its own reference to the counter until the last line, because the item calls
    // it and the count is read afterwards.
    auto* counter = new TapCounter();
    // No record (an unresolved name) leaves the item without a handler, silently.
    const int lines = logLinesOf([&] { loader->applyCallback(item, nullptr, "block", nullptr, nullptr); });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(item->getTarget(), nullptr);
    // The cast turns a member function of TapCounter into the general selector type. Calling
    // through it is valid as long as the target really is a TapCounter, which is why handler and
    // target travel together in one record.
    const GxBCallbackRecord record{static_cast<GxMenuItemSelector>(&TapCounter::tapped), counter};
    loader->applyCallback(item, nullptr, "block", &record, nullptr);
    EXPECT_EQ(item->getTarget(), counter);
    // Activated while the item is still enabled, so the handler runs once; the enabled flag is
    // switched afterwards.
    item->activate();
    EXPECT_EQ(counter->taps, 1);
    loader->applyBool(item, nullptr, "isEnabled", false, nullptr);
    EXPECT_FALSE(item->isEnabled());
    loader->applyBool(item, nullptr, "isEnabled", true, nullptr);
    EXPECT_TRUE(item->isEnabled());
    counter->release();
}

}  // namespace
}  // namespace gx::test
