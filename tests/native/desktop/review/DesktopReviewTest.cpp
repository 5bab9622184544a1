// The review prompt drawn in the game, its answers in the database and the review page.
#include "native/desktop/review/DesktopReview.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/platform/views/AlertView.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace desktop::test {
namespace {

// The texts of the prompt and its buttons come from these settings, and APP_ID becomes the id in
// the address of the review page.
constexpr const char* kReviewConfig = R"({"config": {"APP_ID": "123456", "REVIEW_TITLE": "Enjoying it?",
    "REVIEW_MESSAGE": "Please rate us.", "REVIEW_BT_LATER": "Later", "REVIEW_BT_RUN": "Rate",
    "REVIEW_BT_NEVER": "Never"}})";

// Gives each test a configured game with its tables and first rows, and a DesktopReview behind the
// NativeAccess calls that the game itself uses.
class DesktopReviewTest : public DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        ASSERT_TRUE(Common::getInstance()->parseConfig(kReviewConfig));
        // The order matters: the configuration is parsed first because the first rows are written
        // from it, and the tables must exist before rows can go into them.
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
        settings.storeHost = "store.test";
        // The settings are handed over here, so storeHost has to be set before this call.
        NativeAccessObjC::getInstance()->installReview(
            std::make_unique<DesktopReview>(&NativeAccessObjC::getInstance()->requestLog(), settings));
    }
    // Reads the answer straight from the database. A missing row gives -100, which no case
    // expects, so it cannot pass for 0 or -1.
    static int boot()
    {
        SqlStatement select("select boot from common");
        return select.step() ? select.getIntAt(0) : -100;
    }

    DesktopSettings settings;
};

TEST_F(DesktopReviewTest, ThePromptShowsTheThreeButtonsAndEachAnswerWritesWhatItShould)
{
    const std::string page =
        "http://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=123456&mt=8&type=Purple+Software";
    // "Later" leaves boot at 0, while "Rate" and "Never" both set it to -1. Only "Rate" opens the
    // page.
    const struct {
        int button;
        int boot;
        std::vector<std::string> opened;
    } cases[] = {
        {DesktopReview::kButtonLater, 0, {}},
        {DesktopReview::kButtonRun, -1, {page}},
        {DesktopReview::kButtonNever, -1, {}},
    };
    for (const auto& c : cases) {
        // The previous case may have left -1, so each one starts again from 0; otherwise "Never"
        // would pass without writing anything.
        ASSERT_TRUE(SqlStatement("update common set boot = 0").execute());
        browser->clear();
        testing::internal::CaptureStdout();
        NativeAccess::getInstance()->dialogReview();
        testing::internal::GetCapturedStdout();
        AlertView* prompt = AlertView::topmost();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->title(), "Enjoying it?");
        EXPECT_EQ(prompt->message(), "Please rate us.");
        EXPECT_EQ(prompt->buttons(), (std::vector<std::string>{"Later", "Rate", "Never"}));
        EXPECT_EQ(boot(), 0) << "nothing is written before the answer";

        testing::internal::CaptureStdout();
        // The buttons are picked by index, so the DesktopReview constants must match the order of
        // the texts checked above.
        prompt->choose(static_cast<size_t>(c.button));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(AlertView::topmost(), nullptr);
        EXPECT_EQ(boot(), c.boot) << "button " << c.button;
        EXPECT_EQ(browser->addresses(), c.opened) << "button " << c.button;
    }
}

TEST_F(DesktopReviewTest, TheTitleScreensReviewPageOpensTheStorePageOfTheApplication)
{
    testing::internal::CaptureStdout();
    // Goes straight to the page, with no prompt between.
    NativeAccess::getInstance()->openReviewPage();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(browser->addresses(),
        std::vector<std::string>{"http://store.test/WebObjects/MZStore.woa/wa/"
                                 "viewContentsUserReviews?id=123456&mt=8&type=Purple+Software"});
    // An id that is not a plain number cannot add parameters or leave the query.
    EXPECT_EQ(DesktopReview(nullptr, settings).reviewAddress("1&x=2#y"),
        "http://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=1%26x%3D2%23y&mt=8&type=Purple+Software");
}

}  // namespace
}  // namespace desktop::test
