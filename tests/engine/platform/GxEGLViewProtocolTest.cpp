/*
 * Checks how a view maps design points to frame pixels. The first tests need no GL context: they
 * set a frame size, apply a design size with a policy, and read back the scales, viewport
 * rectangle and visible area, or try the inputs that must be ignored. The GL test then sends
 * rectangles in points through that mapping and reads the resulting viewport from GL and the
 * scissor from the view. A policy has to be set before points are converted, since the scale and
 * offset come from it.
 */
#include "engine/platform/GxEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <string>

#include "tests/support/GLTestFixture.h"

namespace gx::test {
namespace {

// The platform part of a view, reduced to a frame size.
class FrameOnlyView : public GxEGLViewProtocol {
public:
    // Setting the frame also makes the design size equal to it at scale 1, with the policy still
    // unset; ZeroDesignSizeChangesNothing relies on this starting state.
    FrameOnlyView(float width, float height) { setFrameSize(width, height); }
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
};

// One row: frame, design and policy go in, the rest is expected back. adjustedDesign differs from
// design when a policy keeps one axis and derives the other from the frame.
struct PolicyCase {
    const char* label;
    GxSize frame;
    GxSize design;
    DesignResolutionPolicy policy;
    float scaleX;
    float scaleY;
    GxSize adjustedDesign;
    GxRect viewport;
    GxSize visibleSize;
    GxPoint visibleOrigin;
};

TEST(GxEGLViewProtocolTest, DesignResolutionPoliciesGiveTheirScalesViewportsAndVisibleAreas)
{
    // The axis scales for a 640x960 design are 640/640 = 1 and 1136/960 = 1.1833. Show-all takes
    // the smaller, leaving (1136 - 960) / 2 = 88 pixels below and above; fill takes the larger, so
    // 757.33 pixels of width overhang by 58.67 on each side and 640 / 1.1833 = 540.85 points stay
    // visible. Fixed height divides 640 by 2.3667, giving 270.42, and rounds up to 271, which is
    // why its viewport is slightly wider than the frame.
    const PolicyCase cases[] = {
        {"show all adds bars", {640, 1136}, {640, 960}, kResolutionShowAll, 1.0f, 1.0f, {640, 960},
         {0, 88, 640, 960}, {640, 960}, {0, 0}},
        {"fill crops", {640, 1136}, {640, 960}, kResolutionFill, 1.183333f, 1.183333f, {640, 960},
         {-58.666667f, 0, 757.333333f, 1136}, {540.845070f, 960}, {49.577465f, 0}},
        {"fixed height widens the design", {640, 1136}, {320, 480}, kResolutionFixedHeight, 2.366667f, 2.366667f,
         {271, 480}, {-0.683333f, 0, 641.366667f, 1136}, {271, 480}, {0, 0}},
        {"fixed width lengthens the design", {640, 1136}, {320, 480}, kResolutionFixedWidth, 2.0f, 2.0f, {320, 568},
         {0, 0, 640, 1136}, {320, 568}, {0, 0}},
        {"independent scales stretch", {640, 1136}, {320, 480}, kResolutionIndependentScales, 2.0f, 2.366667f,
         {320, 480}, {0, 0, 640, 1136}, {320, 480}, {0, 0}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.label);
        FrameOnlyView view(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.adjustedDesign.width, 1e-4);
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.adjustedDesign.height, 1e-4);
        const GxRect& viewport = view.getViewportRect();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
    }
}

TEST(GxEGLViewProtocolTest, ZeroDesignSizeChangesNothing)
{
    FrameOnlyView view(640, 1136);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnset);
    // A zero on either axis is enough to have the call ignored, policy included, so the design
    // size stays that of the frame.
    view.setDesignResolutionSize(0, 480, kResolutionShowAll);
    view.setDesignResolutionSize(320, 0, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnset);
    EXPECT_EQ(view.getDesignResolutionSize().width, 640);
    EXPECT_EQ(view.getDesignResolutionSize().height, 1136);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    // While no policy is set, a new frame size carries the design size along with it.
    view.setFrameSize(100, 200);
    EXPECT_EQ(view.getFrameSize().width, 100);
    EXPECT_EQ(view.getDesignResolutionSize().height, 200);
}

TEST(GxEGLViewProtocolTest, ViewNameIsCutToItsRoomAndEmptyNamesAreIgnored)
{
    FrameOnlyView view(10, 10);
    view.setViewName("window");
    EXPECT_STREQ(view.getViewName(), "window");
    // Both an empty and a null name leave the earlier one in place.
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "window");
    const std::string longName(80, 'n');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(GxEGLViewProtocol::kViewNameLength, 'n'));
}

using GxEGLViewProtocolGLTest = GLTest;

TEST_F(GxEGLViewProtocolGLTest, ViewportAndScissorInPointsBecomeTruncatedFramePixels)
{
    FrameOnlyView view(640, 1136);
    view.setDesignResolutionSize(640, 960, kResolutionShowAll);
    // Show-all has scale 1 and a vertical offset of 88 here, so y is 20.75 + 88 = 108.75, cut to
    // 108; the sizes 100.9 and 50.2 drop their fractions too.
    view.setViewportInPoints(10.5f, 20.75f, 100.9f, 50.2f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 108);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);

    view.setDesignResolutionSize(640, 960, kResolutionFill);
    // The left edge at -58.67 becomes -58, because the cut is toward zero; rounding down would
    // give -59.
    view.setViewportInPoints(0, 0, 640, 960);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], -58);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 757);
    EXPECT_EQ(viewport[3], 1136);

    EXPECT_FALSE(view.isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    // Still under the fill policy: x is 100 * 1.1833 - 58.67 = 59.67, cut to 59, and the width 61
    // * 1.1833 = 72.18, cut to 72. The lost fractions are why the rectangle read back differs from
    // the one set.
    view.setScissorInPoints(100, 200, 61, 30);
    const GxRect scissor = view.getScissorRect();
    glDisable(GL_SCISSOR_TEST);
    // Pixels (59, 236, 72, 35) mapped back through the 1.1833 scale and the -58.67 offset.
    EXPECT_NEAR(scissor.origin.x, 99.4366f, 1e-3);
    EXPECT_NEAR(scissor.origin.y, 199.4366f, 1e-3);
    EXPECT_NEAR(scissor.size.width, 60.8451f, 1e-3);
    EXPECT_NEAR(scissor.size.height, 29.5775f, 1e-3);
    // The viewport is context state and would otherwise keep the oversized fill rectangle.
    glViewport(0, 0, kTestSurfaceWidth, kTestSurfaceHeight);
    EXPECT_EQ(glErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

}  // namespace
}  // namespace gx::test
