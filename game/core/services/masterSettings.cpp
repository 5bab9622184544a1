#include "game/core/services/masterSettings.h"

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
constexpr double kMaxGold = 1.0e9;
constexpr double kMaxId = 2147483647.0;
constexpr double kMaxTapSize = 1024.0;
constexpr double kMaxDegreesPerSecond = 36000.0;

constexpr SettingRule number(const char* key, double min, double max)
{
    return SettingRule{key, SettingType::kNumber, min, max};
}
constexpr SettingRule text(const char* key)
{
    return SettingRule{key, SettingType::kText, 0.0, 0.0};
}
constexpr SettingRule rate(const char* key)
{
    return number(key, 0.0, 1.0);
}
constexpr SettingRule flag(const char* key)
{
    return number(key, 0.0, 1.0);
}
constexpr SettingRule point(const char* key)
{
    return number(key, -kAnyPoint, kAnyPoint);
}
constexpr SettingRule scale(const char* key)
{
    return number(key, kMinScale, kMaxScale);
}
constexpr SettingRule seconds(const char* key)
{
    return number(key, 0.0, kShortSeconds);
}
constexpr SettingRule speed(const char* key)
{
    return number(key, 1.0, kMaxSpeed);
}
constexpr SettingRule fontSize(const char* key)
{
    return number(key, kMinFontSize, kMaxFontSize);
}
constexpr SettingRule id(const char* key)
{
    return number(key, 0.0, kMaxId);
}
constexpr SettingRule pointList(const char* key)
{
    return SettingRule{key, SettingType::kNumberList, -kAnyPoint, kAnyPoint};
}
constexpr SettingRule textList(const char* key)
{
    return SettingRule{key, SettingType::kTextList, 0.0, 0.0};
}

