#include "game/core/services/masterSettings.h"

#include <iterator>

namespace {

// The ranges, by what a number measures. Points cover every window the game lays out (at most
// 320 x 568) with room to place a node off screen on purpose.
constexpr double kAnyPoint = 4096.0;
constexpr double kShortSeconds = 60.0;
constexpr double kLongSeconds = 3600.0;
constexpr double kYearSeconds = 365.0 * 86400.0;
constexpr double kMaxScale = 8.0;
constexpr double kMinScale = 0.05;
constexpr double kMaxSpeed = 10000.0;
constexpr double kMinFontSize = 1.0;
constexpr double kMaxFontSize = 256.0;
constexpr double kMaxChildren = 64.0;
// An amount of gold the master data names (a price, a reward, a gold pack): well below the most
// gold a save holds (2^31 - 1).
constexpr double kMaxGold = 1.0e9;
constexpr double kMaxId = 2147483647.0;
constexpr double kMaxTapSize = 1024.0;
constexpr double kMaxDegreesPerSecond = 36000.0;
// A count of things the game counts one by one (children shipped, ads shown): far inside an int.
constexpr double kMaxCount = 1.0e9;
// A weight among the weights of a draw; their sum stays far from the limits of a double.
constexpr double kMaxWeight = 1.0e9;
// The love levels of a pair: one heart, pose and births row each.
constexpr double kMaxLoveLevel = 3.0;

// A number rule: its range and the value the game ships with.
constexpr SettingRule number(const char* key, double min, double max, double shipped)
{
    return SettingRule{key, SettingType::kNumber, min, max, shipped};
}
constexpr SettingRule text(const char* key)
{
    return SettingRule{key, SettingType::kText, 0.0, 0.0, 0.0};
}
constexpr SettingRule rate(const char* key, double shipped)
{
    return number(key, 0.0, 1.0, shipped);
}
constexpr SettingRule flag(const char* key, double shipped)
{
    return number(key, 0.0, 1.0, shipped);
}
constexpr SettingRule point(const char* key, double shipped)
{
    return number(key, -kAnyPoint, kAnyPoint, shipped);
}
constexpr SettingRule scale(const char* key, double shipped)
{
    return number(key, kMinScale, kMaxScale, shipped);
}
constexpr SettingRule seconds(const char* key, double shipped)
{
    return number(key, 0.0, kShortSeconds, shipped);
}
constexpr SettingRule speed(const char* key, double shipped)
{
    return number(key, 1.0, kMaxSpeed, shipped);
}
constexpr SettingRule fontSize(const char* key, double shipped)
{
    return number(key, kMinFontSize, kMaxFontSize, shipped);
}
constexpr SettingRule id(const char* key, double shipped)
{
    return number(key, 0.0, kMaxId, shipped);
}
constexpr SettingRule pointList(const char* key)
{
    return SettingRule{key, SettingType::kNumberList, -kAnyPoint, kAnyPoint, 0.0};
}
constexpr SettingRule textList(const char* key)
{
    return SettingRule{key, SettingType::kTextList, 0.0, 0.0, 0.0};
}

constexpr SettingRule kRules[] = {
    // The title of the game's alerts.
    text("ALERT_TITLE"),
    // Start-up, scene changes, sound, the review prompt.
    seconds("FADE_SPEED", 0.2), rate("VOLUME_SE", 0.8), rate("VOLUME_BGM", 0.6),
    number("REVIEW_PAST_DAY", 0.0, 3650.0, 2), number("REVIEW_INTERVAL_COUNT", 0.0, 1.0e6, 5),
    text("SE_EXT"), text("BGM_EXT"), text("SAVE_WHY_DAMAGED"), text("SAVE_WHY_OTHER_SHAPE"),
    text("MESSAGE_SAVE_KEPT_CARRIED"), text("MESSAGE_SAVE_KEPT_NEW_GAME"), text("MESSAGE_SAVE_KEPT_CARRY_LATER"),
    text("MESSAGE_SAVE_KEPT_NOT_CARRIED"), text("MESSAGE_SAVE_PURCHASE_UNREAD"), text("MESSAGE_SAVE_PURCHASE_NOT_CARRIED"),
    text("MESSAGE_SAVE_LEFT_CARRY_LATER"), text("MESSAGE_SAVE_PART_LOST"), text("MESSAGE_SAVE_DAMAGED_IN_PLAY"), text("MESSAGE_SAVE_PURCHASE_LEFT"),
    text("MESSAGE_SAVE_FAILED"), text("MESSAGE_SAVE_UNREADABLE"), text("MESSAGE_SAVE_IN_USE"),
    text("MESSAGE_SAVE_DISK_FULL"), text("MESSAGE_SAVE_IN_USE_DURING_PLAY"), text("SAVE_HINT_DISK_FULL"),
    text("SAVE_HINT_IN_USE"), text("MESSAGE_CANNOT_SAVE_WITH_HINT"),
    text("MESSAGE_SAVE_PART_NOT_CARRIED"), text("SAVE_PART_COMMON"), text("SAVE_PART_GOLD"), text("SAVE_PART_PARENTS"),
    text("SAVE_PART_SETTINGS"), text("SAVE_PART_CHILDREN"), text("SAVE_PART_POMVI"), text("SAVE_PART_GOHAN"), text("SAVE_PART_GARDEN"), text("SAVE_PART_SEPARATOR"), text("SAVE_PART_SOME"),
    text("APP_ID"), text("GOOGLE_ANALYTICS_ID"),
    // The creatures.
    number("POMVI_TAP_WIDTH", 0.0, kMaxTapSize, 60), number("POMVI_TAP_HEIGHT", 0.0, kMaxTapSize, 60),
    seconds("POMVI_TIRED_GAUGE", 0.6), number("POMVI_COLLISION", 0.0, 256.0, 18),
    number("POMVI_RANDOM_MOTION_TIME_MIN", 0.0, kLongSeconds, 2.0),
    number("POMVI_RANDOM_MOTION_TIME_MAX", 0.0, kLongSeconds, 6.0), rate("POMVI_KEEP_MOTION_RATE", 0.8),
    rate("POMVI_KEEP_MOTION_RATE_DEC", 0.1), rate("POMVI_KEEP_MOTION_RATE_TIRED", 0.9),
    rate("POMVI_KEEP_MOTION_RATE_DEC_TIRED", 0.05), rate("POMVI_KEEP_WALK_RATE", 0.1),
    rate("POMVI_KEEP_WALK_RATE_DEC", 0.02), rate("POMVI_KEEP_WALK_RATE_TIRED", 0.05),
    rate("POMVI_KEEP_WALK_RATE_DEC_TIRED", 0.01), speed("POMVI_WALK_SPEED", 30), speed("POMVI_WALK_SPEED_TIRED", 12),
    rate("POMVI_TRACE_TUMBLE_RATE", 0.1), rate("POMVI_TRACE_TUMBLE_RATE_TIRED", 0.3), rate("POMVI_SE_BOW_RATE", 0.05),
    point("POMVI_SHIPPING_X", 290), point("POMVI_SHIPPING_Y", 420), speed("POMVI_SHIPPING_SPEED", 400),
    speed("POMVI_SHIPPING_SPEED_TIRED", 250), rate("POMVI_SHIPPING_TUMBLE_RATE", 0.1),
    rate("POMVI_SHIPPING_TUMBLE_RATE_TIRED", 0.4), scale("POMVI_BASE_SCALE", 1.0), scale("POMVI_PARENT_SCALE", 0.68),
    text("FA_EXT"), text("POMVI_PREFIX_IMPASSIVE"), text("POMVI_PREFIX_LOVE0"), text("POMVI_PREFIX_LOVE1"),
    text("POMVI_PREFIX_LOVE2"), text("POMVI_PREFIX_LOVE3_FRONT"), text("POMVI_PREFIX_LOVE3_BACK"),
    text("POMVI_PREFIX_EATING"), text("POMVI_PREFIX_ADVENT"), text("POMVI_PREFIX_TIRED"), text("POMVI_PREFIX_TAPPED"),
    text("POMVI_PREFIX_HEAD_TAPPED"), text("POMVI_PREFIX_LEG_TAPPED"), text("POMVI_PREFIX_WALK_FRONT"),
    text("POMVI_PREFIX_WALK_BACK"), text("POMVI_PREFIX_WALKGOHAN_FRONT"), text("POMVI_PREFIX_WALKGOHAN_BACK"),
    text("POMVI_PREFIX_TUMBLE_FRONT"), text("POMVI_PREFIX_TUMBLE_BACK"), text("POMVI_PREFIX_SHIPPING1"),
    text("POMVI_PREFIX_SHIPPING2"), textList("POMVI_PREFIX_RANDOM"), textList("POMVI_PREFIX_RANDOM_TIRED"),
    textList("POMVI_BORN_EFFECT"), textList("POMVI_TOUCH_EFFECT"),
    // The garden.
    point("GARDEN_TOP", 212), point("GARDEN_BOTTOM", 108), number("POMVI_CHILDREN_MAX", 1.0, kMaxChildren, 12),
    point("MAIN_GOLD_X", 315), point("MAIN_GOLD_Y", 71), point("MAIN_BALLOON_X", 250), point("MAIN_BALLOON_Y", 190),
    seconds("MAIN_TAP_END_LAG", 1.0), seconds("BORN_LAG", 0.4), point("LEFT_PARENT_EATING_X", 110),
    point("LEFT_PARENT_EATING_Y", 60), point("RIGHT_PARENT_EATING_X", 210), point("RIGHT_PARENT_EATING_Y", 60),
    point("MAIN_LOVE_EFFECT_CENTER_X", 160), point("MAIN_LOVE_EFFECT_CENTER_Y", 80),
    point("MAIN_LOVE_EFFECT_LEFT_X", 30), point("MAIN_LOVE_EFFECT_LEFT_Y", 70), point("MAIN_LOVE_EFFECT_RIGHT_X", 30),
    point("MAIN_LOVE_EFFECT_RIGHT_Y", 70), number("POMVI_TIRED_TIME", 0.0, kYearSeconds, 1800),
    number("POMVI_UNKO_TIME", 0.0, kYearSeconds, 3600), number("POMVI_FLIC_BORDER", 0.0, kAnyPoint, 6),
    scale("POMVI_CHILD_MIN_SCALE", 0.5), scale("POMVI_CHILD_MAX_SCALE", 0.7), seconds("POMVI_LOCUS_TIME_MIN", 0.1),
    seconds("POMVI_LOCUS_TIME_MAX", 0.6), scale("POMVI_LOCUS_SCALE_BEGIN", 0.4), point("POMVI_LOCUS_RANGE_X", 32),
    point("POMVI_LOCUS_RANGE_Y", 8),
    number("POMVI_LOCUS_ANGULAR_VELOCITY", -kMaxDegreesPerSecond, kMaxDegreesPerSecond, 520),
    seconds("WONDERFUL_NOEFFECT_WAIT_TIME", 0.4), point("WONDERFUL_BEGIN_Y", 120),
    seconds("WONDERFUL_FADEIN_TIME", 0.4), point("WONDERFUL_FADEIN_Y", 80), seconds("WONDERFUL_EFFECT_WAIT_TIME", 0.6),
    seconds("WONDERFUL_FADEOUT_TIME", 0.6), scale("WONDERFUL_FADEOUT_SCALE", 2.8), text("MESSAGE_MAIN_NEW_TITLE"),
    text("MESSAGE_MAIN_NEW_BODY"), text("MESSAGE_MAIN_NEW_SHARE"), text("MESSAGE_MAIN_ROUND_POINT_TITLE"),
    text("MESSAGE_MAIN_ROUND_POINT_BODY"), text("MESSAGE_MAIN_ROUND_POINT_SHARE"), text("MESSAGE_MAIN_CANNOT_SAVE"),
    text("MESSAGE_MAIN_SHIP_FAILED"),
    pointList("LEFT_PARENT_X"),
    pointList("LEFT_PARENT_Y"), pointList("RIGHT_PARENT_X"), pointList("RIGHT_PARENT_Y"), textList("POMVI_LOVE_EFFECT"),
    textList("POMVI_LOVE_SIDE_EFFECT"),
    // The title screen.
    flag("USE_DEBUG_MODE", 0),
    // The shop and its item popup.
    fontSize("SHOP_ITEM_NAME_FONT_SIZE", 12), fontSize("SHOP_ITEM_PRICE_FONT_SIZE", 12),
    text("SHOP_ITEM_NAME_FONT_NAME"), text("SHOP_ITEM_PRICE_FONT_NAME"), text("MESSAGE_SHOP_HOUSE_MOVING"),
    text("MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE"), text("MESSAGE_SHOP_HOUSE_MOVING_FAILED"), text("PRICE_UNIT"),
    text("REAL_PRICE_UNIT"), text("GOHAN_UNIT"),
    text("GOHAN_UNIT_ONE"), text("MESSAGE_SHOP_NOMONEY"), text("MESSAGE_SHOP_BUYITEM_ERROR"),
    text("MESSAGE_SHOP_THANKS"), text("MESSAGE_SHOP_GOLD_FULL"), text("MESSAGE_SHOP_CANNOT_SAVE"),
    text("MESSAGE_SHOP_GOLD_CANNOT_SAVE"), text("MESSAGE_STORE_GOLD_NOT_KEPT"), text("MESSAGE_SHOP_BUY_FAILED"),
    // The gacha.
    number("GACHA_PRICE", 0.0, kMaxGold, 100), point("GACHA_POMVI_X", 160), point("GACHA_POMVI_Y", 260),
    scale("POMVI_GACHA_SCALE", 1.2), text("MESSAGE_GACHA_NOMONEY"), text("MESSAGE_GACHA_CONFIRM"),
    text("MESSAGE_GACHA_MOVIE_ERROR"), text("MESSAGE_GACHA_CANNOT_SAVE"), text("MESSAGE_GACHA_DRAW_FAILED"),
    // The food and garden picker and the parent selection.
    text("MESSAGE_GOHAN_ALERT_EATING"), text("MESSAGE_GOHAN_ALERT_EXISTS"), text("MESSAGE_GOHAN_ALERT_NOGARDEN"),
    text("MESSAGE_GOHAN_ALERT_SELECTGARDEN"), text("MESSAGE_GOHAN_ALERT_SELECTGOHAN"),
    text("MESSAGE_GOHAN_ALERT_UPDATE_FAILED"), text("MESSAGE_GOHAN_ALERT_MOVE_FAILED"), text("MESSAGE_GOHAN_CANNOT_SAVE"),
    text("MESSAGE_GOHAN_GARDEN_CANNOT_SAVE"), text("MESSAGE_GOHAN_GARDEN_HAVE"), text("MESSAGE_GOHAN_GARDEN_LIVE"),
    text("MESSAGE_GOHAN_GARDEN_NOTHING"), text("MESSAGE_GOHAN_GOHAN_NOTHING"), text("MESSAGE_GOHAN_GOHAN_UNIT"),
    text("MESSAGE_PARENTS_ALERT_UPDATE_FAILED"), text("MESSAGE_PARENTS_CANNOT_SAVE"),
    // The collection book and its detail.
    scale("POMVI_DICTIONARY_SCALE", 0.6), fontSize("DICTIONARY_POMVI_NAME_FONT_SIZE", 11),
    fontSize("DICTIONARY_CATEGORY_NAME_FONT_SIZE", 16), fontSize("DICTIONARY_PAGE_FONT_SIZE", 12),
    text("DICTIONARY_POMVI_NAME_FONT_NAME"), text("DICTIONARY_CATEGORY_NAME_FONT_NAME"),
    text("DICTIONARY_PAGE_FONT_NAME"), text("DICTIONARY_NAME_SECRET"), text("DICTIONARY_CATEGORY_SECRET"),
    point("DICDETAIL_POMVI_X", 160), point("DICDETAIL_POMVI_Y", 300), scale("POMVI_DICDETAIL_SCALE", 1.0),
    text("DICDETAIL_POINT_LABEL"), text("DICDETAIL_POINT_UNIT"), text("DICDETAIL_SALE_LABEL"),
    text("DICDETAIL_SALE_UNIT"), text("DICDETAIL_MESSAGE_LABEL"), text("DICDETAIL_MESSAGE_BEGIN"),
    text("DICDETAIL_MESSAGE_END"),
    // The application shell and the native services.
    flag("USE_16BIT_TEXTURE", 0), text("GAME_FEAT_ID"), point("ICON_AD_WIDTH", 120), point("ICON_AD_HEIGHT", 48),
    point("ICON_AD_POSITION_X", 66), point("ICON_AD_MARGIN", 58), flag("IS_RELOAD_PAGE_CHANGE", 0),
    point("WALL_AD_BUTTON_WIDTH", 50), point("WALL_AD_BUTTON_HEIGHT", 50), point("WALL_AD_BUTTON_POSITION_X", 265),
    point("WALL_AD_BUTTON_POSITION_Y", 5), id("IMOBILE_PUBLISHEDR_ID", 0), id("IIMOBILE_MEDIA_ID", 0),
    id("IMOBILE_SPOT_ID", 0), flag("IMOBILE_TEST_MODE", 1), text("ADTYPE"), text("NEND_ID"), text("NEND_SPOT_ID"),
    text("ADMOB_AD_UNIT_ID"), text("MEDIBAAD_SID"), text("ICON_AD_URL"), text("WALL_AD_BUTTON_IMAGE_NAME"),
    text("FULL_AD_URL"), text("FULL_AD_URL_S"), text("FULL_AD_LOCAL"), text("FACEBOOK_APP_ID"),
    text("FACEBOOK_SHARE_URL"), text("FACEBOOK_SHARE_URL_S"), text("MESSAGE_SHOP_BUYITEM_CONNECTION"),
    text("STORE_ALERT_ERROR_TITLE"), text("STORE_ALERT_OK"), text("STORE_CONFIRM_BUY"), text("STORE_CONFIRM_CANCEL"),
    text("MESSAGE_STORE_INVALID_ITEM"), text("MESSAGE_STORE_CANCELLED"), text("MESSAGE_STORE_NOT_ALLOWED"),
    text("MESSAGE_STORE_UNCONFIRMED"), text("MESSAGE_STORE_UNREACHABLE"), text("MESSAGE_STORE_INTERRUPTED"),
    text("MESSAGE_STORE_CREDIT_NEXT_START"), text("REVIEW_TITLE"), text("REVIEW_MESSAGE"), text("REVIEW_BT_LATER"),
    text("REVIEW_BT_RUN"), text("REVIEW_BT_NEVER"), text("OSSM_TITLE"), text("OSSM_BACK"), text("OSSM_FILE_NAME"),
    text("INTRO_APPLI_URL"),
};

// The numbers of the other tables. Their default is 0, what a missing number of the master data
// reads as: a price, reward or weight that cannot be used counts nothing, a count of 0 never matches.
constexpr SettingRule amount(const char* field)
{
    return number(field, 0.0, kMaxGold, 0.0);
}
constexpr SettingRule count(const char* field)
{
    return number(field, 0.0, kMaxCount, 0.0);
}
constexpr SettingRule weight(const char* field)
{
    return number(field, 0.0, kMaxWeight, 0.0);
}

constexpr SettingRule kTableRules[] = {
    // What things cost and bring, in gold (a gold pack's "price" is the store's, in money).
    amount("gohan[].price"), amount("garden[].price"), amount("gold[].price"), amount("gold[].point"),
    amount("pomvi[].price"), amount("pomvi[].unko"),
    // How long a food lasts, the births of each love level, the love level of each pair.
    number("gohan[].time", 0.0, kYearSeconds, 0.0), number("pomvi_born[].time", 0.0, kYearSeconds, 0.0),
    number("pomvi_born[].count", 0.0, kMaxChildren, 0.0), number("love[][]", 0.0, kMaxLoveLevel, 0.0),
    // The chances of the kinds: a child's by its parents, garden and food, the gacha's draw.
    weight("child_rate[][].*"), weight("garden[].rate.*"), weight("gohan[].rate.*"), weight("gacha[].rate"),
    number("gacha[].pomvi", 0.0, kMaxId, 0.0),
    // Counts: the milestones of children shipped, the reward steps of a run, the full-screen ads.
    count("round_point[].point"), count("wonderful[].count"), count("fullad[].times"),
};

const SettingRule* findRule(const SettingRule* rules, size_t count, const std::string& key)
{
    for (size_t i = 0; i < count; ++i) {
        if (key == rules[i].key) {
            return &rules[i];
        }
    }
    return nullptr;
}

}  // namespace

