// A player's walk, headless, over the game's own resources and master data and every screen
// loader the game registers: from the garden's menu bar to the shop, a food bought for gold and a
// gold pack bought through the store's confirmation, each seen on the screen and in the database.
// The garden is the game's "Main" scene file when the build has one; until then a stand-in
// screen carries the real menu bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/app/registerLayerLoaders.h"
#include "game/core/masterData.h"
#include "tests/game/screens/shop/ShopTestSupport.h"
#include "tools/gxbi/GxbiWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace gx::test {
namespace {

constexpr const char* kGardenScene = "Main";
// A screen holding the game's menu bar, for a build without the garden yet.
constexpr const char* kStandInGarden = R"({"root": {"class": "GxLayer",
  "properties": [{"name": "contentSize", "kind": "Size", "value": [100, 100, 1]}],
  "children": [{"class": "GxBFile", "properties": [{"name": "gxbFile", "kind": "SceneFile", "value": "Menu"}]}]}})";

class ShopWalkTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        // The game's own master data, as the build ships it.
        std::ifstream file(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/config.json", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(Common::getInstance()->parseConfig(text.str())) << Common::getInstance()->configError;
        registerLayerLoaders(extension::GxNodeLoaderLibrary::getInstance());
        if (!std::filesystem::exists(root.path() + "Published-iOS/Main.gxbi")) {
            gxbi::Document document;
            std::string error;
            ASSERT_TRUE(gxbi::readDocumentJson(kStandInGarden, &document, &error)) << error;
            const gxbi::Bytes bytes = gxbi::writeDocument(document);
            root.write("Published-iOS/Main.gxbi", std::string(bytes.begin(), bytes.end()));
        }
        m_store = installStore(LocalStore::Mode::Ask);
    }

    // The first node of a class in the tree below the node, depth first, or null.
    template <class T>
    static T* findInTree(GxNode* node)
    {
        if (auto* found = dynamic_cast<T*>(node)) {
            return found;
        }
        GxArray* children = node != nullptr ? node->getChildren() : nullptr;
        for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
            if (T* found = findInTree<T>(static_cast<GxNode*>(children->at(i)))) {
                return found;
            }
        }
        return nullptr;
    }
    ShopLayer* runningShop() const
    {
        GxScene* scene = m_director->getRunningScene();
        return scene != nullptr && scene->getChildrenCount() > 0 ? dynamic_cast<ShopLayer*>(scene->getChildren()->at(0))
                                                                  : nullptr;
    }
    // Taps the button of the dialog that is shown: OK, or yes.
    void tapShownButton(DialogLayer* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        for (GxMenuItem* item : childrenOf<GxMenuItem>(dialog->getMenu())) {
            if (item->isVisible()) {
                tapNode(item);
                return;
            }
        }
        FAIL() << "the dialog shows no button";
    }
    static int pointsOfPack(int pack)
    {
        return masterInt(masterNumber(
            masterMember(masterElement(masterMember(Common::getInstance()->config, "gold"), pack), "point"), 0));
    }
    static int priceOfFood(int food)
    {
        return masterInt(masterNumber(
            masterMember(masterElement(masterMember(Common::getInstance()->config, "gohan"), food), "price"), 0));
    }

    LocalStore* m_store = nullptr;
};

TEST_F(ShopWalkTest, FromTheGardensMenuBarAFoodForGoldAndAGoldPackThroughTheConfirmation)
{
    const int startGold = 1000;
    setGold(startGold);
    GxScene* garden = Common::getInstance()->createScene(kGardenScene, 0, kTransitionNone);
    ASSERT_NE(garden, nullptr);
    m_director->runWithScene(garden);
    runFrames(2);

    // The menu bar's shop button: a cross-fade to the shop's first tab.
    MenuLayer* bar = findInTree<MenuLayer>(garden);
    ASSERT_NE(bar, nullptr) << "the garden shows the menu bar";
    tapNode(bar->buttonOf(MenuLayer::kShop));
    runSeconds(0.5);
    ShopLayer* shop = runningShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->tab(), ShopLayer::kTabGohan);
    EXPECT_EQ(MenuLayer::currentMenu, MenuLayer::kShop);
    MenuLayer* shopBar = findInTree<MenuLayer>(shop);
    ASSERT_NE(shopBar, nullptr);
    EXPECT_FALSE(shopBar->buttonOf(MenuLayer::kShop)->isEnabled()) << "the bar shows where the player is";
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), std::to_string(startGold));

    // A food: its card, two of it, buy, thanks.
    tapPoint(tablePoint(shop, 44, 200));
    ShopDetailLayer* food = popupOf(shop);
    ASSERT_NE(food, nullptr);
    ASSERT_EQ(food->itemKey(), 0);
    nextFrame();
    tapNode(food->incButton());
    tapNode(food->buyButton());
    const int afterFood = startGold - 2 * priceOfFood(0);
    EXPECT_EQ(dialogText(food), Common::getInstance()->getConfigString("MESSAGE_SHOP_THANKS"));
    tapShownButton(dialogOf(food));
    runFrames(2);
    EXPECT_EQ(popupOf(shop), nullptr);
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), std::to_string(afterFood));
    EXPECT_EQ(gold(), afterFood);
    EXPECT_EQ(queryInt("select qty from gohan where key = 0"), 2);

    // A gold pack: the gold tab, its card, buy, the store's confirmation in the player's language,
    // buy.
    tapNode(shop->tabButton(ShopLayer::kTabGold));
    tapPoint(tablePoint(shop, 44, 200));
    ShopDetailLayer* pack = popupOf(shop);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->category(), "gold");
    nextFrame();
    tapNode(pack->buyButton());
    runFrames(3);
    const AlertView* confirmation = AlertView::topmost();
    ASSERT_NE(confirmation, nullptr) << "the store asks the player";
    EXPECT_EQ(confirmation->title(), "300ゴールド");
    EXPECT_EQ(confirmation->message(), "300ゴールドの袋。 120円");
    EXPECT_EQ(confirmation->buttons(), (std::vector<std::string>{"購入する", "キャンセル"}));
    const GxRect buy = confirmation->buttonRect(0);
    tapPoint(GxPoint(buy.origin.x + buy.size.width / 2, buy.origin.y + buy.size.height / 2));
    runFrames(3);
    const int afterPack = afterFood + pointsOfPack(0);
    EXPECT_EQ(popupOf(shop), nullptr);
    EXPECT_EQ(dialogText(shop), Common::getInstance()->getConfigString("MESSAGE_SHOP_THANKS"));
    EXPECT_EQ(std::string(shop->goldLabel()->getString()), std::to_string(afterPack));
    EXPECT_EQ(gold(), afterPack);
    EXPECT_EQ(queryInt("select count(*) from store_journal"), 0) << "the purchase is finished";
    tapShownButton(dialogOf(shop));

    // The food is held: its popup says so.
    tapNode(shop->tabButton(ShopLayer::kTabGohan));
    tapPoint(tablePoint(shop, 44, 200));
    ASSERT_NE(popupOf(shop), nullptr);
    nextFrame();
    EXPECT_EQ(std::string(popupOf(shop)->label("txtHaveCount")->getString()),
        "2" + Common::getInstance()->getConfigString("GOHAN_UNIT"));
}

}  // namespace
}  // namespace gx::test
