/*
 * Feeds bitmap-font descriptions to the parser, first as text in memory and then as files through
 * the shared cache, and checks the glyphs, kerning and line metrics that come out. A damaged line
 * costs one log line and nothing else, whereas a refused call gives null. The in-memory tests own
 * their configuration through a small holder; the file tests share configurations with the cache,
 * so they purge it afterwards and retain what they want to keep across a purge.
 */
#include "engine/render/text/GxBMFontConfiguration.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

// A well-formed description: every line kind once, a glyph beyond the 16-bit range, Windows line
// ends on two lines and no "\n" after the last line.
const std::string kDescription =
    "info face=\"Test Sans\" size=24 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=28 base=22 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
    "page id=0 file=\"atlas.png\"\n"
    "chars count=4\n"
    "char id=65   x=10  y=20  width=14 height=17 xoffset=-2 yoffset=5 xadvance=15 page=0 chnl=15\n"
    "char id=86   x=30.5 y=20  width=13 height=17 xoffset=0 yoffset=5 xadvance=14 page=0 chnl=15\r\n"
    "char id=32   x=0   y=0   width=0  height=0  xoffset=0 yoffset=0 xadvance=7 page=0 chnl=15\n"
    "char id=128512 x=100 y=40 width=24 height=24 xoffset=1 yoffset=-3 xadvance=26 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-3";

// Atlas names are resolved beside this path, which is why "atlas.png" is expected as
// "fonts/atlas.png".
constexpr const char* kFontFile = "fonts/test.fnt";

// Parses text into a configuration the test owns.
struct Parsed {
    // Passes the text with its size, so the parser is told where the last line ends even without a
    // line break. The result is null if the parse was refused as a whole, and tests check it
    // before they use the font.
    explicit Parsed(const std::string& text, const char* fntFile = kFontFile)
        : configuration(new GxBMFontConfiguration())
    {
        set = configuration->initWithText(text.data(), text.size(), fntFile);
    }
    // Gives back the reference that came with new. The set is the configuration's own, as
    // getCharacterSet returns the same pointer, so it must not be used after this.
    ~Parsed() { configuration->release(); }
    // A copy would release the same configuration twice.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    GxBMFontConfiguration* configuration;
    const BMFontCharacterSet* set = nullptr;
};

using GxBMFontConfigurationTest = PoolTest;

TEST_F(GxBMFontConfigurationTest, EveryLineKindIsReadIntoItsField)
{
    Parsed parsed(kDescription);
    ASSERT_NE(parsed.set, nullptr);
    const GxBMFontConfiguration& font = *parsed.configuration;
    // "chars count=4" begins with the letters of a char line, so the parser has to compare the
    // whole word. Id 128512 lies above 65535 and would come back as another id if it were cut to
    // 16 bits.
    EXPECT_EQ(*parsed.set, (BMFontCharacterSet{32, 65, 86, 128512})) << "the count line adds no glyph";
    EXPECT_EQ(font.getCharacterSet(), parsed.set);
    EXPECT_EQ(font.getGlyphCount(), 4u);
    EXPECT_EQ(font.getLineHeight(), 28);
    // "padding=1,2,3,4" is top, right, bottom, left.
    EXPECT_EQ(font.getPadding().top, 1);
    EXPECT_EQ(font.getPadding().right, 2);
    EXPECT_EQ(font.getPadding().bottom, 3);
    EXPECT_EQ(font.getPadding().left, 4);
    EXPECT_EQ(font.getAtlasName(), "fonts/atlas.png");

    struct Expected {
        uint32_t id;
        float x, y, width, height;
        int xOffset, yOffset, xAdvance;
    };
    // The rows follow the order of the text. The 30.5 shows that fractions in the rectangle
    // survive, and the zero-sized space is a valid glyph that still has an advance.
    const Expected glyphs[] = {
        {65, 10, 20, 14, 17, -2, 5, 15},
        {86, 30.5f, 20, 13, 17, 0, 5, 14},
        {32, 0, 0, 0, 0, 0, 0, 7},
        {128512, 100, 40, 24, 24, 1, -3, 26},
    };
    for (const Expected& e : glyphs) {
        const BMFontGlyph* glyph = font.glyphFor(e.id);
        ASSERT_NE(glyph, nullptr) << e.id;
        EXPECT_EQ(glyph->id, e.id);
        EXPECT_FLOAT_EQ(glyph->rect.origin.x, e.x) << e.id;
        EXPECT_FLOAT_EQ(glyph->rect.origin.y, e.y) << e.id;
        EXPECT_FLOAT_EQ(glyph->rect.size.width, e.width) << e.id;
        EXPECT_FLOAT_EQ(glyph->rect.size.height, e.height) << e.id;
        EXPECT_EQ(glyph->xOffset, e.xOffset) << e.id;
        EXPECT_EQ(glyph->yOffset, e.yOffset) << e.id;
        EXPECT_EQ(glyph->xAdvance, e.xAdvance) << e.id;
    }
    // An id without a char line gives null, so callers have to check before they read the glyph.
    EXPECT_EQ(font.glyphFor(66), nullptr);

    EXPECT_EQ(font.getKerningCount(), 1u);
    EXPECT_EQ(font.kerningAmount(65, 86), -3);
    EXPECT_EQ(font.kerningAmount(86, 65), 0) << "pairs are ordered";
}

