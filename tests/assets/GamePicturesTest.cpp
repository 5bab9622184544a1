// The game's pictures as the game finds them: every picture the master data and the screens name
// resolves through the file lookup that start-up sets up (the language's search paths and the
// screen's resolution directories, over the built resource root) and decodes, on every screen
// and in both languages; pictures the game swaps into one sprite share one size; full-screen
// pictures fill the window; pictures holding text come in a copy per language.
#include <gtest/gtest.h>

#include <picojson.h>

#include <string>
#include <vector>

#include "engine/platform/image/GxImage.h"
#include "game/core/masterData.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using Names = std::vector<std::string>;
// The pictures the game's code names: creature marks, the trail sparkle, the number sprite, the
// first-play cards, the hearts by love level, the shop's sold mark and single panel, the gacha's
// result background, the picker's backgrounds, buttons, rows and first thumbnail, the book's page
// and the full-screen ad's frame and close button.
const Names kFixedPictures = {
    "unk.png", "new.png", "batsu.png", "velkoEF.png", "numberfont-point.png", "point-unit.png", "point-minus.png",
    "main-tutorial1.png", "main-tutorial2.png", "common-parents-heart0.png", "common-parents-heart1.png",
    "common-parents-heart2.png", "common-parents-heart3.png", "shop-item-sold.png", "shopDetail-back-single.png",
    "gacha-back-result.png", "gohan-back-gohan.png", "gohan-back-oniwa.png", "gohan-pick-gohan-bn.png",
    "gohan-pick-gohan-bp.png", "gohan-pick-oniwa-bn.png", "gohan-pick-oniwa-bp.png", "gohan-cell-back-odd.png",
    "gohan-cell-back-odd-select.png", "gohan-cell-back-even.png", "gohan-cell-back-even-select.png",
    "garden01.png", "dictionary-cell-back.png", "fullad-back.png", "fullad-close-bn.png", "fullad-close-bp.png"};

// A picture's size in points: its pixels divided by the screen's scale.
struct Size {
    int width;
    int height;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
};
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// A language and screen of the game, as failure messages name them.
std::string describe(const GameLookup& lookup)
{
    return std::string(lookup.masterData) + ", " + std::to_string(static_cast<int>(lookup.designSize.width)) + " x " +
        std::to_string(static_cast<int>(lookup.designSize.height)) + " points at scale " +
        std::to_string(static_cast<int>(lookup.contentScale));
}

class GamePicturesTest : public BuiltAssetsTest {
protected:
    // Every picture name the master data holds outside the creatures' own: the items' thumbnails,
    // the foods' and gardens' pictures, the reward balloons and pictures, the shop's card backs,
    // the help pages and the wall-ad button.
    static Names masterDataPictures(const picojson::value& root)
    {
        Names names;
        for (const char* table : {"gohan", "garden", "gold"}) {
            for (size_t row = 0; row < masterCount(masterMember(root, table)); ++row) {
                const picojson::value& item = masterElement(masterMember(root, table), static_cast<long>(row));
                names.push_back(masterString(masterMember(item, "thumbnail"), ""));
                if (std::string(table) != "gold") {
                    names.push_back(masterString(masterMember(item, "image"), ""));
                }
            }
        }
        for (size_t row = 0; row < masterCount(masterMember(root, "wonderful")); ++row) {
            const picojson::value& step = masterElement(masterMember(root, "wonderful"), static_cast<long>(row));
            names.push_back(masterString(masterMember(step, "balloon"), ""));
            const std::string image = masterString(masterMember(step, "image"), "");
            if (!image.empty() && image.find(".faba") == std::string::npos) {
                names.push_back(image);
            }
        }
        for (size_t tab = 0; tab < masterCount(masterMember(root, "shop_back")); ++tab) {
            names.push_back(masterString(masterElement(masterMember(root, "shop_back"), static_cast<long>(tab)), ""));
        }
        for (size_t topic = 0; topic < masterCount(masterMember(root, "help")); ++topic) {
            const picojson::value& pages = masterElement(masterMember(root, "help"), static_cast<long>(topic));
            for (size_t page = 0; page < masterCount(pages); ++page) {
                names.push_back(masterString(masterElement(pages, static_cast<long>(page)), ""));
            }
        }
        names.push_back(masterString(masterMember(masterMember(root, "config"), "WALL_AD_BUTTON_IMAGE_NAME"), ""));
        return names;
    }

    // Resolves and decodes a picture with the lookup in use; its size in points, or 0 x 0 (with a
    // failure) when it is missing or does not decode.
    Size pictureSize(const std::string& name, const GameLookup& lookup) const
    {
        const std::string path = files->resolvePath(name.c_str());
        if (!insideRoot(path) || !files->fileExists(path)) {
            ADD_FAILURE() << name << " is not found";
            return {0, 0};
        }
        ImageRef image = newImage();
        if (!image->initWithFile(name.c_str(), kGxImageFormatPNG)) {
            ADD_FAILURE() << name << " does not decode";
            return {0, 0};
        }
        const int scale = static_cast<int>(lookup.contentScale);
        EXPECT_EQ(image->getWidth() % scale, 0) << name;
        EXPECT_EQ(image->getHeight() % scale, 0) << name;
        return {image->getWidth() / scale, image->getHeight() / scale};
    }
};

TEST_F(GamePicturesTest, EveryPictureTheMasterDataNamesResolvesAndDecodesOnEveryScreen)
{
    for (const GameLookup& lookup : gameLookups()) {
        const Names names = masterDataPictures(masterData(lookup.masterData));
        ASSERT_GE(names.size(), 30u) << lookup.masterData;
        useLookup(lookup);
        for (const std::string& name : names) {
            SCOPED_TRACE(describe(lookup) + ": " + name);
            ASSERT_FALSE(name.empty());
            EXPECT_GT(pictureSize(name, lookup).width, 0);
        }
    }
}

