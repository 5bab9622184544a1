// The desktop's small ads over the game: the house banner in the strip of the network the master
// data chooses (or none), the icon-ad strip and the wall-ad button in the frames the master data
// gives, made hidden and shown and hidden as the game asks, their taps opening their pages through
// the browser recorder (web addresses only), the two ad walls by the draw, the promotion wall
// dismissed in the background, and the networks' own calls as logged requests that do nothing.
#include "native/ads/DesktopAds.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/platform/views/NativeOverlay.h"
#include "tests/native/ads/AdsTestSupport.h"

namespace ads::test {
namespace {

// The game's light colour under the ads.
const Rgba kGame = {desktop::test::kGameColour.r, desktop::test::kGameColour.g, desktop::test::kGameColour.b, 255};

// Fixture that builds the ads a test works on. A test fills in master data and `settings` first
// and then calls makeAds, because the constructor is handed the settings and the init calls read
// the master data. Several ads may follow one another within a test.
class DesktopAdsTest : public AdsTest {
protected:
    // Ads whose random draws are the given ones, in order.
    DesktopAds& makeAds(std::deque<uint32_t> draws = {})
    {
        // The queue is kept in a member because the draw function given to the ads is called long
        // after makeAds has returned.
        m_draws = std::move(draws);
        // The new ads are built before the assignment destroys the ones before, so both exist for
        // a moment. A reference or view pointer from an earlier makeAds is dead once this line is
        // done.
        m_ads = std::make_unique<DesktopAds>(&NativeAccessObjC::getInstance()->requestLog(), settings, [this] {
            // With the queue used up every further draw is 0, so a test that does not care about
            // the walls passes no draws.
            const uint32_t draw = m_draws.empty() ? 0 : m_draws.front();
            if (!m_draws.empty()) {
                m_draws.pop_front();
            }
            return draw;
        });
        return *m_ads;
    }
    void TearDown() override
    {
        // The ads go while what the base fixture set up still stands; left to the destructor, they
        // would go only after the base's TearDown had run.
        m_ads.reset();
        AdsTest::TearDown();
    }

