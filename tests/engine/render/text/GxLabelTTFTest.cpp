/*
 * Renders labels through the factories and setters of GxLabelTTF and checks the outcome in three
 * ways: the texture and sizes the label reports, the number of glTexImage2D calls a step causes,
 * and the pixels on the surface. A label with nothing rendered shows the white texture of the
 * texture cache at zero size, and the tests use that as the sign that no text was drawn. Upload
 * counts hold only because the recorded GL calls are cleared right before the step under test.
 * Refused input is checked through the log lines captured from standard output. The expected sizes
 * depend on the system fonts described below.
 */
#include "engine/render/text/GxLabelTTF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/render/gl/GLCallLog.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

// The system font at 20 pixels: "a" is 12 x 24, each kana 20 x 24 (from the CJK fallback font).
constexpr const char* kKana = "こんにちは";

class GxLabelTTFTest : public SpriteTest {
protected:
    // Looked up by key each time, so a label is compared with the texture the cache holds at that
    // moment.
    static GxTexture2D* whiteTexture() { return GxTextureCache::getInstance()->findTextureByKey(kWhiteTextureKey); }

    // Checks texture, content size and texture rect together, since a label that kept an old size
    // with the white texture would still take up room. The text in what tells the callers apart in
    // a failure message.
    static void expectNothingRendered(GxLabelTTF* label, const char* what)
    {
        EXPECT_EQ(label->getTexture(), whiteTexture()) << what;
        EXPECT_TRUE(label->getContentSize().equals(kSizeZero)) << what;
        EXPECT_TRUE(label->getTextureRect().equals(kRectZero)) << what;
    }
};

TEST_F(GxLabelTTFTest, EmptyTextHasNoRenderedTextureAndLayoutChangesWaitForText)
{
    GxLabelTTF* label = GxLabelTTF::create();
    ASSERT_NE(label, nullptr);
    expectNothingRendered(label, "made by create");
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), kTextHAlignLeft);

    // Drops the calls made so far, so the count below covers just the five setters.
    clearGLCalls();
    label->setFontSize(20);
    // A height of 0 means the height follows the text, which is why the first text comes out 200 x
    // 24.
    label->setDimensions(GxSize(200, 0));
    label->setFontName("DejaVu Sans");
    label->setHorizontalAlignment(kTextHAlignRight);
    label->setVerticalAlignment(kTextVAlignBottom);
    EXPECT_EQ(glCallCount("glTexImage2D"), 0) << "nothing renders while the text is empty";
    expectNothingRendered(label, "layout set while empty");

    // The first text renders with every property stored meanwhile.
    label->setString("a");
    ASSERT_NE(label->getTexture(), whiteTexture());
    EXPECT_EQ(glCallCount("glTexImage2D"), 1);
    // The width is that of the box, not the 12 pixels of "a", and 24 is the line height at size
    // 20. Both values were set while the text was empty.
    EXPECT_TRUE(label->getContentSize().equals(GxSize(200, 24)));

    label->setString("");
    expectNothingRendered(label, "text emptied");
    EXPECT_STREQ(label->getString(), "");

    GxLabelTTF* empty = GxLabelTTF::createWithFont("", "DejaVu Sans", 20);
    ASSERT_NE(empty, nullptr);
    expectNothingRendered(empty, "made with an empty text");
}

TEST_F(GxLabelTTFTest, ContentSizeIsTheRenderedTextInPointsAtTheContentScaleFactor)
{
    struct Case {
        float scale;
        float fontSize;
        const char* text;
        // The font size handed to the font engine: points times scale, cut to a whole number.
        int pixelSize;
        GxSize pixels;
        GxSize points;
    };
    // Take size 10.4 at scale 2: 10.4 * 2 = 20.8 is cut to 20, five kana of 20 pixels make 100 x
    // 24, and dividing by 2 gives 50 x 12 points.
    const Case cases[] = {
        {1, 20, "a", 20, {12, 24}, {12, 24}},
        {2, 10, "a", 20, {12, 24}, {6, 12}},
        // Pixel sizes are truncated.
        {1, 20.7f, "a", 20, {12, 24}, {12, 24}},
        {2, 10.4f, kKana, 20, {100, 24}, {50, 12}},
        {1, 20, kKana, 20, {100, 24}, {100, 24}},
    };
    for (const Case& c : cases) {
        // Set before the label is made, so its first rendering already uses this scale.
        m_director->setContentScaleFactor(c.scale);
        GxLabelTTF* label = GxLabelTTF::createWithFont(c.text, "", c.fontSize);
        ASSERT_NE(label, nullptr);
        const std::string what = std::string(c.text) + " at scale " + std::to_string(c.scale);
        // True asks for the format in pixels and false for the one in points, so size 10.4 at
        // scale 2 yields 20 here and 10 on the next line.
        EXPECT_EQ(label->makeTextFormat(true).fontSize, c.pixelSize) << what;
        EXPECT_EQ(label->makeTextFormat(false).fontSize, static_cast<int>(c.fontSize)) << what;
        ASSERT_NE(label->getTexture(), whiteTexture()) << what;
        EXPECT_TRUE(label->getTexture()->contentSizeInPixels().equals(c.pixels)) << what;
        EXPECT_TRUE(label->getContentSize().equals(c.points)) << what;
        // The texture rect is in points as well, unlike the size of the texture itself.
        EXPECT_TRUE(label->getTextureRect().equals(GxRect(0, 0, c.points.width, c.points.height))) << what;
    }
}

