/*
 * Checks the two master data files, one per language, for the shape the game relies on. Each test
 * parses a file through Common, as the game does, and walks the resulting JSON tree with the
 * masterMember, masterElement and masterCount helpers. The first tests check settings and tables
 * one file at a time: types, list lengths, ranges and references between tables. The later ones
 * check names and compare the two files with each other. Common holds only one parsed
 * configuration at a time, so a comparison has to copy the first tree before it parses the second.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "game/core/Common.h"
#include "game/core/masterData.h"
#include "tests/game/core/GameStateTestSupport.h"

namespace gx::test {
namespace {

// Every setting the game reads, by the type it reads it as.
const char* const kNumberSettings[] = {
    "FADE_SPEED", "VOLUME_SE", "VOLUME_BGM", "REVIEW_PAST_DAY", "REVIEW_INTERVAL_COUNT", "POMVI_TAP_WIDTH",
    "POMVI_TAP_HEIGHT", "POMVI_TIRED_GAUGE", "POMVI_COLLISION", "POMVI_RANDOM_MOTION_TIME_MIN",
    "POMVI_RANDOM_MOTION_TIME_MAX", "POMVI_KEEP_MOTION_RATE", "POMVI_KEEP_MOTION_RATE_DEC",
    "POMVI_KEEP_MOTION_RATE_TIRED", "POMVI_KEEP_MOTION_RATE_DEC_TIRED", "POMVI_KEEP_WALK_RATE",
    "POMVI_KEEP_WALK_RATE_DEC", "POMVI_KEEP_WALK_RATE_TIRED", "POMVI_KEEP_WALK_RATE_DEC_TIRED", "POMVI_WALK_SPEED",
    "POMVI_WALK_SPEED_TIRED", "POMVI_TRACE_TUMBLE_RATE", "POMVI_TRACE_TUMBLE_RATE_TIRED", "POMVI_SE_BOW_RATE",
    "POMVI_SHIPPING_X", "POMVI_SHIPPING_Y", "POMVI_SHIPPING_SPEED", "POMVI_SHIPPING_SPEED_TIRED",
    "POMVI_SHIPPING_TUMBLE_RATE", "POMVI_SHIPPING_TUMBLE_RATE_TIRED", "POMVI_BASE_SCALE", "POMVI_PARENT_SCALE",
    "GARDEN_TOP", "GARDEN_BOTTOM", "POMVI_CHILDREN_MAX", "MAIN_GOLD_X", "MAIN_GOLD_Y", "MAIN_BALLOON_X",
    "MAIN_BALLOON_Y", "MAIN_TAP_END_LAG", "BORN_LAG",
    "LEFT_PARENT_EATING_X", "LEFT_PARENT_EATING_Y", "RIGHT_PARENT_EATING_X", "RIGHT_PARENT_EATING_Y",
    "MAIN_LOVE_EFFECT_CENTER_X", "MAIN_LOVE_EFFECT_CENTER_Y", "MAIN_LOVE_EFFECT_LEFT_X", "MAIN_LOVE_EFFECT_LEFT_Y",
    "MAIN_LOVE_EFFECT_RIGHT_X", "MAIN_LOVE_EFFECT_RIGHT_Y", "POMVI_TIRED_TIME", "POMVI_UNKO_TIME",
    "POMVI_FLIC_BORDER", "POMVI_CHILD_MIN_SCALE", "POMVI_CHILD_MAX_SCALE", "POMVI_LOCUS_TIME_MIN",
    "POMVI_LOCUS_TIME_MAX", "POMVI_LOCUS_SCALE_BEGIN", "POMVI_LOCUS_RANGE_X", "POMVI_LOCUS_RANGE_Y",
    "POMVI_LOCUS_ANGULAR_VELOCITY", "WONDERFUL_NOEFFECT_WAIT_TIME", "WONDERFUL_BEGIN_Y", "WONDERFUL_FADEIN_TIME",
    "WONDERFUL_FADEIN_Y", "WONDERFUL_EFFECT_WAIT_TIME", "WONDERFUL_FADEOUT_TIME", "WONDERFUL_FADEOUT_SCALE",
    "USE_DEBUG_MODE", "SHOP_ITEM_NAME_FONT_SIZE", "SHOP_ITEM_PRICE_FONT_SIZE", "GACHA_PRICE", "GACHA_POMVI_X",
    "GACHA_POMVI_Y", "POMVI_GACHA_SCALE", "POMVI_DICTIONARY_SCALE", "DICTIONARY_POMVI_NAME_FONT_SIZE",
    "DICTIONARY_CATEGORY_NAME_FONT_SIZE", "DICTIONARY_PAGE_FONT_SIZE", "DICDETAIL_POMVI_X", "DICDETAIL_POMVI_Y",
    "POMVI_DICDETAIL_SCALE", "USE_16BIT_TEXTURE", "ICON_AD_WIDTH", "ICON_AD_HEIGHT", "ICON_AD_POSITION_X",
    "ICON_AD_MARGIN", "IS_RELOAD_PAGE_CHANGE", "WALL_AD_BUTTON_WIDTH", "WALL_AD_BUTTON_HEIGHT",
    "WALL_AD_BUTTON_POSITION_X", "WALL_AD_BUTTON_POSITION_Y", "IMOBILE_PUBLISHEDR_ID", "IIMOBILE_MEDIA_ID",
    "IMOBILE_SPOT_ID", "IMOBILE_TEST_MODE"};
// A setting listed here has to be a JSON string, but its content is left open: an empty string
// passes, a bare number does not.
const char* const kStringSettings[] = {
    "SE_EXT", "BGM_EXT", "APP_ID", "GOOGLE_ANALYTICS_ID", "FA_EXT", "POMVI_PREFIX_IMPASSIVE", "POMVI_PREFIX_LOVE0",
    "POMVI_PREFIX_LOVE1", "POMVI_PREFIX_LOVE2", "POMVI_PREFIX_LOVE3_FRONT", "POMVI_PREFIX_LOVE3_BACK",
    "POMVI_PREFIX_EATING", "POMVI_PREFIX_ADVENT", "POMVI_PREFIX_TIRED", "POMVI_PREFIX_TAPPED",
    "POMVI_PREFIX_HEAD_TAPPED", "POMVI_PREFIX_LEG_TAPPED", "POMVI_PREFIX_WALK_FRONT", "POMVI_PREFIX_WALK_BACK",
    "POMVI_PREFIX_WALKGOHAN_FRONT", "POMVI_PREFIX_WALKGOHAN_BACK", "POMVI_PREFIX_TUMBLE_FRONT",
    "POMVI_PREFIX_TUMBLE_BACK", "POMVI_PREFIX_SHIPPING1", "POMVI_PREFIX_SHIPPING2", "MESSAGE_MAIN_NEW_TITLE",
    "MESSAGE_MAIN_NEW_BODY", "MESSAGE_MAIN_NEW_SHARE", "MESSAGE_MAIN_ROUND_POINT_TITLE",
    "MESSAGE_MAIN_ROUND_POINT_BODY", "MESSAGE_MAIN_ROUND_POINT_SHARE", "SHOP_ITEM_NAME_FONT_NAME",
    "SHOP_ITEM_PRICE_FONT_NAME", "MESSAGE_SHOP_HOUSE_MOVING", "MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE", "PRICE_UNIT",
    "REAL_PRICE_UNIT", "GOHAN_UNIT", "MESSAGE_SHOP_NOMONEY", "MESSAGE_SHOP_BUYITEM_ERROR", "MESSAGE_SHOP_THANKS",
    "MESSAGE_GACHA_NOMONEY", "MESSAGE_GACHA_CONFIRM", "MESSAGE_GACHA_MOVIE_ERROR", "MESSAGE_GOHAN_ALERT_EATING",
    "MESSAGE_GOHAN_ALERT_EXISTS",
    "MESSAGE_GOHAN_ALERT_NOGARDEN", "MESSAGE_GOHAN_ALERT_SELECTGARDEN", "MESSAGE_GOHAN_ALERT_SELECTGOHAN",
    "MESSAGE_GOHAN_ALERT_UPDATE_FAILED", "MESSAGE_GOHAN_GARDEN_HAVE", "MESSAGE_GOHAN_GARDEN_LIVE",
    "MESSAGE_GOHAN_GARDEN_NOTHING", "MESSAGE_GOHAN_GOHAN_NOTHING", "MESSAGE_GOHAN_GOHAN_UNIT",
    "MESSAGE_PARENTS_ALERT_UPDATE_FAILED", "DICTIONARY_POMVI_NAME_FONT_NAME",
    "DICTIONARY_CATEGORY_NAME_FONT_NAME", "DICTIONARY_PAGE_FONT_NAME", "DICTIONARY_NAME_SECRET",
    "DICTIONARY_CATEGORY_SECRET", "DICDETAIL_POINT_LABEL", "DICDETAIL_POINT_UNIT", "DICDETAIL_SALE_LABEL",
    "DICDETAIL_SALE_UNIT", "DICDETAIL_MESSAGE_LABEL", "DICDETAIL_MESSAGE_BEGIN", "DICDETAIL_MESSAGE_END",
    "GAME_FEAT_ID", "ADTYPE", "NEND_ID", "NEND_SPOT_ID", "ADMOB_AD_UNIT_ID", "MEDIBAAD_SID", "ICON_AD_URL",
    "WALL_AD_BUTTON_IMAGE_NAME", "FULL_AD_URL", "FULL_AD_URL_S", "FULL_AD_LOCAL", "FACEBOOK_APP_ID",
    "FACEBOOK_SHARE_URL", "FACEBOOK_SHARE_URL_S", "MESSAGE_SHOP_BUYITEM_CONNECTION", "REVIEW_TITLE",
    "REVIEW_MESSAGE", "REVIEW_BT_LATER", "REVIEW_BT_RUN", "REVIEW_BT_NEVER", "OSSM_TITLE", "OSSM_BACK",
    "OSSM_FILE_NAME", "INTRO_APPLI_URL"};
// These lists need at least one element, and each element has to be a string. They must also be
// identical in both files, so a new key added here is held to that as well.
const char* const kStringListSettings[] = {
    "POMVI_PREFIX_RANDOM", "POMVI_PREFIX_RANDOM_TIRED", "POMVI_BORN_EFFECT", "POMVI_TOUCH_EFFECT",
    "POMVI_LOVE_EFFECT", "POMVI_LOVE_SIDE_EFFECT"};
// Each of these holds one number per love level, so their length is tied to kLoveLevels and not
// merely checked for being above zero.
const char* const kNumberListSettings[] = {
    "LEFT_PARENT_X", "LEFT_PARENT_Y", "RIGHT_PARENT_X", "RIGHT_PARENT_Y"};

// The tables of the master data and the number of kinds, foods and gardens the game's own data
// defines; the shapes below are checked against these.
constexpr size_t kKinds = 16;
// Ties the categories to the kinds: with 16 kinds and 4 to a page, "pomvi_category" needs exactly
// 4 entries.
constexpr size_t kKindsPerPage = 4;
// Used in three places that have to agree: the length of the parents' position lists, the length
// of "pomvi_born", and the upper bound of the cells in the "love" table, whose levels therefore
// run from 0 to 3.
constexpr size_t kLoveLevels = 4;
// The length required of both "POMVI_LOVE_EFFECT" and "POMVI_LOVE_SIDE_EFFECT".
constexpr size_t kPoses = 5;

// The helpers are static and keep nothing themselves; the parsed data lives in the Common
// singleton. What they return is therefore valid for one file at a time.
class MasterDataFileTest : public GameStateTest {
protected:
    // Parses one of the game's files from the checkout into Common.
    static const picojson::value& parsed(const char* fileName)
    {
        // A file that cannot be opened is not noticed here: the text is then empty and goes to the
        // parser as it is.
        std::ifstream file(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/" + fileName, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Common* common = Common::getInstance();
        // This has to be an EXPECT, since gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns one. After a failed parse the test goes on with
        // whatever the configuration then holds.
        EXPECT_TRUE(common->parseConfig(text)) << fileName << ": " << common->configError;
        // Returns a reference to the one configuration in Common, not a copy. The next call parses
        // into the same object, so a reference kept from the first file would then show the
        // second.
        return common->config;
    }
    // Tells whether a value is an object that maps kind numbers to weights, such as {"0": 70,
    // "12": 30}. JSON keys are strings, so the kind has to be read out of the key's text. An empty
    // object is refused, because nothing could be drawn from it.
    static bool isWeightTable(const picojson::value& rates)
    {
        if (!rates.is<picojson::object>() || rates.get<picojson::object>().empty()) {
            return false;
        }
        for (const auto& [kind, weight] : rates.get<picojson::object>()) {
            // Digits only, so that "-1", "1.5" or an empty key is turned down before the
            // conversion below.
            const bool decimal = !kind.empty() && kind.find_first_not_of("0123456789") == std::string::npos;
            // The order of the tests matters: std::stoul throws on text that is not a number and
            // on one too large, and the digit and length tests keep both away from it. "15"
            // passes, "16" fails on the bound, and "100" already fails on its length.
            if (!decimal || kind.size() > 2 || std::stoul(kind) >= kKinds || !weight.is<double>()) {
                return false;
            }
        }
        return true;
    }
};

// Both files go through the same checks, and the file name is added to the failure messages to
// tell which one broke a rule.
const char* const kFiles[] = {"config.json", "config.eng.json"};

TEST_F(MasterDataFileTest, EverySettingIsThereWithTheTypeTheGameReads)
{
    // The references taken in one round point into Common's configuration and must not be carried
    // into the next, which parses the other file over it.
    for (const char* fileName : kFiles) {
        const picojson::value& settings = masterMember(parsed(fileName), "config");
        for (const char* key : kNumberSettings) {
            // Switches such as "USE_DEBUG_MODE" are in the number list too, so they have to be
            // written as numbers; a JSON true or false fails here.
            EXPECT_TRUE(masterMember(settings, key).is<double>()) << fileName << " " << key;
        }
        for (const char* key : kStringSettings) {
            EXPECT_TRUE(masterMember(settings, key).is<std::string>()) << fileName << " " << key;
        }
        for (const char* key : kStringListSettings) {
            const picojson::value& list = masterMember(settings, key);
            // An ASSERT, because the loop below takes the value as an array, which picojson
            // refuses for any other type. A failure ends the whole test, so later keys and the
            // second file go unchecked until this one is right.
            ASSERT_GT(masterCount(list), 0u) << fileName << " " << key;
            for (const picojson::value& element : list.get<picojson::array>()) {
                EXPECT_TRUE(element.is<std::string>()) << fileName << " " << key;
            }
        }
        for (const char* key : kNumberListSettings) {
            const picojson::value& list = masterMember(settings, key);
            ASSERT_EQ(masterCount(list), kLoveLevels) << fileName << " " << key;
            for (const picojson::value& element : list.get<picojson::array>()) {
                EXPECT_TRUE(element.is<double>()) << fileName << " " << key;
            }
        }
        EXPECT_EQ(masterCount(masterMember(settings, "POMVI_LOVE_EFFECT")), kPoses) << fileName;
        EXPECT_EQ(masterCount(masterMember(settings, "POMVI_LOVE_SIDE_EFFECT")), kPoses) << fileName;
        // The fallback of 0 lies below the bound, so a missing setting fails here as well.
        EXPECT_GE(masterNumber(masterMember(settings, "POMVI_CHILDREN_MAX"), 0), 4) << fileName;
        // The game puts the scheme before these addresses itself.
        for (const char* key : {"INTRO_APPLI_URL", "FULL_AD_URL", "FULL_AD_URL_S", "FACEBOOK_SHARE_URL",
                                "FACEBOOK_SHARE_URL_S"}) {
            // The fallback "" contains no "://" and would pass, so a missing address is caught not
            // here but by the string check above, whose list holds all five keys.
            EXPECT_EQ(masterString(masterMember(settings, key), "").find("://"), std::string::npos)
                << fileName << " " << key;
        }
        // The children walk in the box between "GARDEN_BOTTOM" (above the menu bar and the food
        // button) and "GARDEN_TOP" below the window's top edge (under the parents' panel).
        for (const double windowHeight : {480.0, 568.0}) {
            // Both settings fall back to 0, which would only make the garden taller; that they
            // exist is ensured by the number check above.
            const double gardenHeight = windowHeight - masterNumber(masterMember(settings, "GARDEN_TOP"), 0) -
                masterNumber(masterMember(settings, "GARDEN_BOTTOM"), 0);
            // The 480 window is the stricter one: "GARDEN_TOP" and "GARDEN_BOTTOM" may take up at
            // most 320 together there, against 408 in a window of 568.
            EXPECT_GE(gardenHeight, 160) << fileName << " window height " << windowHeight;
        }
    }
}

TEST_F(MasterDataFileTest, TheKindTablesCoverEveryKindAndPair)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        const picojson::value& kinds = masterMember(root, "pomvi");
        // Has to hold before the loop takes the value as an array. The tables below are indexed by
        // kind, so a new kind means raising kKinds and adding a row and a column to each of them.
        ASSERT_EQ(masterCount(kinds), kKinds) << fileName;
        for (const picojson::value& kind : kinds.get<picojson::array>()) {
            for (const char* field : {"name", "image", "secret", "birth", "message", "comment", "sex"}) {
                EXPECT_TRUE(masterMember(kind, field).is<std::string>()) << fileName << " " << field;
            }
            EXPECT_TRUE(masterMember(kind, "price").is<double>()) << fileName;
            EXPECT_TRUE(masterMember(kind, "unko").is<double>()) << fileName;
            // The kind's "sex" is a key into the root table of the same name, so a kind that names
            // an entry the table lacks fails on the next line.
            const picojson::value& sex = masterMember(masterMember(root, "sex"), masterString(masterMember(kind, "sex"), ""));
            EXPECT_TRUE(masterMember(sex, "text").is<std::string>()) << fileName;
            const std::string colour = masterString(masterMember(sex, "color"), "");
            // Hexadecimal digits only: a leading "#" or "0x" fails. The number of digits is not
            // checked.
            EXPECT_TRUE(!colour.empty() && colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) << fileName;
        }
        // Multiplying instead of dividing makes an incomplete page show: 3 categories give 12 and
        // 5 give 20, and neither equals 16.
        EXPECT_EQ(masterCount(masterMember(root, "pomvi_category")) * kKindsPerPage, kKinds) << fileName;
        EXPECT_EQ(masterCount(masterMember(root, "pomvi_born")), kLoveLevels) << fileName;
        for (const char* pairTable : {"love", "child_rate"}) {
            const picojson::value& table = masterMember(root, pairTable);
            ASSERT_EQ(masterCount(table), kKinds) << fileName << " " << pairTable;
            // Goes through all 16 x 16 = 256 ordered pairs, so the cell for (2, 5) and the one for
            // (5, 2) are both required and may differ.
            for (size_t first = 0; first < kKinds; ++first) {
                const picojson::value& row = masterElement(table, static_cast<long>(first));
                ASSERT_EQ(masterCount(row), kKinds) << fileName << " " << pairTable;
                for (size_t second = 0; second < kKinds; ++second) {
                    const picojson::value& cell = masterElement(row, static_cast<long>(second));
                    if (std::string(pairTable) == "love") {
                        // The fallback of -1 is outside the range, so a cell that is not a number
                        // fails instead of passing as level 0.
                        const double level = masterNumber(cell, -1);
                        EXPECT_TRUE(level >= 0 && level < kLoveLevels) << fileName;
                    } else {
                        // A "child_rate" cell is not a single number but a weight table of its
                        // own, keyed by kind.
                        EXPECT_TRUE(isWeightTable(cell)) << fileName;
                    }
                }
            }
        }
        for (const picojson::value& draw : masterMember(root, "gacha").get<picojson::array>()) {
            // The fallback is kKinds itself, the first number that is no longer a kind, so a draw
            // without a "pomvi" fails.
            EXPECT_LT(masterNumber(masterMember(draw, "pomvi"), kKinds), kKinds) << fileName;
            // A rate of 0 is refused as well as a missing one, so each listed draw has a chance to
            // come up.
            EXPECT_GT(masterNumber(masterMember(draw, "rate"), 0), 0) << fileName;
        }
    }
}

TEST_F(MasterDataFileTest, TheShopAndRewardTablesHaveTheFieldsTheScreensRead)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        const struct {
            const char* table;
            bool hasTime;
            bool hasRate;
            // The flags work in both directions: a column marked true has to be in every item of
            // the table, and one marked false must not appear there in that form.
            bool hasImage;  // the food in the garden, the garden's background
        } shopTables[] = {{"gohan", true, true, true}, {"garden", false, true, true}, {"gold", false, false, false}};
        for (const auto& shop : shopTables) {
            const picojson::value& items = masterMember(root, shop.table);
            ASSERT_GT(masterCount(items), 0u) << fileName << " " << shop.table;
            for (const picojson::value& item : items.get<picojson::array>()) {
                for (const char* field : {"name", "description", "thumbnail"}) {
                    EXPECT_TRUE(masterMember(item, field).is<std::string>()) << fileName << " " << shop.table;
                }
                EXPECT_TRUE(masterMember(item, "price").is<double>()) << fileName << " " << shop.table;
                // Comparing the type test with the flag catches surplus fields too: a gold pack
                // with a numeric "time" fails just as a food without one does.
                EXPECT_EQ(masterMember(item, "time").is<double>(), shop.hasTime) << fileName << " " << shop.table;
                EXPECT_EQ(isWeightTable(masterMember(item, "rate")), shop.hasRate) << fileName << " " << shop.table;
                EXPECT_EQ(masterMember(item, "image").is<std::string>(), shop.hasImage) << fileName << " " << shop.table;
            }
        }
        // These two fields are particular to the gold packs, so they are checked apart from the
        // table of common columns. A pack has to give more than 0 points.
        for (const picojson::value& pack : masterMember(root, "gold").get<picojson::array>()) {
            EXPECT_TRUE(masterMember(pack, "itemid").is<std::string>()) << fileName;
            EXPECT_GT(masterNumber(masterMember(pack, "point"), 0), 0) << fileName;
        }
        for (const picojson::value& milestone : masterMember(root, "round_point").get<picojson::array>()) {
            EXPECT_GT(masterNumber(masterMember(milestone, "point"), 0), 0) << fileName;
        }
        // Every run of one or more sold children falls on a reward step: the steps ascend by
        // "count" from at most 1, else a run of fewer children never ends.
        double previousCount = 0;
        ASSERT_GT(masterCount(masterMember(root, "wonderful")), 0u) << fileName;
        // The fallback of 2 is above the limit, so a first step without a "count" fails.
        EXPECT_LE(masterNumber(masterMember(masterElement(masterMember(root, "wonderful"), 0), "count"), 2), 1) << fileName;
        for (const picojson::value& reward : masterMember(root, "wonderful").get<picojson::array>()) {
            EXPECT_TRUE(masterMember(reward, "count").is<double>()) << fileName;
            // Strictly greater, starting from 0: counts of 1, 3, 5 pass, while 1, 3, 3 fails at
            // the last step because 3 is not above 3. Together with the limit on the first step,
            // this puts that step above 0 and at most 1.
            EXPECT_GT(masterNumber(masterMember(reward, "count"), 0), previousCount) << fileName;
            previousCount = masterNumber(masterMember(reward, "count"), 0);
            for (const char* field : {"balloon", "image", "se"}) {
                EXPECT_TRUE(masterMember(reward, field).is<std::string>()) << fileName << " " << field;
            }
        }
        // Placements 0 to 3: the title, a shipping run, a garden full of droppings, the parents.
        const picojson::value& placements = masterMember(root, "fullad");
        // The number is fixed because the placements are told apart by their position in the list;
        // inserting one in the middle would shift the meaning of those after it.
        ASSERT_EQ(masterCount(placements), 4u) << fileName;
        for (const picojson::value& placement : placements.get<picojson::array>()) {
            EXPECT_TRUE(masterMember(placement, "name").is<std::string>()) << fileName;
            // Zero is a permitted value here, hence the fallback of -1 to make a missing one fail.
            EXPECT_GE(masterNumber(masterMember(placement, "times"), -1), 0) << fileName;
        }
        EXPECT_EQ(masterCount(masterMember(root, "shop_back")), 3u) << fileName;  // foods, gardens, gold packs
        ASSERT_GT(masterCount(masterMember(root, "help")), 0u) << fileName;
        for (const picojson::value& page : masterMember(root, "help").get<picojson::array>()) {
            // Each help page is itself a list, and only its first element is required to be a
            // string.
            ASSERT_GT(masterCount(page), 0u) << fileName;
            EXPECT_TRUE(masterElement(page, 0).is<std::string>()) << fileName;
        }
    }
}

// A name the build makes a file of: lower-case letters, digits, underscores and hyphens, before
// the extension when one is given.
bool isPlainName(const std::string& name, const std::string& extension)
{
    // The length test comes first and guards the subtraction, which would wrap around for a name
    // shorter than its extension. Its "<=" also demands at least one character before the
    // extension: ".png" alone is refused, and so is an empty name when no extension is given.
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    const std::string stem = name.substr(0, name.size() - extension.size());
    // The dot is not among the permitted characters: "a_1.png" leaves the stem "a_1" and passes,
    // while "a.b.png" leaves "a.b" and fails.
    return stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
}

TEST_F(MasterDataFileTest, CreaturesAndMilestonesNameTheirPicturesAndAnimationsPlainly)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        // One set takes the images and the secrets of all kinds, so no two kinds may share either;
        // it starts empty again for each file.
        std::set<std::string> names;
        for (const picojson::value& kind : masterMember(root, "pomvi").get<picojson::array>()) {
            const std::string image = masterString(masterMember(kind, "image"), "");
            const std::string secret = masterString(masterMember(kind, "secret"), "");
            // The animation prefix, which also names the kind's thumbnail ("<image>.png").
            EXPECT_TRUE(isPlainName(image, "")) << fileName << " " << image;
            // Unlike the image, the secret is stored with its extension.
            EXPECT_TRUE(isPlainName(secret, ".png")) << fileName << " " << secret;
            // insert() reports in second whether the name was new. If the image is a duplicate,
            // the secret is not inserted any more, but the check has failed by then.
            EXPECT_TRUE(names.insert(image).second && names.insert(secret).second) << fileName << " " << image;
        }
        const picojson::value& settings = masterMember(root, "config");
        for (const char* list : {"POMVI_BORN_EFFECT", "POMVI_TOUCH_EFFECT", "POMVI_PREFIX_RANDOM", "POMVI_PREFIX_RANDOM_TIRED"}) {
            for (const picojson::value& name : masterMember(settings, list).get<picojson::array>()) {
                EXPECT_TRUE(isPlainName(masterString(name, ""), "")) << fileName << " " << list;
            }
        }
        for (const picojson::value& step : masterMember(root, "wonderful").get<picojson::array>()) {
            const std::string image = masterString(masterMember(step, "image"), "");
            // A step may go without a picture by leaving the string empty; otherwise the extension
            // has to be one of these two.
            EXPECT_TRUE(image.empty() || isPlainName(image, ".png") || isPlainName(image, ".faba")) << fileName << " " << image;
        }
    }
    // Both languages show the same creatures and effects.
    const picojson::value japanese = parsed("config.json");
    const picojson::value other = parsed("config.eng.json");
    for (size_t kind = 0; kind < kKinds; ++kind) {
        for (const char* field : {"image", "secret"}) {
            // Compares kind by kind in file order, so the same creatures listed in a different
            // order fail as well.
            EXPECT_EQ(masterMember(masterElement(masterMember(japanese, "pomvi"), static_cast<long>(kind)), field),
                masterMember(masterElement(masterMember(other, "pomvi"), static_cast<long>(kind)), field)) << kind << " " << field;
        }
    }
    for (const char* key : kStringListSettings) {
        // Lists are compared whole, including their length and the order of their elements.
        EXPECT_EQ(masterMember(masterMember(japanese, "config"), key), masterMember(masterMember(other, "config"), key)) << key;
    }
}

// Holds the two languages to the same rules of play, so that a change of a number or a weight has
// to be made in both files.
TEST_F(MasterDataFileTest, TheJapaneseAndOtherFilesDifferOnlyInTexts)
{
    // Copied for the same reason as in the test before: the second parse overwrites Common's
    // configuration.
    const picojson::value japanese = parsed("config.json");
    const picojson::value other = parsed("config.eng.json");
    const picojson::value& japaneseSettings = masterMember(japanese, "config");
    const picojson::value& otherSettings = masterMember(other, "config");
    for (const char* key : kNumberSettings) {
        // Equality alone says nothing about a key being there or having the right type; the
        // settings test at the top covers that.
        EXPECT_EQ(masterMember(japaneseSettings, key), masterMember(otherSettings, key)) << key;
    }
    // These tables have to match in full, strings included: the "name" of a "fullad" placement is
    // the same in both languages. Tables with translated texts, such as "pomvi" or "gohan", cannot
    // be compared this way and are left out.
    for (const char* table : {"love", "child_rate", "gacha", "fullad", "round_point", "pomvi_born"}) {
        EXPECT_EQ(masterMember(japanese, table), masterMember(other, table)) << table;
    }
}

}  // namespace
}  // namespace gx::test
