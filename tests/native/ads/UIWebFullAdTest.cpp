// The full-screen ad: its remote address by the master data, the frame, picture and close button
// centred on the screen, the documents directory's own picture when one decodes, a tap on the
// picture reported with the placement's name and opened in the browser (the ad stays up), the
// close button's report, and every touch kept from the game while it is up.
#include "native/ads/UIWebFullAd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/ads/DesktopAds.h"
#include "game/platform/views/NativeOverlay.h"
#include "tests/native/ads/AdsTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace ads::test {
namespace {

const char* const kPlacements = R"([{"name": "title", "times": 3}, {"name": "shipping", "times": 5},
    {"name": "garden_full", "times": 2}, {"name": "parents", "times": 4}])";
// A tap on the dimmed screen outside the frame.
const GxPoint kDimmedArea(160, 470);

class UIWebFullAdTest : public AdsTest {
protected:
    UIWebFullAd* makeAd(const std::string& settings =
                            R"("FULL_AD_URL": "", "FULL_AD_URL_S": "ads.example/full", "FULL_AD_LOCAL": "fullad.png")")
    {
        useSettings(settings, kPlacements);
        m_ads = std::make_unique<DesktopAds>(&NativeAccessObjC::getInstance()->requestLog(), AdSettings());
        m_ads->initFullAd();
        return m_ads->fullAd();
    }
    void show(int placement) { m_ads->showFullAd(placement); }
    void TearDown() override
    {
        m_ads.reset();
        AdsTest::TearDown();
    }

private:
    std::unique_ptr<DesktopAds> m_ads;
};

TEST_F(UIWebFullAdTest, TheRemoteAddressComesFromTheMasterData)
{
    const struct {
        const char* settings;
        const char* address;
    } cases[] = {
        {R"("FULL_AD_URL_S": "secure.example/ad")", "http://FULL_AD_URL"},
        {R"("FULL_AD_URL": "", "FULL_AD_URL_S": "secure.example/ad")", "https://secure.example/ad"},
        {R"("FULL_AD_URL": "plain.example/ad", "FULL_AD_URL_S": "secure.example/ad")", "http://plain.example/ad"},
        {R"("FULL_AD_URL": "")", "https://FULL_AD_URL_S"},
    };
    for (const auto& c : cases) {
        useSettings(c.settings);
        EXPECT_EQ(UIWebFullAd::remoteAddressOf(*Common::getInstance()), c.address) << c.settings;
    }
}

TEST_F(UIWebFullAdTest, TheFramedPictureAndTheCloseButtonAreCentredOnTheScreen)
{
    UIWebFullAd* ad = makeAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->isShown()) << "made hidden";
    // On the 320 x 480 screen: the page at (10, 115) from the top left, so (10, 115) from the bottom
    // too; the frame 10 points around it; the 40 x 40 button (a 40-pixel picture, the window 320
    // pixels wide) centred on the page's top edge, as near its right corner (x 310) as the screen
    // lets it show whole: 4 points from the screen's right edge, at x 296.
    EXPECT_TRUE(ad->pageRect().equals(GxRect(10, 115, 300, 250)));
    EXPECT_TRUE(ad->frameRect().equals(GxRect(0, 105, 320, 270)));
    EXPECT_TRUE(ad->closeButtonRect().equals(GxRect(276, 345, 40, 40)));
    EXPECT_FALSE(ad->showsLocalPicture());
    EXPECT_EQ(drawnAt(160, 470)[0], desktop::test::kGameColour.r) << "nothing drawn while hidden";

    show(2);
    EXPECT_TRUE(ad->isShown());
    EXPECT_EQ(ad->placement(), 2);
    const Rgba dimmed = drawnAt(160, 470);
    EXPECT_NEAR(dimmed[0], desktop::test::kGameColour.r / 2, 3) << "the game under half-black";
    EXPECT_NE(drawnAt(160, 240), dimmed) << "the picture over the dimmed screen";
}

TEST_F(UIWebFullAdTest, ATapOnThePictureReportsAndOpensTheAdAndTheCloseButtonHidesIt)
{
    UIWebFullAd* ad = makeAd();
    show(2);
    NativeAccessObjC::getInstance()->requestLog().clear();
    tapAt(centreOf(ad->pageRect()));
    EXPECT_EQ(requests(),
        std::vector<std::string>{"analytics sendScreenView(全面広告タップ(from:garden_full) https://ads.example/full)"});
    EXPECT_EQ(browser->addresses(), std::vector<std::string>{"https://ads.example/full"});
    EXPECT_TRUE(ad->isShown()) << "the ad stays up";

    tapAt(kDimmedArea);
    EXPECT_TRUE(gameTouches.empty()) << "touches on the dimmed screen never reach the game";
    EXPECT_EQ(browser->addresses().size(), 1u);

    NativeAccessObjC::getInstance()->requestLog().clear();
    tapAt(centreOf(ad->closeButtonRect()));
    EXPECT_EQ(requests(), std::vector<std::string>{"analytics sendScreenView(全面広告閉じた(from:garden_full) )"});
    EXPECT_FALSE(ad->isShown());
    EXPECT_EQ(browser->addresses().size(), 1u);
    tapAt(kDimmedArea);
    EXPECT_FALSE(gameTouches.empty()) << "with the ad closed the game gets its touches";

    // Shown again for another placement, with its own name.
    show(0);
    NativeAccessObjC::getInstance()->requestLog().clear();
    ad->tapClose();
    EXPECT_EQ(requests(), std::vector<std::string>{"analytics sendScreenView(全面広告閉じた(from:title) )"});
}

