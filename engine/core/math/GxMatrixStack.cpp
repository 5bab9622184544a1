/*
 * Keeps three process-wide stacks of 4x4 matrices on top of a general growable stack. Operations
 * on the current stack reach it through currentStack, which runs the lazy initialisation first, so
 * none of them meets a null selection. A push writes into a heap block that may then move, and top
 * is pointed into the block again afterwards. A pop only lowers the count, so the room gained by
 * growing is kept until release.
 */
#include "engine/core/math/GxMatrixStack.h"

#include <cstddef>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/base/GxLog.h"
#include "engine/core/base/gxMemory.h"

namespace gx {

namespace {

MatrixStack s_modelViewStack = {};
MatrixStack s_projectionStack = {};
MatrixStack s_textureStack = {};
MatrixStack* s_currentStack = nullptr;
bool s_stacksInitialised = false;

Mat4* allocateMatrices(int32_t capacity)
{
    return static_cast<Mat4*>(gxCheckedMalloc(sizeof(Mat4) * static_cast<size_t>(capacity)));
}

MatrixStack* stackForMode(uint32_t mode)
{
    switch (mode) {
    case kMatrixModeModelView:
        return &s_modelViewStack;
    case kMatrixModeProjection:
        return &s_projectionStack;
    case kMatrixModeTexture:
        return &s_textureStack;
    default:
        return nullptr;
    }
}

MatrixStack* currentStack()
{
    matrixStacksLazyInit();
    return s_currentStack;
}

}  // namespace

void matrixStackInit(MatrixStack* stack)
{
    stack->capacity = kMatrixStackInitialCapacity;
    stack->count = 0;
    stack->top = nullptr;
    stack->items = allocateMatrices(kMatrixStackInitialCapacity);
}

bool matrixStackPush(MatrixStack* stack, const Mat4* m)
{
    if (stack->items == nullptr || stack->count >= stack->capacity) {
        engineLog("matrix stack push refused: the stack has no room (released?)");
        return false;
    }
    // m may be the current top, so it is copied before the block can move.
    mat4Assign(&stack->items[stack->count], m);
    ++stack->count;
    // Growth follows the push that fills the block: the 30th push raises the capacity from 30 to
    // 80, the 80th from 80 to 130.
    if (stack->count == stack->capacity) {
        stack->capacity += kMatrixStackGrowth;
        stack->items = static_cast<Mat4*>(
            gxCheckedRealloc(stack->items, sizeof(Mat4) * static_cast<size_t>(stack->capacity)));
    }
    // Taken only after the possible realloc, since an address in the old block would dangle once
    // the block has moved.
    stack->top = &stack->items[stack->count - 1];
    return true;
}

bool matrixStackPop(MatrixStack* stack)
{
    if (stack->count <= 0) {
        engineLog("matrix stack pop refused: the stack is empty");
        return false;
    }
    --stack->count;
    stack->top = stack->count > 0 ? &stack->items[stack->count - 1] : nullptr;
    return true;
}

// Freeing null does nothing, so a second release is harmless. The null items pointer is what makes
// later pushes refuse.
void matrixStackRelease(MatrixStack* stack)
{
    std::free(stack->items);
    stack->items = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->count = 0;
}

void matrixStacksLazyInit()
{
    if (s_stacksInitialised) {
        return;
    }
    Mat4 identity;
    mat4Identity(&identity);
    // Filled through matrixStackPush directly: matrixStackPushCurrent would come back here before
    // the flag is set and recurse without end.
    for (MatrixStack* stack : {&s_modelViewStack, &s_projectionStack, &s_textureStack}) {
        matrixStackInit(stack);
        matrixStackPush(stack, &identity);
    }
    s_currentStack = &s_modelViewStack;
    s_stacksInitialised = true;
}

void matrixStackSelect(uint32_t mode)
{
    matrixStacksLazyInit();
    MatrixStack* selected = stackForMode(mode);
    if (selected != nullptr) {
        s_currentStack = selected;
    }
}

void matrixStackPushCurrent()
{
    MatrixStack* stack = currentStack();
    matrixStackPush(stack, stack->top);
}

bool matrixStackPopCurrent()
{
    MatrixStack* stack = currentStack();
    // The bottom matrix stays, so every other operation always has a top to work on.
    if (stack->count <= 1) {
        engineLog("matrix stack pop refused: only the bottom matrix is left (unbalanced push and pop)");
        return false;
    }
    return matrixStackPop(stack);
}

void matrixStackLoadIdentity()
{
    mat4Identity(currentStack()->top);
}

// The new matrix acts on a point before what the top already held. With a top that scales by 2,
// translating by 5 takes x = 1 to (1 + 5) x 2 = 12, not 7.
void matrixStackMultiply(const Mat4* m)
{
    Mat4* top = currentStack()->top;
    mat4Multiply(top, top, m);
}

void matrixStackTranslate(float x, float y, float z)
{
    Mat4 translation;
    mat4Translation(&translation, x, y, z);
    matrixStackMultiply(&translation);
}

void matrixStackGet(uint32_t mode, Mat4* out)
{
    matrixStacksLazyInit();
    const MatrixStack* stack = stackForMode(mode);
    if (stack != nullptr) {
        mat4Assign(out, stack->top);
    }
}

void matrixStacksFree()
{
    matrixStackRelease(&s_modelViewStack);
    matrixStackRelease(&s_projectionStack);
    matrixStackRelease(&s_textureStack);
    s_currentStack = nullptr;
    // Without this reset the next operation would skip initialisation and use the null current
    // stack.
    s_stacksInitialised = false;
}

}  // namespace gx