constexpr SettingRule kRules[] = {
    // The title of the game's alerts.
    text("ALERT_TITLE"),
    // Start-up, scene changes, sound, the review prompt.
    seconds("FADE_SPEED"), rate("VOLUME_SE"), rate("VOLUME_BGM"), number("REVIEW_PAST_DAY", 0.0, 3650.0),
    number("REVIEW_INTERVAL_COUNT", 0.0, 1.0e6), text("SE_EXT"), text("BGM_EXT"), text("MESSAGE_SAVE_DAMAGED"),
    text("MESSAGE_SAVE_DAMAGED_CARRIED"), text("MESSAGE_SAVE_PART_LOST"), text("MESSAGE_SAVE_DAMAGED_IN_PLAY"),
    text("MESSAGE_SAVE_FAILED"), text("APP_ID"), text("GOOGLE_ANALYTICS_ID"),
    // The creatures.
    number("POMVI_TAP_WIDTH", 0.0, kMaxTapSize), number("POMVI_TAP_HEIGHT", 0.0, kMaxTapSize),
    seconds("POMVI_TIRED_GAUGE"), number("POMVI_COLLISION", 0.0, 256.0),
    number("POMVI_RANDOM_MOTION_TIME_MIN", 0.0, kLongSeconds), number("POMVI_RANDOM_MOTION_TIME_MAX", 0.0, kLongSeconds),
    rate("POMVI_KEEP_MOTION_RATE"), rate("POMVI_KEEP_MOTION_RATE_DEC"), rate("POMVI_KEEP_MOTION_RATE_TIRED"),
    rate("POMVI_KEEP_MOTION_RATE_DEC_TIRED"), rate("POMVI_KEEP_WALK_RATE"), rate("POMVI_KEEP_WALK_RATE_DEC"),
    rate("POMVI_KEEP_WALK_RATE_TIRED"), rate("POMVI_KEEP_WALK_RATE_DEC_TIRED"), speed("POMVI_WALK_SPEED"),
    speed("POMVI_WALK_SPEED_TIRED"), rate("POMVI_TRACE_TUMBLE_RATE"), rate("POMVI_TRACE_TUMBLE_RATE_TIRED"),
    rate("POMVI_SE_BOW_RATE"), point("POMVI_SHIPPING_X"), point("POMVI_SHIPPING_Y"), speed("POMVI_SHIPPING_SPEED"),
    speed("POMVI_SHIPPING_SPEED_TIRED"), rate("POMVI_SHIPPING_TUMBLE_RATE"), rate("POMVI_SHIPPING_TUMBLE_RATE_TIRED"),
    scale("POMVI_BASE_SCALE"), scale("POMVI_PARENT_SCALE"), text("FA_EXT"), text("POMVI_PREFIX_IMPASSIVE"),
    text("POMVI_PREFIX_LOVE0"), text("POMVI_PREFIX_LOVE1"), text("POMVI_PREFIX_LOVE2"),
    text("POMVI_PREFIX_LOVE3_FRONT"), text("POMVI_PREFIX_LOVE3_BACK"), text("POMVI_PREFIX_EATING"),
    text("POMVI_PREFIX_ADVENT"), text("POMVI_PREFIX_TIRED"), text("POMVI_PREFIX_TAPPED"),
    text("POMVI_PREFIX_HEAD_TAPPED"), text("POMVI_PREFIX_LEG_TAPPED"), text("POMVI_PREFIX_WALK_FRONT"),
    text("POMVI_PREFIX_WALK_BACK"), text("POMVI_PREFIX_WALKGOHAN_FRONT"), text("POMVI_PREFIX_WALKGOHAN_BACK"),
    text("POMVI_PREFIX_TUMBLE_FRONT"), text("POMVI_PREFIX_TUMBLE_BACK"), text("POMVI_PREFIX_SHIPPING1"),
    text("POMVI_PREFIX_SHIPPING2"), textList("POMVI_PREFIX_RANDOM"), textList("POMVI_PREFIX_RANDOM_TIRED"),
    textList("POMVI_BORN_EFFECT"), textList("POMVI_TOUCH_EFFECT"),
    // The garden.
    point("GARDEN_TOP"), point("GARDEN_BOTTOM"), number("POMVI_CHILDREN_MAX", 1.0, kMaxChildren),
    point("MAIN_GOLD_X"), point("MAIN_GOLD_Y"), point("MAIN_BALLOON_X"), point("MAIN_BALLOON_Y"),
    seconds("MAIN_TAP_END_LAG"), seconds("BORN_LAG"), point("LEFT_PARENT_EATING_X"), point("LEFT_PARENT_EATING_Y"),
    point("RIGHT_PARENT_EATING_X"), point("RIGHT_PARENT_EATING_Y"), point("MAIN_LOVE_EFFECT_CENTER_X"),
    point("MAIN_LOVE_EFFECT_CENTER_Y"), point("MAIN_LOVE_EFFECT_LEFT_X"), point("MAIN_LOVE_EFFECT_LEFT_Y"),
    point("MAIN_LOVE_EFFECT_RIGHT_X"), point("MAIN_LOVE_EFFECT_RIGHT_Y"), number("POMVI_TIRED_TIME", 0.0, kYearSeconds),
    number("POMVI_UNKO_TIME", 0.0, kYearSeconds), number("POMVI_FLIC_BORDER", 0.0, kAnyPoint),
    scale("POMVI_CHILD_MIN_SCALE"), scale("POMVI_CHILD_MAX_SCALE"), seconds("POMVI_LOCUS_TIME_MIN"),
    seconds("POMVI_LOCUS_TIME_MAX"), scale("POMVI_LOCUS_SCALE_BEGIN"), point("POMVI_LOCUS_RANGE_X"),
    point("POMVI_LOCUS_RANGE_Y"), number("POMVI_LOCUS_ANGULAR_VELOCITY", -kMaxDegreesPerSecond, kMaxDegreesPerSecond),
    seconds("WONDERFUL_NOEFFECT_WAIT_TIME"), point("WONDERFUL_BEGIN_Y"), seconds("WONDERFUL_FADEIN_TIME"),
    point("WONDERFUL_FADEIN_Y"), seconds("WONDERFUL_EFFECT_WAIT_TIME"), seconds("WONDERFUL_FADEOUT_TIME"),
    scale("WONDERFUL_FADEOUT_SCALE"), text("MESSAGE_MAIN_NEW_TITLE"), text("MESSAGE_MAIN_NEW_BODY"),
    text("MESSAGE_MAIN_NEW_SHARE"), text("MESSAGE_MAIN_ROUND_POINT_TITLE"), text("MESSAGE_MAIN_ROUND_POINT_BODY"),
    text("MESSAGE_MAIN_ROUND_POINT_SHARE"), pointList("LEFT_PARENT_X"), pointList("LEFT_PARENT_Y"),
    pointList("RIGHT_PARENT_X"), pointList("RIGHT_PARENT_Y"), textList("POMVI_LOVE_EFFECT"),
    textList("POMVI_LOVE_SIDE_EFFECT"),
    // The title screen.
    flag("USE_DEBUG_MODE"),
    // The shop and its item popup.
    fontSize("SHOP_ITEM_NAME_FONT_SIZE"), fontSize("SHOP_ITEM_PRICE_FONT_SIZE"), text("SHOP_ITEM_NAME_FONT_NAME"),
    text("SHOP_ITEM_PRICE_FONT_NAME"), text("MESSAGE_SHOP_HOUSE_MOVING"), text("MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE"),
    text("PRICE_UNIT"), text("REAL_PRICE_UNIT"), text("GOHAN_UNIT"), text("GOHAN_UNIT_ONE"),
    text("MESSAGE_SHOP_NOMONEY"),
    text("MESSAGE_SHOP_BUYITEM_ERROR"), text("MESSAGE_SHOP_THANKS"),
    // The gacha.
    number("GACHA_PRICE", 0.0, kMaxGold), point("GACHA_POMVI_X"), point("GACHA_POMVI_Y"), scale("POMVI_GACHA_SCALE"),
    text("MESSAGE_GACHA_NOMONEY"), text("MESSAGE_GACHA_CONFIRM"), text("MESSAGE_GACHA_MOVIE_ERROR"),
    // The food and garden picker and the parent selection.
    text("MESSAGE_GOHAN_ALERT_EATING"), text("MESSAGE_GOHAN_ALERT_EXISTS"), text("MESSAGE_GOHAN_ALERT_NOGARDEN"),
    text("MESSAGE_GOHAN_ALERT_SELECTGARDEN"), text("MESSAGE_GOHAN_ALERT_SELECTGOHAN"),
    text("MESSAGE_GOHAN_ALERT_UPDATE_FAILED"), text("MESSAGE_GOHAN_GARDEN_HAVE"), text("MESSAGE_GOHAN_GARDEN_LIVE"),
    text("MESSAGE_GOHAN_GARDEN_NOTHING"), text("MESSAGE_GOHAN_GOHAN_NOTHING"), text("MESSAGE_GOHAN_GOHAN_UNIT"),
    text("MESSAGE_PARENTS_ALERT_UPDATE_FAILED"),
    // The collection book and its detail.
    scale("POMVI_DICTIONARY_SCALE"), fontSize("DICTIONARY_POMVI_NAME_FONT_SIZE"),
    fontSize("DICTIONARY_CATEGORY_NAME_FONT_SIZE"), fontSize("DICTIONARY_PAGE_FONT_SIZE"),
    text("DICTIONARY_POMVI_NAME_FONT_NAME"), text("DICTIONARY_CATEGORY_NAME_FONT_NAME"),
    text("DICTIONARY_PAGE_FONT_NAME"), text("DICTIONARY_NAME_SECRET"), text("DICTIONARY_CATEGORY_SECRET"),
    point("DICDETAIL_POMVI_X"), point("DICDETAIL_POMVI_Y"), scale("POMVI_DICDETAIL_SCALE"),
    text("DICDETAIL_POINT_LABEL"), text("DICDETAIL_POINT_UNIT"), text("DICDETAIL_SALE_LABEL"),
    text("DICDETAIL_SALE_UNIT"), text("DICDETAIL_MESSAGE_LABEL"), text("DICDETAIL_MESSAGE_BEGIN"),
    text("DICDETAIL_MESSAGE_END"),
    // The application shell and the native services.
    flag("USE_16BIT_TEXTURE"), text("GAME_FEAT_ID"), point("ICON_AD_WIDTH"), point("ICON_AD_HEIGHT"),
    point("ICON_AD_POSITION_X"), point("ICON_AD_MARGIN"), flag("IS_RELOAD_PAGE_CHANGE"), point("WALL_AD_BUTTON_WIDTH"),
    point("WALL_AD_BUTTON_HEIGHT"), point("WALL_AD_BUTTON_POSITION_X"), point("WALL_AD_BUTTON_POSITION_Y"),
    id("IMOBILE_PUBLISHEDR_ID"), id("IIMOBILE_MEDIA_ID"), id("IMOBILE_SPOT_ID"), flag("IMOBILE_TEST_MODE"),
    text("ADTYPE"), text("NEND_ID"), text("NEND_SPOT_ID"), text("ADMOB_AD_UNIT_ID"), text("MEDIBAAD_SID"),
    text("ICON_AD_URL"), text("WALL_AD_BUTTON_IMAGE_NAME"), text("FULL_AD_URL"), text("FULL_AD_URL_S"),
    text("FULL_AD_LOCAL"), text("FACEBOOK_APP_ID"), text("FACEBOOK_SHARE_URL"), text("FACEBOOK_SHARE_URL_S"),
    text("MESSAGE_SHOP_BUYITEM_CONNECTION"), text("STORE_ALERT_ERROR_TITLE"), text("STORE_ALERT_OK"),
    text("STORE_CONFIRM_BUY"), text("STORE_CONFIRM_CANCEL"), text("MESSAGE_STORE_INVALID_ITEM"),
    text("MESSAGE_STORE_CANCELLED"), text("MESSAGE_STORE_NOT_ALLOWED"), text("MESSAGE_STORE_UNCONFIRMED"),
    text("MESSAGE_STORE_UNREACHABLE"), text("MESSAGE_STORE_INTERRUPTED"), text("MESSAGE_STORE_CREDIT_NEXT_START"),
    text("REVIEW_TITLE"), text("REVIEW_MESSAGE"), text("REVIEW_BT_LATER"),
    text("REVIEW_BT_RUN"), text("REVIEW_BT_NEVER"), text("OSSM_TITLE"), text("OSSM_BACK"), text("OSSM_FILE_NAME"),
    text("INTRO_APPLI_URL"),
};

}  // namespace

const SettingRule* findSettingRule(const std::string& key)
{
    for (const SettingRule& rule : kRules) {
        if (key == rule.key) {
            return &rule;
        }
    }
    return nullptr;
}

const SettingRule* settingRules(size_t* count)
{
    *count = sizeof(kRules) / sizeof(kRules[0]);
    return kRules;
}

bool settingNumberFits(const SettingRule& rule, double number)
{
    if (rule.type != SettingType::kNumber && rule.type != SettingType::kNumberList) {
        return true;
    }
    return number >= rule.min && number <= rule.max;
}
