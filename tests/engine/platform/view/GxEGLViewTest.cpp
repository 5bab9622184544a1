/*
 * Checks the shared platform view against a headless surface that stands in for the window. Once a
 * surface is initialised the view reports its size and passes presenting, the keyboard and closing
 * on to it; once the surface is destroyed the view is not ready again. Closing also reaches the
 * installed display link driver, which the fixture replaces with one that counts stops. Tests that
 * expect a surface's size open the surface before they first ask for the view.
 */
#include "engine/platform/view/GxEGLView.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "engine/platform/view/GxHeadlessGLView.h"

namespace gx::test {
namespace {

class StopCountingDriver : public GxDisplayLinkDriver {
public:
    void startFrameLoop() override {}
    void setFrameInterval(int /*refreshes*/) override {}
    void stopFrameLoop() override { ++stops; }

    int stops = 0;
};

class GxEGLViewTest : public ::testing::Test {
protected:
    void SetUp() override { installDisplayLinkDriver(&m_driver); }
    void TearDown() override
    {
        // The driver is a member of the fixture, so its pointer is withdrawn before the fixture
        // goes away.
        installDisplayLinkDriver(nullptr);
        GxEGLView::destroyInstance();
    }

    StopCountingDriver m_driver;
};

// Each test makes the view afresh: the fixture destroys the one it made.
TEST_F(GxEGLViewTest, ViewTakesTheOpenSurfacesSizeAndForwardsPresentingTheKeyboardAndClosing)
{
    GxHeadlessGLView surface;
    ASSERT_TRUE(surface.init(*findScreenMode(640, 1136)));
    GxEGLView* view = GxEGLView::getInstance();
    EXPECT_EQ(GxEGLView::getInstance(), view);
    EXPECT_EQ(view->getFrameSize().width, 640.0f);
    EXPECT_EQ(view->getFrameSize().height, 1136.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 1136.0f);
    EXPECT_EQ(screenScale(), 2.0f);
    EXPECT_TRUE(view->isReady());

    view->swapBuffers();
    view->swapBuffers();
    EXPECT_EQ(surface.getPresentCount(), 2u);
    view->setKeyboardVisible(true);
    EXPECT_TRUE(surface.hasKeyboardFocus());
    view->setKeyboardVisible(false);
    EXPECT_FALSE(surface.hasKeyboardFocus());

    view->closeView();
    // Closing has two effects, and both are checked: the frame loop stops once and the surface is
    // removed.
    EXPECT_EQ(m_driver.stops, 1);
    EXPECT_TRUE(surface.isRemoved());
}

TEST_F(GxEGLViewTest, WithoutAnOpenSurfaceTheViewIsNotReadyAndForwardsNothing)
{
    GxEGLView* view = GxEGLView::getInstance();
    EXPECT_FALSE(view->isReady());
    EXPECT_EQ(view->getFrameSize().width, 0.0f);
    view->swapBuffers();
    view->setKeyboardVisible(true);
    view->closeView();
    EXPECT_EQ(m_driver.stops, 1) << "closing still stops the frame loop";

    {
        GxHeadlessGLView surface;
        ASSERT_TRUE(surface.init(kDefaultScreenMode));
        // This view was made before the surface existed, so readiness must follow the surface open
        // now, not the one found at creation.
        EXPECT_TRUE(view->isReady());
    }
    EXPECT_FALSE(view->isReady()) << "a destroyed surface is no longer the platform view";
}

TEST_F(GxEGLViewTest, ContentScaleBecomesBothScales)
{
    GxHeadlessGLView surface;
    ASSERT_TRUE(surface.init(kDefaultScreenMode));
    GxEGLView* view = GxEGLView::getInstance();
    view->setDesignResolutionSize(320.0f, 480.0f, kResolutionShowAll);
    // Show-all fits the design area with one uniform scale, 2 here; setContentScale() then
    // replaces it on both axes.
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_TRUE(view->setContentScale(1.5f));
    EXPECT_EQ(view->getScaleX(), 1.5f);
    EXPECT_EQ(view->getScaleY(), 1.5f);
}

}  // namespace
}  // namespace gx::test
