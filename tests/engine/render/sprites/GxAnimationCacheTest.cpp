/*
 * Checks how animation lists become cached animations. Small helpers build property list text in
 * two formats, the fixture writes it beside a tiny sheet, and load() has the cache read it. The
 * cache takes its frames from the sprite frame cache, so a frame has to come from a sheet named in
 * the list or from one loaded beforehand. The tests then compare steps, delays and loops, count
 * log lines for refused input, and check reference counts. Both caches are singletons, which the
 * fixture destroys after each test.
 */
#include "engine/render/sprites/GxAnimationCache.h"

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "engine/render/sprites/GxAnimation.h"
#include "engine/render/sprites/GxAnimationFrame.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "tests/engine/render/SheetTestSupport.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

// The items are wrapped one by one because plistArray takes finished property list values, not
// plain text.
std::vector<std::string> texts(const std::vector<std::string>& values)
{
    std::vector<std::string> items;
    for (const std::string& value : values) {
        items.push_back(plistString(value));
    }
    return items;
}

// In format 1 a frame is just a name, and the one delay applies to each frame of the animation.
std::string format1Animation(const std::vector<std::string>& frames, const std::string& delay)
{
    return plistDict({{"frames", plistArray(texts(frames))}, {"delay", plistReal(delay)}});
}

// In format 2 a step is a dictionary. The extra entries are taken by value, so putting the frame
// name in front leaves the caller's list as it was.
std::string step(const std::string& frame, PlistEntries extra = {})
{
    extra.insert(extra.begin(), {"spriteframe", plistString(frame)});
    return plistDict(extra);
}

// A list with "properties" of the given format (none for -1) and sheets.
std::string animationList(int format, const PlistEntries& animations, const std::vector<std::string>& sheets = {})
{
    PlistEntries root = {{"animations", plistDict(animations)}};
    // Leaving out "properties" altogether differs from having it without a "format": the first is
    // read as format 1, the second is refused.
    if (format >= 0) {
        root.emplace_back("properties",
            plistDict({{"format", plistInteger(format)}, {"spritesheets", plistArray(texts(sheets))}}));
    }
    return plistDocument(plistDict(root));
}

class GxAnimationCacheTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        writeFile("sheet.png", pngOf(8, 8, solidPixels(8, 8, {0, 0, 255, 255})));
        PlistEntries frames;
        // The three frames share one rectangle, because these tests tell them apart by name and
        // not by picture.
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            frames.emplace_back(name, plistDict({{"frame", plistString("{{0,0},{4,4}}")},
                                          {"offset", plistString("{0,0}")}, {"sourceSize", plistString("{4,4}")}}));
        }
        // The sheet is only written here, not loaded. A test gets its frames by naming the sheet
        // in its list or by calling addFramesFromFile itself.
        root.write("sheet.plist", sheetDocument(2, frames));
    }
    void TearDown() override
    {
        // Both caches outlive a test unless destroyed, and later tests count on starting with no
        // animations and no frames.
        GxAnimationCache::destroyInstance();
        GxSpriteFrameCache::destroyInstance();
        SpriteTest::TearDown();
    }

    // The instance is fetched on each call and not stored, since a test may destroy the cache
    // midway and then needs the new one.
    static GxAnimationCache* cache() { return GxAnimationCache::getInstance(); }

    // Writes the list and reads it.
    bool load(const std::string& name, const std::string& list) const
    {
        root.write(name, list);
        return cache()->addAnimationsFromFile(name.c_str());
    }

    // Nothing is checked here: the animation must be cached and the index below its number of
    // steps, so tests assert the animation first.
    static GxAnimationFrame* stepOf(const char* animation, uint32_t index)
    {
        return static_cast<GxAnimationFrame*>(cache()->findAnimation(animation)->getFrames()->at(index));
    }
};

