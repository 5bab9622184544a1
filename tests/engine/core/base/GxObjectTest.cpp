/*
 * Checks the reference-counted base object: its ids, the process-wide live count, deletion on the
 * last release, the default copy and equality, and the hand-over of a new object to the
 * autorelease pool. Objects made with new carry one reference that the test gives back itself,
 * while the pooled one is left to endFrame. A ProbeObject puts its name into the destroyed list
 * when it dies, which lets a test see the moment of deletion.
 */
#include "engine/core/base/GxObject.h"

#include "engine/core/base/GxAutoreleasePool.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxObjectTest = PoolTest;

TEST(GxObjectIdTest, IdsStartAtOneAndIncrease)
{
    auto* first = new GxObject();
    auto* second = new GxObject();
    // ctest runs every test in a process of its own, where this is the first object ever made.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_EQ(first->getObjectId(), 1u);
    }
    EXPECT_EQ(second->getObjectId(), first->getObjectId() + 1);
    first->release();
    second->release();
}

TEST(GxObjectIdTest, TheLiveCountFollowsCreationAndTheLastRelease)
{
    // The count covers the whole process, so the test measures from where it stands now, not from
    // zero.
    const uint32_t before = GxObject::getLiveObjectCount();
    auto* first = new GxObject();
    auto* second = new GxObject();
    EXPECT_EQ(GxObject::getLiveObjectCount(), before + 2);
    second->retain();
    second->release();
    EXPECT_EQ(GxObject::getLiveObjectCount(), before + 2) << "a release that is not the last frees nothing";
    first->release();
    second->release();
    EXPECT_EQ(GxObject::getLiveObjectCount(), before);
}

TEST_F(GxObjectTest, ReferenceCountStartsAtOneAndReleaseAtZeroDeletes)
{
    auto* probe = new ProbeObject("p", &destroyed);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    probe->release();
    EXPECT_TRUE(destroyed.empty());
    probe->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"p"});
}

TEST_F(GxObjectTest, BaseObjectHasNoCopyAndEqualsOnlyItself)
{
    auto* a = new GxObject();
    auto* b = new GxObject();
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_TRUE(a->equals(a));
    EXPECT_FALSE(a->equals(b));
    EXPECT_FALSE(a->equals(nullptr));
    a->release();
    b->release();
}

TEST_F(GxObjectTest, FinishCreateDeletesFailedObjectAndPoolsGoodOne)
{
    // With false the object is already gone when null comes back, so the pointer passed in must
    // not be used again.
    EXPECT_EQ(gxFinishCreate(new ProbeObject("failed", &destroyed), false), nullptr);
    EXPECT_EQ(destroyed, std::vector<std::string>{"failed"});

    ProbeObject* good = gxFinishCreate(new ProbeObject("good", &destroyed), true);
    ASSERT_NE(good, nullptr);
    // The pending autorelease stands for the only reference, so good dangles once endFrame has
    // run.
    EXPECT_EQ(good->getAutoreleaseCount(), 1u);
    endFrame();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"failed", "good"}));
}

}  // namespace
}  // namespace gx::test
