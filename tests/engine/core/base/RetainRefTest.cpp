/*
 * Pins down the reference counting of RetainRef and of the free functions retainObject and
 * releaseObject. A probe starts with one reference that belongs to the test; the code under test
 * then adds or drops references, and the test compares the count, or the destroyed list to which a
 * dying probe adds its name. That starting reference has to be released by hand, or the probe
 * outlives the test.
 */
#include "engine/core/base/RetainRef.h"

#include <gtest/gtest.h>

#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

class RetainRefTest : public PoolTest {
protected:
    // A probe with exactly one reference, owned by the test.
    ProbeObject* ownedProbe(const char* name) { return new ProbeObject(name, &destroyed); }
};

TEST_F(RetainRefTest, HoldingRetainsAndDestructionReleases)
{
    ProbeObject* probe = ownedProbe("held");
    {
        RetainRef<ProbeObject> held(probe);
        EXPECT_EQ(probe->getReferenceCount(), 2u);
        RetainRef<ProbeObject> copy(held);
        EXPECT_EQ(probe->getReferenceCount(), 3u);
        EXPECT_EQ(copy.get(), probe);
        EXPECT_EQ(copy->name(), "held");
    }
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"held"}));
}

TEST_F(RetainRefTest, AssignmentRetainsTheNewObjectAndReleasesTheOldOne)
{
    ProbeObject* first = ownedProbe("first");
    ProbeObject* second = ownedProbe("second");
    RetainRef<ProbeObject> member(first);
    first->release();
    // With the test's reference gone, the member holds the last one, so this assignment must
    // destroy the first probe at once.
    member = second;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first"}));
    EXPECT_EQ(second->getReferenceCount(), 2u);
    member = RetainRef<ProbeObject>();
    EXPECT_FALSE(member);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    second->release();
}

TEST_F(RetainRefTest, AssigningTheHeldObjectAgainKeepsItAliveWithItsCount)
{
    ProbeObject* probe = ownedProbe("only");
    RetainRef<ProbeObject> member(probe);
    // The member holds the last reference from here on.
    probe->release();
    // A second name for the member turns the next line into a self-assignment. Releasing the old
    // object before retaining the new one would take the count from 1 to 0 and destroy the probe.
    const RetainRef<ProbeObject>& same = member;
    member = same;
    member = probe;
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(probe->getReferenceCount(), 1u);
}

TEST_F(RetainRefTest, FreeFunctionsIgnoreNull)
{
    retainObject(nullptr);
    releaseObject(nullptr);
    ProbeObject* probe = ownedProbe("counted");
    retainObject(probe);
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    releaseObject(probe);
    // The count goes from 2 to 1 to 0, so the second release destroys the probe.
    releaseObject(probe);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"counted"}));
}

}  // namespace
}  // namespace gx::test
