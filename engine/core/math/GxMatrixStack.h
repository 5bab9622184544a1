// Growable stacks of 4x4 matrices and the three process-wide ones (model-view, projection,
// texture) that stand in for the matrix stacks OpenGL ES 2.0 lacks. Node visits push, multiply
// and pop the model-view stack; the director sets up the projection; shader programs read both
// tops. Everything runs on the frame-loop thread.
//
// The process-wide stacks initialise themselves on first use with an identity on each, and that
// bottom matrix is never popped, so the current stack always has a top.
#pragma once

#include <cstdint>

#include "engine/core/math/GxMatrix.h"

namespace gx {

// The GL matrix-mode values that select a stack.
constexpr uint32_t kMatrixModeModelView = 0x1700;
constexpr uint32_t kMatrixModeProjection = 0x1701;
constexpr uint32_t kMatrixModeTexture = 0x1702;

constexpr int32_t kMatrixStackInitialCapacity = 30;
constexpr int32_t kMatrixStackGrowth = 50;

struct MatrixStack {
    int32_t capacity;
    int32_t count;
    // Null when the stack is empty.
    Mat4* top;
    Mat4* items;
};

// Room for kMatrixStackInitialCapacity matrices, empty.
void matrixStackInit(MatrixStack* stack);
// Copies m onto the stack (m may be the current top). Once the count reaches the capacity the
// stack grows by kMatrixStackGrowth, so there is always room for the next push. Refused (false,
// one log line) on a released stack.
bool matrixStackPush(MatrixStack* stack, const Mat4* m);
// Refused (false, one log line) on an empty stack.
bool matrixStackPop(MatrixStack* stack);
// Frees the matrices; the stack is left empty with no room.
void matrixStackRelease(MatrixStack* stack);

// The process-wide stacks. Each operation initialises them first when needed.
void matrixStacksLazyInit();
// Selects the stack of a matrix mode; any other value changes nothing.
void matrixStackSelect(uint32_t mode);
// Pushes a copy of the current top.
void matrixStackPushCurrent();
// Pops the current stack, refusing (false, one log line) to pop its bottom matrix.
bool matrixStackPopCurrent();
void matrixStackLoadIdentity();
// top = top x m.
void matrixStackMultiply(const Mat4* m);
// top = top x translation (x, y, z).
void matrixStackTranslate(float x, float y, float z);
// Copies the top of the stack of a matrix mode into out; any other mode writes nothing.
void matrixStackGet(uint32_t mode, Mat4* out);
// Releases the three stacks; the next operation initialises them again.
void matrixStacksFree();

}  // namespace gx
