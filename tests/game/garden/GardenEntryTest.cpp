/*
 * Checks what a garden shows, logs and writes once it is entered, from its gold and parents to the
 * first children, the greeting, the full-screen ad count and the food picker. Each test prepares
 * the database, alters the save by SQL and then calls makeGarden, as the state is read on entry;
 * where rows of children must exist beforehand, a bare MainLayer::create makes the table first.
 * Time passes by running frames, and captured output serves as evidence for sounds and errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/textures/GxTexture2D.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

using GardenEntryTest = GardenTest;

// Gives a size as text, such as 320x480, with fractions cut off. A missing sprite or texture
// becomes none, so a check fails with a readable value instead of a crash.
std::string textureSize(GxSprite* sprite)
{
    if (sprite == nullptr || sprite->getTexture() == nullptr) {
        return "none";
    }
    const GxSize size = sprite->getTexture()->getContentSize();
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

TEST_F(GardenEntryTest, EnteringBuildsTheGardenFromTheStateAndShowsTheChildrenAlreadyDueOneByOne)
{
    prepareDatabase();
    ASSERT_TRUE(run("update common set gold = 1234"));
    // The capture spans the whole entry, because the greeting is looked for in the log.
    testing::internal::CaptureStdout();
    MainLayer* garden = makeGarden();
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(garden->goldNumber);
    EXPECT_EQ(garden->goldNumber->getNumber(), 1234);
    EXPECT_TRUE(garden->goldNumber->getPosition().equals(GxPoint(300.0f, 40.0f)));
    EXPECT_FALSE(garden->balloon->isVisible());
    EXPECT_FALSE(garden->shipCountNumber->isVisible());
    EXPECT_EQ(garden->pomvi1, 0);
    EXPECT_EQ(garden->pomvi2, 3);
    EXPECT_EQ(garden->loveLevel, 1);
    ASSERT_TRUE(garden->leftParent);
    EXPECT_EQ(garden->leftParent->getMotion(), Pomvi::kMotionLove1);
    EXPECT_TRUE(garden->leftParent->getDisplayNode()->getPosition().equals(GxPoint(100.0f, 421.0f)));
    EXPECT_TRUE(garden->rightParent->getDisplayNode()->getPosition().equals(GxPoint(220.0f, 421.0f)));
    EXPECT_EQ(textureSize(garden->spHeart.get()), "11x11");
    EXPECT_EQ(textureSize(garden->spBack.get()), "320x480");
    EXPECT_TRUE(garden->loveEffect);
    EXPECT_FALSE(garden->loveSideEffectLeft);
    EXPECT_TRUE(garden->world);
    EXPECT_EQ(garden->tutorialStep, 1);
    EXPECT_TRUE(garden->tutorialSprite);
    EXPECT_NE(log.find("howl.wav"), std::string::npos) << log;

    // The four first children are due: the first appears at entry, each next one the lag later.
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, -1, -1, -1, -1, -1}));
    // After 0.4 seconds the second child is out but not the third, and after 1.2 seconds all four
    // are, which fits a lag of more than 0.2 and at most 0.4 seconds. Slots 4 and 5 have no child
    // due and stay at -1.
    runSeconds(0.4);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, -1, -1, -1, -1}));
    runSeconds(0.8);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, 2, 3, -1, -1}));
}

TEST_F(GardenEntryTest, TheGreetingPlaysOnlyAtTheFirstEntryOfTheRun)
{
    prepareDatabase();
    ASSERT_TRUE(run("update common set tutorial = 1"));
    testing::internal::CaptureStdout();
    makeGarden();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("howl.wav"), std::string::npos) << log;
    // The audio engine names a missing file once per engine: a new one would name it again.
    gxaudio::SimpleAudioEngine::end();
    testing::internal::CaptureStdout();
    makeGarden();
    log = testing::internal::GetCapturedStdout();
    // The missing name counts as proof of silence because the engine that had already reported it
    // was ended.
    EXPECT_EQ(log.find("howl.wav"), std::string::npos) << log;
}

TEST_F(GardenEntryTest, EnteringAGardenFullOfDroppingsCountsItsFullScreenAd)
{
    // Each children statement runs on top of a common one that clears the dropping dates. In the
    // second case key 0 therefore keeps a null date, and in the third every row has a date but
    // slot 5 has no kind; either gap is enough to stop the count.
    const struct {
        const char* name;
        const char* children;
        int counted;
    } cases[] = {
        {"full of droppings", "update children set unko_time = datetime(julianday('now') - 0.01)", 1},
        {"one without a dropping date", "update children set unko_time = datetime(julianday('now') - 0.01) "
                                        "where key > 0",
            0},
        {"one empty slot",
            "update children set unko_time = datetime(julianday('now') - 0.01), pomvi = case when key = 5 then -1 "
            "else pomvi end",
            0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepareDatabase();
        // Makes the table and its rows, which the updates below need; without rows they would
        // succeed and change nothing.
        MainLayer::create();
        // In days before now: born about 43 minutes ago and tired about 29. The 0.01 in the cases
        // puts the droppings about 14 minutes back, after both.
        ASSERT_TRUE(run("update children set pomvi = 1, born_state = 1, born_time = datetime(julianday('now') - 0.03), "
                        "tired_time = datetime(julianday('now') - 0.02), unko_time = null"));
        ASSERT_TRUE(run(c.children));
        // Starts the counter from 0, so the value read after entry is what that entry added.
        ASSERT_TRUE(run("update fullad set times = 0 where key = 2"));
        makeGarden();
        EXPECT_EQ(queryInt("select times from fullad where key = 2"), c.counted);
        // The garden has to be gone before the next case prepares its database anew.
        leaveGardens();
    }
}

TEST_F(GardenEntryTest, WithoutItsStateRowTheGardenShowsItsFileAndNeitherBirthsNorWrites)
{
    prepareDatabase();
    // Writes the four first children, due at once, before the state row goes. Their absence later
    // is then due to the missing state and not to an empty table.
    MainLayer::create();
    ASSERT_TRUE(run("delete from common"));
    testing::internal::CaptureStdout();
    MainLayer* garden = makeGarden();
    // Long enough for several of the waiting children to appear in a garden that has its state.
    runSeconds(1.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("データベースエラー親情報を読み込めません"), std::string::npos) << log;
    EXPECT_TRUE(garden->goldNumber);
    EXPECT_FALSE(garden->leftParent);
    EXPECT_FALSE(garden->world);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(garden->saveChildren());
    // A birth would move born_state from 0 to 1, so four rows with state 0 and their own key as
    // kind show that none took place or was saved.
    EXPECT_EQ(queryInt("select count(*) from children where born_state = 0 and pomvi = key"), 4)
        << "the first children wait untouched";
}

TEST_F(GardenEntryTest, TheFoodButtonOpensThePickerOnceAndItsHandlerIsFoundByName)
{
    // A bare layer is enough for the picker's scene to load.
    installSceneDescription("Gohan", R"({"root": {"class": "GxLayer"}})");
    prepareDatabase();
    MainLayer* garden = makeGarden();
    // The handler is found by its bare name, with the class in front, or as Food alone; the name
    // of a different handler is not accepted.
    const struct {
        const char* name;
        bool found;
    } selectors[] = {{"tappedFood", true}, {"MainLayer::tappedFood", true}, {"Food", true}, {"tappedShop", false},
        {"", false}};
    for (const auto& selector : selectors) {
        EXPECT_EQ(garden->resolveMenuSelector(garden, selector.name) != nullptr, selector.found) << selector.name;
        EXPECT_EQ(garden->resolveMenuSelector(nullptr, selector.name), nullptr) << "another target";
    }
    // The same name gives nothing here, as the handler is offered to menu items and not to
    // controls.
    EXPECT_EQ(garden->resolveControlSelector(garden, "tappedFood"), nullptr);
    testing::internal::CaptureStdout();
    // The first tap sets leavingScene and asks for the change. The second has to stop before
    // asking, or the refusal looked for below would be logged.
    garden->tappedFood(nullptr);
    garden->tappedFood(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(garden->leavingScene);
    EXPECT_EQ(log.find("a scene change is under way"), std::string::npos) << "asked once";
    // The new scene takes over with the next frame, not during the tap.
    runFrames(1);
    EXPECT_NE(m_director->getRunningScene(), garden->getParent());
}

}  // namespace
}  // namespace gx::test
