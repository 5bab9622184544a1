/*
 * Takes one set through adding, removing, cloning and release, and reads the members' reference
 * counts to see what the set holds. The test keeps its own reference to each object, so 2 means
 * that one set holds it too, and 3 that the clone does as well.
 */
#include "engine/core/base/GxSet.h"

#include <algorithm>

#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

TEST(GxSetTest, AddsOnceRemovesMembersOnlyAndIteratesByAddress)
{
    std::vector<GxObject*> objects;
    for (int i = 0; i < 5; ++i) {
        objects.push_back(new GxObject());
    }
    auto* set = new GxSet();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        set->add(*it);
    }
    // A second add of a member must not retain it again, or the final counts would stay above 1.
    set->add(objects[0]);
    EXPECT_EQ(set->count(), 5u);
    EXPECT_EQ(objects[0]->getReferenceCount(), 2u);

    auto* outsider = new GxObject();
    set->remove(outsider);
    EXPECT_EQ(outsider->getReferenceCount(), 1u);
    EXPECT_FALSE(set->contains(outsider));

    std::vector<GxObject*> visited(set->begin(), set->end());
    std::vector<GxObject*> ascending = objects;
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(visited, ascending);

    set->remove(objects[2]);
    EXPECT_EQ(objects[2]->getReferenceCount(), 1u);
    EXPECT_EQ(set->count(), 4u);

    // The clone belongs to the caller and retains its members itself.
    GxSet* clone = set->cloneMutable();
    EXPECT_EQ(clone->getReferenceCount(), 1u);
    EXPECT_EQ(clone->count(), 4u);
    EXPECT_EQ(objects[0]->getReferenceCount(), 3u);
    clone->remove(objects[0]);
    EXPECT_TRUE(set->contains(objects[0]));

    clone->release();
    set->release();
    for (GxObject* object : objects) {
        EXPECT_EQ(object->getReferenceCount(), 1u);
        object->release();
    }
    outsider->release();
}

}  // namespace
}  // namespace gx::test