TEST_F(GxAnimationCacheTest, FormatOneListsMakeStepsOfOneUnitFromTheFramesFound)
{
    // Three outcomes in one list: every frame found, one of three missing, and none found. A
    // missing frame is skipped and does not spoil the rest.
    ASSERT_TRUE(load("walk.plist",
        animationList(1,
            {{"walk", format1Animation({"a.png", "b.png", "c.png"}, "0.1")},
                {"partly", format1Animation({"a.png", "nowhere.png", "c.png"}, "0.2")},
                {"none", format1Animation({"nowhere.png"}, "0.1")}},
            {"sheet.plist"})));
    GxAnimation* walk = cache()->findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(stepOf("walk", 1)->getDelayUnits(), 1);
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 3);
    // Three steps of one unit at 0.1 seconds a unit make 0.3 seconds.
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.3f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_NE(stepOf("walk", 0)->getSpriteFrame(), GxSpriteFrameCache::getInstance()->findFrame("a.png"))
        << "the animation holds a copy of the frame";
    ASSERT_NE(cache()->findAnimation("partly"), nullptr);
    EXPECT_EQ(cache()->findAnimation("partly")->getFrames()->count(), 2u);
    EXPECT_EQ(cache()->findAnimation("none"), nullptr) << "an animation with no frame found is left out";
}

TEST_F(GxAnimationCacheTest, ListWithoutPropertiesIsFormatOne)
{
    // Without "properties" the list can name no sheet, so the frames have to be in the frame cache
    // before it is read.
    GxSpriteFrameCache::getInstance()->addFramesFromFile("sheet.plist");
    ASSERT_TRUE(load("plain.plist", animationList(-1, {{"walk", format1Animation({"a.png"}, "0.5")}})));
    ASSERT_NE(cache()->findAnimation("walk"), nullptr);
    EXPECT_FLOAT_EQ(cache()->findAnimation("walk")->getDuration(), 0.5f);
}