TEST_F(GxBMFontConfigurationTest, LaterLinesReplaceEarlierOnesAndOtherLinesAreIgnored)
{
    Parsed parsed(
        "page id=0 file=\"first.png\"\n"
        "page id=1 file=\"second.png\"\n"
        "char id=65 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\n"
        "char id=65 x=2 y=2 width=5 height=5 xoffset=0 yoffset=0 xadvance=9\n"
        "kerning first=65 second=65 amount=1\n"
        "kerning first=65 second=65 amount=-1\n"
        "\n"
        "comment made by hand\n"
        "kernings count=2\n");
    ASSERT_NE(parsed.set, nullptr);
    const GxBMFontConfiguration& font = *parsed.configuration;
    // The last page line wins, whatever its id.
    EXPECT_EQ(font.getAtlasName(), "fonts/second.png");
    // The second line for id 65 replaces the first instead of adding a glyph, and the same goes
    // for the repeated kerning pair below.
    EXPECT_EQ(font.getGlyphCount(), 1u);
    ASSERT_NE(font.glyphFor(65), nullptr);
    EXPECT_EQ(font.glyphFor(65)->xAdvance, 9);
    EXPECT_EQ(font.getKerningCount(), 1u);
    EXPECT_EQ(font.kerningAmount(65, 65), -1);
    EXPECT_EQ(font.getLineHeight(), 0) << "no common line";
}

TEST_F(GxBMFontConfigurationTest, EmptyTextIsAnEmptyFontAndASecondParseIsRefused)
{
    Parsed parsed("");
    // An empty text is a successful parse: the set exists and holds nothing, which differs from
    // the null of a refusal.
    ASSERT_NE(parsed.set, nullptr);
    EXPECT_TRUE(parsed.set->empty());
    EXPECT_EQ(parsed.configuration->getAtlasName(), "");
    ::testing::internal::CaptureStdout();
    // A configuration takes one parse, even if that parse found nothing. Both calls here are
    // refused with one log line each, and the glyph count stays 0.
    EXPECT_EQ(parsed.configuration->initWithText(kDescription.data(), kDescription.size(), kFontFile), nullptr);
    EXPECT_EQ(parsed.configuration->initWithText(nullptr, 0, kFontFile), nullptr);
    EXPECT_EQ(countLogLines(::testing::internal::GetCapturedStdout()), 2);
    EXPECT_EQ(parsed.configuration->getGlyphCount(), 0u);
}

