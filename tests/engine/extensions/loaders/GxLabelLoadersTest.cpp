/*
 * Checks how the bitmap-font and system-font label loaders turn named properties into label state,
 * and what they do with values they refuse. The bitmap tests write a tiny font into a temporary
 * resource root and let the loader find it by relative path, so the root has to exist before a
 * font file is applied. The refusal tests run a table of inputs and compare both the number of log
 * lines and the label's state afterwards, which must be as it was before the call.
 */
#include "engine/extensions/loaders/GxLabelBMFontLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/extensions/loaders/GxLabelTTFLoader.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelTTF.h"
#include "tests/engine/extensions/LoaderTestSupport.h"

namespace gx::test {
namespace {

using extension::GxLabelBMFontLoader;
using extension::GxLabelTTFLoader;

// Glyphs a and b, 8 x 10 pixels each, on one page.
const char* const kFontDescription = "info face=\"Tiny\" size=10 padding=0,0,0,0 spacing=1,1\n"
                                     "common lineHeight=12 base=10 scaleW=16 scaleH=16 pages=1\n"
                                     "page id=0 file=\"tiny.png\"\n"
                                     "chars count=2\n"
                                     "char id=97 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0\n"
                                     "char id=98 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0\n";

class GxLabelLoadersTest : public LoaderTest {
protected:
    void TearDown() override
    {
        // The cache belongs to the class, not to a label, so it is emptied after each test to keep
        // a font loaded from one test's files out of the next.
        GxLabelBMFont::purgeCachedData();
        LoaderTest::TearDown();
    }
};

TEST_F(GxLabelLoadersTest, BitmapLabelTakesAFontInsideTheResourcesAndItsText)
{
    ScopedResourceRoot root;
    root.write("fonts/tiny.fnt", std::string(kFontDescription));
    // The description names its page "tiny.png" without a directory, so the image goes beside the
    // .fnt file. Its 16 x 16 pixels match scaleW and scaleH.
    root.writePng("fonts/tiny.png", 16, 16, {255, 255, 255, 255});
    GxLabelBMFontLoader* loader = GxLabelBMFontLoader::create();
    auto* label = dynamic_cast<GxLabelBMFont*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(label, nullptr);
    const int lines = logLinesOf([&] {
        loader->applyFontFile(label, nullptr, "fntFile", "fonts/tiny.fnt", nullptr);
        loader->applyText(label, nullptr, "string", "abba", nullptr);
        loader->applyColor3(label, nullptr, "color", gxColor3B{0, 128, 255}, nullptr);
        loader->applyByte(label, nullptr, "opacity", 99, nullptr);
    });
    EXPECT_EQ(lines, 0);
    // The relative name comes back resolved against the resource root, not as it was passed in.
    EXPECT_EQ(std::string(label->getFntFile()), root.path() + "fonts/tiny.fnt");
    EXPECT_STREQ(label->getString(), "abba");
    // One child for each character, not for each distinct glyph: "abba" uses two glyphs but gives
    // four children.
    EXPECT_EQ(label->getChildrenCount(), 4u);
    // Four characters at an xadvance of 9 make 36; the glyph width of 8 would give only 32.
    EXPECT_EQ(label->getContentSize().width, 36.0f);
    EXPECT_EQ(label->getColor().b, 255);
    EXPECT_EQ(label->getOpacity(), 99);
}

TEST_F(GxLabelLoadersTest, BitmapFontOutsideTheResourcesOrMissingIsLoggedAndNotUsed)
{
    ScopedResourceRoot root;
    root.write("fonts/tiny.fnt", std::string(kFontDescription));
    root.writePng("fonts/tiny.png", 16, 16, {255, 255, 255, 255});
    struct Case {
        std::string name;
        // The exact number of lines the refusal must log.
        int logLines;
    };
    // The third name leaves "fonts" and then climbs one level above the root. The last one points
    // at a font that does exist, so it is turned down for being an absolute path and not for lack
    // of a file.
    const Case cases[] = {
        {"missing.fnt", 1},
        {"", 1},
        // Refused by the path check, then reported as not found.
        {"fonts/../../tiny.fnt", 2},
        {root.path() + "fonts/tiny.fnt", 2},
    };
    GxLabelBMFontLoader* loader = GxLabelBMFontLoader::create();
    for (const Case& c : cases) {
        // A fresh label for each name, so an empty font file can only be the outcome of this case.
        auto* label = dynamic_cast<GxLabelBMFont*>(loader->loadNode(nullptr, nullptr));
        const int lines = logLinesOf([&] { loader->applyFontFile(label, nullptr, "fntFile", c.name, nullptr); });
        EXPECT_EQ(lines, c.logLines) << c.name;
        // A label without a font reports an empty string, not null; EXPECT_STREQ tells the two
        // apart.
        EXPECT_STREQ(label->getFntFile(), "") << c.name;
    }
}

TEST_F(GxLabelLoadersTest, SystemFontLabelTakesTextFontSizeBoxAndColour)
{
    GxLabelTTFLoader* loader = GxLabelTTFLoader::create();
    auto* label = dynamic_cast<GxLabelTTF*>(loader->loadNode(nullptr, nullptr));
    ASSERT_NE(label, nullptr);
    const int lines = logLinesOf([&] {
        loader->applyFontName(label, nullptr, "fontName", "DejaVu Sans", nullptr);
        loader->applyScaledFloat(label, nullptr, "fontSize", 18.0f, nullptr);
        loader->applySize(label, nullptr, "dimensions", GxSize(120.0f, 40.0f), nullptr);
        loader->applyText(label, nullptr, "string", "Shop", nullptr);
        loader->applyColor3(label, nullptr, "color", gxColor3B{255, 0, 0}, nullptr);
        loader->applyByte(label, nullptr, "opacity", 50, nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_STREQ(label->getFontName(), "DejaVu Sans");
    EXPECT_EQ(label->getFontSize(), 18.0f);
    EXPECT_EQ(label->getDimensions().width, 120.0f);
    EXPECT_EQ(label->getDimensions().height, 40.0f);
    EXPECT_STREQ(label->getString(), "Shop");
    // The width is that of the 120 x 40 box, not the measured width of "Shop".
    EXPECT_EQ(label->getContentSize().width, 120.0f);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getOpacity(), 50);
}

TEST_F(GxLabelLoadersTest, AlignmentsOutsideTheirCodesAreLoggedAndIgnored)
{
    struct Case {
        int code;
        TextHAlign horizontal;
        TextVAlign vertical;
        // Covers both calls of a round, so a code refused for each alignment counts 2.
        int logLines;
    };
    const Case cases[] = {
        {0, kTextHAlignLeft, kTextVAlignTop, 0},
        {1, kTextHAlignCenter, kTextVAlignCenter, 0},
        {2, kTextHAlignRight, kTextVAlignBottom, 0},
        {3, kTextHAlignRight, kTextVAlignCenter, 2},
        {-1, kTextHAlignRight, kTextVAlignCenter, 2},
    };
    GxLabelTTFLoader* loader = GxLabelTTFLoader::create();
    auto* label = dynamic_cast<GxLabelTTF*>(loader->loadNode(nullptr, nullptr));
    // Right and centre are what a refused code must leave in place, hence their appearance in the
    // last two rows.
    label->setHorizontalAlignment(kTextHAlignRight);
    label->setVerticalAlignment(kTextVAlignCenter);
    for (const Case& c : cases) {
        const int lines = logLinesOf([&] {
            loader->applyIntegerChoice(label, nullptr, "horizontalAlignment", c.code, nullptr);
            loader->applyIntegerChoice(label, nullptr, "verticalAlignment", c.code, nullptr);
        });
        EXPECT_EQ(lines, c.logLines) << c.code;
        EXPECT_EQ(label->getHorizontalAlignment(), c.horizontal) << c.code;
        EXPECT_EQ(label->getVerticalAlignment(), c.vertical) << c.code;
        // Puts the starting values back for the next row. Without this, code 2 would leave the
        // vertical alignment at bottom, and code 3, being ignored, would then fail its expectation
        // of centre.
        label->setHorizontalAlignment(kTextHAlignRight);
        label->setVerticalAlignment(kTextVAlignCenter);
    }
}

}  // namespace
}  // namespace gx::test