TEST_F(UIWebFullAdTest, AFingerThatLeavesTheButtonBeforeItLiftsDoesNotClose)
{
    UIWebFullAd* ad = makeAd();
    show(1);
    const intptr_t finger = 1;
    const GxPoint button = centreOf(ad->closeButtonRect());
    float x = button.x;
    float y = static_cast<float>(gx::test::kTestSurfaceHeight) - button.y;
    m_view.beginTouches(1, &finger, &x, &y);
    x = 20;
    y = 20;
    m_view.moveTouches(1, &finger, &x, &y);
    m_view.endTouches(1, &finger, &x, &y);
    EXPECT_TRUE(ad->isShown());
    EXPECT_TRUE(browser->addresses().empty());
}

TEST_F(UIWebFullAdTest, ThePictureOfTheDocumentsDirectoryIsShownWhenItDecodes)
{
    const gx::test::Bytes picture = gx::test::solidGreyPng(300, 250, 40);
    documents.write("fullad.png", std::string(picture.begin(), picture.end()));
    UIWebFullAd* ad = makeAd();
    EXPECT_TRUE(ad->showsLocalPicture());
    show(0);
    EXPECT_EQ(drawnAt(160, 240), (Rgba{40, 40, 40, 255}));
}

std::string asText(const gx::test::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A picture that decodes but is no PNG (the format the master data names) is refused as well.
TEST_F(UIWebFullAdTest, ADamagedOrMisnamedLocalFileFallsBackToTheGamesOwnPicture)
{
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"fullad.png", "\x89PNG\r\n\x1a\n not really"},
        {"fullad.png", asText(gx::test::encodeTiff(300, 250, gx::test::TiffAlpha::kNone,
                           gx::test::Bytes(300 * 250 * 3, 40), false))},
        {"fullad.png", asText(gx::test::encodeJpeg(300, 250, 1, gx::test::Bytes(300 * 250, 40), 90))},
        {"fullad.png", ""},
        {"../fullad.png", "whatever"},
        {"sub/fullad.png", "whatever"},
    };
    // The game's own picture, as an ad whose local file is missing draws it.
    makeAd(R"("FULL_AD_URL": "x.example", "FULL_AD_LOCAL": "missing.png")");
    show(0);
    const Rgba house = drawnAt(160, 240);
    ASSERT_NE(house, drawnAt(static_cast<int>(kDimmedArea.x), static_cast<int>(kDimmedArea.y)))
        << "a picture over the dimmed screen";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        documents.write("fullad.png", c.contents);
        documents.write("sub/fullad.png", c.contents);
        testing::internal::CaptureStdout();
        UIWebFullAd* ad = makeAd(std::string(R"("FULL_AD_URL": "x.example", "FULL_AD_LOCAL": ")") + c.name + "\"");
        testing::internal::GetCapturedStdout();
        ASSERT_NE(ad, nullptr);
        EXPECT_FALSE(ad->showsLocalPicture());
        show(0);
        EXPECT_EQ(drawnAt(160, 240), house) << "the game's own picture is drawn";
    }
}

TEST_F(UIWebFullAdTest, ALocalFileThatIsNotARegularFileIsLeftAloneAndTheGamesOwnPictureShown)
{
    makeAd(R"("FULL_AD_URL": "x.example", "FULL_AD_LOCAL": "missing.png")");
    show(0);
    const Rgba house = drawnAt(160, 240);
    const std::string path = documents.path() + "fullad.png";
    for (const auto& kind : gx::test::kNotAFiles) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(gx::test::makeNotAFile(path, kind.kind));
        testing::internal::CaptureStdout();
        UIWebFullAd* ad = nullptr;
        {
            gx::test::Watchdog watchdog(std::string("the full-screen ad's local file in ") + kind.name);
            ad = makeAd();
        }
        // Besides the lines on the tables the fixture's small master data leaves out, one.
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gx::test::countLogLines(output) - gx::test::countOf(output, "gx: master data: "), 1) << output;
        ASSERT_NE(ad, nullptr);
        EXPECT_FALSE(ad->showsLocalPicture());
        show(0);
        EXPECT_EQ(drawnAt(160, 240), house) << "the game's own picture is drawn";
        EXPECT_TRUE(gx::test::isLeftAsMade(path, kind.kind));
        gx::test::removeNotAFile(path);
    }
}

}  // namespace
}  // namespace ads::test
