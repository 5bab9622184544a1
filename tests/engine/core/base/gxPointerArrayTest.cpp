/*
 * Takes one pointer array through growth, lookup, removal and freeing, and checks its count and
 * capacity on the way.
 */
#include "engine/core/base/gxPointerArray.h"

#include <gtest/gtest.h>

namespace gx {
namespace {

TEST(GxPointerArrayTest, GrowsRightAfterFillingAndRemovesFirstOccurrence)
{
    int a = 0;
    int b = 0;
    int c = 0;
    gxPointerArray* array = gxPointerArrayNew(0);
    EXPECT_EQ(array->capacity, 1u);
    gxPointerArrayAppend(array, &a);
    // A request for 0 gives room for 1. Append stores first and then doubles a full array, so the
    // capacity goes 1, 2, 4.
    EXPECT_EQ(array->capacity, 2u);
    gxPointerArrayAppend(array, &b);
    gxPointerArrayAppend(array, &a);
    EXPECT_EQ(array->count, 3u);
    EXPECT_EQ(array->capacity, 4u);
    EXPECT_TRUE(gxPointerArrayContains(array, &b));
    EXPECT_FALSE(gxPointerArrayContains(array, &c));

    gxPointerArrayRemove(array, &a);
    ASSERT_EQ(array->count, 2u);
    EXPECT_EQ(array->items[0], &b);
    EXPECT_EQ(array->items[1], &a);
    // Removing a pointer that is not in the array leaves it alone.
    gxPointerArrayRemove(array, &c);
    EXPECT_EQ(array->count, 2u);

    gxPointerArrayRemoveAll(array);
    EXPECT_EQ(array->count, 0u);
    gxPointerArrayFree(array);
    gxPointerArrayFree(nullptr);
}

}  // namespace
}  // namespace gx
