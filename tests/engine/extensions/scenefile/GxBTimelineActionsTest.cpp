/*
 * Checks timeline actions for rotation, instant easing and sprite frame changes by the state they
 * leave on a node. The rotation and easing tests drive an action by hand, calling startOnTarget
 * and then update with a progress value. The frame test hands actions to a node and lets step run
 * them. Copies go through the same checks as their originals, so a copy that loses its type or its
 * settings fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/extensions/scenefile/GxBEaseInstant.h"
#include "engine/extensions/scenefile/GxBRotateTo.h"
#include "engine/extensions/scenefile/GxBRotateXTo.h"
#include "engine/extensions/scenefile/GxBRotateYTo.h"
#include "engine/extensions/scenefile/GxBSetSpriteFrame.h"
#include "engine/extensions/scenefile/GxBSoundEffect.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/extensions/TimelineTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBEaseInstant;
using extension::GxBRotateTo;
using extension::GxBRotateXTo;
using extension::GxBRotateYTo;
using extension::GxBSetSpriteFrame;
using extension::GxBSoundEffect;

using GxBTimelineActionsTest = TimelineTest;

// The turn is the target minus the start angle with no wrap to the shorter way round. From 350 to
// 10 that is -340, so halfway the node stands at 350 - 170 = 180; a shortest-path turn would pass
// through 360 instead.
TEST_F(GxBTimelineActionsTest, RotationsTurnByThePlainDifferenceAboutTheirOwnAxes)
{
    struct Case {
        const char* kind;
        std::function<GxActionInterval*(float, float)> make;
        float startX;
        float startY;
        float target;
        // Rotations about x and y halfway and at the end.
        float halfX;
        float halfY;
        float endX;
        float endY;
    };
    const Case cases[] = {
        {"both", [](float d, float a) { return GxBRotateTo::create(d, a); }, 350, 350, 10, 180, 180, 10, 10},
        {"x", [](float d, float a) { return GxBRotateXTo::create(d, a); }, 350, 40, 10, 180, 40, 10, 40},
        {"y", [](float d, float a) { return GxBRotateYTo::create(d, a); }, 20, -90, 90, 20, 0, 20, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GxNode* node = child();
        node->setRotationX(c.startX);
        node->setRotationY(c.startY);
        GxActionInterval* action = c.make(2.0f, c.target);
        auto* copy = static_cast<GxActionInterval*>(action->copy());
        // The copy was made before the action first started, so it holds only the settings. The
        // angles are reset for each run because the first run leaves the node at the target.
        for (GxActionInterval* run : {action, copy}) {
            node->setRotationX(c.startX);
            node->setRotationY(c.startY);
            run->startOnTarget(node);
            run->update(0.5f);
            EXPECT_FLOAT_EQ(node->getRotationX(), c.halfX);
            EXPECT_FLOAT_EQ(node->getRotationY(), c.halfY);
            run->update(1.0f);
            EXPECT_FLOAT_EQ(node->getRotationX(), c.endX);
            EXPECT_FLOAT_EQ(node->getRotationY(), c.endY);
        }
        // typeid on the dereferenced pointers compares the dynamic types, so a class that inherits
        // its parent's copy fails here.
        EXPECT_EQ(typeid(*copy), typeid(*action));
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        copy->release();
    }
}

TEST_F(GxBTimelineActionsTest, InstantEaseGivesTheEndValueOnTheFirstStepAndItsCopyDoesToo)
{
    GxNode* node = child();
    auto* ease = GxBEaseInstant::create(GxMoveTo::create(1.0f, GxPoint(100, 40)));
    ASSERT_NE(ease, nullptr);
    auto* copy = static_cast<GxActionInterval*>(ease->copy());
    EXPECT_EQ(typeid(*copy), typeid(GxBEaseInstant));
    // The cast gives both list elements one pointer type, which the braced list needs to be
    // deduced.
    for (GxActionInterval* run : {static_cast<GxActionInterval*>(ease), copy}) {
        node->setPosition(GxPoint(0, 0));
        run->startOnTarget(node);
        // Progress below zero must leave the node at its start; the jump to the end comes at
        // exactly 0.
        run->update(-0.25f);
        EXPECT_TRUE(node->getPosition().equals(GxPoint(0, 0)));
        run->update(0.0f);
        EXPECT_TRUE(node->getPosition().equals(GxPoint(100, 40)));
        run->update(0.5f);
        EXPECT_TRUE(node->getPosition().equals(GxPoint(100, 40)));
    }
    copy->release();
}

TEST_F(GxBTimelineActionsTest, FrameChangeShowsItsFrameOnSpritesAndLeavesOtherNodesAlone)
{
    GxSpriteFrame* first = frameAt(0);
    GxSpriteFrame* second = frameAt(8);
    GxSprite* sprite = GxSprite::createWithFrame(first);
    root->addChild(sprite);
    GxBSetSpriteFrame* change = GxBSetSpriteFrame::create(second);
    ASSERT_NE(change, nullptr);
    // Read before copy is called, so the count covers one action only.
    EXPECT_EQ(second->getReferenceCount(), 2u) << "the pool and the action";
    auto* copy = static_cast<GxBSetSpriteFrame*>(change->copy());
    EXPECT_EQ(copy->frame(), second);
    sprite->runAction(copy);
    // The test gives up its own reference here, so the step below relies on the sprite keeping the
    // running action alive.
    copy->release();
    step(0.0f);
    EXPECT_TRUE(sprite->isShowingFrame(second));

    GxNode* plain = child();
    plain->runAction(change);
    step(0.0f);
    // The action must also finish on a node that is not a sprite, not stay in its running list.
    EXPECT_EQ(plain->getRunningActionCount(), 0u);

    testing::internal::CaptureStdout();
    EXPECT_EQ(GxBSetSpriteFrame::create(nullptr), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
}

}  // namespace
}  // namespace gx::test
