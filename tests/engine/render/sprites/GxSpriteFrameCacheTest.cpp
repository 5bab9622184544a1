/*
 * Checks how sheets of sprite frames are read from property lists, named and shared through the
 * single GxSpriteFrameCache. A typical test writes pictures and sheets under the fixture's root,
 * loads them with addFramesFromFile and looks the frames up by name or alias. Geometry, texture
 * lookup, name clashes, refused input and shutdown are each covered. The cache remembers loaded
 * sheets and the first frame of a name, so tests that load several sheets give each its own file
 * name and, unless a clash is the point, its own frame names.
 */
#include "engine/render/sprites/GxSpriteFrameCache.h"

#include <string>
#include <vector>

#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/render/SheetTestSupport.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

// Adds file-writing helpers and cache cleanup to SpriteTest. The cache is a process-wide instance,
// so without the cleanup the frames and remembered sheets of one test would reach the next.
class GxSpriteFrameCacheTest : public SpriteTest {
protected:
    void TearDown() override
    {
        // Goes before the base teardown because frames hold references to textures, which should
        // be given up while the rest of the engine is still there.
        GxSpriteFrameCache::destroyInstance();
        SpriteTest::TearDown();
    }

    // The picture is 8 x 8 opaque blue. Its content does not matter to these tests, only that it
    // loads as a texture.
    void writePicture(const std::string& name) const { writeFile(name, pngOf(8, 8, solidPixels(8, 8, {0, 0, 255, 255}))); }
    void writeText(const std::string& name, const std::string& text) const { root.write(name, text); }

    // Asks for the instance at each call instead of keeping a pointer, which would go stale once
    // the cache is destroyed.
    static GxSpriteFrameCache* cache() { return GxSpriteFrameCache::getInstance(); }
};

// A format 1 or 2 frame entry.
std::string frameEntry(const std::string& rect, bool rotated = false)
{
    // The rotated key is written even when false, and for format 1 as well, which lets a test show
    // that format 1 ignores it.
    return plistDict({{"frame", plistString(rect)}, {"offset", plistString("{0,0}")},
        {"sourceSize", plistString("{8,8}")}, {"rotated", plistBool(rotated)}});
}

// A format 3 frame entry.
std::string format3Entry(const std::string& textureRect, const std::vector<std::string>& aliases)
{
    std::vector<std::string> texts;
    for (const std::string& alias : aliases) {
        // The plist helpers nest fragments that are already encoded, so each alias must be wrapped
        // as a string before it goes into the array.
        texts.push_back(plistString(alias));
    }
    return plistDict({{"textureRect", plistString(textureRect)}, {"spriteSize", plistString("{4,4}")},
        {"spriteOffset", plistString("{0,0}")}, {"spriteSourceSize", plistString("{4,4}")},
        {"textureRotated", plistBool(false)}, {"aliases", plistArray(texts)}});
}

// Loads one sheet per format through the same cache and compares the resulting frame with
// hand-worked geometry in pixels.
TEST_F(GxSpriteFrameCacheTest, FramesOfEveryFormatTakeTheirGeometryFromTheirOwnKeys)
{
    struct Case {
        int format;
        std::string entry;
        GxRect rect;
        bool rotated;
        GxPoint offset;
        GxSize originalSize;
    };
    // The entries hold values that tell the formats apart. Format 0 gives an original width of
    // -64, expected as 64. Formats 1 and 2 get the same entry with rotated set, yet only format 2
    // turns the frame. Format 3 takes its origin from textureRect and its size from spriteSize, so
    // {{10,20},{99,99}} with {30,40} becomes 10, 20, 30, 40 and the 99s are dropped.
    const Case cases[] = {
        {0,
            plistDict({{"x", plistReal("1")}, {"y", plistReal("2")}, {"width", plistReal("30")},
                {"height", plistReal("40")}, {"offsetX", plistReal("3")}, {"offsetY", plistReal("-4.5")},
                {"originalWidth", plistInteger(-64)}, {"originalHeight", plistInteger(32)}}),
            {1, 2, 30, 40}, false, {3, -4.5f}, {64, 32}},
        {1, frameEntry("{{0,8},{16,8}}", true), {0, 8, 16, 8}, false, {0, 0}, {8, 8}},
        {2, frameEntry("{{0,8},{16,8}}", true), {0, 8, 16, 8}, true, {0, 0}, {8, 8}},
        {3,
            plistDict({{"textureRect", plistString("{{10,20},{99,99}}")}, {"spriteSize", plistString("{30,40}")},
                {"spriteOffset", plistString("{-1,1}")}, {"spriteSourceSize", plistString("{32,42}")},
                {"textureRotated", plistBool(true)}}),
            {10, 20, 30, 40}, true, {-1, 1}, {32, 42}},
    };
    writePicture("sheet.png");
    for (const Case& c : cases) {
        // Sheet and frame names carry the format number, as a repeated sheet name would not be
        // read again and a repeated frame name would keep the earlier frame.
        const std::string sheet = "format" + std::to_string(c.format) + ".plist";
        const std::string name = "frame" + std::to_string(c.format);
        writeText(sheet, sheetDocument(c.format, {{name, c.entry}}, "sheet.png"));
        ASSERT_TRUE(cache()->addFramesFromFile(sheet.c_str())) << c.format;
        GxSpriteFrame* frame = cache()->findFrame(name.c_str());
        ASSERT_NE(frame, nullptr) << c.format;
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect)) << c.format;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.format;
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset)) << c.format;
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.originalSize)) << c.format;
        // Comparing pointers shows that the frame uses the very texture held by the texture cache,
        // not a second one made from the same picture.
        EXPECT_EQ(frame->getTexture(), GxTextureCache::getInstance()->loadTexture("sheet.png")) << c.format;
    }
}

