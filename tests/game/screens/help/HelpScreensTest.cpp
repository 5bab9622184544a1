// The help menu and the page viewer as the game's scene files, pictures and master data make them,
// driven through the GL view under the fixed clock: every topic button opens its pages stacked at
// the top of the viewport, a drag scrolls them down to the last page's bottom edge, the back button
// returns to the menu, a visit opens one topic; and the page building's edge cases over pictures
// the tests make themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/transitions/GxTransitionCrossFade.h"
#include "game/screens/help/HelpDetailLayer.h"
#include "game/screens/help/HelpLayer.h"
#include "tests/game/core/ui/ScreenTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/PngFileSupport.h"

namespace gx::test {
namespace {

using extension::GxScrollView;

// The header strip of "HelpDetail" above the viewport.
constexpr float kHeaderHeight = 48.0f;
constexpr float kViewportHeight = kTestSurfaceHeight - kHeaderHeight;

class HelpScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        extension::GxNodeLoaderLibrary* library = extension::GxNodeLoaderLibrary::getInstance();
        library->registerLoader("HelpLayer", layer_loaders::HelpLayerLoader::create());
        library->registerLoader("HelpDetailLayer", layer_loaders::HelpDetailLayerLoader::create());
        MenuLayer::currentMenu = MenuLayer::kHelp;
    }

    // The game's own master data, as the build installs it.
    static void useGameMasterData()
    {
        std::ifstream file(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/config.json", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(Common::getInstance()->parseConfig(text)) << Common::getInstance()->configError;
    }
    // Runs frames until the running scene's first child is a screen of that class (and no
    // transition runs), for at most two seconds.
    template <class Screen>
    Screen* waitForScreen()
    {
        for (int frame = 0; frame < 120; ++frame) {
            if (!isTransitionRunning()) {
                if (Screen* screen = runningScreen<Screen>()) {
                    return screen;
                }
            }
            nextFrame();
        }
        return nullptr;
    }
    // A finger dragged from one point of the design area to another in ten steps, then lifted, and
    // the view left to come to rest.
    void drag(GxPoint from, GxPoint to)
    {
        const float surfaceHeight = static_cast<float>(kTestSurfaceHeight);
        report(Report::kBegin, 1, from.x, surfaceHeight - from.y);
        nextFrame();
        constexpr int kSteps = 10;
        for (int step = 1; step <= kSteps; ++step) {
            const float t = static_cast<float>(step) / kSteps;
            report(Report::kMove, 1, from.x + (to.x - from.x) * t, surfaceHeight - (from.y + (to.y - from.y) * t));
            nextFrame();
        }
        report(Report::kEnd, 1, to.x, surfaceHeight - to.y);
        runSeconds(3.0);
    }
    // A built picture at scale 1 (those with text in the Japanese folder), row 0 at the top.
    PngPixels builtPicture(const std::string& name) const
    {
        PngPixels pixels;
        const bool read = readPngFile(root.path() + "Published-iOS/resources-iphone/" + name, &pixels)
                          || readPngFile(root.path() + "resources-iphone/" + name, &pixels);
        EXPECT_TRUE(read) << name;
        return pixels;
    }
    // The drawn frame's pixel, GL coordinates.
    Rgba screenColour(int x, int y)
    {
        nextFrame();
        return pixelAt(x, y);
    }
};

TEST_F(HelpScreensTest, EveryTopicOpensItsPagesAtTheTopAndScrollsDownToTheLastPage)
{
    useGameMasterData();
    const struct {
        int topic;
        float pagesHeight;
        int lastPageHeight;
        std::vector<const char*> pages;
    } topics[] = {
        {0, 734, 378, {"help_garden1.png", "help_garden2.png"}},
        {1, 734, 378, {"help_ship1.png", "help_ship2.png"}},
        {2, 334, 334, {"help_shop1.png"}},
        {3, 356, 356, {"help_book1.png"}},
    };
    for (const auto& t : topics) {
        SCOPED_TRACE(t.topic);
        ASSERT_NE(runFirstScene(HelpLayer::kSceneFile), nullptr);
        HelpLayer* menu = waitForScreen<HelpLayer>();
        ASSERT_NE(menu, nullptr);
        platform().requestLog().clear();
        tapNode(menu->topicButton(t.topic));
        HelpDetailLayer* viewer = waitForScreen<HelpDetailLayer>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->getTag(), t.topic);
        EXPECT_EQ(requests(), std::vector<std::string>{"analytics sendScreenView(HelpDetail)"});

        GxScrollView* view = viewer->getScrollView();
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->viewSize().height, kViewportHeight);
        EXPECT_EQ(view->container()->getChildrenCount(), t.pages.size());
        EXPECT_FLOAT_EQ(view->container()->getContentSize().width, 320);
        EXPECT_FLOAT_EQ(view->container()->getContentSize().height, t.pagesHeight);
        EXPECT_FLOAT_EQ(view->containerOffset().y, kViewportHeight - t.pagesHeight) << "opens at the top";
        // The first page's top row right under the header, the last page's bottom row below the
        // bottom of the window.
        const int topRow = static_cast<int>(kViewportHeight) - 1;
        EXPECT_EQ(screenColour(160, topRow), builtPicture(t.pages.front()).at(160, 0));

