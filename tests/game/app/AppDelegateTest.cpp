// The game's start-up and lifecycle over the game's own built resources, on the headless surface
// of the tall phone (640x1136) under the fixed clock: launching sets up the display, the resource
// lookup, the game state and the loaders and runs the title from its scene file, which a tap
// through the GL view leaves for the garden; the background and foreground hooks reach the
// running screen; master data that does not parse starts nothing.
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "engine/render/transitions/GxTransitionScene.h"
#include "game/core/services/Common.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/screens/parents/ParentsLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "game/screens/title/TopLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/game/app/LaunchTestSupport.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/SavedGameSupport.h"
#include "tests/game/screens/shop/ShopTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/SqlTestClock.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace gx::test {
namespace {

// The title with the lifecycle hooks it is given recorded.
class RecordingTitle : public TopLayer {
public:
    static RecordingTitle* create()
    {
        auto* title = new RecordingTitle();
        return gxFinishCreate(title, title->init());
    }
    void didEnterBackground() override
    {
        hooks.push_back("didEnterBackground");
        TopLayer::didEnterBackground();
    }
    void willEnterForeground() override { hooks.push_back("willEnterForeground"); }
    void releaseCaches() override { hooks.push_back("releaseCaches"); }
    static std::vector<std::string> hooks;
};
std::vector<std::string> RecordingTitle::hooks;

class AppDelegateTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        RecordingTitle::hooks.clear();
    }

    static NativeAccessObjC& platform() { return *NativeAccessObjC::getInstance(); }
    static std::vector<std::string> requests()
    {
        std::vector<std::string> described;
        for (const NativeRequest& request : platform().requestLog().requests()) {
            described.push_back(describe(request));
        }
        return described;
    }
    static bool requested(const std::string& request)
    {
        const std::vector<std::string> made = requests();
        return std::find(made.begin(), made.end(), request) != made.end();
    }
    // The program's start on the save in the documents: the game state opened as the next run
    // opens it, then start-up and its first frames (their log is not looked at). Null when the
    // start failed.
    std::unique_ptr<AppDelegate> launchOnSave()
    {
        testing::internal::CaptureStdout();
        openAsNextRun();
        auto application = std::make_unique<AppDelegate>();
        const bool launched = application->didFinishLaunching();
        runFrames(2);
        testing::internal::GetCapturedStdout();
        return launched ? std::move(application) : nullptr;
    }
    // A finger down and up at a pixel of the frame (origin at the top left), through the GL view.
    static void tapFrame(float x, float y)
    {
        const intptr_t finger = 1;
        GxEGLView::getInstance()->beginTouches(1, &finger, &x, &y);
        GxEGLView::getInstance()->endTouches(1, &finger, &x, &y);
    }
    void writeScene(const std::string& name, const std::string& json) const
    {
        gxbi::Document document;
        std::string error;
        ASSERT_TRUE(gxbi::readDocumentJson(json, &document, &error)) << error;
        const gxbi::Bytes bytes = gxbi::writeDocument(document);
        resources.write("Published-iOS/" + name + ".gxbi", std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(AppDelegateTest, LaunchingSetsUpTheTallPhoneAndRunsTheTitleFromItsSceneFile)
{
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    GxDirector* director = GxDirector::getInstance();
    EXPECT_EQ(director->getOpenGLView(), GxEGLView::getInstance());
    EXPECT_TRUE(director->getWinSize().equals(GxSize(320.0f, 568.0f)));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    EXPECT_EQ(GxEGLView::getInstance()->getResolutionPolicy(), kResolutionShowAll);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    GxFileUtils* files = GxFileUtils::getInstance();
    EXPECT_EQ(files->getSearchPaths().front(), "Published-iOS/") << "a Japanese device";
    EXPECT_EQ(files->getResolutionDirectories(),
              (std::vector<std::string>{"resources-iphonehd568/", "resources-iphonehd/", ""}));

    EXPECT_EQ(queryInt("select count(*) from common"), 1);
    EXPECT_EQ(queryInt("select count(*) from pomvi"), 4);
    EXPECT_EQ(queryInt("select count(*) from fullad"), 4) << "one counter per placement of the master data";
    for (const char* screen : {"TopLayer", "DialogLayer", "DialogShareLayer", "MenuLayer", "GachaLayer",
             "DictionaryLayer", "DicdetailLayer"}) {
        EXPECT_NE(extension::GxNodeLoaderLibrary::getInstance()->findLoader(screen), nullptr) << screen;
    }
    EXPECT_TRUE(requested("ads initFullAd()"));
    runFrames(1);
    EXPECT_NE(dynamic_cast<TopLayer*>(runningScreenNode()), nullptr);
    EXPECT_TRUE(requested("analytics sendScreenView(Top)"));
}

TEST_F(AppDelegateTest, TheMusicAndTheEffectsLoadFromTheBuiltSoundsWithoutARefusal)
{
    AppDelegate application;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(application.didFinishLaunching());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("gx: audio"), std::string::npos) << log;
}

TEST_F(AppDelegateTest, ATapOnTheTitleThroughTheGLViewOpensTheGardenWithTag19)
{
    writeScene("Main", R"({"root": {"class": "GxLayer", "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]}],
        "children": [{"class": "GxNode", "properties": [{"name": "tag", "kind": "Integer", "value": 77}]}]}})");
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    runFrames(2);
    // The middle of the frame: between the logo and the buttons.
    tapFrame(320.0f, 568.0f);
    runFrames(1);
    EXPECT_NE(dynamic_cast<GxTransitionScene*>(GxDirector::getInstance()->getRunningScene()), nullptr)
        << "the cross-fade";
    runFrames(20);
    GxNode* garden = runningScreenNode();
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(garden->getTag(), TopLayer::kGardenTag);
    ASSERT_EQ(garden->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<GxNode*>(garden->getChildren()->at(0))->getTag(), 77);
}

