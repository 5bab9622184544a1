// The fixture of the screen tests: the director on the headless GL context with a 320x480 view
// (design points = surface pixels) and the fixed clock; a temporary resource root holding the
// game's built scene files and their pictures at scale 1, plus the scene files a test describes;
// a temporary documents directory with the game's tables and first-launch rows; master data the
// test gives; the loaders of the core's screens; and helpers that run frames, tap nodes through
// the GL view as the window would, and read what the screens asked of the platform services.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/transitions/GxTransitionScene.h"
#include "game/core/services/Common.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/screens/title/TopLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/support/SqlTestClock.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace gx::test {

// A screen of the tests' own scene files: a plain layer holding a node tagged with its marker (so a
// test can tell the screens apart) and, when asked, the menu bar's nested file.
inline std::string plainScreenJson(bool withMenuBar, int marker = 0)
{
    std::string children = R"({"class": "GxNode", "properties": [{"name": "tag", "kind": "Integer", "value": )"
                           + std::to_string(marker) + "}]}";
    if (withMenuBar) {
        children += R"(, {"class": "GxBFile", "properties": [{"name": "gxbFile", "kind": "SceneFile", "value": "Menu.gxbi"}]})";
    }
    return R"({"root": {"class": "GxLayer", "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]}], "children": [)"
           + children + "]}}";
}

// The marker of a screen made from plainScreenJson, or -1.
inline int markerOf(GxNode* screen)
{
    if (screen == nullptr || screen->getChildrenCount() == 0) {
        return -1;
    }
    return static_cast<GxNode*>(screen->getChildren()->at(0))->getTag();
}

class ScreenTest : public SceneTestOn<DrawingTest> {
protected:
    // Master data of a test: these "config" members, and placements of the full-screen ad.
    static constexpr const char* kDefaultSettings = R"("SE_EXT": ".ogg", "FADE_SPEED": 0.2)";

    void SetUp() override
    {
        SceneTestOn<DrawingTest>::SetUp();
        ASSERT_FALSE(root.path() == "/");
        freshGameState();
        SqlTestClock::setJulianDay(kTestJulianDay);
        copyBuiltAssets();
        startResourceTest();
        GxFileUtils* files = GxFileUtils::getInstance();
        files->setSearchPaths({"Published-iOS"});
        files->setResolutionDirectories({"resources-iphone"});
        useSettings(kDefaultSettings);
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
        registerCoreLoaders();
        platform().requestLog().clear();
    }
    void TearDown() override
    {
        SceneTestOn<DrawingTest>::TearDown();
        endResourceTest();
    }

    // The game's master data for the test: the "config" members given (JSON text) and the
    // "fullad" table.
    static void useSettings(const std::string& settings, const std::string& fullAd = R"([{"times": 3}])")
    {
        const std::string document = R"({"config": {)" + settings + R"(}, "fullad": )" + fullAd + "}";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }

    // A scene file of the test, from its JSON description, in the game's scene folder.
    void writeScene(const std::string& name, const std::string& json) const
    {
        gxbi::Document document;
        std::string error;
        ASSERT_TRUE(gxbi::readDocumentJson(json, &document, &error)) << error;
        const gxbi::Bytes bytes = gxbi::writeDocument(document);
        root.write("Published-iOS/" + name + ".gxbi", std::string(bytes.begin(), bytes.end()));
    }

    // Runs the scene file as start-up runs the title, or in place of the running scene, and lets
    // it enter.
    GxScene* runFirstScene(const std::string& name, int tag = 0)
    {
        GxScene* scene = Common::getInstance()->createScene(name, tag, kTransitionNone);
        if (scene == nullptr) {
            return nullptr;
        }
        if (m_director->getRunningScene() == nullptr) {
            m_director->runWithScene(scene);
        } else {
            m_director->replaceScene(scene);
        }
        nextFrame();
        return scene;
    }

    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            nextFrame();
        }
    }
    // Frames of a sixtieth of a second until the seconds have passed, and one more.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0) + 2); }

    // The first child of the running scene as a screen of that class, or null.
    template <class Screen>
    Screen* runningScreen() const
    {
        GxScene* scene = m_director->getRunningScene();
        if (scene == nullptr || scene->getChildrenCount() == 0) {
            return nullptr;
        }
        return dynamic_cast<Screen*>(scene->getChildren()->at(0));
    }
    bool isTransitionRunning() const
    {
        return dynamic_cast<GxTransitionScene*>(m_director->getRunningScene()) != nullptr;
    }

    // A finger down and up on the middle of a node, through the GL view.
    void tapNode(GxNode* node, intptr_t finger = 1)
    {
        ASSERT_NE(node, nullptr);
        tapPoint(middleOf(node), finger);
    }
    // A finger put down on, or lifted from, the middle of a node, through the GL view.
    void fingerOnNode(Report phase, GxNode* node, intptr_t finger)
    {
        ASSERT_NE(node, nullptr);
        const GxPoint point = middleOf(node);
        report(phase, finger, point.x, static_cast<float>(kTestSurfaceHeight) - point.y);
    }
    static GxPoint middleOf(GxNode* node)
    {
        const GxSize size = node->getContentSize();
        return node->localToWorld(GxPoint(size.width / 2.0f, size.height / 2.0f));
    }
    // A finger down and up at a point of the design area (origin at the bottom left).
    void tapPoint(GxPoint point, intptr_t finger = 1)
    {
        tap(finger, point.x, static_cast<float>(kTestSurfaceHeight) - point.y);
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


    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    // A silent audio device that still plays.
    ScopedSetting audio{"SDL_AUDIODRIVER", std::string("dummy")};

private:
    // The game's scene files and its pictures at scale 1, as the build made them.
    void copyBuiltAssets() const
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"Published-iOS", "resources-iphone"}) {
            const fs::path from = fs::path(GX_TEST_BUILT_ASSETS_DIR) / folder;
            ASSERT_TRUE(fs::is_directory(from)) << from;
            fs::copy(from, fs::path(root.path()) / folder, fs::copy_options::recursive);
        }
    }
    static void registerCoreLoaders()
    {
        extension::GxNodeLoaderLibrary* library = extension::GxNodeLoaderLibrary::getInstance();
        library->registerLoader("TopLayer", layer_loaders::TopLayerLoader::create());
        library->registerLoader("DialogLayer", layer_loaders::DialogLayerLoader::create());
        library->registerLoader("DialogShareLayer", layer_loaders::DialogShareLayerLoader::create());
        library->registerLoader("MenuLayer", layer_loaders::MenuLayerLoader::create());
    }
};

}  // namespace gx::test
