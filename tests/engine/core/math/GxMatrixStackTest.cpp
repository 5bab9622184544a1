/*
 * Checks the single MatrixStack, which a test owns, and the process-wide stacks for model-view,
 * projection and texture, which are reached through the current mode. The former goes through
 * init, push, pop and release. The latter need no init call: an operation on freed stacks creates
 * them again with one identity each and model-view selected. Refused pushes and pops are
 * recognised by their return value and by one log line captured from stdout.
 */
#include "engine/core/math/GxMatrixStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/engine/core/MatrixTestSupport.h"

namespace gx::test {
namespace {

// Snapshot of the top matrix of a mode, independent of which stack is current. A known mode
// overwrites the 9 in element 15 with the copied matrix; for an unknown one it stays.
Mat4 topOf(uint32_t mode)
{
    Mat4 top;
    mat4Identity(&top);
    top.mat[15] = 9.0f;  // shows when nothing was copied
    matrixStackGet(mode, &top);
    return top;
}

// Counts occurrences of the log prefix, not line ends, so a message that repeats the prefix counts
// twice even on one line.
int logLinesIn(const std::string& output)
{
    int lines = 0;
    for (size_t at = output.find("gx: "); at != std::string::npos; at = output.find("gx: ", at + 1)) {
        ++lines;
    }
    return lines;
}

// The process-wide stacks live for the whole process; each test frees them so the next
// operation starts from a fresh initialisation and the leak checker sees nothing.
class MatrixStacksTest : public ::testing::Test {
protected:
    void TearDown() override { matrixStacksFree(); }
};

// Uses plain TEST under a suite name one letter away from the fixture's, because GoogleTest does
// not let TEST and TEST_F share a suite.
TEST(MatrixStackTest, ThePushThatFillsTheCapacityGrowsItByFiftyAndKeepsTheContents)
{
    MatrixStack stack;
    matrixStackInit(&stack);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);

    for (int i = 0; i < 30; ++i) {
        Mat4 m;
        mat4Translation(&m, static_cast<float>(i), 0, 0);
        ASSERT_TRUE(matrixStackPush(&stack, &m));
        // Growth happens on the push that uses the last slot, not on the one after it: push 30 (i
        // = 29) raises the capacity from 30 to 80, so a successful push leaves a slot free.
        EXPECT_EQ(stack.capacity, i < 29 ? 30 : 80) << "after push " << i + 1;
    }
    EXPECT_EQ(stack.count, 30);
    EXPECT_EQ(stack.top, &stack.items[29]);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack.items[i].mat[12], static_cast<float>(i)) << i;
    }

    // Pushing the top itself copies it before the block may move.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(matrixStackPush(&stack, stack.top));
    }
    // The 50 pushes bring the count from 30 to 80, which fills the capacity and adds another 50.
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.top->mat[12], 29.0f);
    matrixStackRelease(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.items, nullptr);
}

