// Helpers shared by the matrix and matrix-stack tests: the identity's elements and an
// element-by-element comparison that names the element that differs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/math/GxMatrix.h"

namespace gx::test {

constexpr float kIdentityElements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline void expectMatrix(const Mat4& actual, const float (&expected)[16], float tolerance, const std::string& label)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.mat[i], expected[i], tolerance) << label << " element " << i;
    }
}

}  // namespace gx::test