TEST_F(GxSpriteFrameCacheTest, FramesReadAtScaleTwoHavePointsOfHalfTheirPixels)
{
    // The scale has to be set before the sheet is read, because a frame works out its points from
    // the scale in force when it is created.
    m_director->setContentScaleFactor(2);
    writePicture("hd.png");
    writeText("hd.plist", sheetDocument(2, {{"wide", frameEntry("{{0,0},{128,64}}")}}));
    ASSERT_TRUE(cache()->addFramesFromFile("hd.plist"));
    GxSpriteFrame* frame = cache()->findFrame("wide");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(GxRect(0, 0, 128, 64)));
    // Sheet numbers are pixels, so 128 x 64 at scale 2 makes 64 x 32 points.
    EXPECT_TRUE(frame->getRect().equals(GxRect(0, 0, 64, 32)));
}

TEST_F(GxSpriteFrameCacheTest, TextureIsNamedBySheetOrFoundBesideItUnderTheSheetName)
{
    writePicture("ui/sheet.png");
    writePicture("ui/atlas.png");
    // This sheet names no texture, so its own path with the extension replaced is used:
    // ui/sheet.plist leads to ui/sheet.png.
    writeText("ui/sheet.plist", sheetDocument(2, {{"plain", frameEntry("{{0,0},{2,2}}")}}));
    // A texture name in the sheet is taken relative to the sheet's directory, so atlas.png means
    // ui/atlas.png and not a file at the root.
    writeText("ui/named.plist", sheetDocument(2, {{"named", frameEntry("{{0,0},{2,2}}")}}, "atlas.png"));
    ASSERT_TRUE(cache()->addFramesFromFile("ui/sheet.plist"));
    ASSERT_TRUE(cache()->addFramesFromFile("ui/named.plist"));
    GxTextureCache* textures = GxTextureCache::getInstance();
    EXPECT_EQ(cache()->findFrame("plain")->getTexture(), textures->loadTexture("ui/sheet.png"));
    EXPECT_EQ(cache()->findFrame("named")->getTexture(), textures->loadTexture("ui/atlas.png"));
}

TEST_F(GxSpriteFrameCacheTest, SheetIsReadOnceAndTheFirstSheetKeepsAFrameName)
{
    writePicture("sheet.png");
    writeText("first.plist", sheetDocument(2, {{"shared", frameEntry("{{0,0},{2,2}}")}}, "sheet.png"));
    // The name shared comes back here with its origin at 4,4 instead of 0,0, so the rectangle
    // found later tells which sheet won.
    writeText("second.plist",
        sheetDocument(2, {{"shared", frameEntry("{{4,4},{2,2}}")}, {"own", frameEntry("{{6,6},{2,2}}")}},
            "sheet.png"));
    ASSERT_TRUE(cache()->addFramesFromFile("first.plist"));
    // With the file gone a second read could not succeed, so the next call can return true only
    // because the sheet is remembered.
    root.remove("first.plist");
    EXPECT_TRUE(cache()->addFramesFromFile("first.plist")) << "a loaded sheet is not read again";
    ASSERT_TRUE(cache()->addFramesFromFile("second.plist"));
    EXPECT_TRUE(cache()->findFrame("shared")->getRectInPixels().equals(GxRect(0, 0, 2, 2)));
    EXPECT_NE(cache()->findFrame("own"), nullptr);
    // The two sheets hold three entries, but the clash on shared leaves two frames: shared from
    // the first sheet and own from the second.
    EXPECT_EQ(cache()->getFrameCount(), 2u);
    EXPECT_EQ(cache()->findFrame("unknown"), nullptr);
}