TEST_F(AppDelegateTest, ADatabaseWithItsCommonRowKeepsItAndGetsNoSecondOne)
{
    // The other tables are there, and empty.
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(run("insert into common(gold) values (500)"));
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    EXPECT_EQ(queryInt("select count(*) from common"), 1);
    EXPECT_EQ(queryInt("select gold from common"), 500);
    // The garden and the kinds found are never emptied by the game: they get their first rows back.
    EXPECT_EQ(queryInt("select count(*) from garden"), 1);
    EXPECT_EQ(queryInt("select count(*) from pomvi"), 4);
    for (const char* table : {"fullad", "children", "gohan"}) {
        const std::string count = std::string("select count(*) from ") + table;
        EXPECT_EQ(queryInt(count.c_str()), 0) << table;
    }
}

TEST_F(AppDelegateTest, TheBackgroundAndForegroundHooksReachTheRunningScreen)
{
    extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
        "TopLayer", layer_loaders::ScreenLayerLoader<RecordingTitle>::create());
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    runFrames(1);
    ASSERT_NE(dynamic_cast<RecordingTitle*>(runningScreenNode()), nullptr) << "the first loader registered stays";
    GxDirector* director = GxDirector::getInstance();

    application.didEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(RecordingTitle::hooks, std::vector<std::string>{"didEnterBackground"});

    // Three days on, the review check that a return runs opens the prompt.
    SqlTestClock::setJulianDay(kLaunchDay + 3.0);
    platform().requestLog().clear();
    application.willEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(RecordingTitle::hooks,
              (std::vector<std::string>{"didEnterBackground", "willEnterForeground", "releaseCaches"}));
    EXPECT_TRUE(requested("review showPrompt()"));
    EXPECT_EQ(queryInt("select boot from common"), 1);
}