    AdSettings settings;

private:
    // Declared before m_ads and so destroyed after it: the ads' draw function reads this queue
    // through `this`.
    std::deque<uint32_t> m_draws;
    std::unique_ptr<DesktopAds> m_ads;
};

TEST_F(DesktopAdsTest, TheMasterDataChoosesTheBannerNetworkAndItsStripShowsTheHouseBanner)
{
    // The network's name must match exactly, case included: "ad_admob" ends like AD_NONE and like
    // a missing ADTYPE, on kMedibaAd, which has a host but no banner.
    const struct {
        const char* settings;
        int network;
        bool banner;
    } cases[] = {
        {R"("ADTYPE": "AD_IMOBLE")", UIAd::kIMobile, true},
        {R"("ADTYPE": "AD_NEND")", UIAd::kNend, true},
        {R"("ADTYPE": "AD_ADMOB")", UIAd::kAdMob, true},
        {R"("ADTYPE": "AD_NONE")", UIAd::kMedibaAd, false},
        {R"("ADTYPE": "ad_admob")", UIAd::kMedibaAd, false},
        {R"("OTHER": 1)", UIAd::kMedibaAd, false},
    };
    // The order tells something too: the cases without a banner come after those with one, so the
    // bare game colour in the strip also shows that the replaced ads took their banner with them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        useSettings(c.settings);
        DesktopAds& ads = makeAds();
        ads.initBanner();
        ASSERT_NE(ads.bannerHost(), nullptr);
        EXPECT_EQ(ads.bannerHost()->network(), c.network);
        ASSERT_EQ(ads.bannerHost()->banner() != nullptr, c.banner);
        if (c.banner) {
            const GxRect strip = ads.bannerHost()->banner()->frame();
            EXPECT_EQ((std::vector<float>{strip.origin.x, strip.origin.y, strip.size.width, strip.size.height}),
                (std::vector<float>{0, 0, 320, 50}))
                << "the bottom 50 points (430 to 480 from the top)";
            EXPECT_NE(drawnAt(160, 25), kGame) << "the banner is drawn in its strip";
        } else {
            EXPECT_EQ(drawnAt(160, 25), kGame);
        }
        EXPECT_EQ(drawnAt(160, 60), kGame) << "nothing above the strip";
    }
    // The strip's frame on the phone's screens, in screen points.
    const GxRect tall = UIAd::bannerFrame(gx::GxSize(320, 568));
    // bannerFrame counts from the top of the screen, 568 - 50 = 518, whereas the banner view's own
    // frame above counts from the bottom and starts at 0.
    EXPECT_EQ((std::vector<float>{tall.origin.x, tall.origin.y, tall.size.width, tall.size.height}),
        (std::vector<float>{0, 518, 320, 50}));
}

TEST_F(DesktopAdsTest, MasterDataThatDidNotParseGetsNoBanner)
{
    // Valid settings are read first, so that a network left over from them would show up as kAdMob
    // after the failed parse.
    useSettings(R"("ADTYPE": "AD_ADMOB")");
    ASSERT_FALSE(Common::getInstance()->parseConfig("{oops"));
    DesktopAds& ads = makeAds();
    ads.initBanner();
    // A failed parse is told apart from master data that merely names no network: that one gives
    // kMedibaAd.
    EXPECT_EQ(ads.bannerHost()->network(), UIAd::kNoNetwork);
    EXPECT_EQ(ads.bannerHost()->banner(), nullptr);
    // Common is shared through getInstance, so the error text is removed here rather than left on
    // it after the test.
    Common::getInstance()->configError.clear();
}

TEST_F(DesktopAdsTest, ATapOnTheBannerOpensTheHouseLinkAndTouchesBesideItReachTheGame)
{
    useSettings(R"("ADTYPE": "AD_NEND")");
    settings.houseBannerLink = "https://house.example/pomvi?from=banner";
    DesktopAds& ads = makeAds();
    ads.initBanner();
    tapAt(GxPoint(160, 25));
    EXPECT_EQ(browser->addresses(), std::vector<std::string>{"https://house.example/pomvi?from=banner"});
    EXPECT_TRUE(gameTouches.empty()) << "the banner took its tap";
    // One point above the strip's top edge at 50 and at the same x, so only the height decides who
    // gets the touch.
    tapAt(GxPoint(160, 51));
    EXPECT_FALSE(gameTouches.empty()) << "above the strip the game gets the touch";
    EXPECT_EQ(browser->addresses().size(), 1u);
}

TEST_F(DesktopAdsTest, TheIconAdStandsWhereTheMasterDataSaysAndShowsAndHidesAsTheGameAsks)
{
    // The margin is the gap below the strip, which makes it the frame's y in GL points. In the
    // second case the top lies at 480 - 60 - 4 = 416 from the top of the screen.
    const struct {
        const char* settings;
        GxRect frame;  // GL points on the 320 x 480 window
    } cases[] = {
        // The strip's top at 480 - 50 - 60 = 370 from the top of the screen.
        {R"("ICON_AD_WIDTH": 320, "ICON_AD_HEIGHT": 50, "ICON_AD_POSITION_X": 0, "ICON_AD_MARGIN": 60)",
            GxRect(0, 60, 320, 50)},
        {R"("ICON_AD_WIDTH": 200, "ICON_AD_HEIGHT": 60, "ICON_AD_POSITION_X": 40, "ICON_AD_MARGIN": 4)",
            GxRect(40, 4, 200, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        useSettings(std::string(c.settings) + R"(, "ICON_AD_URL": "https://icons.example/list")");
        DesktopAds& ads = makeAds();
        ads.showIconAd();
        ads.hideIconAd();
        EXPECT_EQ(ads.iconAd(), nullptr) << "calls before the strip is made act on nothing";
        ads.initIconAd();
        AdPictureView* strip = ads.iconAd();
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->frame().equals(c.frame));
        EXPECT_TRUE(strip->isHidden());
        EXPECT_TRUE(strip->isLoadFinish());
        const GxPoint inside = centreOf(c.frame);
        EXPECT_EQ(drawnAt(static_cast<int>(inside.x), static_cast<int>(inside.y)), kGame) << "hidden";
        tapAt(inside);
        EXPECT_TRUE(browser->addresses().empty());

        ads.showIconAd();
        EXPECT_NE(drawnAt(static_cast<int>(inside.x), static_cast<int>(inside.y)), kGame) << "shown";
        // Touches noted so far, such as any from the tap on the hidden strip, must not count
        // against the check that the shown strip keeps its tap.
        gameTouches.clear();
        tapAt(inside);
        EXPECT_EQ(browser->addresses(), std::vector<std::string>{"https://icons.example/list"});
        EXPECT_TRUE(gameTouches.empty());
        ads.hideIconAd();
        EXPECT_TRUE(strip->isHidden());
        // The recorder outlives the round, and the next one expects no address after its tap on
        // the hidden strip.
        browser->clear();
    }
}

TEST_F(DesktopAdsTest, HidingReloadsTheStripOnlyWhenTheMasterDataAsksAndANewStripReplacesTheOld)
{
    for (int reload : {0, 1}) {
        useSettings(
            R"("ICON_AD_WIDTH": 320, "ICON_AD_HEIGHT": 60, "IS_RELOAD_PAGE_CHANGE": )" + std::to_string(reload));
        DesktopAds& ads = makeAds();
        ads.initIconAd();
        ads.showIconAd();
        ads.hideIconAd();
        ads.hideIconAd();
        // Making the strip loads it once. With the reload asked for, each hide adds a load, even
        // the second one on a strip already hidden: 1 + 2 = 3.
        EXPECT_EQ(ads.iconAd()->loads(), reload == 0 ? 1 : 3) << reload;
        EXPECT_TRUE(ads.iconAd()->isLoadFinish());
    }
    useSettings(R"("ICON_AD_WIDTH": 320, "ICON_AD_HEIGHT": 60)");
    DesktopAds& ads = makeAds();
    ads.initIconAd();
    AdPictureView* first = ads.iconAd();
    // The extra reference keeps the old strip's memory from being freed and given to the new
    // strip, which could make the two pointers equal; it is given back at the end.
    first->retain();
    ads.initIconAd();
    EXPECT_NE(ads.iconAd(), first);
    EXPECT_FALSE(NativeOverlay::contains(first)) << "the strip no one can reach any more left the screen";
    EXPECT_TRUE(NativeOverlay::contains(ads.iconAd()));
    first->release();
}

TEST_F(DesktopAdsTest, OnlyWebAddressesOfTheStripAreOpened)
{
    // Three schemes other than the web's, a word with no scheme at all, and a web address spoilt
    // by a space.
    const char* const addresses[] = {"javascript:alert(1)", "file:///etc/passwd", "ftp://icons.example/", "ICON_AD_URL",
        "http://icons.example/a b"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        useSettings(R"("ICON_AD_WIDTH": 320, "ICON_AD_HEIGHT": 60, "ICON_AD_URL": ")" + std::string(address) + "\"");
        DesktopAds& ads = makeAds();
        ads.initIconAd();
        ads.showIconAd();
        // Captured only from here, so that lines printed while the strip is made and shown do not
        // add to the one line expected for the refused address.
        testing::internal::CaptureStdout();
        ads.iconAd()->tap();
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(browser->addresses().empty());
        EXPECT_EQ(desktop::test::countLogLines(logged), 1) << logged;
    }
}

TEST_F(DesktopAdsTest, TheWallButtonShowsOneOfTheTwoWallsByTheDraw)
{
    useSettings(R"("WALL_AD_BUTTON_POSITION_X": 265, "WALL_AD_BUTTON_POSITION_Y": 5, "WALL_AD_BUTTON_WIDTH": 50,
        "WALL_AD_BUTTON_HEIGHT": 50, "WALL_AD_BUTTON_IMAGE_NAME": "wall_ad_button.png", "GAME_FEAT_ID": "site-7")");
    settings.offerWallPage = "https://offers.example/";
    settings.promotionWallPage = "https://games.example/";
    using Wall = RootViewController::Wall;
    // The walls change every five draws and repeat every ten: 4294967294 leaves 4 and gets the
    // offer wall, 4294967295 leaves 5 and gets the promotion wall. The largest values also show
    // the draw is taken as unsigned; as a signed int the last would be -1 and leave no 5.
    const struct {
        uint32_t draw;
        Wall wall;
    } draws[] = {{0, Wall::kOfferWall}, {4, Wall::kOfferWall}, {5, Wall::kPromotionWall}, {9, Wall::kPromotionWall},
        {10, Wall::kOfferWall}, {14, Wall::kOfferWall}, {15, Wall::kPromotionWall},
        {4294967295u, Wall::kPromotionWall}, {4294967294u, Wall::kOfferWall}};
    std::deque<uint32_t> sequence;
    for (const auto& d : draws) {
        EXPECT_EQ(RootViewController::chooseWall(d.draw), d.wall) << d.draw;
        sequence.push_back(d.draw);
    }
    // The same draws now go through real taps. Each tap must use exactly one: a draw taken by
    // making or showing the button would shift the pages after it.
    DesktopAds& ads = makeAds(sequence);
    ads.initWallAdButton();
    AdPictureView* button = ads.wallAdButton();
    ASSERT_NE(button, nullptr);
    // The master data's Y counts down from the top, so the frame's y in GL points is 480 - 5 - 50
    // = 425.
    EXPECT_TRUE(button->frame().equals(GxRect(265, 425, 50, 50))) << "5 points below the top of the screen";
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(button->isLoadFinish());
    ads.showWallAdButton();
    for (const auto& d : draws) {
        browser->clear();
        tapAt(centreOf(button->frame()));
        const char* page = d.wall == Wall::kOfferWall ? "https://offers.example/" : "https://games.example/";
        EXPECT_EQ(browser->addresses(), std::vector<std::string>{page}) << d.draw;
    }
    EXPECT_TRUE(gameTouches.empty());
    ads.hideWallAdButton();
    browser->clear();
    tapAt(centreOf(button->frame()));
    EXPECT_TRUE(browser->addresses().empty()) << "a hidden button takes no taps";
    EXPECT_FALSE(gameTouches.empty());
}

TEST_F(DesktopAdsTest, GoingToTheBackgroundDismissesAPromotionWallStillShown)
{
    useSettings(R"("WALL_AD_BUTTON_WIDTH": 50, "WALL_AD_BUTTON_HEIGHT": 50)");
    // Draw 5 brings the promotion wall and draw 3 the offer wall, in that order.
    DesktopAds& ads = makeAds({5, 3});
    RootViewController& controller = ads.rootViewController();
    testing::internal::CaptureStdout();
    // With no wall shown yet this changes nothing and uses no draw, as the promotion wall from the
    // first draw shows next.
    ads.applicationDidEnterBackground();
    EXPECT_FALSE(controller.isPromotionWallShown());
    EXPECT_EQ(ads.showWallAd(), RootViewController::Wall::kPromotionWall);
    EXPECT_TRUE(controller.isPromotionWallShown());
    EXPECT_EQ(ads.showWallAd(), RootViewController::Wall::kOfferWall);
    EXPECT_TRUE(controller.isPromotionWallShown()) << "an offer wall leaves the promotion wall as it was";
    ads.applicationDidEnterBackground();
    EXPECT_FALSE(controller.isPromotionWallShown());
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("gx: ads: the promotion wall is dismissed"), std::string::npos) << logged;
}

TEST_F(DesktopAdsTest, TheNetworksOwnCallsAreLoggedRequestsThatShowNothing)
{
    useSettings(R"("ADTYPE": "AD_NONE")");
    DesktopAds& ads = makeAds();
    testing::internal::CaptureStdout();
    ads.sendInstallReport();
    ads.activateOfferWall("site-7");
    ads.preloadInterstitial();
    ads.showTextAd();
    ads.applicationWillEnterForeground();
    const std::string logged = testing::internal::GetCapturedStdout();
    // The whole list can be compared because SetUp emptied the request log. All five calls are
    // recorded in order, though only four log lines are counted below.
    EXPECT_EQ(requests(), (std::vector<std::string>{"ads sendInstallReport()", "ads activateOfferWall(site-7)",
                              "ads preloadInterstitial()", "ads showTextAd()",
                              "ads applicationWillEnterForeground()"}));
    EXPECT_EQ(desktop::test::countLogLines(logged), 4) << logged;
    // No banner, strip or button was made in this test, so any child of the overlay would have
    // come from one of these calls.
    EXPECT_EQ(NativeOverlay::root()->getChildrenCount(), 0u);
    EXPECT_TRUE(browser->addresses().empty());
}

}  // namespace
}  // namespace ads::test
