// The title's "more games" button over the game's built resources with the desktop's web pages:
// a tap through the GL view opens, in the browser, the recommended page the build made, in the
// device's language.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/math/GxAffineTransform.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/app/AppDelegate.h"
#include "game/core/GxBaseLayer.h"
#include "game/core/title/TopLayer.h"
#include "native/desktop/DesktopSettings.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "native/desktop/browser/webAddress.h"
#include "native/desktop/storage/UserDefaults.h"
#include "native/desktop/webpages/DesktopWebPages.h"
#include "native/services/NativeAccessObjC.h"
#include "tests/game/app/LaunchTestSupport.h"

namespace gx::test {
namespace {

class TitleLinksTest : public LaunchTest {
protected:
    // The scene file's buttons, in its order: review, sound, more games, help.
    static constexpr uint32_t kMoreGames = 2;

    void SetUp() override
    {
        LaunchTest::SetUp();
        auto recorder = std::make_unique<BrowserRecorder>();
        browser = recorder.get();
        Browser::setLauncher(std::move(recorder));
        NativeAccessObjC::getInstance()->installWebPages(
            std::make_unique<DesktopWebPages>(nullptr, DesktopSettings(), &defaults));
    }
    void TearDown() override
    {
        Browser::setLauncher(nullptr);
        LaunchTest::TearDown();
    }

    // The title on a device of that language, and a finger on its more-games button through the
    // GL view; the addresses the browser was asked to open.
    std::vector<std::string> tapMoreGames(const std::string& language)
    {
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{language});
        AppDelegate application;
        EXPECT_TRUE(application.didFinishLaunching());
        runFrames(2);
        auto* title = dynamic_cast<TopLayer*>(runningScreenNode());
        EXPECT_NE(title, nullptr);
        GxMenuItem* button = nullptr;
        for (GxObject* child : *title->getChildren()) {
            if (auto* menu = dynamic_cast<GxMenu*>(child)) {
                button = static_cast<GxMenuItem*>(menu->getChildren()->at(kMoreGames));
            }
        }
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return {};
        }
        // The button's middle in design points, as pixels of the 640 x 1136 frame from its top.
        const GxSize size = button->getContentSize();
        const GxRect rect =
            applyAffineToRect(GxRect(0.0f, 0.0f, size.width, size.height), button->getWorldTransform());
        float x = (rect.origin.x + rect.size.width / 2) * 2.0f;
        float y = (568.0f - (rect.origin.y + rect.size.height / 2)) * 2.0f;
        const intptr_t finger = 1;
        GxEGLView::getInstance()->beginTouches(1, &finger, &x, &y);
        GxEGLView::getInstance()->endTouches(1, &finger, &x, &y);
        runFrames(1);
        return browser->addresses();
    }

    UserDefaults defaults{std::string()};
    BrowserRecorder* browser = nullptr;
};

TEST_F(TitleLinksTest, MoreGamesOpensTheJapaneseRecommendedPageOfTheResources)
{
    const std::string page = std::filesystem::canonical(resources.path() + "Published-iOS/ossm.html").string();
    EXPECT_EQ(tapMoreGames("ja"), std::vector<std::string>{fileAddress(page)});
}

TEST_F(TitleLinksTest, MoreGamesOpensTheEnglishRecommendedPageOfTheResources)
{
    const std::string page = std::filesystem::canonical(resources.path() + "Published-iOS-eng/ossm.html").string();
    EXPECT_EQ(tapMoreGames("en"), std::vector<std::string>{fileAddress(page)});
}

}  // namespace
}  // namespace gx::test
