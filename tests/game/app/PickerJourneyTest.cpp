// A player's way through the food picker and the parent selection over the game's own start-up,
// master data, scene files and pictures, on the headless surface of the tall phone under the fixed
// clock, every tap through the GL view: from the garden to the picker, a food held is placed (the
// count goes down), back to the garden; then the parent selection, a new pair chosen on both sides,
// OK, and the pair in the database. The garden is a stand-in screen here, opening the two screens
// as its food button and its parents' panel do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "game/app/AppDelegate.h"
#include "game/core/Common.h"
#include "game/core/SqlStatement.h"
#include "game/screens/gohan/GohanLayer.h"
#include "game/screens/parents/ParentsLayer.h"
#include "native/services/NativeAccessObjC.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/SqlTestClock.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace gx::test {
namespace {

constexpr double kLaunchDay = 2456445.0;
constexpr int32_t kFrameMicroseconds = 16667;
// The tall phone: 320 x 568 points drawn at scale 2.
constexpr float kHeight = 568.0f;
constexpr float kScale = 2.0f;
constexpr int kGardenMarker = 77;

class PickerJourneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(resources.path() == "/");
        std::filesystem::copy(GX_TEST_BUILT_ASSETS_DIR, resources.path(), std::filesystem::copy_options::recursive);
        SqlTestClock::install();
        SqlTestClock::setJulianDay(kLaunchDay);
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{"ja"});
        ASSERT_TRUE(surface.init(*findScreenMode(640, 1136)));
        GxDirector::getInstance()->setClock(&clock);
        writeGarden();
    }
    void TearDown() override
    {
        shutDownDirector();
        GxFileUtils::destroyInstance();
    }

    // The stand-in garden: a screen with a marker node.
    void writeGarden() const
    {
        const std::string json = R"({"root": {"class": "GxLayer", "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]}],
            "children": [{"class": "GxNode", "properties": [{"name": "tag", "kind": "Integer", "value": )"
                                 + std::to_string(kGardenMarker) + "}]}]}}";
        gxbi::Document document;
        std::string error;
        ASSERT_TRUE(gxbi::readDocumentJson(json, &document, &error)) << error;
        const gxbi::Bytes bytes = gxbi::writeDocument(document);
        resources.write("Published-iOS/Main.gxbi", std::string(bytes.begin(), bytes.end()));
    }
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            clock.advance(kFrameMicroseconds);
            GxDirector::getInstance()->mainLoop();
        }
    }
    static GxNode* runningScreen()
    {
        GxScene* scene = GxDirector::getInstance()->getRunningScene();
        if (scene == nullptr || scene->getChildrenCount() == 0) {
            return nullptr;
        }
        return static_cast<GxNode*>(scene->getChildren()->at(0));
    }
    static bool inGarden()
    {
        GxNode* screen = runningScreen();
        return screen != nullptr && screen->getChildrenCount() == 1
               && static_cast<GxNode*>(screen->getChildren()->at(0))->getTag() == kGardenMarker;
    }
    // A finger down and up at a point of the design area (origin at the bottom left).
    static void tap(float x, float y)
    {
        const intptr_t finger = 1;
        float frameX = x * kScale;
        float frameY = (kHeight - y) * kScale;
        GxEGLView::getInstance()->beginTouches(1, &finger, &frameX, &frameY);
        GxEGLView::getInstance()->endTouches(1, &finger, &frameX, &frameY);
    }
    static int queryInt(const char* sql)
    {
        SqlStatement statement(sql);
        return statement.step() ? statement.getIntAt(0) : -1;
    }
    // Leaves the garden as its food button or parents' panel does, and lets the screen settle.
    template <class Screen>
    Screen* openFromGarden(const char* scene, int transition)
    {
        EXPECT_TRUE(inGarden());
        EXPECT_TRUE(Common::getInstance()->changeScene(scene, 0, transition));
        runFrames(40);
        return dynamic_cast<Screen*>(runningScreen());
    }

    TemporaryDirectory resources;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, resources.path()};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    ScopedSetting audio{"SDL_AUDIODRIVER", std::string("dummy")};
    GxHeadlessGLView surface;
    FakeClock clock;
};

TEST_F(PickerJourneyTest, AFoodIsPlacedAndANewPairChosenThroughTheirScreens)
{
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    runFrames(2);
    // Two clovers held.
    SqlStatement give("insert into gohan(key,qty) values(0,2)");
    ASSERT_TRUE(give.execute());
    ASSERT_TRUE(Common::getInstance()->changeScene("Main", 0, kTransitionCrossFade));
    runFrames(40);

    GohanLayer* picker = openFromGarden<GohanLayer>("Gohan", kTransitionZoomIn);
    ASSERT_NE(picker, nullptr);
    // The first row sits at the top of the long list, the pick-up button at the bottom.
    tap(160.0f, kHeight - 54.0f - 21.0f);
    runFrames(20);
    EXPECT_EQ(picker->selection(), 0);
    EXPECT_TRUE(picker->image()->isVisible());
    tap(160.0f, 38.0f);
    runFrames(40);
    EXPECT_TRUE(inGarden());
    EXPECT_EQ(queryInt("select gohan_state * 10 + gohan from common"), 10);
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 1);

    ParentsLayer* parents = openFromGarden<ParentsLayer>("Parents", kTransitionCrossFade);
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->leftKind(), 0);
    EXPECT_EQ(parents->rightKind(), 3);
    // Column 0 holds kinds 0 to 3, the first at the top: 80-point rows from 18 above the list's
    // bottom edge at 56.
    const auto kindY = [](int kind) { return 56.0f + 18.0f + 80.0f * static_cast<float>(3 - kind) + 10.0f; };
    tap(40.0f, kindY(2));
    runFrames(5);
    EXPECT_EQ(parents->leftKind(), 2);
    tap(180.0f, 30.0f);  // the right half of the bottom strip, between Cancel and OK
    runFrames(60);
    EXPECT_FALSE(parents->isChoosingLeft());
    tap(40.0f, kindY(1));
    runFrames(5);
    EXPECT_EQ(parents->rightKind(), 1);
    tap(250.0f, 26.0f);  // OK
    runFrames(40);
    EXPECT_TRUE(inGarden());
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 201);
}

}  // namespace
}  // namespace gx::test
