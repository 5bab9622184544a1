// The fixture of the shop tests: the director on the headless GL context with a 320x480 view
// (design points = surface pixels) and the fixed clock; a temporary resource root holding the
// game's built scene files and pictures at scale 1; a temporary documents directory with the
// game's tables and first-launch rows; master data the test gives (item lists of any length);
// the loaders of the shop, its popup, the dialogs and the menu bar; and the desktop's store in
// place of the recording stub. Helpers run frames, tap nodes through the GL view as the window
// would, and find the dialogs and popups on the screen.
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
#include "game/core/Common.h"
#include "game/core/SqlStatement.h"
#include "game/core/dialogs/DialogLayer.h"
#include "game/core/gameDatabaseSetup.h"
#include "game/core/menu/MenuLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "native/services/NativeAccessObjC.h"
#include "native/store/LocalStore.h"
#include "native/store/StorePurchases.h"
#include "native/views/AlertView.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/support/SqlTestClock.h"

namespace gx::test {

// 2013-06-01 12:00:00 UTC as a Julian day number.
constexpr double kShopTestJulianDay = 2456445.0;

// The settings the shop and its popup read, with texts a test can recognise.
constexpr const char* kShopSettings = R"("SE_EXT": ".ogg", "FADE_SPEED": 0.2,
  "SHOP_ITEM_NAME_FONT_NAME": "DejaVu Sans", "SHOP_ITEM_NAME_FONT_SIZE": 12,
  "SHOP_ITEM_PRICE_FONT_NAME": "DejaVu Sans", "SHOP_ITEM_PRICE_FONT_SIZE": 12,
  "MESSAGE_SHOP_HOUSE_MOVING": "Move there?", "MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE": "Moved.",
  "PRICE_UNIT": "G", "REAL_PRICE_UNIT": " yen", "GOHAN_UNIT": " pcs",
  "MESSAGE_SHOP_NOMONEY": "Not enough gold.", "MESSAGE_SHOP_BUYITEM_ERROR": "Could not buy.",
  "MESSAGE_SHOP_THANKS": "Thank you!", "MESSAGE_SHOP_BUYITEM_CONNECTION": "Connecting...")";

// A master-data row of an item list: name "<prefix> <index>", the price, a thumbnail of the build.
inline std::string itemRow(const std::string& prefix, int index, double price, const std::string& thumbnail,
    const std::string& extra = "")
{
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", price);
    return R"({"name": ")" + prefix + " " + std::to_string(index) + R"(", "description": "About )" + prefix + " "
           + std::to_string(index) + R"(.", "price": )" + number + R"(, "thumbnail": ")" + thumbnail + "\"" + extra
           + "}";
}

// A list of `count` items whose prices are the given ones in turn.
inline std::string itemList(const std::string& prefix, int count, const std::vector<double>& prices,
    const std::string& thumbnail)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        list += (i > 0 ? ", " : "") + itemRow(prefix, i, prices[static_cast<size_t>(i) % prices.size()], thumbnail);
    }
    return list + "]";
}

// The children of a node of a class, in child order.
template <class T>
std::vector<T*> childrenOf(GxNode* node)
{
    std::vector<T*> found;
    GxArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
        if (T* child = dynamic_cast<T*>(children->at(i))) {
            found.push_back(child);
        }
    }
    return found;
}

