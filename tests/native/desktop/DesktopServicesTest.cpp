// The shell's installation of the desktop services: each stub replaced by its real service, the
// store and the ads left as they were, and an activation making a recommendation alert.
#include "native/desktop/DesktopServices.h"

#include <gtest/gtest.h>

#include "native/desktop/analytics/DesktopAnalytics.h"
#include "native/desktop/device/MusicPlayerDevice.h"
#include "native/desktop/movie/DesktopMovie.h"
#include "native/desktop/recommend/TextADAlertView.h"
#include "native/desktop/review/DesktopReview.h"
#include "native/desktop/share/DesktopShare.h"
#include "native/desktop/webpages/DesktopWebPages.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace desktop::test {
namespace {

using DesktopServicesTest = DesktopServiceTest;

// The cases work on the one platform object that NativeAccessObjC::getInstance() hands out,
// calling install and then reading the services back through it. One compares types and addresses
// around the installation; the other follows the web pages service from no alert, through two
// notifications, to shutDown. Standard output is captured around the calls that must print
// nothing.
TEST_F(DesktopServicesTest, InstallingPutsTheRealServicesInTheStubsPlaces)
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    // Both addresses are taken before install, so the comparisons at the end prove that the same
    // objects are still in place, not new ones of the same type.
    NativeStore* store = &platform->store();
    NativeAds* ads = &platform->ads();
    testing::internal::CaptureStdout();
    DesktopServices::install(DesktopSettings());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "installing is silent";
    // A pointer cast gives null for a service of another type, so a stub left in place fails its
    // own line and the remaining services are still checked.
    EXPECT_NE(dynamic_cast<MusicPlayerDevice*>(&platform->device()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopMovie*>(&platform->movie()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopShare*>(&platform->share()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopReview*>(&platform->review()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopAnalytics*>(&platform->analytics()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopWebPages*>(&platform->webPages()), nullptr);
    EXPECT_EQ(&platform->store(), store);
    EXPECT_EQ(&platform->ads(), ads);
}

TEST_F(DesktopServicesTest, EachActivationMakesANewRecommendationAlertAndShutDownLetsItGo)
{
    ScopedSetting host(DesktopSettings::kRecommendHostSetting, std::nullopt);
    DesktopServices::install();
    // A reference cast throws std::bad_cast on a mismatch, which ends the test before pages is
    // used.
    auto& pages = dynamic_cast<DesktopWebPages&>(NativeAccessObjC::getInstance()->webPages());
    EXPECT_EQ(pages.recommendation(), nullptr);
    testing::internal::CaptureStdout();
    pages.notifyDailyRecommendation();
    const TextADAlertView* first = pages.recommendation();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isDownloading()) << "without a host there are no downloads";
    frame();
    pages.notifyDailyRecommendation();
    // Only the address of the first alert is compared. It is not read through again, as the second
    // notification may have released it.
    EXPECT_NE(pages.recommendation(), first);
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "without a list an activation is silent";
    DesktopServices::shutDown();
    EXPECT_EQ(pages.recommendation(), nullptr);
}

}  // namespace
}  // namespace desktop::test