TEST(MatrixStackTest, PoppingAnEmptyOrPushingOntoAReleasedStackIsRefused)
{
    MatrixStack stack;
    matrixStackInit(&stack);
    Mat4 m;
    mat4Translation(&m, 1, 2, 3);
    ASSERT_TRUE(matrixStackPush(&stack, &m));
    ASSERT_TRUE(matrixStackPush(&stack, &m));
    EXPECT_TRUE(matrixStackPop(&stack));
    EXPECT_EQ(stack.top, &stack.items[0]);
    EXPECT_TRUE(matrixStackPop(&stack));
    EXPECT_EQ(stack.top, nullptr);

    // GoogleTest permits one stdout capture at a time, so each one is read back before the next
    // begins.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(matrixStackPop(&stack));
    EXPECT_EQ(logLinesIn(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);

    // A released stack differs from an empty one: its capacity is 0, and a push is refused rather
    // than growing it.
    matrixStackRelease(&stack);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(matrixStackPush(&stack, &m));
    EXPECT_EQ(logLinesIn(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(stack.count, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(MatrixStacksTest, EachStackStartsWithOneIdentityAndTheModelViewIsCurrent)
{
    expectMatrix(topOf(kMatrixModeModelView), kIdentityElements, 0.0f, "model-view");
    expectMatrix(topOf(kMatrixModeProjection), kIdentityElements, 0.0f, "projection");
    expectMatrix(topOf(kMatrixModeTexture), kIdentityElements, 0.0f, "texture");

    // Elements are stored column by column, so the translation sits in elements 12 to 14.
    matrixStackTranslate(1, 2, 3);
    expectMatrix(topOf(kMatrixModeModelView), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0.0f, "translated");
    expectMatrix(topOf(kMatrixModeProjection), kIdentityElements, 0.0f, "projection untouched");

    // Exactly one matrix: a push can be popped, the identity below it cannot.
    matrixStackPushCurrent();
    EXPECT_TRUE(matrixStackPopCurrent());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(matrixStackPopCurrent());
    EXPECT_EQ(logLinesIn(testing::internal::GetCapturedStdout()), 1);
}

TEST_F(MatrixStacksTest, PushCurrentCopiesTheTopAndPopRestoresIt)
{
    matrixStackTranslate(5, 0, 0);
    matrixStackPushCurrent();
    expectMatrix(topOf(kMatrixModeModelView), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}, 0.0f, "copied");
    matrixStackTranslate(0, 7, 0);
    expectMatrix(topOf(kMatrixModeModelView), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 7, 0, 1}, 0.0f, "moved");
    EXPECT_TRUE(matrixStackPopCurrent());
    expectMatrix(topOf(kMatrixModeModelView), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}, 0.0f, "restored");
    matrixStackLoadIdentity();
    expectMatrix(topOf(kMatrixModeModelView), kIdentityElements, 0.0f, "identity");
}

TEST_F(MatrixStacksTest, MultiplyPutsTheNewMatrixOnTheRight)
{
    matrixStackTranslate(10, 0, 0);
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    Mat4 m;
    std::copy(std::begin(scale), std::end(scale), m.mat);
    matrixStackMultiply(&m);
    // top x scale: points are scaled first and the translation stays 10 (scale x top would give 20).
    expectMatrix(topOf(kMatrixModeModelView), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1}, 0.0f, "top x m");
}

TEST_F(MatrixStacksTest, SelectChangesTheCurrentStackOnlyForKnownModes)
{
    matrixStackSelect(kMatrixModeProjection);
    // The unknown mode leaves projection selected, so the next translation has to land there.
    matrixStackSelect(0x1234);
    matrixStackTranslate(1, 0, 0);
    EXPECT_EQ(topOf(kMatrixModeProjection).mat[12], 1.0f);
    EXPECT_EQ(topOf(kMatrixModeModelView).mat[12], 0.0f);

    matrixStackSelect(kMatrixModeTexture);
    // Different distances per stack, 1, 2 and 3, make a write to the wrong stack visible.
    matrixStackTranslate(2, 0, 0);
    EXPECT_EQ(topOf(kMatrixModeTexture).mat[12], 2.0f);
    matrixStackSelect(kMatrixModeModelView);
    matrixStackTranslate(3, 0, 0);
    EXPECT_EQ(topOf(kMatrixModeModelView).mat[12], 3.0f);
    EXPECT_EQ(topOf(kMatrixModeProjection).mat[12], 1.0f);
    EXPECT_EQ(topOf(kMatrixModeTexture).mat[12], 2.0f);

    // An unknown mode copies nothing.
    EXPECT_EQ(topOf(0x1234).mat[15], 9.0f);
}

TEST_F(MatrixStacksTest, OperationsAfterFreeStartAgainFromFreshStacks)
{
    // Projection is left selected and moved, so a selection or matrix that outlived the free would
    // show below.
    matrixStackSelect(kMatrixModeProjection);
    matrixStackTranslate(4, 0, 0);
    matrixStacksFree();

    // Neither the pop nor the translate finds a missing top: both initialise the stacks first.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(matrixStackPopCurrent());
    EXPECT_EQ(logLinesIn(testing::internal::GetCapturedStdout()), 1);
    matrixStacksFree();
    matrixStackTranslate(6, 0, 0);
    // The translation went to model-view although projection was selected before the first free.
    EXPECT_EQ(topOf(kMatrixModeModelView).mat[12], 6.0f);
    EXPECT_EQ(topOf(kMatrixModeProjection).mat[12], 0.0f);
    matrixStacksFree();
    matrixStackPushCurrent();
    EXPECT_TRUE(matrixStackPopCurrent());
    matrixStacksFree();
    matrixStackLoadIdentity();
    expectMatrix(topOf(kMatrixModeModelView), kIdentityElements, 0.0f, "identity after free");
}

}  // namespace
}  // namespace gx::test