TEST_F(GxLabelTTFTest, BoxesAreScaledToPixelsAndAZeroSideFollowsTheText)
{
    struct Case {
        float scale;
        GxSize dimensions;
        GxSize points;
    };
    // With a zero width the line takes its full 5 * 20 = 100 pixels. A width of 50 holds two kana
    // of 20, so five need three lines, and 3 * 24 = 72.
    const Case cases[] = {
        {1, {200, 0}, {200, 24}},
        {2, {100, 0}, {100, 12}},
        {1, {0, 50}, {100, 50}},
        // Too narrow for one line: the text wraps between the kana.
        {1, {50, 0}, {50, 72}},
    };
    for (const Case& c : cases) {
        m_director->setContentScaleFactor(c.scale);
        // Keeps the glyphs at 20 pixels whatever the scale: 10 points at scale 2. The point sizes
        // in the table rely on this.
        const float fontSize = 20.0f / c.scale;
        GxLabelTTF* label = GxLabelTTF::createWithDimensions(kKana, "", fontSize, c.dimensions, kTextHAlignLeft);
        ASSERT_NE(label, nullptr);
        const GxTextFormat format = label->makeTextFormat(true);
        // A zero side stays zero after scaling, so it keeps its meaning of following the text.
        EXPECT_EQ(format.dimensions.width, c.dimensions.width * c.scale);
        EXPECT_EQ(format.dimensions.height, c.dimensions.height * c.scale);
        EXPECT_EQ(format.horizontalAlignment, kTextHAlignLeft);
        EXPECT_EQ(format.verticalAlignment, kTextVAlignTop);
        EXPECT_FALSE(format.shadowEnabled);
        EXPECT_FALSE(format.strokeEnabled);
        EXPECT_TRUE(label->getContentSize().equals(c.points))
            << c.dimensions.width << "x" << c.dimensions.height << " at scale " << c.scale << ": "
            << label->getContentSize().width << "x" << label->getContentSize().height;
    }
}

TEST_F(GxLabelTTFTest, UnchangedValuesRenderNothingAndEachChangeRendersOnce)
{
    GxLabelTTF* label = GxLabelTTF::createWithDimensionsAndAlignment("Same", "DejaVu Sans", 20, GxSize(200, 0),
        kTextHAlignCenter, kTextVAlignTop);
    ASSERT_NE(label, nullptr);
    GxTexture2D* shown = label->getTexture();
    clearGLCalls();
    label->setString("Same");
    label->setFontName("DejaVu Sans");
    label->setFontSize(20);
    label->setDimensions(GxSize(200, 0));
    label->setHorizontalAlignment(kTextHAlignCenter);
    label->setVerticalAlignment(kTextVAlignTop);
    // A new texture could land at the address of a freed one, so the upload count is checked as
    // well as the pointer.
    EXPECT_EQ(label->getTexture(), shown);
    EXPECT_EQ(glCallCount("glTexImage2D"), 0);

    struct Change {
        const char* what;
        void (*apply)(GxLabelTTF*);
    };
    // The changes pile up on one label, so each row has to differ from the value left by the
    // creation call or an earlier row, such as 21 against 20. An equal value would render nothing
    // and fail the count.
    const Change changes[] = {
        {"text", [](GxLabelTTF* l) { l->setString("Other"); }},
        {"font name", [](GxLabelTTF* l) { l->setFontName("IPAGothic"); }},
        {"font size", [](GxLabelTTF* l) { l->setFontSize(21); }},
        {"dimensions", [](GxLabelTTF* l) { l->setDimensions(GxSize(200, 40)); }},
        {"horizontal alignment", [](GxLabelTTF* l) { l->setHorizontalAlignment(kTextHAlignRight); }},
        {"vertical alignment", [](GxLabelTTF* l) { l->setVerticalAlignment(kTextVAlignCenter); }},
    };
    for (const Change& change : changes) {
        // Held, so the next texture cannot reuse the address of the one it replaces.
        GxTexture2D* before = label->getTexture();
        before->retain();
        clearGLCalls();
        change.apply(label);
        EXPECT_NE(label->getTexture(), before) << change.what;
        EXPECT_EQ(glCallCount("glTexImage2D"), 1) << change.what;
        // Given back only after the comparison, as the label may have dropped its own reference by
        // then.
        before->release();
    }
    EXPECT_EQ(label->getTexture()->getReferenceCount(), 1u) << "the label's own texture, not cached";
}