TEST_F(AppDelegateTest, MasterDataThatDoesNotParseIsShownAndStartsNothing)
{
    resources.write("config.json", "{\"config\": {\"FADE_SPEED\": 0.2,\n  oops}\n");
    AppDelegate application;
    ASSERT_FALSE(Common::getInstance()->configError.empty());
    platform().requestLog().clear();
    EXPECT_FALSE(application.didFinishLaunching());
    EXPECT_EQ(requests(), std::vector<std::string>{"device showAlert(syntax error at line 2 near: oops})"});
    EXPECT_EQ(GxDirector::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(GxDirector::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(queryInt("select count(*) from sqlite_master"), 0) << "no table was made";
}

// The game's own texts of a save that cannot be read or written, in Japanese (the device's language).
constexpr const char* kSaveFailedJapanese =
    "ゲームを保存できません（ディスクがいっぱいか、書き込みできない場所です）。これまでに保存した内容は残っています。";

// The game's own text of a full disk, which passes once space is freed, in Japanese.
constexpr const char* kDiskFullJapanese = "ディスクがいっぱいのため、いまの内容は保存できません。これまでに保存した内容は残っています。"
                                          "ディスクの空きを作ってから、もう一度おためしください。";

TEST_F(AppDelegateTest, ASaveThatCannotBeReadIsKeptBesideANewGameAndThePlayerIsTold)
{
    const std::string damaged(4096, 'x');
    documents.write("sqlite.db", damaged);
    const std::unique_ptr<AppDelegate> application = launchOnSave();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"保存されたデータがこわれていました。元のファイルは " +
                                                      documents.path() +
                                                      "sqlite.db.damaged としてそのまま残しました。"
                                                      "読み取れる内容がなかったため、新しくはじめます。"});
    EXPECT_EQ(readFile(documents.path() + "sqlite.db.damaged"), damaged);
    EXPECT_EQ(queryInt("select count(*) from common"), 1) << "a new game begins";
    EXPECT_TRUE(Common::getInstance()->database.canSave());
}