// Each case damages one line of a description that is otherwise good. The checks then show that
// the line was refused alone: what earlier lines set is still there, and the line after it is
// still read.
TEST_F(GxBMFontConfigurationTest, DamagedLinesAreRefusedOneLogLineEachAndTheRestLoads)
{
    struct Case {
        const char* what;
        const char* line;
    };
    // The limits tell the field sizes: id 4294967296 is 2^32, one more than 32 bits hold, and an
    // offset of 70000 is past 16 bits. The key case has "x=1" inside "xx=1", so a plain text
    // search would wrongly find it. Page names must be quoted, must not be empty or absolute, and
    // must not climb out with "..", not even after a subfolder.
    const Case cases[] = {
        {"char without xadvance", "char id=70 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0"},
        {"char without id", "char x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char key only inside another word", "char id=70 xx=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char x that does not scan", "char id=70 x=abc y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char x with trailing text", "char id=70 x=1px y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char empty y", "char id=70 x=1 y= width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char negative width", "char id=70 x=1 y=1 width=-4 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char absurd height", "char id=70 x=1 y=1 width=5 height=99999 xoffset=0 yoffset=0 xadvance=6"},
        {"char x not a number", "char id=70 x=nan y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char x infinite", "char id=70 x=inf y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char negative id", "char id=-1 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char id past 32 bits", "char id=4294967296 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6"},
        {"char x offset past 16 bits", "char id=70 x=1 y=1 width=5 height=5 xoffset=70000 yoffset=0 xadvance=6"},
        {"char absurd advance", "char id=70 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=-20000"},
        {"kerning without amount", "kerning first=70 second=71"},
        {"kerning without second", "kerning first=70 amount=2"},
        {"kerning amount that does not scan", "kerning first=70 second=71 amount=1.5"},
        {"kerning negative id", "kerning first=-65 second=71 amount=2"},
        {"common line height that does not scan", "common lineHeight=tall base=22"},
        {"common negative line height", "common lineHeight=-5 base=22"},
        {"common line height without value", "common lineHeight base=22"},
        {"info three paddings", "info face=\"x\" padding=1,2,3 spacing=1,1"},
        {"info five paddings", "info face=\"x\" padding=1,2,3,4,5 spacing=1,1"},
        {"info negative padding", "info face=\"x\" padding=-1,0,0,0 spacing=1,1"},
        {"info empty padding field", "info face=\"x\" padding=1,,3,4 spacing=1,1"},
        {"info without padding", "info face=\"x\" spacing=1,1"},
        {"page without quotes", "page id=0 file=atlas2.png"},
        {"page with one quote", "page id=0 file=\"atlas2.png"},
        {"page empty name", "page id=0 file=\"\""},
        {"page up the tree", "page id=0 file=\"../secret.png\""},
        {"page up the tree further on", "page id=0 file=\"sub/../../secret.png\""},
        {"page absolute", "page id=0 file=\"/etc/passwd\""},
    };
    for (const Case& c : cases) {
        // The damaged line sits between good lines of every kind.
        const std::string text = "info face=\"a\" padding=1,2,3,4\ncommon lineHeight=28\npage id=0 file=\"atlas.png\"\n"
                                 "char id=65 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\n" +
            std::string(c.line) + "\nkerning first=65 second=65 amount=-1\n";
        ::testing::internal::CaptureStdout();
        Parsed parsed(text);
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(parsed.set, nullptr) << c.what;
        const GxBMFontConfiguration& font = *parsed.configuration;
        EXPECT_EQ(countLogLines(output), 1) << c.what << ": " << output;
        EXPECT_NE(output.find("refused"), std::string::npos) << c.what << ": " << output;
        // Lines are counted from 1 in the log.
        EXPECT_NE(output.find("line 5"), std::string::npos) << c.what << ": " << output;
        // The damaged char lines use id 70, so a glyph built from half a line would show up here
        // beside 65.
        EXPECT_EQ(*parsed.set, BMFontCharacterSet{65}) << c.what;
        EXPECT_EQ(font.getGlyphCount(), 1u) << c.what;
        // The good kerning line stands after the damaged one, so this pair proves that parsing
        // went on.
        EXPECT_EQ(font.getKerningCount(), 1u) << c.what;
        EXPECT_EQ(font.kerningAmount(65, 65), -1) << c.what;
        // A refused common, info or page line has to leave the earlier value alone instead of
        // resetting it; the next two checks do the same for padding and atlas name.
        EXPECT_EQ(font.getLineHeight(), 28) << c.what;
        EXPECT_EQ(font.getPadding().left, 4) << c.what;
        EXPECT_EQ(font.getAtlasName(), "fonts/atlas.png") << c.what;
    }
}