TEST_F(GamePicturesTest, EveryPictureTheScreensNameResolvesAndDecodesOnEveryScreen)
{
    for (const GameLookup& lookup : gameLookups()) {
        useLookup(lookup);
        for (const std::string& name : kFixedPictures) {
            SCOPED_TRACE(describe(lookup) + ": " + name);
            EXPECT_GT(pictureSize(name, lookup).width, 0);
        }
    }
}

TEST_F(GamePicturesTest, PicturesSwappedIntoOneSpriteShareTheSizeOfThePictureTheyReplace)
{
    // Each group's pictures take one another's place in a sprite whose texture rectangle stays:
    // the hearts by love level, the picker's pick-up buttons and rows, the shop popup's panels,
    // the balloons of the reward steps, every item thumbnail (the picker starts its rows with
    // garden01), and the pictures the game cuts its own rectangles from.
    const struct {
        Names pictures;
        Size size;
    } groups[] = {
        {{"common-parents-heart0.png", "common-parents-heart1.png", "common-parents-heart2.png",
             "common-parents-heart3.png"},
            {44, 42}},
        {{"gohan-pick-gohan-bn.png", "gohan-pick-gohan-bp.png", "gohan-pick-oniwa-bn.png", "gohan-pick-oniwa-bp.png"},
            {160, 44}},
        {{"gohan-cell-back-odd.png", "gohan-cell-back-odd-select.png", "gohan-cell-back-even.png",
             "gohan-cell-back-even-select.png"},
            {292, 42}},
        {{"shopDetail-back.png", "shopDetail-back-single.png"}, {280, 400}},
        {{"balloon_good.png", "balloon_great.png", "balloon_wonderful.png"}, {110, 84}},
        {{"garden01.png", "gohan00.png", "gohan01.png", "gohan02.png", "gohan03.png", "garden00.png", "garden02.png",
             "garden03.png", "gold00.png", "gold01.png", "gold02.png"},
            {72, 42}},
        // The trail sparkle is the cell (78, 70, 108, 108) of its sheet; the digit strip holds
        // 5 x 2 cells of 16 x 22.
        {{"velkoEF.png"}, {186, 178}},
        {{"numberfont-point.png"}, {80, 44}},
        {{"point-unit.png"}, {16, 22}},
        // Shown at 40 x 40 points from a picture of 80 x 80 pixels at scale 2.
        {{"fullad-close-bn.png", "fullad-close-bp.png"}, {40, 40}},
        {{"fullad-back.png"}, {320, 270}},
    };
    for (const GameLookup& lookup : gameLookups()) {
        useLookup(lookup);
        for (const auto& group : groups) {
            for (const std::string& name : group.pictures) {
                SCOPED_TRACE(describe(lookup) + ": " + name);
                EXPECT_EQ(pictureSize(name, lookup), group.size);
            }
        }
    }
}

TEST_F(GamePicturesTest, FullScreenPicturesFillTheWindowOfEveryScreen)
{
    // The garden shows its background with the window as texture rectangle; the gacha and the
    // picker swap their full-screen backgrounds in place.
    const Names fullScreen = {"garden-back00.png", "garden-back01.png", "garden-back02.png", "garden-back03.png",
        "gacha-back.png", "gacha-back-result.png", "gohan-back-gohan.png", "gohan-back-oniwa.png"};
    for (const GameLookup& lookup : gameLookups()) {
        const picojson::value root = masterData(lookup.masterData);
        for (size_t row = 0; row < masterCount(masterMember(root, "garden")); ++row) {
            const picojson::value& garden = masterElement(masterMember(root, "garden"), static_cast<long>(row));
            EXPECT_EQ(masterString(masterMember(garden, "image"), ""), fullScreen[row]) << "garden " << row;
        }
        useLookup(lookup);
        const Size window = {static_cast<int>(lookup.designSize.width), static_cast<int>(lookup.designSize.height)};
        for (const std::string& name : fullScreen) {
            SCOPED_TRACE(describe(lookup) + ": " + name);
            EXPECT_EQ(pictureSize(name, lookup), window);
        }
    }
}

TEST_F(GamePicturesTest, PicturesHoldingTextComeInACopyPerLanguage)
{
    const Names withText = {"main-tutorial1.png", "main-tutorial2.png", "balloon_good.png", "balloon_great.png",
        "balloon_wonderful.png", "wonderful1.png", "wonderful2.png", "wonderful3.png", "shop-item-sold.png",
        "gohan-pick-gohan-bn.png", "gohan-pick-oniwa-bn.png", "help_garden1.png", "help_ship1.png", "help_shop1.png",
        "help_book1.png", "wall_ad_button.png", "common-button-ok-bn.png", "common-button-cancel-bn.png",
        "common-button-yes-bn.png", "common-button-no-bn.png", "title-logo.png"};
    for (const GameLookup& lookup : gameLookups()) {
        // Japanese devices search only "Published-iOS"; the others "Published-iOS-eng" first.
        const bool japanese = lookup.searchPaths.size() == 1;
        useLookup(lookup);
        for (const std::string& name : withText) {
            SCOPED_TRACE(describe(lookup) + ": " + name);
            const std::string path = files->resolvePath(name.c_str());
            EXPECT_NE(path.find(japanese ? "/Published-iOS/" : "/Published-iOS-eng/"), std::string::npos) << path;
            EXPECT_GT(pictureSize(name, lookup).width, 0);
        }
    }
}

}  // namespace
}  // namespace gx::test
