// The fixture of the gacha and collection screen tests: the screen fixture (headless GL, fixed
// clock, the game's built scene files, a fresh database with the first-launch rows) with master
// data of twelve creature kinds in three categories and a "gacha" table, each kind's impassive
// animation (frames whose part moves, so a running figure changes frame) and secret picture, the
// screens' pictures as plain squares of their catalogue sizes (the tests do not depend on the drawn
// art), and the loaders of the three screens.
#pragma once

#include <string>

#include "engine/extensions/animation/FAPlayer.h"
#include "game/creatures/PomviFA.h"
#include "game/screens/dicdetail/DicdetailLayer.h"
#include "game/screens/dictionary/DictionaryLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "game/platform/NativeMovie.h"
#include "tests/game/core/ui/ScreenTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tools/fabagen/FabaWriter.h"

namespace gx::test {

class CollectionScreenTest : public ScreenTest {
protected:
    static constexpr int kKinds = 12;
    static constexpr int kAnimationFrames = 6;
    static constexpr int kPrice = 100;

    // The settings every test shares; a test adds its own before them (the first of a key wins
    // in none of ours: keys are not repeated).
    static constexpr const char* kSettings =
        R"("SE_EXT": ".ogg", "FADE_SPEED": 0.2, "FA_EXT": ".faba", "POMVI_PREFIX_IMPASSIVE": "stand", )"
        R"("GACHA_PRICE": 100, "GACHA_POMVI_X": 160, "GACHA_POMVI_Y": 260, "POMVI_GACHA_SCALE": 1.5, )"
        R"("MESSAGE_GACHA_NOMONEY": "Not enough gold.", "MESSAGE_GACHA_CONFIRM": "Draw for %d gold?", )"
        R"("MESSAGE_GACHA_MOVIE_ERROR": "No movie; here is the draw.", )"
        R"("MESSAGE_GACHA_CANNOT_SAVE": "No save, so no draw; no gold used.", )"
        R"("MESSAGE_GACHA_DRAW_FAILED": "No draw made; no gold used.", )"
        R"("MESSAGE_CANNOT_SAVE_WITH_HINT": "%s / %s", "SAVE_HINT_IN_USE": "Close the other one.", )"
        R"("POMVI_DICTIONARY_SCALE": 0.5, "DICTIONARY_POMVI_NAME_FONT_SIZE": 11, )"
        R"("DICTIONARY_CATEGORY_NAME_FONT_SIZE": 16, "DICTIONARY_PAGE_FONT_SIZE": 12, )"
        R"("DICTIONARY_POMVI_NAME_FONT_NAME": "DejaVu Sans", "DICTIONARY_CATEGORY_NAME_FONT_NAME": "DejaVu Sans", )"
        R"("DICTIONARY_PAGE_FONT_NAME": "DejaVu Sans", "DICTIONARY_NAME_SECRET": "???", )"
        R"("DICTIONARY_CATEGORY_SECRET": "? ? ?", "DICDETAIL_POMVI_X": 150, "DICDETAIL_POMVI_Y": 300, )"
        R"("POMVI_DICDETAIL_SCALE": 1.25, "DICDETAIL_POINT_LABEL": "Price", "DICDETAIL_POINT_UNIT": " G", )"
        R"("DICDETAIL_SALE_LABEL": "Shipped", "DICDETAIL_SALE_UNIT": " sold", )"
        R"("DICDETAIL_MESSAGE_LABEL": "Says", "DICDETAIL_MESSAGE_BEGIN": "<", "DICDETAIL_MESSAGE_END": ">")";
    // Kind 5 is drawn one time in four, kind 6 three times in four.
    static constexpr const char* kGachaRows = R"([{"rate": 1, "pomvi": 5}, {"rate": 3, "pomvi": 6}])";

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        useMasterData(kGachaRows);
        writePictures();
        for (int kind = 0; kind < kKinds; ++kind) {
            writeAnimation(kind);
        }
        registerScreenLoaders();
    }
    void TearDown() override
    {
        PomviFA::clearDataCache();
        ScreenTest::TearDown();
    }

