/*
 * Renders short texts into images and checks measurement, wrapping, alignment, stroke, shadow,
 * blur and font choice against exact pixel figures. A set of options with defaults is passed
 * through one helper to the renderer, and the resulting bitmap is examined by alpha, by colour or
 * as raw bytes. The expected numbers follow from the metrics of the installed fonts, so other
 * fonts or another size would change them. The last test covers how separate horizontal and
 * vertical alignments become the single code the renderer takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxTextFormat.h"
#include "tests/support/ImageTestSupport.h"

// Sizes below are those of the system sans font (DejaVu Sans of fonts-dejavu-core) at 20 pixels:
// ascent 19, line height 24, advances a 12, b 13, "Hi" 21, and 20 for each kana of IPAGothic.
namespace gx::test {
namespace {

constexpr int kFontSize = 20;
constexpr int kLineHeight = 24;

// The defaults describe plain white text at the top left with no box, no shadow and no stroke.
// Tests change only the fields they are about. A box side of 0 means that side is not limited.
struct TextOptions {
    int boxWidth = 0;
    int boxHeight = 0;
    TextAlignCode alignment = kTextAlignTop | kTextAlignLeft;
    const char* fontName = "";
    int fontSize = kFontSize;
    float fill[3] = {1.0f, 1.0f, 1.0f};
    bool shadow = false;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    float shadowBlur = 0.0f;
    bool stroke = false;
    float strokeColour[3] = {0.0f, 0.0f, 0.0f};
    float strokeSize = 0.0f;
};

// Spreads the options over the renderer's long argument list, where the order is everything
// because most arguments are plain numbers. The 0.5 after the shadow offsets is the same for all
// tests.
bool render(GxImage& image, const char* text, const TextOptions& o)
{
    return image.initWithText(text, o.boxWidth, o.boxHeight, o.alignment, o.fontName, o.fontSize, o.fill[0], o.fill[1],
        o.fill[2], o.shadow, o.shadowX, o.shadowY, 0.5f, o.shadowBlur, o.stroke, o.strokeColour[0], o.strokeColour[1],
        o.strokeColour[2], o.strokeSize);
}

// For texts that must render. A failure is recorded but the image is still returned, so the
// caller's own checks run too.
ImageRef rendered(const char* text, const TextOptions& options)
{
    ImageRef image = newImage();
    EXPECT_TRUE(render(*image, text, options)) << text;
    return image;
}

// The smallest rectangle around the drawn pixels, with both ends included. All four values stay at
// -1 when nothing was drawn, which makes a default box the expected value for a blank image.
struct InkBox {
    int minX = -1;
    int maxX = -1;
    int minY = -1;
    int maxY = -1;
    bool operator==(const InkBox& other) const
    {
        return minX == other.minX && maxX == other.maxX && minY == other.minY && maxY == other.maxY;
    }
};

// Lets a failed comparison print the two boxes as coordinate ranges.
std::ostream& operator<<(std::ostream& out, const InkBox& box)
{
    return out << "x " << box.minX << ".." << box.maxX << " y " << box.minY << ".." << box.maxY;
}

InkBox inkOf(const GxImage& image)
{
    InkBox box;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // Any alpha above zero counts as ink, including the faint pixels along smoothed edges.
            if (pixelOf(image, x, y)[3] == 0) {
                continue;
            }
            // The starting value -1 has to be replaced explicitly, because std::min would keep it
            // for ever. std::max needs no such care.
            box.minX = box.minX < 0 ? x : std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = box.minY < 0 ? y : std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

// Copies the whole buffer, width x height x 4 bytes with no padding between rows, so two
// renderings can be compared byte for byte. "Hi" at 21 x 24 gives 2016 bytes.
Bytes pixelBytesOf(const GxImage& image)
{
    return Bytes(image.getData(), image.getData() + image.getWidth() * image.getHeight() * 4);
}

TEST(GxImageTextTest, MeasuresEveryLineWrappedInTheBox)
{
    std::unique_ptr<GxFont> font = GxFont::create("", kFontSize);
    ASSERT_NE(font, nullptr);
    // The measured sizes below are built on these two metrics, so they are checked first; with
    // another font installed this is where it shows.
    EXPECT_EQ(font->ascent(), 19);
    EXPECT_EQ(font->lineHeight(), kLineHeight);
    struct Case {
        const char* text;
        GxSize box;
        GxSize expected;
    };
    // The widths are sums of advances. "aaa bbb" is 36 + 6 + 39 = 81 on one line; in a box of 40
    // it splits into 36 and 39, so the width is 39 and the height 2 x 24 = 48. "bbbbbb" is 78 wide
    // and breaks into two lines of 39. Five kana take 100, and a box of 50 holds two a line,
    // giving 40 wide and three lines high. "a\tb\r" is 12 + 6 + 13 = 31.
    const Case cases[] = {
        {"a", {0, 0}, {12, 24}},
        {"bb", {0, 0}, {26, 24}},
        {"a\nbb", {0, 0}, {26, 48}},
        {"", {0, 0}, {0, 24}},
        {"aaa bbb", {0, 0}, {81, 24}},
        // Wrapped at the space, which neither line keeps.
        {"aaa bbb", {40, 0}, {39, 48}},
        // A box too low for both lines keeps the first.
        {"aaa bbb", {40, 30}, {36, 24}},
        // The height limit applies to each line of the text on its own.
        {"a\nbb", {0, 30}, {26, 48}},
        // A word wider than the box is broken between characters.
        {"bbbbbb", {40, 0}, {39, 48}},
        // Japanese breaks between any two characters.
        {"こんにちは", {0, 0}, {100, 24}},
        {"こんにちは", {50, 0}, {40, 72}},
        // A tab is a space; a carriage return is dropped.
        {"a\tb\r", {0, 0}, {31, 24}},
    };
    for (const Case& c : cases) {
        const GxSize size = GxImage::measureText(c.text, *font, c.box);
        EXPECT_EQ(size.width, c.expected.width) << c.text << " in " << c.box.width << "x" << c.box.height;
        EXPECT_EQ(size.height, c.expected.height) << c.text << " in " << c.box.width << "x" << c.box.height;
    }
}

TEST(GxImageTextTest, BitmapIsTheBoxOrTheMeasuredTextInPremultipliedColour)
{
    struct Case {
        int boxWidth;
        int boxHeight;
        int width;
        int height;
    };
    // A side that is given sets the bitmap's side, and a side of 0 is taken from the text, 21 x 24
    // for "Hi". The last case shows the limit: a box of 10 x 10 is too small for one character and
    // one line, and the bitmap comes out larger, at 15 x 24.
    const Case cases[] = {{0, 0, 21, 24}, {200, 100, 200, 100}, {200, 0, 200, 24}, {0, 50, 21, 50}, {10, 10, 15, 24}};
    for (const Case& c : cases) {
        TextOptions options;
        options.boxWidth = c.boxWidth;
        options.boxHeight = c.boxHeight;
        ImageRef image = rendered("Hi", options);
        EXPECT_EQ(image->getWidth(), c.width) << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(image->getHeight(), c.height) << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_TRUE(image->isPremultipliedAlpha());
    }

    // Clearing green and blue leaves pure red, which makes premultiplication easy to see in the
    // pixels.
    TextOptions red;
    red.fill[1] = 0.0f;
    red.fill[2] = 0.0f;
    ImageRef image = rendered("Hi", red);
    int opaque = 0;
    int partial = 0;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const Pixel p = pixelOf(*image, x, y);
            // In premultiplied red the red value equals alpha and the others are 0. Straight
            // colour would show 255 in red on the half-covered edge pixels and fail here.
            ASSERT_EQ(p, (Pixel{p[3], 0, 0, p[3]})) << x << "," << y;
            opaque += p[3] == 255;
            partial += p[3] > 0 && p[3] < 255;
        }
    }
    // The pixel check above would also pass on a blank bitmap, so some solid ink and some smoothed
    // edge pixels are required as well.
    EXPECT_GT(opaque, 40);
    EXPECT_GT(partial, 0);
}

TEST(GxImageTextTest, AlignmentCodesPlaceTheInkInTheBox)
{
    // "Hi" is 21 pixels wide and one 24-pixel line high; its ink starts 1 pixel right of the
    // line and 4 below its top.
    struct Case {
        TextAlignCode code;
        InkBox ink;
    };
    // The high digit is the vertical place (1 top, 2 bottom, 3 centre) and the low digit the
    // horizontal one (1 left, 2 right, 3 centre). Right: 200 - 21 = 179, plus 1 for the ink, is
    // 180. Centre: 179 / 2 rounds down to 89, so 90. Bottom: 100 - 24 + 4 = 80. Vertical centre:
    // 76 / 2 + 4 = 42.
    const Case cases[] = {
        {0x11, {1, 18, 4, 18}},
        {0x12, {180, 197, 4, 18}},
        {0x13, {90, 107, 4, 18}},
        {0x21, {1, 18, 80, 94}},
        {0x22, {180, 197, 80, 94}},
        {0x23, {90, 107, 80, 94}},
        {0x31, {1, 18, 42, 56}},
        {0x32, {180, 197, 42, 56}},
        {0x33, {90, 107, 42, 56}},
    };
    for (const Case& c : cases) {
        TextOptions options;
        options.boxWidth = 200;
        options.boxHeight = 100;
        options.alignment = c.code;
        ImageRef image = rendered("Hi", options);
        EXPECT_EQ(inkOf(*image), c.ink) << std::hex << c.code;
    }
}

TEST(GxImageTextTest, EachLineIsAlignedOnItsOwn)
{
    TextOptions options;
    // Only the width is fixed. The height follows from the two lines, 2 x 24 = 48, which the loop
    // over the rows depends on.
    options.boxWidth = 100;
    options.alignment = kTextAlignTop | kTextAlignRight;
    ImageRef image = rendered("Hi\na", options);
    ASSERT_EQ(image->getHeight(), 48);
    // The 12-pixel "a" ends where the 21-pixel "Hi" ends: at the right edge of the box.
    InkBox first;
    InkBox second;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (pixelOf(*image, x, y)[3] != 0) {
                // Rows 0 to 23 belong to the first line and the rest to the second. Only the
                // horizontal extents are gathered, so the vertical ones stay at -1 and are not
                // compared.
                InkBox& box = y < kLineHeight ? first : second;
                box.minX = box.minX < 0 ? x : std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
            }
        }
    }
    // "Hi" starts at 100 - 21 = 79 and "a" at 100 - 12 = 88; in both the ink begins one pixel
    // further right.
    EXPECT_EQ(first.minX, 80);
    EXPECT_EQ(second.minX, 89);
    EXPECT_LE(first.maxX, 99);
    EXPECT_LE(second.maxX, 99);
}

TEST(GxImageTextTest, StrokeGrowsTheBitmapAndIsDrawnOverTheFill)
{
    TextOptions options;
    options.stroke = true;
    options.strokeSize = 1.5f;
    options.strokeColour[0] = 1.0f;
    ImageRef thin = rendered("Hi", options);
    // Plain "Hi" is 21 x 24, so a stroke of 1.5 adds two pixels to each dimension.
    EXPECT_EQ(thin->getWidth(), 23);
    EXPECT_EQ(thin->getHeight(), 26);

    // At 64 pixels the stems are wide enough for pure fill colour to survive inside the stroke; at
    // 20 pixels the stroke could cover them completely.
    options.fontSize = 64;
    options.strokeSize = 2.0f;
    ImageRef large = rendered("H", options);
    int white = 0;
    int red = 0;
    for (int y = 0; y < large->getHeight(); ++y) {
        for (int x = 0; x < large->getWidth(); ++x) {
            const Pixel p = pixelOf(*large, x, y);
            white += p == Pixel{255, 255, 255, 255};
            red += p == Pixel{255, 0, 0, 255};
        }
    }
    EXPECT_GT(white, 20) << "the fill inside the stems";
    EXPECT_GT(red, 100) << "the stroke around the outline";

    options.strokeSize = 0.0f;
    ImageRef none = rendered("H", options);
    // A stroke that is switched on with size 0 still renders, and the bitmap has none of the extra
    // two pixels that the stroke of 2 added.
    EXPECT_EQ(none->getWidth(), large->getWidth() - 2);
}

// In the shadowed bitmap, text pixels are where the plain text moved by `shift`; each opaque
// pixel casts a shadow `shadow` further, black at a third of its alpha where no text covers it.
void expectShadow(const GxImage& plain, const GxImage& shadowed, int shiftX, int shiftY, int shadowX, int shadowY)
{
    int shadowPixels = 0;
    for (int y = 0; y < plain.getHeight(); ++y) {
        for (int x = 0; x < plain.getWidth(); ++x) {
            const Pixel text = pixelOf(plain, x, y);
            if (text[3] == 255) {
                EXPECT_EQ(pixelOf(shadowed, x + shiftX, y + shiftY), text) << x << "," << y;
            }
            // The place where this pixel's shadow falls, in the coordinates of the plain bitmap,
            // so the plain text can be asked whether it covers it.
            const int tx = x + shadowX;
            const int ty = y + shadowY;
            // The range checks come first, so the plain bitmap is read only inside its bounds. A
            // shadow pixel outside it cannot be covered by text.
            const bool inText = tx >= 0 && ty >= 0 && tx < plain.getWidth() && ty < plain.getHeight() &&
                pixelOf(plain, tx, ty)[3] != 0;
            if (text[3] == 255 && !inText) {
                ++shadowPixels;
                // A third of full alpha is 255 / 3 = 85, and black has no colour to premultiply.
                // Spots touched even faintly by text are skipped, since there the two are blended.
                EXPECT_EQ(pixelOf(shadowed, x + shiftX + shadowX, y + shiftY + shadowY), (Pixel{0, 0, 0, 85}))
                    << x << "," << y;
            }
        }
    }
    // Makes sure that enough uncovered shadow was found for the comparison to mean something.
    EXPECT_GT(shadowPixels, 20);
}

TEST(GxImageTextTest, ShadowFallsBelowTheTextByItsOffsetWithYUp)
{
    const ImageRef plain = rendered("Hi", TextOptions());
    struct Case {
        float offsetX;
        float offsetY;
        int width;
        int height;
        // Where the text moves to leave room for the shadow, and where the shadow lies from it.
        int shiftX;
        int shiftY;
        int shadowX;
        int shadowY;
    };
    // The bitmap grows by the offset: 21 + 4 = 25 and 24 + 4 = 28. Offsets have y pointing up
    // while rows count down, so -4 puts the shadow 4 rows lower. A shadow to the left or above
    // moves the text instead, here by 3 and 5. The offset 2.7 widens the bitmap by 2 but places
    // the shadow 3 pixels along.
    const Case cases[] = {
        {4, -4, 25, 28, 0, 0, 4, 4},
        {-3, 5, 24, 29, 3, 5, -3, -5},
        {2.7f, 0, 23, 24, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        TextOptions options;
        options.shadow = true;
        options.shadowX = c.offsetX;
        options.shadowY = c.offsetY;
        ImageRef shadowed = rendered("Hi", options);
        // The sizes are asserted first because expectShadow computes positions from the offsets
        // and reads the shadowed bitmap there.
        ASSERT_EQ(shadowed->getWidth(), c.width) << c.offsetX << "," << c.offsetY;
        ASSERT_EQ(shadowed->getHeight(), c.height) << c.offsetX << "," << c.offsetY;
        expectShadow(*plain, *shadowed, c.shiftX, c.shiftY, c.shadowX, c.shadowY);
    }
}

TEST(GxImageTextTest, BlurSpreadsTheShadowThinner)
{
    TextOptions options;
    options.shadow = true;
    options.shadowX = 6;
    options.shadowY = -6;
    const ImageRef sharp = rendered("H", options);
    options.shadowBlur = 4.0f;
    const ImageRef blurred = rendered("H", options);
    int sharpShadow = 0;
    int blurredShadow = 0;
    int strongest = 0;
    // Both bitmaps are walked with the size of the sharp one, so the blurred one must be at least
    // as large.
    for (int y = 0; y < sharp->getHeight(); ++y) {
        for (int x = 0; x < sharp->getWidth(); ++x) {
            const Pixel a = pixelOf(*sharp, x, y);
            const Pixel b = pixelOf(*blurred, x, y);
            // The text is white, so any pixel it touches has some red. No red together with some
            // alpha therefore singles out pixels of pure shadow.
            sharpShadow += a[0] == 0 && a[3] > 0;
            if (b[0] == 0 && b[3] > 0) {
                ++blurredShadow;
                strongest = std::max<int>(strongest, b[3]);
            }
        }
    }
    // Blur spreads the same shadow over more pixels, and even the strongest falls below 85, the
    // alpha of a sharp one.
    EXPECT_GT(blurredShadow, sharpShadow);
    EXPECT_LT(strongest, 85);
}

TEST(GxImageTextTest, UnknownFontNamesFallBackToTheSystemFont)
{
    TextOptions options;
    options.fontName = "";
    const Bytes system = pixelBytesOf(*rendered("Hamburgefonts", options));
    // A plain name, a path and a bare file name that match nothing must all draw exactly the bytes
    // of the system font, rather than fail.
    for (const char* name : {"NoSuchFontAnywhere", "fonts/NoSuchFont.ttf", "NoSuchFont.otf"}) {
        options.fontName = name;
        EXPECT_EQ(pixelBytesOf(*rendered("Hamburgefonts", options)), system) << name;
    }
    // The reverse check: these names do resolve, once with a folder and extension around them, so
    // the bitmap has to differ from the system font's.
    for (const char* name : {"DejaVu Serif", "fonts/DejaVu Serif.ttf", "DejaVuSans-Bold"}) {
        options.fontName = name;
        EXPECT_NE(pixelBytesOf(*rendered("Hamburgefonts", options)), system) << name;
    }

    struct Case {
        const char* name;
        const char* family;
        const char* style;
    };
    // Names match without regard to case, and as a family, as a family with its style, or in the
    // hyphenated form. An unknown name ends at the system font in its "Book" style.
    const Case cases[] = {
        {"NoSuchFontAnywhere", "DejaVu Sans", "Book"},
        {"dejavu serif", "DejaVu Serif", "Book"},
        {"DejaVu Sans Bold", "DejaVu Sans", "Bold"},
        {"DejaVuSans-Bold", "DejaVu Sans", "Bold"},
        {"IPAGothic", "IPAGothic", "Regular"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GxFont> font = GxFont::create(c.name, kFontSize);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->familyName(), c.family) << c.name;
        // The style is read from the face that supplies an ordinary Latin letter, which is the
        // chosen font itself and not a fallback for missing characters.
        EXPECT_STREQ(font->glyphFor(U'a').face->style_name, c.style) << c.name;
    }
}

TEST(GxImageTextTest, JapaneseTextIsDrawnWithTheCjkFont)
{
    std::unique_ptr<GxFont> font = GxFont::create("", kFontSize);
    ASSERT_NE(font, nullptr);
    // The chosen font stays the system one; only the characters it lacks are taken from another
    // face. Glyph index 0 is the missing-glyph box, so the index must not be 0.
    const GxGlyphRef kana = font->glyphFor(U'こ');
    EXPECT_STREQ(kana.face->family_name, "IPAGothic");
    EXPECT_NE(kana.index, 0u);
    EXPECT_EQ(font->glyphFor(U'a').face->family_name, font->familyName());

    const ImageRef image = rendered("こんにちは", TextOptions());
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 24);
    // Every 20-pixel cell holds the ink of its character.
    for (int cell = 0; cell < 5; ++cell) {
        int ink = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = cell * 20; x < cell * 20 + 20; ++x) {
                // Only pixels more than half covered count, so a cell needs real strokes and not
                // just faint edges.
                ink += pixelOf(*image, x, y)[3] > 128;
            }
        }
        EXPECT_GT(ink, 15) << "character " << cell;
    }
}

TEST(GxImageTextTest, RefusesTextsItCannotDraw)
{
    struct Case {
        const char* what;
        const char* text;
        TextOptions options;
    };
    TextOptions noSize;
    noSize.fontSize = 0;
    TextOptions hugeSize;
    hugeSize.fontSize = 5000;
    TextOptions badShadow;
    badShadow.shadow = true;
    // Comparisons with a NaN are false, so a check written as "offset too large" would let this
    // value through.
    badShadow.shadowX = std::nanf("");
    TextOptions hugeStroke;
    hugeStroke.stroke = true;
    hugeStroke.strokeSize = 1.0e9f;
    TextOptions tooWide;
    tooWide.boxWidth = 70000;
    // The empty text is refused only because it has no box to give the bitmap a width; its
    // measured width is 0. 70000 is beyond the 65535 that a 16-bit side can hold.
    const Case cases[] = {
        {"no text", nullptr, TextOptions()},
        {"empty text in no box", "", TextOptions()},
        {"font size 0", "Hi", noSize},
        {"font size 5000", "Hi", hugeSize},
        {"shadow offset not a number", "Hi", badShadow},
        {"stroke wider than any bitmap", "Hi", hugeStroke},
        {"box wider than 16 bits", "Hi", tooWide},
    };
    for (const Case& c : cases) {
        ImageRef image = newImage();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(render(*image, c.text, c.options)) << c.what;
        const std::string output = ::testing::internal::GetCapturedStdout();
        // Together these two checks mean exactly one message: the prefix stands at the very start
        // of the output and does not occur again after it.
        EXPECT_EQ(output.find("gx: "), 0u) << c.what;
        EXPECT_EQ(output.find("gx: ", 1), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(image->getData(), nullptr) << c.what;
        EXPECT_EQ(image->getWidth(), 0) << c.what;
    }

    // With a box of its own, an empty text is valid and gives a blank bitmap of that size.
    TextOptions box;
    box.boxWidth = 10;
    box.boxHeight = 10;
    const ImageRef empty = rendered("", box);
    EXPECT_EQ(empty->getWidth(), 10);
    EXPECT_EQ(inkOf(*empty), InkBox());
}

TEST(GxTextFormatTest, AlignmentsFoldIntoTheRenderersCode)
{
    struct Case {
        int horizontal;
        int vertical;
        bool accepted;
        TextAlignCode code;
    };
    // The horizontal values 0, 1, 2 become the low digits 1, 3, 2, and the vertical ones the same
    // high digits, so 1 and 2 give 0x23. An unknown horizontal value such as 7 or -1 counts as
    // right, while an unknown vertical one is refused.
    const Case cases[] = {
        {0, 0, true, 0x11}, {1, 0, true, 0x13}, {2, 0, true, 0x12},
        {0, 1, true, 0x31}, {1, 1, true, 0x33}, {2, 1, true, 0x32},
        {0, 2, true, 0x21}, {1, 2, true, 0x23}, {2, 2, true, 0x22},
        {7, 2, true, 0x22}, {-1, 0, true, 0x12},
        {0, 3, false, 0}, {1, -1, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0, which is no valid code, so a refusal can be seen to have stored none.
        TextAlignCode code = 0;
        EXPECT_EQ(textAlignCodeFor(static_cast<TextHAlign>(c.horizontal), static_cast<TextVAlign>(c.vertical), &code),
            c.accepted)
            << c.horizontal << "," << c.vertical;
        EXPECT_EQ(code, c.code) << c.horizontal << "," << c.vertical;
    }
}

}  // namespace
}  // namespace gx::test
