/*
 * Parses the game's two master data files, Japanese and other, and holds them to the shapes,
 * ranges and names the game relies on. Every test takes a document from parsed(), which fills the
 * shared Common object, and picks values out of it with the master... helpers. Types and ranges
 * come from settingRules() and tableRules(), which fitsRule() and collectRuled() apply to the
 * data; table sizes and links between tables are checked by loops in the tests. Because both files
 * are parsed into one object, a test that compares them copies each document first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"
#include "game/core/services/masterSettings.h"
#include "tests/game/core/services/GameStateTestSupport.h"

namespace gx::test {
namespace {

// The tables of the master data and the number of kinds, foods and gardens the game's own data
// defines; the shapes below are checked against these.
constexpr size_t kKinds = 16;
// The rows of "pomvi_category" times this must give kKinds: 4 rows of 4 kinds make 16.
constexpr size_t kKindsPerPage = 4;
// Levels run from 0 to 3. This bounds the cells of "love" and fixes the length of "pomvi_born" and
// of the parents' position lists, so a new level needs a new entry in all of them.
constexpr size_t kLoveLevels = 4;
// The length both pose effect lists in the settings must have.
constexpr size_t kPoses = 5;

class MasterDataFileTest : public GameStateTest {
protected:
    // Parses one of the game's files from the checkout into Common.
    static const picojson::value& parsed(const char* fileName)
    {
        std::ifstream file(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/" + fileName, std::ios::binary);
        // The extra parentheses around the first iterator matter: without them this line would
        // declare a function instead of a string. A file that can't be opened gives an empty text,
        // which goes to parseConfig like any other.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Common* common = Common::getInstance();
        EXPECT_TRUE(common->parseConfig(text)) << fileName << ": " << common->configError;
        // Refers to the config inside the shared Common object, not to a document of its own. The
        // next call parses into the same object, so a reference taken for one file must not be
        // used after the other is parsed.
        return common->config;
    }
    // True for a non-empty object whose keys are kind numbers in decimal and whose values are
    // numbers, such as {"0": 70, "15": 30}. Of the weight itself just the type is looked at.
    static bool isWeightTable(const picojson::value& rates)
    {
        if (!rates.is<picojson::object>() || rates.get<picojson::object>().empty()) {
            return false;
        }
        for (const auto& [kind, weight] : rates.get<picojson::object>()) {
            const bool decimal = !kind.empty() && kind.find_first_not_of("0123456789") == std::string::npos;
            // The order of these conditions protects std::stoul, which throws on a text without
            // digits and on a number too large for it: by the time it runs, the key is one or two
            // digits. "15" passes, "16" is no kind, and "150" is refused by its length.
            if (!decimal || kind.size() > 2 || std::stoul(kind) >= kKinds || !weight.is<double>()) {
                return false;
            }
        }
        return true;
    }
};

const char* const kFiles[] = {"config.json", "config.eng.json"};

// The rules the game checks its settings against (masterSettings.h), as a list.
std::vector<SettingRule> rules()
{
    size_t count = 0;
    const SettingRule* first = settingRules(&count);
    // Copies the rules out of the pointer and count, so the tests can use a range-based for.
    return std::vector<SettingRule>(first, first + count);
}

// Tells whether a setting has the rule's type and, for numbers, lies in its range. A list has to
// pass element by element, so one bad element fails the whole list.
bool fitsRule(const SettingRule& rule, const picojson::value& value)
{
    switch (rule.type) {
    case SettingType::kNumber:
        return value.is<double>() && settingNumberFits(rule, value.get<double>());
    case SettingType::kText:
        return value.is<std::string>();
    case SettingType::kNumberList:
    case SettingType::kTextList:
        // The two list types leave the switch for the shared check below; the single values have
        // returned by now.
        break;
    }
    // Without this an empty list would pass, as the loop below would find nothing to object to.
    if (masterCount(value) == 0) {
        return false;
    }
    for (const picojson::value& element : value.get<picojson::array>()) {
        const bool fits = rule.type == SettingType::kTextList
                              ? element.is<std::string>()
                              : element.is<double>() && settingNumberFits(rule, element.get<double>());
        if (!fits) {
            return false;
        }
    }
    return true;
}

TEST_F(MasterDataFileTest, EverySettingIsThereWithTheTypeAndRangeTheGameReads)
{
    for (const char* fileName : kFiles) {
        const picojson::value& settings = masterMember(parsed(fileName), "config");
        // Holds the keys of the rules seen so far and serves twice: insert() reports a second rule
        // for the same key, and the loop over the file then looks for keys outside the set. The
        // two loops together match rules and settings one to one.
        std::set<std::string> ruled;
        for (const SettingRule& rule : rules()) {
            EXPECT_TRUE(ruled.insert(rule.key).second) << "two rules for " << rule.key;
            EXPECT_TRUE(fitsRule(rule, masterMember(settings, rule.key))) << fileName << " " << rule.key;
        }
        // A setting the game has no rule for is one it never reads: a misspelt key.
        for (const auto& [key, value] : settings.get<picojson::object>()) {
            EXPECT_EQ(ruled.count(key), 1u) << fileName << " " << key;
        }
        // Each list needs one coordinate for every love level, 0 to 3. The rules check the
        // elements of a list but not how many there are, so the lengths are compared here.
        for (const char* key : {"LEFT_PARENT_X", "LEFT_PARENT_Y", "RIGHT_PARENT_X", "RIGHT_PARENT_Y"}) {
            EXPECT_EQ(masterCount(masterMember(settings, key)), kLoveLevels) << fileName << " " << key;
        }
        EXPECT_EQ(masterCount(masterMember(settings, "POMVI_LOVE_EFFECT")), kPoses) << fileName;
        EXPECT_EQ(masterCount(masterMember(settings, "POMVI_LOVE_SIDE_EFFECT")), kPoses) << fileName;
        // The fallback 0 lies below the bound, so a missing number fails too. Many checks in these
        // tests choose a fallback that can't pass for the same reason.
        EXPECT_GE(masterNumber(masterMember(settings, "POMVI_CHILDREN_MAX"), 0), 4) << fileName;
        // The game puts the scheme before these addresses itself.
        for (const char* key : {"INTRO_APPLI_URL", "FULL_AD_URL", "FULL_AD_URL_S", "FACEBOOK_SHARE_URL",
                                "FACEBOOK_SHARE_URL_S"}) {
            EXPECT_EQ(masterString(masterMember(settings, key), "").find("://"), std::string::npos)
                << fileName << " " << key;
        }
        // The children walk in the box between "GARDEN_BOTTOM" (above the menu bar and the food
        // button) and "GARDEN_TOP" below the window's top edge (under the parents' panel).
        for (const double windowHeight : {480.0, 568.0}) {
            const double gardenHeight = windowHeight - masterNumber(masterMember(settings, "GARDEN_TOP"), 0) -
                masterNumber(masterMember(settings, "GARDEN_BOTTOM"), 0);
            // At a height of 480 the two margins may take up to 320 together, at 568 up to 408, so
            // the shorter window sets the limit.
            EXPECT_GE(gardenHeight, 160) << fileName << " window height " << windowHeight;
        }
    }
}

// The values a table rule names ("gohan[].price": every row's "price"; "love[][]": every
// element of every row; "child_rate[][].*": every member of every cell), with their places.
void collectRuled(const picojson::value& value, const std::string& pattern, const std::string& place,
    std::vector<std::pair<std::string, picojson::value>>* found)
{
    // The pattern is used up, so this value is one the rule names. Each step of the recursion cuts
    // one part off the front of the pattern and adds the matching part to the place: "love" with
    // "[][]" ends in entries such as "love[0][1]".
    if (pattern.empty()) {
        found->emplace_back(place, value);
        return;
    }
    // Goes on with every element and the pattern behind the brackets. For "gohan[].price" the
    // third row continues with ".price" at "gohan[2]" and is recorded as "gohan[2].price". An
    // empty list adds nothing.
    if (pattern.compare(0, 2, "[]") == 0) {
        for (size_t i = 0; i < masterCount(value); ++i) {
            collectRuled(masterElement(value, static_cast<long>(i)), pattern.substr(2),
                place + "[" + std::to_string(i) + "]", found);
        }
        return;
    }
    // ".field" or ".*", up to the next part.
    const size_t end = pattern.find_first_of(".[", 1);
    // The search for the end starts at 1 to pass over the leading dot. In ".a[]" it stops at 2, so
    // the field is the one character "a" and the rest is "[]"; in ".price" it finds nothing and
    // the field runs to the end of the pattern.
    const std::string field = pattern.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    // The case without a further part is handled apart because substr(npos) would throw
    // std::out_of_range.
    const std::string rest = end == std::string::npos ? "" : pattern.substr(end);
    // A named field is followed without asking whether the row has it. A row that lacks "price"
    // therefore still gives an entry under its place, and the caller's number check can report it
    // instead of passing over it.
    if (field != "*") {
        collectRuled(masterMember(value, field), rest, place + "." + field, found);
        return;
    }
    // ".*" takes the members under whatever keys they have: a cell {"0": 70, "3": 30} at
    // "child_rate[1][2]" gives "child_rate[1][2].0" and "child_rate[1][2].3". The type is asked
    // first because get() needs an object; another value adds nothing.
    if (value.is<picojson::object>()) {
        for (const auto& [key, member] : value.get<picojson::object>()) {
            collectRuled(member, rest, place + "." + key, found);
        }
    }
}

TEST_F(MasterDataFileTest, EveryNumberOfTheTablesIsInsideItsRule)
{
    size_t count = 0;
    const SettingRule* tables = tableRules(&count);
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        for (const SettingRule& rule : std::vector<SettingRule>(tables, tables + count)) {
            const std::string pattern = rule.key;
            // Splits the key at its first bracket: "gohan[].price" becomes the table "gohan" and
            // the pattern "[].price", which collectRuled() follows from the table's value.
            const std::string table = pattern.substr(0, pattern.find('['));
            std::vector<std::pair<std::string, picojson::value>> values;
            collectRuled(masterMember(root, table), pattern.substr(table.size()), table, &values);
            // A rule whose pattern leads nowhere, through a misspelt table for instance, would
            // otherwise pass, since the loop below would have no values to check.
            EXPECT_FALSE(values.empty()) << fileName << " has nothing for " << rule.key;
            for (const auto& [place, value] : values) {
                // The type comes first, as get<double>() may be called just on a number. The place
                // in the message leads to the exact cell in the file.
                EXPECT_TRUE(value.is<double>() && settingNumberFits(rule, value.get<double>()))
                    << fileName << " " << place << " = " << value.serialize();
            }
        }
    }
}

// Ties the fallback in each number rule to both files: whoever changes a number setting has to
// change the rule and the other file with it. A missing setting reads as -1 and so differs from
// any other fallback.
TEST_F(MasterDataFileTest, ANumberSettingFallsBackToTheValueTheGameShips)
{
    for (const char* fileName : kFiles) {
        const picojson::value& settings = masterMember(parsed(fileName), "config");
        for (const SettingRule& rule : rules()) {
            if (rule.type == SettingType::kNumber) {
                EXPECT_EQ(masterNumber(masterMember(settings, rule.key), -1.0), rule.fallback)
                    << fileName << " " << rule.key;
            }
        }
    }
}

TEST_F(MasterDataFileTest, TheKindTablesCoverEveryKindAndPair)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        const picojson::value& kinds = masterMember(root, "pomvi");
        // ASSERT leaves the test at once, where EXPECT would go on. That is needed before the
        // loops that call get<picojson::array>(), which must have an array to work on.
        ASSERT_EQ(masterCount(kinds), kKinds) << fileName;
        for (const picojson::value& kind : kinds.get<picojson::array>()) {
            for (const char* field : {"name", "image", "secret", "birth", "message", "comment", "sex"}) {
                EXPECT_TRUE(masterMember(kind, field).is<std::string>()) << fileName << " " << field;
            }
            EXPECT_TRUE(masterMember(kind, "price").is<double>()) << fileName;
            EXPECT_TRUE(masterMember(kind, "unko").is<double>()) << fileName;
            // The kind's "sex" is a text that serves as key into the root's "sex" table, so a
            // value without a row there shows up as a missing "text" on the next line.
            const picojson::value& sex = masterMember(masterMember(root, "sex"), masterString(masterMember(kind, "sex"), ""));
            EXPECT_TRUE(masterMember(sex, "text").is<std::string>()) << fileName;
            const std::string colour = masterString(masterMember(sex, "color"), "");
            // Bare hexadecimal digits in either case: "ff8800" passes, "#ff8800" fails on its
            // first character and "0xff" on the x.
            EXPECT_TRUE(!colour.empty() && colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) << fileName;
        }
        EXPECT_EQ(masterCount(masterMember(root, "pomvi_category")) * kKindsPerPage, kKinds) << fileName;
        ASSERT_EQ(masterCount(masterMember(root, "pomvi_born")), kLoveLevels) << fileName;
        // The garden waits at most a year between births, in groups of 1 to 64 children.
        for (const picojson::value& births : masterMember(root, "pomvi_born").get<picojson::array>()) {
            // A missing "time" or "count" reads as -1 and falls below both lower bounds. A time of
            // 0 is allowed, a group of 0 is not.
            const double seconds = masterNumber(masterMember(births, "time"), -1);
            const double group = masterNumber(masterMember(births, "count"), -1);
            EXPECT_TRUE(seconds >= 0 && seconds <= 365 * 86400) << fileName << " " << seconds;
            EXPECT_TRUE(group >= 1 && group <= 64) << fileName << " " << group;
        }
        // Both tables are full squares of 16 by 16, addressed by first and second kind, so a pair
        // has a cell in either order. A "love" cell is a level from 0 to below 4, a "child_rate"
        // cell is a weight table with at least one kind.
        for (const char* pairTable : {"love", "child_rate"}) {
            const picojson::value& table = masterMember(root, pairTable);
            ASSERT_EQ(masterCount(table), kKinds) << fileName << " " << pairTable;
            for (size_t first = 0; first < kKinds; ++first) {
                const picojson::value& row = masterElement(table, static_cast<long>(first));
                ASSERT_EQ(masterCount(row), kKinds) << fileName << " " << pairTable;
                for (size_t second = 0; second < kKinds; ++second) {
                    const picojson::value& cell = masterElement(row, static_cast<long>(second));
                    if (std::string(pairTable) == "love") {
                        const double level = masterNumber(cell, -1);
                        EXPECT_TRUE(level >= 0 && level < kLoveLevels) << fileName;
                    } else {
                        EXPECT_TRUE(isWeightTable(cell)) << fileName;
                    }
                }
            }
        }
        for (const picojson::value& draw : masterMember(root, "gacha").get<picojson::array>()) {
            // A draw without a kind reads as 16, one past the last kind, and fails. The rate has
            // to be above 0, so a draw that could never come up is refused as well.
            EXPECT_LT(masterNumber(masterMember(draw, "pomvi"), kKinds), kKinds) << fileName;
            EXPECT_GT(masterNumber(masterMember(draw, "rate"), 0), 0) << fileName;
        }
    }
}

TEST_F(MasterDataFileTest, EveryKindHasItsOwnBirthplaceNoteAndComment)
{
    // The book's detail page and the parent selection show these side by side, kind after kind:
    // a text shared by two kinds reads as filler.
    for (const char* fileName : kFiles) {
        const picojson::value& kinds = masterMember(parsed(fileName), "pomvi");
        ASSERT_EQ(masterCount(kinds), kKinds) << fileName;
        for (const char* field : {"birth", "message", "comment"}) {
            // A new set for each field and file: texts are compared among the kinds within one
            // column, not between "birth" and "comment" or between languages.
            std::set<std::string> texts;
            for (const picojson::value& kind : kinds.get<picojson::array>()) {
                const std::string text = masterString(masterMember(kind, field), "");
                EXPECT_FALSE(text.empty()) << fileName << " " << field;
                EXPECT_TRUE(texts.insert(text).second) << fileName << " " << field << " repeats \"" << text << "\"";
                // The name is shown above the texts; a text that only repeats it says nothing.
                EXPECT_EQ(text.find(masterString(masterMember(kind, "name"), "?")), std::string::npos)
                    << fileName << " " << field << " \"" << text << "\"";
            }
        }
    }
}

TEST_F(MasterDataFileTest, TheBooksCountIsLabelledAsTheKindsShippedOrDrawn)
{
    // The detail page's count is the kind's "qty", which both shipping and the gacha raise.
    const struct {
        const char* fileName;
        const char* label;
    } cases[] = {{"config.json", "出荷とガチャ"}, {"config.eng.json", "Shipped or drawn"}};
    for (const auto& c : cases) {
        // A missing label reads as an empty text, which equals neither expected one.
        EXPECT_EQ(masterString(masterMember(masterMember(parsed(c.fileName), "config"), "DICDETAIL_SALE_LABEL"), ""),
            c.label)
            << c.fileName;
    }
}

TEST_F(MasterDataFileTest, TheShopAndRewardTablesHaveTheFieldsTheScreensRead)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        // The flags say which fields a table has and also which it must not have. They are
        // compared with EXPECT_EQ below, so a food without "time" fails, and so does a garden or
        // gold pack that has one.
        const struct {
            const char* table;
            bool hasTime;
            bool hasRate;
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
                EXPECT_EQ(masterMember(item, "time").is<double>(), shop.hasTime) << fileName << " " << shop.table;
                // A "rate" that is there but isn't a proper weight table counts as none, so it
                // fails for foods and gardens.
                EXPECT_EQ(isWeightTable(masterMember(item, "rate")), shop.hasRate) << fileName << " " << shop.table;
                EXPECT_EQ(masterMember(item, "image").is<std::string>(), shop.hasImage) << fileName << " " << shop.table;
            }
        }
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
        // A first step without "count" reads as 2 and fails. With the check against previousCount,
        // which starts at 0, the first count lies above 0 and is at most 1.
        EXPECT_LE(masterNumber(masterMember(masterElement(masterMember(root, "wonderful"), 0), "count"), 2), 1) << fileName;
        for (const picojson::value& reward : masterMember(root, "wonderful").get<picojson::array>()) {
            EXPECT_TRUE(masterMember(reward, "count").is<double>()) << fileName;
            // Strictly ascending: counts of 1, 3, 10 pass, while 1, 3, 3 fail at the third step.
            EXPECT_GT(masterNumber(masterMember(reward, "count"), 0), previousCount) << fileName;
            previousCount = masterNumber(masterMember(reward, "count"), 0);
            // These have to be texts but may be empty; an empty "image" is accepted by the test of
            // the picture names too.
            for (const char* field : {"balloon", "image", "se"}) {
                EXPECT_TRUE(masterMember(reward, field).is<std::string>()) << fileName << " " << field;
            }
        }
        // Placements 0 to 3: the title, a shipping run, a garden full of droppings, the parents.
        const picojson::value& placements = masterMember(root, "fullad");
        ASSERT_EQ(masterCount(placements), 4u) << fileName;
        for (const picojson::value& placement : placements.get<picojson::array>()) {
            EXPECT_TRUE(masterMember(placement, "name").is<std::string>()) << fileName;
            // 0 is a valid "times"; a missing one reads as -1 and fails.
            EXPECT_GE(masterNumber(masterMember(placement, "times"), -1), 0) << fileName;
        }
        EXPECT_EQ(masterCount(masterMember(root, "shop_back")), 3u) << fileName;  // foods, gardens, gold packs
        ASSERT_GT(masterCount(masterMember(root, "help")), 0u) << fileName;
        for (const picojson::value& page : masterMember(root, "help").get<picojson::array>()) {
            ASSERT_GT(masterCount(page), 0u) << fileName;
            // Just the first element of a help page is bound to be a text; the elements after it
            // are not looked at.
            EXPECT_TRUE(masterElement(page, 0).is<std::string>()) << fileName;
        }
    }
}

// A name the build makes a file of: lower-case letters, digits, underscores and hyphens, before
// the extension when one is given.
bool isPlainName(const std::string& name, const std::string& extension)
{
    // The size check does two jobs. It keeps the subtraction from wrapping below zero, and it
    // demands at least one character before the extension: ".png" alone is refused, and with no
    // extension given so is an empty name.
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    const std::string stem = name.substr(0, name.size() - extension.size());
    // A dot isn't among the allowed characters, so "a_1.png" passes with the extension ".png" but
    // fails when none is given, and "a.1.png" fails either way.
    return stem.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
}

TEST_F(MasterDataFileTest, CreaturesAndMilestonesNameTheirPicturesAndAnimationsPlainly)
{
    for (const char* fileName : kFiles) {
        const picojson::value& root = parsed(fileName);
        std::set<std::string> names;
        for (const picojson::value& kind : masterMember(root, "pomvi").get<picojson::array>()) {
            const std::string image = masterString(masterMember(kind, "image"), "");
            const std::string secret = masterString(masterMember(kind, "secret"), "");
            // The animation prefix, which also names the kind's thumbnail ("<image>.png").
            EXPECT_TRUE(isPlainName(image, "")) << fileName << " " << image;
            EXPECT_TRUE(isPlainName(secret, ".png")) << fileName << " " << secret;
            // One set can serve both columns without mixing them up: a plain image name has no
            // dot, while a secret name ends in ".png".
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
            // An empty image is allowed here, unlike for the kinds; a step's picture may also be
            // of either of the two file types.
            EXPECT_TRUE(image.empty() || isPlainName(image, ".png") || isPlainName(image, ".faba")) << fileName << " " << image;
        }
    }
    // Both languages show the same creatures and effects.
    const picojson::value japanese = parsed("config.json");
    // Both documents are copies. As references they would name the same object in Common, and each
    // comparison below would compare a value with itself.
    const picojson::value other = parsed("config.eng.json");
    for (size_t kind = 0; kind < kKinds; ++kind) {
        // Compared row by row, so the kinds must stand in the same order in both files, not merely
        // be the same set.
        for (const char* field : {"image", "secret"}) {
            EXPECT_EQ(masterMember(masterElement(masterMember(japanese, "pomvi"), static_cast<long>(kind)), field),
                masterMember(masterElement(masterMember(other, "pomvi"), static_cast<long>(kind)), field)) << kind << " " << field;
        }
    }
    for (const SettingRule& rule : rules()) {
        // Text lists have to be equal in both languages, whereas single texts are left out because
        // they may be translated.
        if (rule.type == SettingType::kTextList) {
            EXPECT_EQ(masterMember(masterMember(japanese, "config"), rule.key),
                masterMember(masterMember(other, "config"), rule.key)) << rule.key;
        }
    }
}

TEST_F(MasterDataFileTest, TheJapaneseAndOtherFilesDifferOnlyInTexts)
{
    const picojson::value japanese = parsed("config.json");
    const picojson::value other = parsed("config.eng.json");
    // These references point into the two local copies, so they stay good for the whole test.
    const picojson::value& japaneseSettings = masterMember(japanese, "config");
    const picojson::value& otherSettings = masterMember(other, "config");
    for (const SettingRule& rule : rules()) {
        if (rule.type == SettingType::kNumber || rule.type == SettingType::kNumberList) {
            EXPECT_EQ(masterMember(japaneseSettings, rule.key), masterMember(otherSettings, rule.key)) << rule.key;
        }
    }
    // Compared as whole tables, down to the last member, so a number changed in one file has to be
    // changed in the other. Tables with translated texts, such as the kinds and foods, are not in
    // this list.
    for (const char* table : {"love", "child_rate", "gacha", "fullad", "round_point", "pomvi_born"}) {
        EXPECT_EQ(masterMember(japanese, table), masterMember(other, table)) << table;
    }
}

// The kinds named after the game (English "Pom..." names, as the game is "pomvi") are named after
// it in Japanese too, as the game is ポムヴィ there: ポム..., never another sound.
TEST_F(MasterDataFileTest, TheKindsNamedAfterTheGameAreSoNamedInJapaneseToo)
{
    const picojson::value japanese = parsed("config.json");
    const picojson::value other = parsed("config.eng.json");
    const std::string englishPrefix = "Pom";
    const std::string japanesePrefix = "ポム";
    size_t named = 0;
    const auto nameOf = [](const picojson::value& document, long kind) {
        return masterString(masterMember(masterElement(masterMember(document, "pomvi"), kind), "name"), "");
    };
    for (long kind = 0; kind < static_cast<long>(kKinds); ++kind) {
        const std::string english = nameOf(other, kind);
        const std::string inJapanese = nameOf(japanese, kind);
        // A name shorter than the prefix simply compares unequal. For the Japanese prefix size()
        // counts bytes rather than characters, and compare() does the same, so the two agree.
        const bool afterTheGame = english.compare(0, englishPrefix.size(), englishPrefix) == 0;
        named += afterTheGame ? 1 : 0;
        // Works in both directions: it also fails when a Japanese name starts with ポム while the
        // English one doesn't start with "Pom".
        EXPECT_EQ(inJapanese.compare(0, japanesePrefix.size(), japanesePrefix) == 0, afterTheGame)
            << kind << " " << english << " " << inJapanese;
    }
    // Keeps the loop from passing on nothing: if the names were missing in both files, all of them
    // would read as empty and agree with each other.
    EXPECT_EQ(named, 4u) << "Pomvi, Pomvia, Pom Blue and Pom Rose";
}

}  // namespace
}  // namespace gx::test