TEST_F(AppDelegateTest, ASaveWithATableOfAnotherShapeIsKeptAndWhatReadsIsCarriedIntoANewGame)
{
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
    ASSERT_TRUE(run("update common set gold = 777"));
    ASSERT_TRUE(runScript("drop table children; create table children(key TEXT);"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    const std::string before = readFile(documents.path() + "sqlite.db");
    const std::unique_ptr<AppDelegate> application = launchOnSave();
    ASSERT_NE(application, nullptr);
    const std::string kept = documents.path() + "sqlite.db.damaged";
    // Not damaged, and not told so.
    EXPECT_EQ(alertsShown(), std::vector<std::string>{"保存されたデータに、このバージョンのゲームでは作らない形の表が"
                                                      "ありました（新しいバージョンのデータかもしれません）。"
                                                      "元のファイルは " + kept +
                                                      " としてそのまま残し、読み取れた内容を新しいデータに引き継ぎました。"
                                                      "おにわにいた子たちは引き継げなかったため、あたらしく生まれてきます。"});
    EXPECT_EQ(readFile(kept), before);
    EXPECT_EQ(queryInt("select gold from common"), 777) << "carried";
    EXPECT_EQ(queryInt("select count(*) from pomvi"), 4);
    EXPECT_TRUE(Common::getInstance()->database.canSave());
}

// At a start that carries a damaged save into a new one the player reads what became of the save
// before being asked for a review: alerts are read in the order they are shown.
TEST_F(AppDelegateTest, AStartThatCarriesADamagedSaveTellsOfItBeforeAskingForAReview)
{
    // Installed three days ago: past the review's wait, so this start asks.
    SqlTestClock::setJulianDay(kLaunchDay - 3.0);
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
    SqlTestClock::setJulianDay(kLaunchDay);
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    ASSERT_TRUE(damageRootPage(documents.path() + "sqlite.db", "children"));
    platform().requestLog().clear();
    const std::unique_ptr<AppDelegate> application = launchOnSave();
    ASSERT_NE(application, nullptr);
    std::vector<std::string> told;
    for (const NativeRequest& request : platform().requestLog().requests()) {
        if (request.operation == "showAlert" || request.operation == "showPrompt") {
            told.push_back(request.service + " " + request.operation);
        }
    }
    EXPECT_EQ(told, (std::vector<std::string>{"device showAlert", "review showPrompt"}));
    EXPECT_EQ(alertsShown().size(), 1u);
    EXPECT_NE(alertsShown().front().find("sqlite.db.damaged"), std::string::npos) << "the carry's message";
}

// The game's own text of a save another program holds, which passes once it lets go, in Japanese.
constexpr const char* kInUseJapanese = "保存されたデータをほかのプログラムが使っているため（ゲームを2つ開いていませんか？）、"
                                       "いまの内容は保存できません。これまでに保存した内容は残っています。"
                                       "もう一方を閉じてから、もう一度おためしください。";

// Another program holds the save past the start's wait: the game starts without it and says so
// once, as in play; once the other program lets go, the next return from the background starts
// the save up, and the run reads and saves it without a restart.
TEST_F(AppDelegateTest, ASaveAnotherProgramHoldsAtTheStartIsPlayedOnOnceItLetsGo)
{
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
    ASSERT_TRUE(run("update common set gold = 777"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    const std::string path = documents.path() + "sqlite.db";
    const std::string before = readFile(path);
    OtherProgramsLock other(path);
    ASSERT_TRUE(other.held());
    platform().requestLog().clear();
    const std::unique_ptr<AppDelegate> application = launchOnSave();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(alertsShown(), std::vector<std::string>{kInUseJapanese});
    EXPECT_FALSE(Common::getInstance()->getJulianNow().has_value()) << "nothing is read while it holds";
    EXPECT_TRUE(readFile(path) == before) << "left as it is";

    other.release();
    testing::internal::CaptureStdout();
    application->didEnterBackground();
    application->willEnterForeground();
    runFrames(2);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Common::getInstance()->database.startIsHeld());
    EXPECT_EQ(alertsShown(), std::vector<std::string>{kInUseJapanese}) << "told once";
    EXPECT_EQ(queryInt("select gold from common"), 777) << "the save is read";
    EXPECT_TRUE(Common::getInstance()->database.canSaveNow());
    EXPECT_TRUE(run("update common set gold = 778"));
    EXPECT_EQ(queryFileInt(path, "select gold from common"), 778) << "and written";
}

// A save another program holds at the start, with gold and five of the first food, as the player
// meets it in the shop: nothing read is shown, Buy is refused at once and writes nothing; the other
// program lets go while the food's popup is open, and the next Buy starts the save up (a damaged
// one set aside and carried first, and told) before the purchase reads and writes it.
class HeldAtTheStartTest : public AppDelegateTest {
protected:
    static constexpr int kGold = 777;
    static constexpr int kFoodsHeld = 5;

    // The played save in the documents, damaged inside when asked; the file as it then lies.
    std::string writeSave(bool damaged)
    {
        const std::string path = documents.path() + "sqlite.db";
        EXPECT_TRUE(createGameTables());
        EXPECT_TRUE(writeFirstLaunchRows(picojson::value()));
        EXPECT_TRUE(run("update common set gold = " + std::to_string(kGold)));
        EXPECT_TRUE(run("insert into gohan(key, qty) values (0, " + std::to_string(kFoodsHeld) + ")"));
        EXPECT_TRUE(Common::getInstance()->database.reopen());
        if (damaged) {
            EXPECT_TRUE(damageRootPage(path, "children"));
        }
        return readFile(path);
    }
    void buyAFoodOnceLetGo(bool damaged);
    // Another program takes the save, the game launches on it and opens the screen of the scene
    // file; the lock, or null when the launch or the screen failed (the test has failed then).
    std::unique_ptr<OtherProgramsLock> launchHeldAndOpen(const char* sceneFile, std::unique_ptr<AppDelegate>* application)
    {
        auto other = std::make_unique<OtherProgramsLock>(documents.path() + "sqlite.db");
        EXPECT_TRUE(other->held());
        platform().requestLog().clear();
        *application = launchOnSave();
        if (*application == nullptr || !Common::getInstance()->changeScene(sceneFile, 0, kTransitionNone)) {
            ADD_FAILURE() << "the game did not launch on the save and open " << sceneFile;
            return nullptr;
        }
        runFrames(3);
        return other;
    }
};

void HeldAtTheStartTest::buyAFoodOnceLetGo(bool damaged)
{
    const std::string path = documents.path() + "sqlite.db";
    const std::string before = writeSave(damaged);
    std::unique_ptr<AppDelegate> application;
    std::unique_ptr<OtherProgramsLock> other = launchHeldAndOpen(ShopLayer::kSceneFile, &application);
    ASSERT_NE(other, nullptr);
    auto* shop = dynamic_cast<ShopLayer*>(runningScreenNode());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), "") << "no gold was read";
    shop->openItemDetail(0);
    runFrames(2);
    const std::vector<ShopDetailLayer*> popups = childrenOf<ShopDetailLayer>(shop);
    ASSERT_EQ(popups.size(), 1u);
    ShopDetailLayer* popup = popups.back();
    EXPECT_EQ(std::string(popup->label("txtHaveCount")->getString()), "") << "no count was read";

    popup->tappedBuy(nullptr);
    EXPECT_EQ(childrenOf<DialogLayer>(popup).size(), 1u) << "refused with the reason";
    EXPECT_TRUE(Common::getInstance()->database.startIsHeld());
    EXPECT_TRUE(readFile(path) == before) << "nothing written";
    for (DialogLayer* refusal : childrenOf<DialogLayer>(popup)) {
        refusal->removeFromParent();
    }

    // Let go while the popup is open: its Buy starts the save up, then buys.
    other.reset();
    testing::internal::CaptureStdout();
    popup->tappedBuy(nullptr);
    runFrames(2);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Common::getInstance()->database.startIsHeld()) << output;
    const int price = Common::getInstance()->getRowInt("gohan", 0, "price");
    EXPECT_EQ(queryFileInt(path, "select gold from common"), kGold - price) << output;
    EXPECT_EQ(queryFileInt(path, "select qty from gohan where key = 0"), kFoodsHeld + 1) << output;
    const std::vector<std::string> alerts = alertsShown();
    ASSERT_EQ(alerts.size(), damaged ? 2u : 1u) << "the lock told once; the carry told when found\n" << output;
    EXPECT_EQ(alerts.front(), kInUseJapanese);
    if (damaged) {
        EXPECT_NE(alerts.back().find("sqlite.db.damaged"), std::string::npos) << alerts.back();
        EXPECT_TRUE(readFile(path + ".damaged") == before) << "set aside as it was";
    }

    // Started up once: a trip to the background and the next actions find nothing more to do.
    testing::internal::CaptureStdout();
    application->didEnterBackground();
    application->willEnterForeground();
    runFrames(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(alertsShown(), alerts);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    const std::vector<std::string> kept =
        damaged ? std::vector<std::string>{"sqlite.db", "sqlite.db.damaged"} : std::vector<std::string>{"sqlite.db"};
    EXPECT_EQ(names, kept) << "set aside once";
    EXPECT_EQ(queryFileInt(path, "select gold from common"), kGold - price);
}

TEST_F(HeldAtTheStartTest, AFoodBoughtInTheShopOnceASoundSaveIsLetGoIsAddedToWhatItHolds)
{
    buyAFoodOnceLetGo(false);
}

TEST_F(HeldAtTheStartTest, AFoodBoughtInTheShopOnceADamagedSaveIsLetGoIsAddedToWhatWasCarried)
{
    buyAFoodOnceLetGo(true);
}

// The parent selection opened while the save is held from the start shows no pair; the other
// program lets go and OK is tapped with no side chosen: the save's pair is kept as it was, never the
// board's blank one, and start-up's part is done before it is read.
TEST_F(HeldAtTheStartTest, TheParentsOpenedBeforeTheSaveIsLetGoKeepItsPairAtOK)
{
    const std::string path = documents.path() + "sqlite.db";
    writeSave(false);
    ASSERT_TRUE(run("update common set pomvi1 = 2, pomvi2 = 3"));
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    std::unique_ptr<AppDelegate> application;
    std::unique_ptr<OtherProgramsLock> other = launchHeldAndOpen(ParentsLayer::kSceneFile, &application);
    ASSERT_NE(other, nullptr);
    auto* parents = dynamic_cast<ParentsLayer*>(runningScreenNode());
    ASSERT_NE(parents, nullptr);

    other.reset();
    testing::internal::CaptureStdout();
    parents->tappedOK(nullptr);
    runFrames(2);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Common::getInstance()->database.startIsHeld()) << output;
    EXPECT_EQ(queryFileInt(path, "select pomvi1 * 100 + pomvi2 from common"), 203) << output;
    EXPECT_EQ(alertsShown(), std::vector<std::string>{kInUseJapanese}) << output;
}