        // One drag upwards moves the pages further than they reach: they come to rest with the last
        // page's bottom edge at the bottom of the window, or, when the pages are shorter than the
        // window, back at the top.
        drag(GxPoint(160, 40), GxPoint(160, 400));
        const float rest = std::max(0.0f, kViewportHeight - t.pagesHeight);
        EXPECT_NEAR(view->containerOffset().y, rest, 0.01) << "scrolled down and come to rest";
        const PngPixels last = builtPicture(t.pages.back());
        ASSERT_EQ(last.height, t.lastPageHeight);
        EXPECT_EQ(screenColour(160, static_cast<int>(rest)), last.at(160, last.height - 1));

        drag(GxPoint(160, 400), GxPoint(160, 40));
        EXPECT_NEAR(view->containerOffset().y, kViewportHeight - t.pagesHeight, 0.01) << "back at the top";
    }
}

TEST_F(HelpScreensTest, TheBackButtonCrossFadesToTheMenuAndAVisitOpensOneTopic)
{
    useGameMasterData();
    ASSERT_NE(runFirstScene(HelpLayer::kSceneFile), nullptr);
    HelpLayer* menu = waitForScreen<HelpLayer>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getMenu(), nullptr) << "the menu bar is bound";
    EXPECT_FALSE(menu->getMenu()->buttonOf(MenuLayer::kHelp)->isEnabled()) << "the bar stands on help";
    EXPECT_EQ(requests(), std::vector<std::string>{"analytics sendScreenView(Help)"});

    // Two quick taps on different topics: the first wins.
    tapNode(menu->topicButton(2));
    menu->tappedHelp4(nullptr);
    EXPECT_TRUE(menu->isSceneChanging());
    HelpDetailLayer* viewer = waitForScreen<HelpDetailLayer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->getTag(), 2);

    platform().requestLog().clear();
    viewer->tappedBack(nullptr);
    viewer->tappedBack(nullptr);
    nextFrame();
    EXPECT_NE(dynamic_cast<GxTransitionCrossFade*>(m_director->getRunningScene()), nullptr) << "a cross-fade";
    HelpLayer* again = waitForScreen<HelpLayer>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTag(), 0);
    EXPECT_FALSE(again->isSceneChanging());
    EXPECT_EQ(requests(), std::vector<std::string>{"analytics sendScreenView(Help)"});
    EXPECT_FALSE(again->getMenu()->buttonOf(MenuLayer::kHelp)->isEnabled()) << "the bar still stands on help";
}