// Aliases follow the opposite rule to frame names: a later sheet takes an alias over, while a
// frame name stays with the sheet that gave it first.
TEST_F(GxSpriteFrameCacheTest, AliasesFindTheirFrameAndMoveToTheNewestFrameGivingThem)
{
    writePicture("sheet.png");
    writeText("heroes.plist", sheetDocument(3, {{"hero.png", format3Entry("{{0,0},{4,4}}", {"a", "b"})}}, "sheet.png"));
    writeText("villains.plist",
        sheetDocument(3, {{"villain.png", format3Entry("{{4,4},{4,4}}", {"a"})}}, "sheet.png"));
    ASSERT_TRUE(cache()->addFramesFromFile("heroes.plist"));
    GxSpriteFrame* hero = cache()->findFrame("hero.png");
    ASSERT_NE(hero, nullptr);
    // An alias leads to the same frame object as the full name, not to a copy.
    EXPECT_EQ(cache()->findFrame("a"), hero);
    EXPECT_EQ(cache()->findFrame("b"), hero);
    ASSERT_TRUE(cache()->addFramesFromFile("villains.plist"));
    EXPECT_EQ(cache()->findFrame("a"), cache()->findFrame("villain.png"));
    // Only the alias that the second sheet repeats moves. The alias b is not in villains.plist and
    // still leads to the hero.
    EXPECT_EQ(cache()->findFrame("b"), hero);
}

// Runs all the refusals against one cache, so a sheet that left a frame behind would also upset
// the count of the cases after it.
TEST_F(GxSpriteFrameCacheTest, SheetsThatCannotBeUsedAddNothingAndAreNotRemembered)
{
    struct Case {
        const char* what;
        const char* sheet;
        std::string text;
    };
    // Built by hand for the case whose format is a string, since sheetDocument takes the format as
    // a number.
    const std::string frames = plistDict({{"good", frameEntry("{{0,0},{2,2}}")}});
    // An empty text marks a sheet that is not written to disk. In ui.d/noextension the only dot
    // belongs to the directory, so the search for an extension must not reach past the last slash.
    // The sheet lonely.plist is sound in itself and fails only because lonely.png is not there
    // yet.
    const Case cases[] = {
        {"missing sheet", "missing.plist", ""},
        {"no property list", "garbage.plist", "this is not a property list"},
        {"array at the root", "array.plist", plistDocument(plistArray({plistString("x")}))},
        {"unknown format", "format7.plist", sheetDocument(7, {{"good", frameEntry("{{0,0},{2,2}}")}}, "sheet.png")},
        {"format that is no number", "formatx.plist",
            plistDocument(plistDict({{"frames", frames}, {"metadata", plistDict({{"format", plistString("two")}})}}))},
        {"no frames", "noframes.plist", plistDocument(plistDict({{"metadata", plistDict({})}}))},
        {"texture outside the resource root", "escape.plist", sheetDocument(2, {}, "../sheet.png")},
        {"sheet outside the resource root", "../sheet.plist", ""},
        {"no extension to replace", "ui.d/noextension", sheetDocument(2, {{"good", frameEntry("{{0,0},{2,2}}")}})},
        {"missing texture", "lonely.plist", sheetDocument(2, {{"good", frameEntry("{{0,0},{2,2}}")}})},
    };
    // Must exist before the loop, so that the sheet of format 7 is refused for its format and not
    // for a missing texture.
    writePicture("sheet.png");
    for (const Case& c : cases) {
        if (!c.text.empty()) {
            writeText(c.sheet, c.text);
        }
        testing::internal::CaptureStdout();
        EXPECT_FALSE(cache()->addFramesFromFile(c.sheet)) << c.what;
        // At least one line is asked for, not an exact number, so a failure may be reported by
        // more than one layer.
        EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        EXPECT_EQ(cache()->getFrameCount(), 0u) << c.what;
    }
    // The sheet is still on disk from the loop, so supplying its picture is enough to make the
    // same call succeed. A cache that remembered the failed sheet would wrongly answer without
    // adding the frame.
    writePicture("lonely.png");
    EXPECT_TRUE(cache()->addFramesFromFile("lonely.plist")) << "a sheet that failed is tried again";
    EXPECT_NE(cache()->findFrame("good"), nullptr);
}