TEST_F(GxBMFontConfigurationTest, KerningPairsWithIdsBeyondSixteenBitsKeepTheirOwnAmounts)
{
    // Each group of pairs shared one key when the pair was packed as (first << 16) | (second & 0xFFFF).
    struct Pair {
        uint32_t first;
        uint32_t second;
        int amount;
    };
    // 0x10056 is 86 with a bit above the lower sixteen, so {65, 86} and {65, 0x10056} were one key
    // in the packed form. {0, 5} met {0x10000, 5} because the shift pushed the high bit out of 32
    // bits, and the last two pairs both became 0xFFFFFFFF.
    const Pair pairs[] = {
        {65, 86, -3},
        {65, 0x10056, -4},
        {1, 0x41, 5},
        {1, 0x10041, 6},
        {0, 5, 7},
        {0x10000, 5, 8},
        {0x1F600, 0x1F601, -9},
        {0xFFFFFFFF, 0xFFFFFFFF, 10},
        {0xFFFF, 0xFFFFFFFF, 11},
    };
    std::string text;
    for (const Pair& pair : pairs) {
        // Ids are written in decimal. 0xFFFFFFFF becomes 4294967295, the largest id that 32 bits
        // hold, and has to be accepted.
        text += "kerning first=" + std::to_string(pair.first) + " second=" + std::to_string(pair.second) +
            " amount=" + std::to_string(pair.amount) + "\n";
    }
    Parsed parsed(text);
    ASSERT_NE(parsed.set, nullptr);
    // A shared key would make one pair replace another and lower this count.
    EXPECT_EQ(parsed.configuration->getKerningCount(), std::size(pairs));
    for (const Pair& pair : pairs) {
        EXPECT_EQ(parsed.configuration->kerningAmount(pair.first, pair.second), pair.amount)
            << pair.first << ", " << pair.second;
    }
    // The key has the first id in its upper 32 bits and the second in its lower 32: 65 x 2^32 + 86
    // is 279172874326. The ull suffixes keep the sum in 64 bits.
    EXPECT_EQ(GxBMFontConfiguration::kerningKey(65, 86), 65ull * 4294967296ull + 86ull);
}

class GxBMFontConfigurationFileTest : public FileUtilsTest {
protected:
    void TearDown() override
    {
        // The cache is shared by the whole process, so it is emptied here; otherwise the next test
        // could get a font parsed from this test's file.
        purgeFontConfigurationCache();
        FileUtilsTest::TearDown();
    }
};

TEST_F(GxBMFontConfigurationFileTest, CacheParsesEachNameOnceAndAPurgeStartsAgain)
{
    const std::string fullPath = root.write(kFontFile, kDescription);
    GxBMFontConfiguration* font = fontConfigurationFor(kFontFile);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), 4u);
    EXPECT_EQ(font->getAtlasName(), "fonts/atlas.png");
    // The same pointer comes back, so the second request was answered without another parse.
    EXPECT_EQ(fontConfigurationFor(kFontFile), font);

    // The cache goes by the name as it was given. The full path leads to the same file, yet it
    // gets a configuration of its own, with its atlas name built from that longer path.
    GxBMFontConfiguration* byFullPath = fontConfigurationFor(fullPath.c_str());
    ASSERT_NE(byFullPath, nullptr);
    EXPECT_NE(byFullPath, font) << "another name is another entry";
    EXPECT_EQ(byFullPath->getAtlasName(), root.path() + "fonts/atlas.png") << "beside the file it names";

    // The test's own reference, which keeps the font alive through the purge and is given back at
    // the end of the test.
    font->retain();
    purgeFontConfigurationCache();
    // Ends the frame before counting, so that references kept until then are gone and only the one
    // retained above is left.
    endFrame();
    EXPECT_EQ(font->getReferenceCount(), 1u) << "the cache let go";
    ASSERT_NE(font->glyphFor(65), nullptr) << "a held configuration stays usable";
    EXPECT_EQ(font->glyphFor(65)->xAdvance, 15);

    GxBMFontConfiguration* again = fontConfigurationFor(kFontFile);
    ASSERT_NE(again, nullptr);
    // This comparison means something because the old font is still held: its memory cannot be
    // reused, so equal pointers could only come from the cache.
    EXPECT_NE(again, font) << "parsed again";
    EXPECT_EQ(again->getGlyphCount(), 4u);
    font->release();
}