TEST_F(HelpScreensTest, OpeningATopicDropsTheTextureCacheAndLeavingTheMenuTakesItsButtonsAway)
{
    useGameMasterData();
    ASSERT_NE(runFirstScene(HelpLayer::kSceneFile), nullptr);
    HelpLayer* menu = waitForScreen<HelpLayer>();
    ASSERT_NE(menu, nullptr);
    GxTextureCache* before = GxTextureCache::getInstance();
    gx::GxMenuItem* button = menu->topicButton(1);
    ASSERT_NE(button->getParent(), nullptr);
    button->retain();
    menu->retain();
    // Held until the new cache is made, so the new one can never take its address.
    before->retain();
    tapNode(button);
    EXPECT_NE(GxTextureCache::getInstance(), before) << "a new, empty cache";
    before->release();
    ASSERT_NE(waitForScreen<HelpDetailLayer>(), nullptr);
    EXPECT_EQ(button->getParent(), nullptr);
    EXPECT_FALSE(menu->isSceneChanging());
    button->release();
    menu->release();
}

// The page building over the tests' own pictures: grey pictures 320 points wide of the heights
// their names say.
class HelpPagesTest : public HelpScreensTest {
protected:
    void SetUp() override
    {
        HelpScreensTest::SetUp();
        for (int height : {480, 300}) {
            const Bytes png = solidGreyPng(320, height, 200);
            root.write("resources-iphone/page" + std::to_string(height) + ".png", std::string(png.begin(), png.end()));
        }
        const std::string document = R"({"config": {"SE_EXT": ".ogg", "FADE_SPEED": 0.2}, "help": [
            ["page480.png", "page300.png"],
            [],
            ["page300.png", "nothing.png", 5, "page300.png"]]})";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document));
    }
    HelpDetailLayer* openTopic(int topic)
    {
        if (runFirstScene(HelpDetailLayer::kSceneFile, topic) == nullptr) {
            return nullptr;
        }
        return waitForScreen<HelpDetailLayer>();
    }
};

TEST_F(HelpPagesTest, PagesStackFromTheBottomUpAndOpenAtTheTop)
{
    const struct {
        int topic;
        size_t pages;
        float height;
        // In the container's child order (the last picture is added first): positions and heights.
        std::vector<float> pageY;
        std::vector<float> pageHeight;
    } cases[] = {
        {0, 2, 780, {0, 300}, {300, 480}},
        {1, 0, 0, {}, {}},
        // A name that is no picture, and one that is no text, are left out.
        {2, 2, 600, {0, 300}, {300, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        HelpDetailLayer* viewer = openTopic(c.topic);
        ASSERT_NE(viewer, nullptr);
        GxNode* container = viewer->getScrollView()->container();
        EXPECT_EQ(container->getChildrenCount(), c.pages);
        EXPECT_FLOAT_EQ(container->getContentSize().width, 320);
        EXPECT_FLOAT_EQ(container->getContentSize().height, c.height);
        for (size_t i = 0; i < c.pages && i < c.pageY.size(); ++i) {
            auto* page = dynamic_cast<GxSprite*>(container->getChildren()->at(i));
            ASSERT_NE(page, nullptr);
            EXPECT_FLOAT_EQ(page->getPosition().x, 0);
            EXPECT_FLOAT_EQ(page->getPosition().y, c.pageY[i]);
            EXPECT_FLOAT_EQ(page->getContentSize().height, c.pageHeight[i]);
            EXPECT_FLOAT_EQ(page->getAnchorPoint().y, 0);
        }
        EXPECT_FLOAT_EQ(viewer->getScrollView()->containerOffset().y, kViewportHeight - c.height);
    }
}

TEST_F(HelpPagesTest, ATopicTheTableDoesNotHaveLeavesTheViewportAsTheFileMadeItAndCanGoBack)
{
    for (int topic : {-1, 3, 4}) {
        SCOPED_TRACE(topic);
        HelpDetailLayer* viewer = openTopic(topic);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->getScrollView()->container()->getChildrenCount(), 0u);
        EXPECT_FLOAT_EQ(viewer->getScrollView()->containerOffset().y, 0);
    }
    runningScreen<HelpDetailLayer>()->tappedBack(nullptr);
    EXPECT_NE(waitForScreen<HelpLayer>(), nullptr);
}

}  // namespace
}  // namespace gx::test