TEST_F(GxLabelTTFTest, OversizedTextsAndFontSizesAreRefusedWithOneLogLine)
{
    GxLabelTTF* label = GxLabelTTF::createWithFont("kept", "", 20);
    ASSERT_NE(label, nullptr);
    // One character past kMaxLength, so the text is too long by the smallest step.
    const std::string tooLong(GxLabelTTF::kMaxLength + 1, 'x');
    struct Case {
        const char* what;
        // Each row takes the text though one alone uses it: a lambda that becomes a function
        // pointer cannot capture tooLong.
        void (*apply)(GxLabelTTF*, const std::string&);
    };
    // NaN needs its own row because comparisons such as size < 0 or size > limit are both false
    // for it.
    const Case cases[] = {
        {"text", [](GxLabelTTF* l, const std::string& text) { l->setString(text.c_str()); }},
        {"negative size", [](GxLabelTTF* l, const std::string&) { l->setFontSize(-1); }},
        {"huge size", [](GxLabelTTF* l, const std::string&) { l->setFontSize(GxLabelTTF::kMaxFontSize + 1); }},
        {"no number", [](GxLabelTTF* l, const std::string&) { l->setFontSize(std::nanf("")); }},
    };
    // One label goes through all rows, so a refused value that stuck would also show up in the
    // rows after it.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        c.apply(label, tooLong);
        EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 1) << c.what;
        EXPECT_STREQ(label->getString(), "kept") << c.what;
        EXPECT_EQ(label->getFontSize(), 20.0f) << c.what;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(GxLabelTTF::createWithFont(tooLong.c_str(), "", 20), nullptr);
    EXPECT_EQ(GxLabelTTF::createWithFont("a", "", INFINITY), nullptr);
    // The factories return null instead of a label, with one log line for each of the two
    // refusals.
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 2);
    // A size the label accepts but the font engine cannot draw leaves nothing rendered.
    ::testing::internal::CaptureStdout();
    label->setFontSize(0);
    EXPECT_GT(countLogLines(::testing::internal::GetCapturedStdout()), 0);
    expectNothingRendered(label, "size 0");
}

TEST_F(GxLabelTTFTest, TextIsDrawnWhiteAndTintedByTheSpritesColour)
{
    GxLabelTTF* label = GxLabelTTF::createWithFont(kKana, "", 20);
    ASSERT_NE(label, nullptr);
    // With a zero anchor the position is a corner of the label, so the 100 x 24 text covers x 10
    // to 109 and y 10 to 33.
    label->setAnchorPoint(kPointZero);
    label->setPosition(GxPoint(10, 10));
    label->setColor(gxColor3B{255, 0, 0});
    drawTree(label);
    const std::vector<uint8_t> pixels = surfacePixels();
    int inkInside = 0;
    int inkOutside = 0;
    int notRed = 0;
    for (int y = 0; y < kTestSurfaceHeight; ++y) {
        for (int x = 0; x < kTestSurfaceWidth; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kTestSurfaceWidth + static_cast<size_t>(x)) * 4];
            // Black counts as background. Soft glyph edges still count as ink, because one nonzero
            // channel is enough.
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                continue;
            }
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 34;
            (inside ? inkInside : inkOutside) += 1;
            // The condition groups as (p[1] != 0 || p[2] != 0) ? 1 : 0, so a pixel adds at most
            // one. White text tinted with pure red must leave green and blue at zero.
            notRed += p[1] != 0 || p[2] != 0 ? 1 : 0;
        }
    }
    // The bound is a total of 75 pixels, an average of 15 per kana.
    EXPECT_GT(inkInside, 5 * 15) << "each of the five kana leaves ink";
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(notRed, 0);
}

}  // namespace
}  // namespace gx::test
