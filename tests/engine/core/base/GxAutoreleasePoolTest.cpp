/*
 * Checks when pooled objects lose their references: at the end of a frame, when a pool is popped,
 * or when the whole stack is destroyed. Calling autorelease leaves the reference count alone and
 * adds a pending entry to the current pool, and a drain gives back one reference per entry. Most
 * tests therefore compare both counts around endFrame and read the destroyed list to see who died
 * and in what order.
 */
#include "engine/core/base/GxAutoreleasePool.h"

#include "engine/core/base/GxArray.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxAutoreleasePoolTest = PoolTest;

// Asked for afresh on each call, because push and pop change which pool is current.
GxAutoreleasePool* currentPool()
{
    return GxAutoreleasePoolStack::getInstance()->currentPool();
}

// The retain lifts kept to 2 and the drain takes it back to 1, so it survives; dropped goes from 1
// to 0.
TEST_F(GxAutoreleasePoolTest, AutoreleaseMovesTheCallersReferenceIntoThePool)
{
    ProbeObject* kept = ProbeObject::create("kept", &destroyed);
    ProbeObject::create("dropped", &destroyed);
    kept->retain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    EXPECT_EQ(currentPool()->pendingCount(), 2u);

    endFrame();
    EXPECT_EQ(destroyed, std::vector<std::string>{"dropped"});
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getAutoreleaseCount(), 0u);
    kept->release();
}

TEST_F(GxAutoreleasePoolTest, DrainReleasesLastFirst)
{
    ProbeObject::create("a", &destroyed);
    ProbeObject::create("b", &destroyed);
    ProbeObject::create("c", &destroyed);
    endFrame();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
}

// Entries are not merged per object: 1 from new plus two retains is 3, and two pending entries
// bring it down to 1.
TEST_F(GxAutoreleasePoolTest, ObjectAutoreleasedTwiceIsReleasedTwice)
{
    auto* object = new GxObject();
    object->retain();
    object->retain();
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(object->getAutoreleaseCount(), 2u);
    EXPECT_EQ(object->getReferenceCount(), 3u);
    endFrame();
    EXPECT_EQ(object->getAutoreleaseCount(), 0u);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

// The release takes the only reference, so the object dies with two entries pending. Both have to
// go, 3 down to 1, not just the first one found.
TEST_F(GxAutoreleasePoolTest, ObjectDeletedWhilePendingLeavesThePool)
{
    ProbeObject* doomed = ProbeObject::create("doomed", &destroyed);
    doomed->autorelease();  // a second pending entry with no reference behind it
    ProbeObject::create("other", &destroyed);
    EXPECT_EQ(currentPool()->pendingCount(), 3u);

    doomed->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"doomed"});
    EXPECT_EQ(currentPool()->pendingCount(), 1u);

    endFrame();  // must not touch the deleted object
    EXPECT_EQ(destroyed, (std::vector<std::string>{"doomed", "other"}));
}

// A pending object owned only by another pending object: its destructor runs during the drain,
// after its autorelease count has already been lowered, so it does not search the pool again.
class Owner : public GxObject {
public:
    explicit Owner(GxObject* owned)
        : m_owned(owned)
    {
        m_owned->retain();
    }
    ~Owner() override { m_owned->release(); }

private:
    GxObject* m_owned;
};

// The entries are inner, owner, inner, drained from the back. Inner drops from 3 to 2, the dying
// owner takes it to 1, and the first entry destroys it, so it is recorded exactly once.
TEST_F(GxAutoreleasePoolTest, DestructorsRunDuringDrainSeeZeroAutoreleaseCount)
{
    ProbeObject* inner = ProbeObject::create("inner", &destroyed);
    auto* owner = new Owner(inner);
    owner->autorelease();
    inner->retain();
    inner->autorelease();
    endFrame();
    EXPECT_EQ(destroyed, std::vector<std::string>{"inner"});
    EXPECT_EQ(currentPool()->pendingCount(), 0u);
}

// Popping an upper pool drains and removes it. Popping the last one only drains it, so the same
// pool stays current and can take further objects.
TEST_F(GxAutoreleasePoolTest, PopKeepsTheBottomPoolAndRemovesUpperOnes)
{
    GxAutoreleasePoolStack* stack = GxAutoreleasePoolStack::getInstance();
    GxAutoreleasePool* bottom = stack->currentPool();

    stack->push();
    EXPECT_EQ(stack->poolCount(), 2u);
    EXPECT_NE(stack->currentPool(), bottom);
    ProbeObject::create("upper", &destroyed);

    stack->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"upper"});
    EXPECT_EQ(stack->poolCount(), 1u);
    EXPECT_EQ(stack->currentPool(), bottom);

    ProbeObject::create("lower", &destroyed);
    stack->pop();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_EQ(stack->poolCount(), 1u);
    EXPECT_EQ(stack->currentPool(), bottom);
}

// Uses no fixture, since it needs to start with no pool on the stack; hence the local destroyed
// list.
TEST(GxAutoreleasePoolStackTest, AutoreleaseWithoutPoolPushesOneAndDestroyReleasesPending)
{
    std::vector<std::string> destroyed;
    ProbeObject::create("pending", &destroyed);
    EXPECT_EQ(GxAutoreleasePoolStack::getInstance()->poolCount(), 1u);
    GxAutoreleasePoolStack::destroyInstance();
    EXPECT_EQ(destroyed, std::vector<std::string>{"pending"});
}

}  // namespace
}  // namespace gx::test