class ShopTest : public SceneTestOn<DrawingTest> {
protected:
    // The gold packs of every test: two packs of the build's store identifiers.
    static constexpr const char* kGoldList =
        R"([{"itemid": "gold.pack1", "point": 300, "price": 120, "name": "300 Gold", "description": "A bag.",
             "thumbnail": "gold00.png"},
            {"itemid": "gold.pack2", "point": 1000, "price": 1000000, "name": "1000 Gold", "description": "A heap.",
             "thumbnail": "gold01.png"}])";

    void SetUp() override
    {
        SceneTestOn<DrawingTest>::SetUp();
        ASSERT_FALSE(root.path() == "/");
        SqlTestClock::install();
        SqlTestClock::setJulianDay(kShopTestJulianDay);
        copyBuiltAssets();
        startResourceTest();
        GxFileUtils* files = GxFileUtils::getInstance();
        files->setSearchPaths({"Published-iOS"});
        files->setResolutionDirectories({"resources-iphone"});
        Common::getInstance()->database.reopen();
        useItems(itemList("Food", 4, {30, 50}, "gohan00.png"), itemList("Garden", 4, {200, 500}, "garden00.png"));
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
        registerLoaders();
        installStore(LocalStore::Mode::Buy);
    }
    void TearDown() override
    {
        SceneTestOn<DrawingTest>::TearDown();
        endResourceTest();
    }

    // The master data: the shop's settings and these food and garden lists.
    static void useItems(const std::string& foods, const std::string& gardens, const std::string& gold = kGoldList)
    {
        const std::string document = std::string(R"({"config": {)") + kShopSettings + R"(}, "gohan": )" + foods
                                     + R"(, "garden": )" + gardens + R"(, "gold": )" + gold
                                     + R"(, "shop_back": ["shop_back_food.png", "shop_back_garden.png",
                                        "shop_back_gold.png"], "fullad": []})";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }
    // The desktop's store in the platform services, answering as the mode says.
    static LocalStore* installStore(LocalStore::Mode mode)
    {
        auto store = std::make_unique<LocalStore>(mode);
        LocalStore* kept = store.get();
        NativeAccessObjC* platform = NativeAccessObjC::getInstance();
        platform->installStore(std::make_unique<StorePurchases>(std::move(store), &platform->requestLog()));
        return kept;
    }

    // The shop on a tab, entered in place of the running scene; its lists are read now.
    ShopLayer* openShop(int tab = 0)
    {
        GxScene* scene = Common::getInstance()->createScene(ShopLayer::kSceneFile, tab, kTransitionNone);
        if (scene == nullptr) {
            return nullptr;
        }
        if (m_director->getRunningScene() == nullptr) {
            m_director->runWithScene(scene);
        } else {
            m_director->replaceScene(scene);
        }
        nextFrame();
        return dynamic_cast<ShopLayer*>(scene->getChildren()->at(0));
    }
    // A card of the shop: the upper (0) or lower (1) slot of a column in use, or null.
    static GxSprite* cardAt(ShopLayer* shop, int column, int slot)
    {
        extension::GxTableViewCell* cell = shop->tableView()->usedCellAt(static_cast<uint32_t>(column));
        const std::vector<GxSprite*> slots = childrenOf<GxSprite>(cell);
        return static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)] : nullptr;
    }
    // The point of the screen at a place of a column of the table (x and y in the column's points).
    static GxPoint tablePoint(ShopLayer* shop, float columnX, float columnY)
    {
        return shop->tableView()->container()->localToWorld(GxPoint(columnX, columnY));
    }

    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            nextFrame();
        }
    }
    // Frames of a sixtieth of a second until the seconds have passed, and one more.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0) + 2); }

    // A finger down and up on the middle of a node, through the GL view.
    void tapNode(GxNode* node)
    {
        ASSERT_NE(node, nullptr);
        const GxSize size = node->getContentSize();
        tapPoint(node->localToWorld(GxPoint(size.width / 2.0f, size.height / 2.0f)));
    }
    // A finger down and up at a point of the design area (origin at the bottom left).
    void tapPoint(GxPoint point) { tap(1, point.x, static_cast<float>(kTestSurfaceHeight) - point.y); }

    // The item popup over the shop, or null.
    static ShopDetailLayer* popupOf(ShopLayer* shop)
    {
        const std::vector<ShopDetailLayer*> popups = childrenOf<ShopDetailLayer>(shop);
        return popups.empty() ? nullptr : popups.back();
    }
    // The message of the dialog shown last over the node, or "" without one.
    static std::string dialogText(GxNode* parent)
    {
        const std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(parent);
        if (dialogs.empty() || dialogs.back()->getMessageLabel() == nullptr) {
            return "";
        }
        return dialogs.back()->getMessageLabel()->getString();
    }
    static DialogLayer* dialogOf(GxNode* parent)
    {
        const std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(parent);
        return dialogs.empty() ? nullptr : dialogs.back();
    }

    static bool run(const std::string& sql)
    {
        SqlStatement statement(sql.c_str());
        return statement.execute();
    }
    static int queryInt(const std::string& sql)
    {
        SqlStatement statement(sql.c_str());
        return statement.step() ? statement.getIntAt(0) : -1;
    }
    static void setGold(int gold) { ASSERT_TRUE(run("update common set gold = " + std::to_string(gold))); }
    static int gold() { return queryInt("select gold from common"); }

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
    static void registerLoaders()
    {
        extension::GxNodeLoaderLibrary* library = extension::GxNodeLoaderLibrary::getInstance();
        library->registerLoader("ShopLayer", layer_loaders::ShopLayerLoader::create());
        library->registerLoader("ShopDetailLayer", layer_loaders::ShopDetailLayerLoader::create());
        library->registerLoader("DialogLayer", layer_loaders::DialogLayerLoader::create());
        library->registerLoader("MenuLayer", layer_loaders::MenuLayerLoader::create());
    }
};

}  // namespace gx::test