TEST_F(AppDelegateTest, ASaveThatCannotBeWrittenIsPlayedFromAndThePlayerIsToldOnce)
{
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
    ASSERT_TRUE(run("update common set gold = 777"));
    {
        ScopedReadOnly readOnly(documents.path(), 0555);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(Common::getInstance()->database.reopen());
        AppDelegate application;
        ASSERT_TRUE(application.didFinishLaunching());
        runFrames(2);
        // Playing on writes, and fails, again and again.
        Common::getInstance()->countFullAd(0);
        Common::getInstance()->countFullAd(0);
        application.didEnterBackground();
        application.willEnterForeground();
        runFrames(2);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(alertsShown(), std::vector<std::string>{kSaveFailedJapanese});
        EXPECT_EQ(queryInt("select gold from common"), 777) << "the save is read";
    }
    EXPECT_EQ(queryInt("select gold from common"), 777);
}

TEST_F(AppDelegateTest, AFullDiskDuringPlayIsToldOnceAndLosesNothingSaved)
{
    AppDelegate application;
    ASSERT_TRUE(application.didFinishLaunching());
    runFrames(2);
    ASSERT_TRUE(run("update common set gold = 321"));
    ASSERT_EQ(alertsShown(), std::vector<std::string>{});
    {
        ScopedFileSizeLimit full(4096);
        testing::internal::CaptureStdout();
        Common::getInstance()->countFullAd(0);
        EXPECT_FALSE(run("update common set gold = 0"));
        application.didEnterBackground();
        application.willEnterForeground();
        Common::getInstance()->countFullAd(0);
        runFrames(2);
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(alertsShown(), std::vector<std::string>{kDiskFullJapanese});
    EXPECT_EQ(queryInt("select gold from common"), 321) << "what was saved before is kept";
    EXPECT_EQ(queryInt("select count(*) from common"), 1);
}

// A start on a full disk past the review's wait: the player meets the save's word and no review
// prompt, whose own count is the first write to fail, and no prompt at any return from the
// background while the disk stays full (nor is the check counted meanwhile); once space is freed,
// the next return counts and asks.
TEST_F(AppDelegateTest, AStartOnAFullDiskTellsOfItAndAsksForNoReviewUntilSpaceIsFreed)
{
    // Installed three days ago: past the review's wait, so a start that can save asks.
    SqlTestClock::setJulianDay(kLaunchDay - 3.0);
    ASSERT_TRUE(createGameTables());
    ASSERT_TRUE(writeFirstLaunchRows(picojson::value()));
    SqlTestClock::setJulianDay(kLaunchDay);
    ASSERT_TRUE(Common::getInstance()->database.reopen());
    // The alerts and prompts the player met since the last call, in order.
    const auto met = [] {
        std::vector<std::string> questions;
        for (const std::string& request : requests()) {
            if (request.rfind("device showAlert", 0) == 0 || request.rfind("review showPrompt", 0) == 0) {
                questions.push_back(request);
            }
        }
        platform().requestLog().clear();
        return questions;
    };
    const auto tripToTheBackground = [this](AppDelegate& application) {
        testing::internal::CaptureStdout();
        application.didEnterBackground();
        application.willEnterForeground();
        runFrames(2);
        testing::internal::GetCapturedStdout();
    };
    std::unique_ptr<AppDelegate> application;
    {
        // Smaller than the save: nothing can be written.
        const ScopedFileSizeLimit full(4096);
        platform().requestLog().clear();
        application = launchOnSave();
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(met(), std::vector<std::string>{std::string("device showAlert(") + kDiskFullJapanese + ")"});
        for (int trip = 1; trip <= 3; ++trip) {
            tripToTheBackground(*application);
            EXPECT_EQ(met(), std::vector<std::string>{}) << "return " << trip;
        }
    }
    EXPECT_EQ(queryInt("select boot from common"), 0) << "no check counted while the game could not save";
    tripToTheBackground(*application);
    EXPECT_EQ(met(), std::vector<std::string>{"review showPrompt()"}) << "space freed";
    EXPECT_EQ(queryInt("select boot from common"), 1);
    EXPECT_TRUE(Common::getInstance()->database.canSave());
}

}  // namespace
}  // namespace gx::test
