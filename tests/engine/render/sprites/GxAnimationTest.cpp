/*
 * Checks what animations and their steps share and what they copy. The fixture builds steps on one
 * small texture; the tests copy a step, put steps into an animation and copy that in turn, then
 * compare pointers and values. Objects returned by copy() belong to the caller and are released
 * here, while those from the create functions and step() are left to the autorelease pool.
 */
#include "engine/render/sprites/GxAnimation.h"

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "engine/render/sprites/GxAnimationFrame.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "tests/engine/render/SpriteTestSupport.h"

namespace gx::test {
namespace {

class GxAnimationTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        m_texture = solidTexture(8, 8, {0, 0, 255, 255});
    }

    // The pool takes over the reference made by new, so callers need not release the step. An
    // array that it is appended to keeps it alive.
    GxAnimationFrame* step(float delayUnits, GxDictionary* userInfo = nullptr) const
    {
        auto* frame = new GxAnimationFrame();
        frame->autorelease();
        frame->initWithFrame(GxSpriteFrame::create(m_texture, GxRect(0, 0, 4, 4)), delayUnits, userInfo);
        return frame;
    }

    GxTexture2D* m_texture = nullptr;
};

TEST_F(GxAnimationTest, CopiedStepHoldsCopiesOfItsFrameAndUserInfo)
{
    GxDictionary* userInfo = GxDictionary::create();
    userInfo->put(GxString::create("boom"), "sound");
    GxAnimationFrame* original = step(2, userInfo);
    auto* copy = static_cast<GxAnimationFrame*>(original->copy());
    EXPECT_NE(copy->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_TRUE(copy->getSpriteFrame()->getRect().equals(GxRect(0, 0, 4, 4)));
    // The frame is copied but its texture is shared, so copying a step costs no texture memory.
    EXPECT_EQ(copy->getSpriteFrame()->getTexture(), m_texture);
    const GxSpriteFrame* frameCopy = copy->getSpriteFrame();
    // References the pool has yet to give back are subtracted. With a count of 2 and 1 pending,
    // for instance, 1 real owner remains; a higher result would mean a leaked frame.
    EXPECT_EQ(frameCopy->getReferenceCount() - frameCopy->getAutoreleaseCount(), 1u)
        << "beside the pool, the step is the frame copy's only owner";
    EXPECT_NE(copy->getUserInfo(), userInfo);
    ASSERT_NE(copy->getUserInfo(), nullptr);
    EXPECT_STREQ(copy->getUserInfo()->lookupString("sound")->text(), "boom");
    EXPECT_FLOAT_EQ(copy->getDelayUnits(), 2);
    copy->release();

    auto* bare = static_cast<GxAnimationFrame*>(step(1)->copy());
    EXPECT_EQ(bare->getUserInfo(), nullptr);
    bare->release();
}

TEST_F(GxAnimationTest, AnimationKeepsCopiesOfItsStepsAndSumsTheirDelayUnits)
{
    GxArray* steps = GxArray::create();
    for (const float units : {1.0f, 2.0f, 0.5f}) {
        steps->append(step(units));
    }
    GxAnimation* animation = GxAnimation::create(steps, 0.1f, 2);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.5f);
    // 1 + 2 + 0.5 units make 3.5, and at 0.1 seconds each that is 0.35 seconds.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.35f);
    EXPECT_EQ(animation->getLoops(), 2u);
    ASSERT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_NE(animation->getFrames()->at(0), steps->at(0));

    // The flag is set before copying because create() takes no such argument, and the copy has to
    // carry it over too.
    animation->setRestoreOriginalFrame(true);
    auto* copy = static_cast<GxAnimation*>(animation->copy());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(copy->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(copy->getLoops(), 2u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_NE(copy->getFrames()->at(2), animation->getFrames()->at(2));
    copy->release();

    // The total is summed when the animation is created, so whoever replaces the steps later keeps
    // the old total, even with an empty array.
    animation->setFrames(GxArray::create());
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3.5f) << "replacing the steps does not sum again";
}

}  // namespace
}  // namespace gx::test