const SettingRule* findSettingRule(const std::string& key)
{
    return findRule(kRules, std::size(kRules), key);
}

const SettingRule* settingRules(size_t* count)
{
    *count = std::size(kRules);
    return kRules;
}

const SettingRule* findTableRule(const std::string& field)
{
    return findRule(kTableRules, std::size(kTableRules), field);
}

const SettingRule* tableRules(size_t* count)
{
    *count = std::size(kTableRules);
    return kTableRules;
}

bool settingNumberFits(const SettingRule& rule, double number)
{
    if (rule.type != SettingType::kNumber && rule.type != SettingType::kNumberList) {
        return true;
    }
    return number >= rule.min && number <= rule.max;
}

double usableFallback(const SettingRule& rule, double fallback)
{
    return settingNumberFits(rule, fallback) ? fallback : rule.fallback;
}

namespace {

// "config" holds the single settings and "sex" a row per sex code; every other table is a list.
constexpr MasterTable kMasterTables[] = {
    {"config", true},
    {"pomvi", false},
    {"sex", true},
    {"love", false},
    {"pomvi_category", false},
    {"pomvi_born", false},
    {"child_rate", false},
    {"gohan", false},
    {"garden", false},
    {"gold", false},
    {"gacha", false},
    {"round_point", false},
    {"wonderful", false},
    {"fullad", false},
    {"shop_back", false},
    {"help", false},
};

}  // namespace

const MasterTable* masterTables(size_t* count)
{
    *count = std::size(kMasterTables);
    return kMasterTables;
}