    // The master data: the shared settings, the twelve kinds, three categories and the gacha rows.
    static void useMasterData(const std::string& gachaRows, const std::string& moreSettings = std::string())
    {
        const std::string document = masterDocument(gachaRows, moreSettings, kCategories);
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }
    static constexpr const char* kCategories = R"(["Meadow", "Forest", "Volcano"])";
    // Its text, with the category list given as JSON (left out when null).
    static std::string masterDocument(const std::string& gachaRows, const std::string& moreSettings,
        const char* categories)
    {
        std::string kinds;
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string n = std::to_string(kind);
            kinds += (kind == 0 ? "" : ", ") + std::string(R"({"image": "k)") + n + R"(", "secret": "secret.png", )"
                     + R"("name": "Name )" + n + R"(", "birth": "Born )" + n + R"(", "price": )"
                     + std::to_string(1000 + kind * 100) + R"(, "message": "Hello )" + n + R"(", "comment": "Note )"
                     + n + R"("})";
        }
        const std::string categoryList = categories != nullptr ? R"("pomvi_category": )" + std::string(categories) + ", " : "";
        return R"({"config": {)" + moreSettings + kSettings + R"(}, "fullad": [{"times": 3}], )" + R"("pomvi": [)"
               + kinds + "], " + categoryList + R"("gacha": )" + gachaRows + "}";
    }

    void writePicture(const std::string& name, int width, int height, uint8_t level) const
    {
        const Bytes png = solidGreyPng(width, height, level);
        root.write("resources-iphone/" + name, std::string(png.begin(), png.end()));
    }
    void writePictures() const
    {
        const struct {
            const char* name;
            int width;
            int height;
            uint8_t level;
        } pictures[] = {
            {"gacha-back.png", 320, 480, 200},
            {"gacha-back-result.png", 320, 480, 60},
            {"gacha-run-bn.png", 180, 52, 150},
            {"gacha-run-bp.png", 180, 52, 120},
            {"dictionary-back.png", 320, 480, 220},
            {"dictionary-cell-back.png", 320, 320, 240},
            {"dicdetail-back.png", 320, 480, 230},
            {"dicdetail-return.png", 80, 36, 90},
            {"secret.png", 30, 30, 40},
            {"new.png", 10, 10, 250},
        };
        for (const auto& picture : pictures) {
            writePicture(picture.name, picture.width, picture.height, picture.level);
        }
    }
    // "k<kind>_stand.faba": one 20-point part of "k<kind>.png" that moves right frame by frame.
    void writeAnimation(int kind) const
    {
        const std::string image = "k" + std::to_string(kind) + ".png";
        writePicture(image, 20, 20, static_cast<uint8_t>(100 + kind * 10));
        fabagen::Animation animation;
        animation.images = {image};
        animation.parts = {{"body", 0}};
        for (int i = 0; i < kAnimationFrames; ++i) {
            fabagen::Frame frame;
            fabagen::PartRecord record;
            record.width = 20.0f;
            record.height = 20.0f;
            record.position = {static_cast<float>(i * 2), -10.0f};
            frame.parts = {record};
            animation.frames.push_back(frame);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(fabagen::writeFaba(animation, &bytes, &error)) << error;
        root.write("resources-iphone/k" + std::to_string(kind) + "_stand.faba", std::string(bytes.begin(), bytes.end()));
    }

    static void registerScreenLoaders()
    {
        extension::GxNodeLoaderLibrary* library = extension::GxNodeLoaderLibrary::getInstance();
        library->registerLoader("GachaLayer", layer_loaders::GachaLayerLoader::create());
        library->registerLoader("DictionaryLayer", layer_loaders::DictionaryLayerLoader::create());
        library->registerLoader("DicdetailLayer", layer_loaders::DicdetailLayerLoader::create());
    }

    // The running screen once a cross-fade to it has ended.
    template <class Screen>
    Screen* screenAfterFade()
    {
        runSeconds(0.5);
        return runningScreen<Screen>();
    }

    static int gold() { return queryInt("select gold from common"); }
    static void setGold(int value)
    {
        SqlStatement update("update common set gold = ?");
        update.bindInt(value);
        ASSERT_TRUE(update.execute());
    }
    // qty and new of a kind's row; (-1, -1) without a row.
    static std::pair<int, int> kindRow(int kind)
    {
        SqlStatement row("select qty, new from pomvi where key = ?");
        row.bindInt(kind);
        if (!row.step()) {
            return {-1, -1};
        }
        return {row.getIntAt(0), row.getIntAt(1)};
    }
    static NativeMovie& movie() { return platform().movie(); }
    // The frame a creature's figure shows now; -1 without a player.
    static int shownFrame(PomviFA* creature)
    {
        return creature != nullptr && creature->player ? static_cast<int>(creature->player->framePosition()) : -1;
    }
};

}  // namespace gx::test