TEST_F(GxAnimationCacheTest, FormatTwoListsKeepDelaysLoopsFlagsAndNotifications)
{
    const std::string notification = plistDict({{"sound", plistString("boom")}});
    // "jump" sets the optional entries on its first step and leaves them out on its second,
    // "still" asks for 0 loops, and "lost" names a frame that does not exist.
    ASSERT_TRUE(load("jump.plist",
        animationList(2,
            {{"jump",
                 plistDict({{"frames", plistArray({step("a.png", {{"delayUnits", plistReal("2")},
                                                                 {"notification", notification}}),
                                           step("b.png")})},
                     {"delayPerUnit", plistReal("0.25")}, {"restoreOriginalFrame", plistBool(true)}})},
                {"still", plistDict({{"frames", plistArray({step("c.png")})}, {"loops", plistInteger(0)}})},
                {"lost", plistDict({{"frames", plistArray({step("nowhere.png")})}, {"loops", plistInteger(3)}})}},
            {"sheet.plist"})));
    GxAnimation* jump = cache()->findAnimation("jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->getLoops(), 1u) << "left out, the loops are 1";
    EXPECT_TRUE(jump->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(jump->getTotalDelayUnits(), 2);
    // The steps last 2 and 0 units, and 2 units of 0.25 seconds make 0.5 seconds.
    EXPECT_FLOAT_EQ(jump->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(stepOf("jump", 1)->getDelayUnits(), 0) << "left out, a step lasts no unit";
    // The "notification" dictionary of a step comes back as its user info; a step without one has
    // null, not an empty dictionary.
    GxDictionary* userInfo = stepOf("jump", 0)->getUserInfo();
    ASSERT_NE(userInfo, nullptr);
    EXPECT_STREQ(userInfo->lookupString("sound")->text(), "boom");
    EXPECT_EQ(stepOf("jump", 1)->getUserInfo(), nullptr);

    ASSERT_NE(cache()->findAnimation("still"), nullptr);
    // A written 0 has to stay 0 and must not be mistaken for a missing entry, which would give 1.
    EXPECT_EQ(cache()->findAnimation("still")->getLoops(), 0u);
    GxAnimation* lost = cache()->findAnimation("lost");
    ASSERT_NE(lost, nullptr) << "a format 2 animation is kept even without frames";
    EXPECT_EQ(lost->getFrames()->count(), 0u);
    EXPECT_FLOAT_EQ(lost->getDuration(), 0);
}

TEST_F(GxAnimationCacheTest, ListOfAnotherFormatLoadsItsSheetsButAddsNoAnimation)
{
    testing::internal::CaptureStdout();
    // Here "properties" exists but holds no "format". The call fails, yet the sheet it names has
    // been loaded by then, so a refused list can still leave frames behind.
    EXPECT_FALSE(load("odd.plist",
        plistDocument(plistDict({{"animations", plistDict({{"walk", format1Animation({"a.png"}, "0.1")}})},
            {"properties", plistDict({{"spritesheets", plistArray({plistString("sheet.plist")})}})}}))));
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_NE(GxSpriteFrameCache::getInstance()->findFrame("a.png"), nullptr);
    EXPECT_EQ(cache()->getAnimationCount(), 0u);
}

TEST_F(GxAnimationCacheTest, LaterAnimationOfTheSameNameReplacesTheEarlier)
{
    // Each new animation starts with one reference, owned by the test. The cache adds its own, so
    // the first is back at 1 once its replacement has pushed it out.
    auto* first = new GxAnimation();
    // Null steps are accepted and make an animation without frames, which is enough for testing
    // the cache.
    first->initWithFrames(nullptr, 0.1f, 1);
    auto* second = new GxAnimation();
    second->initWithFrames(nullptr, 0.2f, 1);
    cache()->addAnimation(first, "name");
    cache()->addAnimation(second, "name");
    EXPECT_EQ(cache()->findAnimation("name"), second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
    second->release();
    EXPECT_EQ(cache()->findAnimation("unknown"), nullptr);
}

TEST_F(GxAnimationCacheTest, ListsThatCannotBeUsedAreRefused)
{
    // An empty text means that no file is written, so the name itself is what fails.
    struct Case {
        const char* what;
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"missing file", "missing.plist", ""},
        {"no property list", "garbage.plist", "garbage"},
        {"outside the resource root", "../list.plist", ""},
        {"no animations", "empty.plist", plistDocument(plistDict({{"properties", plistDict({})}}))},
        {"animations that are no dictionary", "text.plist",
            plistDocument(plistDict({{"animations", plistString("walk")}}))},
        {"format 3", "three.plist", animationList(3, {{"walk", format1Animation({"a.png"}, "0.1")}})},
        {"format that is no number", "word.plist",
            plistDocument(plistDict({{"animations", plistDict({})},
                {"properties", plistDict({{"format", plistString("two")}})}}))},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) {
            root.write(c.name, c.text);
        }
        // Capturing starts afresh for each case, so a log line from one case cannot satisfy the
        // next.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(cache()->addAnimationsFromFile(c.name)) << c.what;
        EXPECT_GE(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
    }
    // The format 3 list holds a well-formed animation, so this also shows that nothing is added
    // before the format is checked.
    EXPECT_EQ(cache()->getAnimationCount(), 0u);
}

TEST_F(GxAnimationCacheTest, DamagedAnimationsAreRefusedWithOneLogLineEachAndTheOthersAreAdded)
{
    struct Case {
        int format;
        std::string animation;
    };
    // Each entry is sound except for one mistake: a missing entry or one of the wrong type, or a
    // negative loop count. "delay" is required in format 1, while format 2 manages without
    // "delayPerUnit", as the good animation below shows.
    const Case damaged[] = {
        {1, plistDict({{"frames", plistString("a.png")}, {"delay", plistReal("0.1")}})},
        {1, plistDict({{"frames", plistArray(texts({"a.png"}))}, {"delay", plistString("slow")}})},
        {1, plistDict({{"frames", plistArray(texts({"a.png"}))}})},
        {1, plistDict({{"frames", plistArray({plistString("a.png"), plistDict({})})}, {"delay", plistReal("1")}})},
        {1, plistString("not a dictionary")},
        {2, plistDict({{"delayPerUnit", plistReal("0.1")}})},
        {2, plistDict({{"frames", plistArray({plistString("a.png")})}})},
        {2, plistDict({{"frames", plistArray({plistDict({{"delayUnits", plistReal("1")}})})}})},
        {2, plistDict({{"frames", plistArray({step("a.png", {{"delayUnits", plistString("x")}})})}})},
        {2, plistDict({{"frames", plistArray({step("a.png", {{"notification", plistString("boom")}})})}})},
        {2, plistDict({{"frames", plistArray({step("a.png")})}, {"loops", plistInteger(-1)}})},
        {2, plistDict({{"frames", plistArray({step("a.png")})}, {"loops", plistString("many")}})},
        {2, plistDict({{"frames", plistArray({step("a.png")})}, {"restoreOriginalFrame", plistString("perhaps")}})},
        {2, plistDict({{"frames", plistArray({step("a.png")})}, {"delayPerUnit", plistString("fast")}})},
    };
    // Indexed by format number, so slot 0 is just a filler.
    const std::string good[] = {"", format1Animation({"a.png"}, "0.1"),
        plistDict({{"frames", plistArray({step("a.png")})}})};
    // The sheet is loaded outside the capture, and the lists name none, so the single log line
    // counted below belongs to the damaged animation.
    GxSpriteFrameCache::getInstance()->addFramesFromFile("sheet.plist");
    int number = 0;
    for (const Case& c : damaged) {
        const std::string list = "damaged" + std::to_string(number) + ".plist";
        // The number goes up only after both names are made. The cache keeps the good animations
        // of earlier rounds, so a fresh name is needed to prove that this round added its own.
        const std::string goodName = "good" + std::to_string(number++);
        testing::internal::CaptureStdout();
        // Loading succeeds although "bad" is refused: one damaged animation does not fail its
        // list.
        EXPECT_TRUE(load(list, animationList(c.format, {{"bad", c.animation}, {goodName, good[c.format]}}))) << list;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << list;
        EXPECT_EQ(cache()->findAnimation("bad"), nullptr) << list;
        EXPECT_NE(cache()->findAnimation(goodName.c_str()), nullptr) << list;
    }
}

TEST_F(GxAnimationCacheTest, SpriteShowsAStepOfACachedAnimation)
{
    // The two frames differ in rectangle and source size, so the sprite's state tells which one it
    // shows.
    root.write("frames.plist",
        sheetDocument(2, {{"left.png", plistDict({{"frame", plistString("{{0,0},{4,4}}")},
                                           {"offset", plistString("{0,0}")}, {"sourceSize", plistString("{4,4}")}})},
                             {"right.png", plistDict({{"frame", plistString("{{4,0},{4,8}}")},
                                               {"offset", plistString("{1,0}")},
                                               {"sourceSize", plistString("{6,8}")}})}},
            "sheet.png"));
    ASSERT_TRUE(load("turn.plist",
        animationList(1, {{"turn", format1Animation({"left.png", "right.png"}, "0.1")}}, {"frames.plist"})));
    GxSprite* sprite = GxSprite::create();
    sprite->showAnimationFrame("turn", 1);
    EXPECT_TRUE(sprite->isShowingFrame(stepOf("turn", 1)->getSpriteFrame()));
    EXPECT_TRUE(sprite->getTextureRect().equals(GxRect(4, 0, 4, 8)));
    // The content size is the source size of 6 by 8, while the texture rectangle is the trimmed 4
    // by 8.
    EXPECT_TRUE(sprite->getContentSize().equals(GxSize(6, 8)));

    testing::internal::CaptureStdout();
    // With two steps the last index is 1, so 2 is just past the end. This call and the unknown
    // name log one line each.
    sprite->showAnimationFrame("turn", 2);
    sprite->showAnimationFrame("unknown", 0);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 2);
    EXPECT_TRUE(sprite->getTextureRect().equals(GxRect(4, 0, 4, 8))) << "the sprite keeps what it showed";
}

TEST_F(GxAnimationCacheTest, DirectorShutdownDestroysTheCache)
{
    auto* animation = new GxAnimation();
    animation->initWithFrames(nullptr, 0.1f, 1);
    cache()->addAnimation(animation, "kept");
    // One reference is the test's and one the cache's. Shutdown must give back the second, which
    // the drop to 1 shows.
    EXPECT_EQ(animation->getReferenceCount(), 2u);
    shutDownDirector();
    EXPECT_EQ(animation->getReferenceCount(), 1u);
    animation->release();
    // Asking for the cache after shutdown creates a new, empty one.
    EXPECT_EQ(cache()->getAnimationCount(), 0u);
}

}  // namespace
}  // namespace gx::test
