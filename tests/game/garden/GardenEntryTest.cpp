#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/textures/GxTexture2D.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

using GardenEntryTest = GardenTest;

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
    runSeconds(0.4);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, -1, -1, -1, -1}));
    runSeconds(0.8);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, 2, 3, -1, -1}));
}

}  // namespace
}  // namespace gx::test
