// The window's size on a desktop: a frame that fits keeps its size, a larger one is scaled down
// uniformly to the largest size that fits, keeping the phone's shape.
#include "engine/platform/view/GxSDLGLView.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

TEST(GxSDLGLViewTest, AFrameLargerThanTheDesktopIsScaledDownKeepingItsShape)
{
    const struct {
        int frameWidth;
        int frameHeight;
        int areaWidth;
        int areaHeight;
        int width;
        int height;
    } cases[] = {
        {640, 1136, 1920, 1200, 640, 1136},
        {640, 1136, 1280, 1024, 577, 1024},
        {640, 1136, 1920, 1040, 586, 1040},
        {640, 960, 1280, 1024, 640, 960},
        {640, 960, 1366, 728, 485, 728},
        {640, 1136, 400, 2000, 400, 710},
        {320, 480, 320, 480, 320, 480},
        {640, 1136, 1, 1, 1, 1},
        // Nothing to fit into: the frame's own size.
        {640, 1136, 0, 0, 640, 1136},
    };
    for (const auto& c : cases) {
        const GxWindowFit fit = fitWindowToArea(c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(fit.width, c.width) << c.frameWidth << "x" << c.frameHeight << " in " << c.areaWidth << "x"
                                      << c.areaHeight;
        EXPECT_EQ(fit.height, c.height) << c.frameWidth << "x" << c.frameHeight << " in " << c.areaWidth << "x"
                                        << c.areaHeight;
    }
}

}  // namespace
}  // namespace gx::test