TEST_F(GxSpriteFrameCacheTest, DamagedFramesAreRefusedWithOneLogLineEachAndTheOthersAreAdded)
{
    struct Case {
        int format;
        std::string entry;
    };
    const std::string goodSize = plistString("{2,2}");
    // Each entry has a single defect: offset left out, frame as a dictionary, a size with one
    // number, a rotated value that is no boolean, a string in place of the entry, a width that is
    // no number, an original width of 4.5 where a whole number is needed, an alias that is a
    // dictionary, and spriteSize left out.
    const Case damaged[] = {
        {2, plistDict({{"frame", plistString("{{0,0},{2,2}}")}, {"sourceSize", goodSize}})},
        {2, plistDict({{"frame", plistDict({})}, {"offset", plistString("{0,0}")}, {"sourceSize", goodSize}})},
        {2, plistDict({{"frame", plistString("{{0,0},{64}}")}, {"offset", plistString("{0,0}")},
                {"sourceSize", goodSize}})},
        {2, plistDict({{"frame", plistString("{{0,0},{2,2}}")}, {"offset", plistString("{0,0}")},
                {"sourceSize", goodSize}, {"rotated", plistString("maybe")}})},
        {2, plistString("not a dictionary")},
        {0, plistDict({{"x", plistReal("1")}, {"y", plistReal("2")}, {"width", plistString("wide")},
                {"height", plistReal("4")}, {"offsetX", plistReal("0")}, {"offsetY", plistReal("0")},
                {"originalWidth", plistInteger(4)}, {"originalHeight", plistInteger(4)}})},
        {0, plistDict({{"x", plistReal("1")}, {"y", plistReal("2")}, {"width", plistReal("3")},
                {"height", plistReal("4")}, {"offsetX", plistReal("0")}, {"offsetY", plistReal("0")},
                {"originalWidth", plistReal("4.5")}, {"originalHeight", plistInteger(4)}})},
        {3, plistDict({{"textureRect", plistString("{{0,0},{4,4}}")}, {"spriteSize", goodSize},
                {"spriteOffset", plistString("{0,0}")}, {"spriteSourceSize", goodSize},
                {"aliases", plistArray({plistDict({})})}})},
        {3, plistDict({{"textureRect", plistString("{{0,0},{4,4}}")}, {"spriteOffset", plistString("{0,0}")},
                {"spriteSourceSize", goodSize}})},
    };
    // A good entry of each format, by format.
    const std::string goodEntries[] = {
        plistDict({{"x", plistReal("1")}, {"y", plistReal("2")}, {"width", plistReal("3")}, {"height", plistReal("4")},
            {"offsetX", plistReal("0")}, {"offsetY", plistReal("0")}, {"originalWidth", plistInteger(4)},
            {"originalHeight", plistInteger(4)}}),
        frameEntry("{{0,0},{2,2}}"),
        frameEntry("{{0,0},{2,2}}"),
        format3Entry("{{0,0},{4,4}}", {"alias"}),
    };
    writePicture("sheet.png");
    int sheetNumber = 0;
    for (const Case& c : damaged) {
        const std::string sheet = "damaged" + std::to_string(sheetNumber) + ".plist";
        // The number is raised only here, after the sheet name has used it, so sheet and good
        // frame share it. Good names must differ because the first frame of a name is kept,
        // whereas bad can repeat as it is never added.
        const std::string good = "good" + std::to_string(sheetNumber++);
        // The format serves as the index, so the good entries must stay in the order 0 to 3. One
        // sheet has one format, and the good entry has to match it to be accepted.
        const std::string& goodEntry = goodEntries[c.format];
        writeText(sheet, sheetDocument(c.format, {{"bad", c.entry}, {good, goodEntry}}, "sheet.png"));
        testing::internal::CaptureStdout();
        // A damaged entry does not fail its sheet: the call still returns true and the good
        // neighbour is added.
        EXPECT_TRUE(cache()->addFramesFromFile(sheet.c_str())) << sheet;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << sheet;
        EXPECT_EQ(cache()->findFrame("bad"), nullptr) << sheet;
        EXPECT_NE(cache()->findFrame(good.c_str()), nullptr) << sheet;
    }
    // The last two cases are of format 3, so good7 and good8 both give this alias, and it ends
    // with the later one. Adding a case to the table changes these numbers.
    EXPECT_EQ(cache()->findFrame("alias"), cache()->findFrame("good8")) << "the newest sheet giving the alias";
}

TEST_F(GxSpriteFrameCacheTest, DirectorShutdownEmptiesTheCacheBeforeTheTextures)
{
    writePicture("sheet.png");
    writeText("sheet.plist", sheetDocument(2, {{"kept", frameEntry("{{0,0},{2,2}}")}}));
    ASSERT_TRUE(cache()->addFramesFromFile("sheet.plist"));
    GxTexture2D* texture = cache()->findFrame("kept")->getTexture();
    // Keeps the texture alive past the shutdown, so that its reference count can still be read
    // afterwards.
    texture->retain();
    EXPECT_EQ(texture->getReferenceCount(), 3u) << "the texture cache, the frame and the test";
    shutDownDirector();
    // Of the three references the texture cache and the frame have given up theirs. A count of 2
    // would mean that a frame or a cache entry outlived the shutdown.
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the frame went with its cache";
    texture->release();
    EXPECT_EQ(cache()->getFrameCount(), 0u);
}

}  // namespace
}  // namespace gx::test
