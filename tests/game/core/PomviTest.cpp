/*
 * Drives a creature through its calls and reads back its fields, display node and physics body.
 * Each test loads its settings before making a creature, because tap sizes, the collision radius
 * and the picture names are read from them. Sprites for marks and badges are made on demand as
 * children of the display node, then kept and hidden or shown, while the body takes its position
 * from that same node. The last test also covers who keeps the physics world alive.
 */
#include "game/core/Pomvi.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/CreatureTestSupport.h"

namespace gx::test {
namespace {

using PomviTest = CreatureTest;

TEST_F(PomviTest, TapRectangleStandsOnThePositionCentredAndScaledAndZeroOrNegativeSizesAreReplaced)
{
    struct Case {
        const char* settings;
        float scale;
        GxPoint position;
        GxRect expected;
    };
    // The origin's x is the position's x less half the scaled width, and y is taken as it is.
    // Without usable sizes the rectangle is 60 by 150, so scale 0.5 gives 30 by 75 and x is 100 -
    // 15 = 85. In the third row 40.9 and 80.5 lose their fractions before scaling: 40 * 2 = 80,
    // where scaling first would give 81.8.
    const Case cases[] = {
        {"", 0.5f, {100.0f, 200.0f}, {85.0f, 200.0f, 30.0f, 75.0f}},
        {"\"POMVI_TAP_WIDTH\": 0, \"POMVI_TAP_HEIGHT\": 0", 1.0f, {0.0f, 0.0f}, {-30.0f, 0.0f, 60.0f, 150.0f}},
        {"\"POMVI_TAP_WIDTH\": 40.9, \"POMVI_TAP_HEIGHT\": 80.5", 2.0f, {10.0f, 5.0f}, {-30.0f, 5.0f, 80.0f, 160.0f}},
        // Negative sizes are outside what the game can use: they read as missing.
        {"\"POMVI_TAP_WIDTH\": -20, \"POMVI_TAP_HEIGHT\": -0.5", 1.0f, {50.0f, 50.0f}, {20.0f, 50.0f, 60.0f, 150.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        useSettings(c.settings);
        RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, 0);
        creature->scale = c.scale;
        creature->getDisplayNode()->setPosition(c.position);
        const GxRect rect = creature->getTapRect();
        EXPECT_FLOAT_EQ(rect.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(rect.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(rect.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.expected.size.height);
    }
}

TEST_F(PomviTest, ParentRolesGiveTheLoveAndEatingMotionsByRoleAndSide)
{
    useSettings("");
    // Role 3 is the one tried with both sides, giving motion 4 on side 1 and 5 on side 0. Roles 5
    // and -1 lie just outside the range that has motions and get 0.
    const struct {
        int role;
        int side;
        int motion;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 0, 3}, {3, 1, 4}, {3, 0, 5}, {4, 1, 6}, {5, 1, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        RetainRef<TestCreature> parent = makeCreature<TestCreature>(1, c.role, c.side);
        EXPECT_EQ(parent->getMotion(), c.motion) << "role " << c.role << " side " << c.side;
        EXPECT_EQ(parent->getKind(), 1);
        EXPECT_FALSE(parent->selected);
        EXPECT_FLOAT_EQ(parent->scale, 1.0f);
    }
}

TEST_F(PomviTest, DroppingAndSecretPicturesShareOneMarkSpriteAndOtherMotionsHideIt)
{
    useSettings("");
    RetainRef<TestCreature> creature = makeCreature<TestCreature>(1, 0);
    // Both flags start out set so that the checks below can see the change of motion clear them.
    creature->tired = true;
    creature->busy = true;
    EXPECT_FALSE(creature->markSprite);

    creature->setMotion(Pomvi::kMotionUnko);
    ASSERT_TRUE(creature->markSprite);
    GxSprite* mark = creature->markSprite.get();
    EXPECT_EQ(mark->getParent(), creature->getDisplayNode());
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(textureSide(mark), "8x8");
    EXPECT_FLOAT_EQ(mark->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(mark->getAnchorPoint().y, 0.0f);
    EXPECT_EQ(creature->getMotion(), 21);
    EXPECT_FALSE(creature->tired) << "a dropping is never tired";
    EXPECT_FALSE(creature->busy);
    EXPECT_EQ(creature->clearedEffects, 1);

    // Hiding leaves the last picture in place: motion 12 keeps the 8x8 texture and 9 the 16x16
    // one, while 21 and 22 choose their own. Setting 21 twice in a row has to change nothing.
    const struct {
        int motion;
        bool visible;
        const char* texture;
    } steps[] = {
        {12, false, "8x8"},
        {22, true, "16x16"},
        {9, false, "16x16"},
        {21, true, "8x8"},
        {21, true, "8x8"},
    };
    for (const auto& step : steps) {
        creature->setMotion(step.motion);
        EXPECT_EQ(creature->markSprite.get(), mark) << "motion " << step.motion << " reuses the sprite";
        EXPECT_EQ(mark->isVisible(), step.visible) << "motion " << step.motion;
        EXPECT_EQ(textureSide(mark), step.texture) << "motion " << step.motion;
        // std::stof stops at the x, so "16x16" reads as 16. The rectangle is checked apart from
        // the texture because a sprite given a larger texture could keep the old rectangle and
        // show only part of it.
        EXPECT_FLOAT_EQ(mark->getTextureRect().size.width, std::stof(step.texture)) << "motion " << step.motion;
        EXPECT_EQ(creature->getMotion(), step.motion);
    }
    EXPECT_EQ(creature->getDisplayNode()->getChildrenCount(), 1u);
}

TEST_F(PomviTest, SecretPictureOfAKindOutsideTheTableIsLoggedAndLeftOut)
{
    useSettings("");
    // One kind past the end and one below zero: both must be caught before the table is indexed,
    // and the motion still becomes 22 though no sprite is made.
    for (int kind : {2, -1}) {
        RetainRef<TestCreature> creature = makeCreature<TestCreature>(kind, 0);
        testing::internal::CaptureStdout();
        creature->setMotion(Pomvi::kMotionSecret);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, "gx: master data: pomvi[" + std::to_string(kind) + "] is not in the table; the default is used\n");
        EXPECT_EQ(creature->getMotion(), 22);
        EXPECT_FALSE(creature->markSprite);
    }
}

TEST_F(PomviTest, SecretPictureMissingFromTheKindsRowIsLoggedAndLeftOut)
{
    // The kind is the index into this array: row 0 has no "secret" at all, and row 1 names a
    // picture that cannot be loaded.
    ASSERT_TRUE(Common::getInstance()->parseConfig(R"({"pomvi": [{"image": "pa"}, {"secret": "nowhere.png"}]})"));
    RetainRef<TestCreature> withoutText = makeCreature<TestCreature>(0, 0);
    testing::internal::CaptureStdout();
    withoutText->setMotion(Pomvi::kMotionSecret);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: master data: pomvi[0].secret is missing or empty; the default is used\n");
    EXPECT_FALSE(withoutText->markSprite);

    RetainRef<TestCreature> withoutFile = makeCreature<TestCreature>(1, 0);
    withoutFile->setMotion(Pomvi::kMotionSecret);
    EXPECT_FALSE(withoutFile->markSprite) << "a picture that cannot be loaded makes no mark";
    // The failed load must not block later pictures: the same creature still gets its sprite for
    // the next motion.
    withoutFile->setMotion(Pomvi::kMotionUnko);
    ASSERT_TRUE(withoutFile->markSprite);
    EXPECT_EQ(textureSide(withoutFile->markSprite.get()), "8x8");
}

TEST_F(PomviTest, BadgesAreMadeOnTheirFirstShowingAboveEverythingAndHiddenAfterwards)
{
    useSettings("");
    RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, 0);
    // Hiding a badge that was never shown must not make one, so the node still has no children.
    creature->showNewMark(false);
    creature->showBatsuMark(false);
    EXPECT_FALSE(creature->newMark);
    EXPECT_FALSE(creature->batsuMark);
    EXPECT_EQ(creature->getDisplayNode()->getChildrenCount(), 0u);

    // Pointers to members let the same steps run for both badges; the differing z orders settle
    // which is drawn on top when both show.
    const struct {
        void (Pomvi::*show)(bool);
        RetainRef<GxSprite> Pomvi::*badge;
        int z;
        const char* texture;
    } badges[] = {
        {&Pomvi::showNewMark, &Pomvi::newMark, 10000, "10x10"},
        {&Pomvi::showBatsuMark, &Pomvi::batsuMark, 10001, "12x12"},
    };
    for (const auto& b : badges) {
        (creature.get()->*b.show)(true);
        GxSprite* badge = (creature.get()->*b.badge).get();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getParent(), creature->getDisplayNode());
        EXPECT_EQ(badge->getZOrder(), b.z);
        EXPECT_EQ(textureSide(badge), b.texture);
        EXPECT_FLOAT_EQ(badge->getAnchorPoint().x, 0.5f);
        EXPECT_FLOAT_EQ(badge->getAnchorPoint().y, 0.0f);
        EXPECT_TRUE(badge->isVisible());
        (creature.get()->*b.show)(false);
        EXPECT_FALSE(badge->isVisible());
        (creature.get()->*b.show)(true);
        EXPECT_EQ((creature.get()->*b.badge).get(), badge) << "made once";
        EXPECT_TRUE(badge->isVisible());
    }
    EXPECT_EQ(creature->getDisplayNode()->getChildrenCount(), 2u);
}

TEST_F(PomviTest, BodyIsADynamicCircleThatFollowsTheNodeOnlyWhenActivated)
{
    // The radius keeps its fraction, unlike the tap sizes, and reaches the shape as 12.5.
    useSettings("\"POMVI_COLLISION\": 12.5");
    RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, 0);
    place(creature.get(), {40.0f, 60.0f});
    creature->createBody(world);
    b2Body* body = creature->body;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1);
    EXPECT_TRUE(creature->bodyActive);
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 60.0f);
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 12.5f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.6f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_FALSE(fixture->IsSensor());