TEST_F(GxBMFontConfigurationFileTest, UnreadableFileGivesNullAndIsTriedAgainLater)
{
    ::testing::internal::CaptureStdout();
    // Nothing has been written yet, so the file is missing. The cases after it are creation
    // without the cache, a null name, and a folder in place of a file; each gives null.
    EXPECT_EQ(fontConfigurationFor(kFontFile), nullptr);
    EXPECT_EQ(GxBMFontConfiguration::create(kFontFile), nullptr);
    EXPECT_EQ(fontConfigurationFor(nullptr), nullptr);
    root.makeDirectory("fonts/folder.fnt");
    EXPECT_EQ(fontConfigurationFor("fonts/folder.fnt"), nullptr);
    ::testing::internal::GetCapturedStdout();

    root.write(kFontFile, "char id=65 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\n");
    // The same name failed before, so a font here shows that the failure was not remembered in the
    // cache.
    GxBMFontConfiguration* font = fontConfigurationFor(kFontFile);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(*font->getCharacterSet(), BMFontCharacterSet{65});
}

// A description is read straight into the text that is parsed, so it is held once; one larger than
// a description may be is refused by its size, with one log line, before any of it is read (the
// rest of a sparse file takes no room on the disk and reads as zeros).
TEST_F(GxBMFontConfigurationFileTest, DescriptionsAreHeldOnceAndRefusedPastTheirBoundBeforeTheyAreRead)
{
    // The sizes and the message below are written out as numbers; if the bound changes, this stops
    // the build until they are changed with it.
    static_assert(GxBMFontConfiguration::kMaxDescriptionBytes == 16777216, "the bound the cases are built on");
    {
        // The well-formed description, then lines the parser passes over up to the size.
        std::string large = kDescription + "\n";
        // With its line break each filler line takes 64 bytes, and no kind of line starts with x,
        // so the parser passes over it.
        const std::string filler(63, 'x');
        while (large.size() < kHeldOnceFileBytes) {
            large += filler + "\n";
        }
        // The loop may overshoot by part of a line; this cuts the text to exactly the size to be
        // measured.
        large.resize(kHeldOnceFileBytes);
        root.write(kFontFile, large);
    }
    // Measuring starts after the block above has ended, so the test's own copy of the text is
    // already freed and does not hide a second copy made while loading.
    const ResidentPeak peak;
    ASSERT_TRUE(peak.ready());
    const GxBMFontConfiguration* large = GxBMFontConfiguration::create(kFontFile);
    // Read straight after loading, before other work can raise the peak. A loader that held the
    // text twice would go past this limit.
    EXPECT_LT(peak.riseBytes(), kMostRiseHeldOnce);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->getGlyphCount(), 4u);
    // Lets the large font go at the end of the frame, before the refused load is tried.
    endFrame();

    // One byte more than the bound, so a description of exactly 16777216 bytes does not count as
    // too large.
    std::filesystem::resize_file(root.path() + kFontFile, 16777217);
    // The load is passed as a function so that the helper can watch it while it runs; the text is
    // the part of the log line that names both sizes.
    expectRefusedBeforeReading([] { return GxBMFontConfiguration::create(kFontFile) == nullptr; },
        "16777217 bytes is more than 16777216");
}

}  // namespace
}  // namespace gx::test