    creature->setBodyActive(false);
    // Moving the node while the body is off must not drag the body along. Switching it on again
    // copies the node's position, so the body jumps from 40, 60 to 90, 10.
    creature->getDisplayNode()->setPosition(GxPoint(90.0f, 10.0f));
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 40.0f) << "a deactivated body stays where it was";
    creature->setBodyActive(true);
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 90.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 10.0f);
}

TEST_F(PomviTest, RemovingFromTheGardenDestroysTheBodyOnceAndTakesTheNodeOut)
{
    useSettings("\"POMVI_COLLISION\": 5");
    RetainRef<TestCreature> creature = makeCreature<TestCreature>(0, 0);
    place(creature.get(), {40.0f, 60.0f});
    // The badge gives the node a child, so the count of 0 below shows that removal also clears the
    // children.
    creature->showNewMark(true);
    creature->createBody(world);
    creature->removeFromGarden();
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_EQ(creature->body, nullptr);
    EXPECT_FALSE(creature->bodyActive);
    EXPECT_EQ(creature->getDisplayNode()->getParent(), nullptr);
    EXPECT_EQ(creature->getDisplayNode()->getChildrenCount(), 0u);
    // A second removal has to do nothing, as body is already null and must not be destroyed again.
    creature->removeFromGarden();
    EXPECT_EQ(world->GetBodyCount(), 0);

    // The last owner letting go destroys the body in a world only the creature still holds.
    RetainRef<TestCreature> other = makeCreature<TestCreature>(0, 0);
    // A weak pointer watches the world without keeping it alive. Once the fixture's own reference
    // is reset, the first creature goes before the second, so in between only the second can be
    // holding the world.
    std::weak_ptr<b2World> watched = world;
    other->createBody(world);
    world.reset();
    creature = RetainRef<TestCreature>();
    EXPECT_FALSE(watched.expired()) << "the other creature keeps its world";
    other = RetainRef<TestCreature>();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace gx::test
