/*
 * Runs Common's handling of the game's master data, a JSON text that may hold comments, against
 * small documents written in the tests, and checks the values read as well as the exact lines
 * logged. Most tests take the shared Common, replace its tree through parseConfig or loadConfig,
 * then read settings, list elements, table rows or weights from it. Since Common is shared and
 * logs a fallback once per place and document, a test has to parse its own document before it
 * counts log lines. One test looks instead at random seeding, for which it starts a child program.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/core/services/masterData.h"
#include "game/core/services/masterSettings.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace gx::test {
namespace {

using CommonConfigTest = GameStateTest;

// What the child program prints before its draws.
constexpr const char* kDrawsLine = "draws ";

// The first draws of the game's generator and of rand() in a new start of the game's state, with
// the seed set before it when one is given; a note in parentheses when the start failed.
std::string drawsOfANewStart(const std::string& dataDirectory, std::optional<uint32_t> seed)
{
    // A process of its own gives each call a true first start: the state of rand() and the game's
    // shared instances belong to a process, so draws made here neither affect the child nor are
    // changed by it.
    std::vector<std::string> arguments = {GX_GAME_SEED_CHILD};
    if (seed) {
        arguments.push_back("--seed");
        arguments.push_back(std::to_string(*seed));
    }
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::toPipe();
    // The child is pointed at the caller's data directory, so its start works on the test's files.
    options.environment = {std::string(GxFileUtilsIOS::kDataDirectorySetting) + "=" + dataDirectory};
    ChildProcess child;
    if (!child.start(arguments, options)) {
        return "(did not start)";
    }
    // One deadline covers the whole reading loop, not 60 seconds per line. The steady clock keeps
    // it right when the system's time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string line;
    // Failure notes begin with a parenthesis, which is how the caller tells them from numbers.
    // This one stays when the child ends without printing a line of draws.
    std::string draws = "(no draws)";
    while (child.readLine(&line, deadline)) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // Other output of the child is skipped, and if several lines matched the last would count.
        if (line.rfind(kDrawsLine, 0) == 0) {
            draws = line.substr(std::strlen(kDrawsLine));
        }
    }
    // The exit status outranks the output: draws printed by a child that then ended with anything
    // but 0 are replaced by the note.
    const int end = child.wait();
    return end == 0 ? draws : "(ended with " + std::to_string(end) + ")";
}

// Three unseeded starts are compared in pairs, so a seed repeated between any two of them is
// found. Two seeded starts are then compared with numbers worked out in this process.
TEST_F(CommonConfigTest, EachStartDrawsAfreshUnlessASeedWasSetBeforeIt)
{
    const std::string starts[] = {drawsOfANewStart(documents.path(), std::nullopt),
        drawsOfANewStart(documents.path(), std::nullopt), drawsOfANewStart(documents.path(), std::nullopt)};
    // Checked before the comparisons, because notes are texts too: two children that ended with
    // different codes would look like two different draws.
    for (const std::string& start : starts) {
        ASSERT_NE(start.front(), '(') << start;
    }
    // Two fresh 32-bit seeds alike would be a chance of one in four thousand million.
    EXPECT_NE(starts[0], starts[1]);
    EXPECT_NE(starts[1], starts[2]);
    EXPECT_NE(starts[0], starts[2]);

    // A seed set first is kept: the generator's and rand()'s numbers after that seed, every time.
    constexpr uint32_t kReplaySeed = 20131;
    // The expected text copies the child's format: four numbers of the generator, then four of
    // rand(), each followed by a space. The last space is part of the comparison, so a change to
    // the child's output needs the same change here.
    GameRandom generator(kReplaySeed);
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        expected += std::to_string(generator.next()) + " ";
    }
    // The same seed goes to both sources, since the start is expected to seed the C library's
    // rand() along with the game's generator.
    std::srand(kReplaySeed);
    for (int i = 0; i < 4; ++i) {
        expected += std::to_string(std::rand()) + " ";
    }
    EXPECT_EQ(drawsOfANewStart(documents.path(), kReplaySeed), expected);
    // The second start shows that the first one left nothing in the shared data directory that
    // changes a seeded start.
    EXPECT_EQ(drawsOfANewStart(documents.path(), kReplaySeed), expected);
}

// The error names the line where parsing stopped and quotes what is left of that line. The same
// text has to reach configError and the log.
TEST_F(CommonConfigTest, ADamagedDocumentIsRefusedWithTheLineAndTheRestOfIt)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "syntax error at line 1 near: "},
        {"// only a comment\n/* and\nanother */", "syntax error at line 3 near: "},
        {"{\n  \"a\": 1,\n  \"b\": oops\t,\r\n  \"c\": 2\n}", "syntax error at line 3 near: oops,"},
        {"{\"a\": 1 \xE3\x81\x82}", "syntax error at line 1 near: \xE3\x81\x82}"},
        // Numbers beyond the range of a double are refused where they stand.
        {"{\n  \"a\": 1e999,\n  \"b\": 2\n}", "syntax error at line 2 near: ,"},
        {"{\"config\": {\"list\": [1, -2e308]}, \"c\": 1e999}", "syntax error at line 1 near: ]}, \"c\": 1e999}"},
        {"1e400", "syntax error at line 1 near: "},
    };
    for (const auto& c : cases) {
        Common* common = Common::getInstance();
        // Several cases expect the same text, so an error left by an earlier case could pass for
        // this one's.
        common->configError.clear();
        testing::internal::CaptureStdout();
        const bool parsed = common->parseConfig(c.text);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_EQ(common->configError, c.error) << c.text;
        // With no file name given to parseConfig, the log line says "master data" in its place.
        EXPECT_EQ(output, std::string("gx: master data: ") + c.error + "\n") << c.text;
        // A refused document leaves null behind, not the members read before the error, such as
        // "a" in the third case.
        EXPECT_TRUE(common->config.is<picojson::null>());
    }
}

TEST_F(CommonConfigTest, AStringEndingInAnEscapedBackslashIsFollowedByAComment)
{
    Common* common = Common::getInstance();
    ASSERT_TRUE(common->parseConfig("{\"config\": {\"DIR\": \"c:\\\\\"} // the folder\n}"));
    EXPECT_EQ(common->getConfigString("DIR"), "c:\\");
}

// Parsing ends at the brace that closes the first value. GOLD is therefore 3, not the 4 of the
// second object, and the text behind it raises no error.
TEST_F(CommonConfigTest, TextAfterTheDocumentIsIgnored)
{
    Common* common = Common::getInstance();
    ASSERT_TRUE(common->parseConfig("{\"config\": {\"GOLD\": 3}} {\"config\": {\"GOLD\": 4}} trailing"));
    EXPECT_EQ(common->getConfigNumber("GOLD", 0), 3);
    EXPECT_TRUE(common->configError.empty());
}

// A null setting counts as missing, and a value of the wrong type is not converted: the text "7"
// does not become the number 7, nor the number 7 a text.
TEST_F(CommonConfigTest, LookupsGiveTheirDefaultsForMissingNullAndMistypedSettings)
{
    Common* common = Common::getInstance();
    ASSERT_TRUE(common->parseConfig(R"({
        // settings
        "config": {"SE_EXT": ".wav", "FADE_SPEED": 0.5, "EMPTY": null, "WRONG_NUMBER": "7", "WRONG_TEXT": 7}
    })"));
    EXPECT_EQ(common->getConfigString("SE_EXT"), ".wav");
    // Without a second argument the key itself is the default, so a missing text shows up under
    // its own name.
    EXPECT_EQ(common->getConfigString("BGM_EXT"), "BGM_EXT");
    // A default given by the caller takes the place of the key's name.
    EXPECT_EQ(common->getConfigString("FACEBOOK_SHARE_URL", std::string()), "");
    EXPECT_EQ(common->getConfigString("EMPTY"), "EMPTY");
    EXPECT_EQ(common->getConfigString("WRONG_TEXT"), "WRONG_TEXT");
    EXPECT_DOUBLE_EQ(common->getConfigNumber("FADE_SPEED", 0.2), 0.5);
    EXPECT_DOUBLE_EQ(common->getConfigNumber("MISSING", 0.2), 0.2);
    EXPECT_DOUBLE_EQ(common->getConfigNumber("EMPTY", 0.4), 0.4);
    EXPECT_DOUBLE_EQ(common->getConfigNumber("WRONG_NUMBER", 1.5), 1.5);
}

// A number is settled in three steps: the document's value if it fits the rule's range, else the
// caller's default if that fits, else the value the game ships with. For POMVI_CHILDREN_MAX, with
// a range of 1 to 64, 1e9 is refused; a caller's 6 is then used, while a caller's 0 is refused too
// and gives 12.
TEST_F(CommonConfigTest, ASettingThatFallsBackIsLoggedOnceWithTheFileAndTheKey)
{
    const struct {
        const char* setting;  // the member of "config", as JSON
        const char* key;
        bool list;            // read as element 1 of a list of numbers
        double fallback;
        double read;
        const char* logged;   // the log line, without "gx: config.json: " before it
    } cases[] = {
        // A caller's default the rule refuses (0 slots, a font size of 0) gives way to the
        // value the game ships with.
        {R"("POMVI_CHILDREN_MAX": "7")", "POMVI_CHILDREN_MAX", false, 0, 12,
            "POMVI_CHILDREN_MAX is not a number; the default is used"},
        {R"("POMVI_CHILDREN_MAX": 1e9)", "POMVI_CHILDREN_MAX", false, 0, 12,
            "POMVI_CHILDREN_MAX is 1000000000, outside 1 to 64; the default is used"},
        {R"("POMVI_CHILDREN_MAX": 1e9)", "POMVI_CHILDREN_MAX", false, 6, 6,
            "POMVI_CHILDREN_MAX is 1000000000, outside 1 to 64; the default is used"},
        {R"("POMVI_CHILDREN_MAX": 7)", "POMVI_CHILDREN_MAX", false, 0, 7, nullptr},
        {R"("DICTIONARY_PAGE_FONT_SIZE": -3)", "DICTIONARY_PAGE_FONT_SIZE", false, 0, 12,
            "DICTIONARY_PAGE_FONT_SIZE is -3, outside 1 to 256; the default is used"},
        {R"("OTHER": 1)", "DICTIONARY_CATEGORY_NAME_FONT_SIZE", false, 0, 16,
            "DICTIONARY_CATEGORY_NAME_FONT_SIZE is missing; the default is used"},
        {R"("OTHER": 1)", "POMVI_DICTIONARY_SCALE", false, 0, 0.6,
            "POMVI_DICTIONARY_SCALE is missing; the default is used"},
        {R"("POMVI_WALK_SPEED": 0)", "POMVI_WALK_SPEED", false, 30, 30,
            "POMVI_WALK_SPEED is 0, outside 1 to 10000; the default is used"},
        {R"("VOLUME_SE": 1.5)", "VOLUME_SE", false, 0.5, 0.5, "VOLUME_SE is 1.5, outside 0 to 1; the default is used"},
        {R"("BORN_LAG": null)", "BORN_LAG", false, 0.4, 0.4, "BORN_LAG is missing; the default is used"},
        {R"("OTHER": 1)", "FADE_SPEED", false, 0.2, 0.2, "FADE_SPEED is missing; the default is used"},
        {R"("LEFT_PARENT_Y": [70, "72"])", "LEFT_PARENT_Y", true, 0, 0,
            "LEFT_PARENT_Y[1] is not a number; the default is used"},
        {R"("LEFT_PARENT_Y": [70, 1e7])", "LEFT_PARENT_Y", true, 0, 0,
            "LEFT_PARENT_Y[1] is 10000000, outside -4096 to 4096; the default is used"},
        {R"("LEFT_PARENT_Y": [70])", "LEFT_PARENT_Y", true, 0, 0, "LEFT_PARENT_Y[1] is missing; the default is used"},
        {R"("LEFT_PARENT_Y": 70)", "LEFT_PARENT_Y", true, 0, 0, "LEFT_PARENT_Y is not a list; the default is used"},
        {R"("LEFT_PARENT_Y": [70, 72])", "LEFT_PARENT_Y", true, 0, 72, nullptr},
    };
    // Two cases with the same setting expect the same line again, which holds because each
    // parseConfig starts the once-only record afresh.
    for (const auto& c : cases) {
        Common* common = Common::getInstance();
        // The second argument is the file name that the log lines carry; nothing is opened under
        // it.
        ASSERT_TRUE(common->parseConfig(std::string(R"({"config": {)") + c.setting + "}}", "config.json"));
        // Read three times, as a frame would: the line comes once.
        testing::internal::CaptureStdout();
        for (int i = 0; i < 3; ++i) {
            // The list cases read element 1, so a sound element 0 must not be reported. When the
            // value is no list at all, the log names the key without an index.
            const double read = c.list ? common->getConfigListNumber(c.key, 1, c.fallback)
                                       : common->getConfigNumber(c.key, c.fallback);
            EXPECT_DOUBLE_EQ(read, c.read) << c.setting;
        }
        const std::string output = testing::internal::GetCapturedStdout();
        // A case without a log line demands empty output, so a needless warning fails the test as
        // well.
        EXPECT_EQ(output, c.logged ? std::string("gx: config.json: ") + c.logged + "\n" : std::string()) << c.setting;
    }
    // Texts: a text of another type reads as its default, and says so once.
    Common* common = Common::getInstance();
    // Element 0 is a text and adds no line; element 1 is a number and is reported with its index.
    // A list element has no key name to fall back on as SE_EXT does.
    ASSERT_TRUE(common->parseConfig(R"({"config": {"SE_EXT": 7, "POMVI_LOVE_EFFECT": ["", 3]}})", "config.eng.json"));
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(common->getConfigString("SE_EXT"), "SE_EXT");
        EXPECT_EQ(common->getConfigListString("POMVI_LOVE_EFFECT", 0), "");
        EXPECT_EQ(common->getConfigListString("POMVI_LOVE_EFFECT", 1), "");
    }
    // Two rounds of reading give two lines in all, in the order in which the faults were first
    // met.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "gx: config.eng.json: SE_EXT is not a text; the default is used\n"
        "gx: config.eng.json: POMVI_LOVE_EFFECT[1] is not a text; the default is used\n");
}

// A document with every table the game reads, one row each, and the table `damaged` in place of
// its own (left out when null).
std::string documentWithTables(const std::string& damagedTable, const char* damaged)
{
    const struct {
        const char* name;
        const char* value;
    } tables[] = {
        {"config", R"({"SE_EXT": ".ogg"})"}, {"pomvi", R"([{"name": "a"}])"}, {"sex", R"({"m": {"text": ""}})"},
        {"love", "[[1]]"}, {"pomvi_category", R"(["Meadow"])"}, {"pomvi_born", R"([{"time": 1}])"},
        {"child_rate", R"([[{"0": 1}]])"}, {"gohan", R"([{"price": 1}])"}, {"garden", R"([{"price": 1}])"},
        {"gold", R"([{"point": 1}])"}, {"gacha", R"([{"rate": 1, "pomvi": 0}])"}, {"round_point", R"([{"point": 1}])"},
        {"wonderful", R"([{"count": 1}])"}, {"fullad", R"([{"times": 1}])"}, {"shop_back", R"(["a.png"])"},
        {"help", R"([["a.png"]])"},
    };
    std::string document;
    for (const auto& table : tables) {
        // The comparison is by content, as damagedTable is a std::string. A name that matches no
        // row leaves every table intact, which the caller uses for its sound document.
        const char* value = table.name == damagedTable ? damaged : table.value;
        if (value != nullptr) {
            // The comma depends on what has been written so far, not on the row's position, so
            // leaving out any table, even the first, still gives valid JSON.
            document += (document.empty() ? "" : ", ") + std::string("\"") + table.name + "\": " + value;
        }
    }
    return "{" + document + "}";
}

// Tables are checked while the document is parsed, before anything reads them. The parse still
// succeeds, since a faulty table is only treated as empty. A table that is null is reported as
// missing, the same as one left out.
TEST_F(CommonConfigTest, ATableThatIsMissingOfAnotherKindOrEmptyIsLoggedOnceWithTheFileAndTheTable)
{
    const struct {
        const char* table;
        const char* value;   // as JSON; null leaves the table out
        const char* logged;  // the log line, without "gx: config.json: " before it
    } cases[] = {
        {"", nullptr, nullptr},
        {"gohan", nullptr, "gohan is missing; the game reads it as empty"},
        {"gohan", "[]", "gohan is empty; the game reads it as empty"},
        {"garden", "{}", "garden is not a list; the game reads it as empty"},
        {"gold", R"("x")", "gold is not a list; the game reads it as empty"},
        {"child_rate", "0", "child_rate is not a list; the game reads it as empty"},
        {"child_rate", "null", "child_rate is missing; the game reads it as empty"},
        {"pomvi_category", nullptr, "pomvi_category is missing; the game reads it as empty"},
        {"help", "[]", "help is empty; the game reads it as empty"},
        {"sex", nullptr, "sex is missing; the game reads it as empty"},
        {"sex", "{}", "sex is empty; the game reads it as empty"},
        {"sex", R"([{"text": ""}])", "sex is not an object; the game reads it as empty"},
        {"config", "[]", "config is not an object; the game reads it as empty"},
    };
    for (const auto& c : cases) {
        Common* common = Common::getInstance();
        const std::string document = documentWithTables(c.table, c.value);
        // The capture has to open before parseConfig, because that call is what should write the
        // line.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(common->parseConfig(document, "config.json")) << document;
        // The repeated report gives "is missing" as its reason even where the table was found
        // empty or of another kind. That it still adds nothing shows that the record goes by the
        // table, not by the wording.
        if (c.logged != nullptr) {
            // A reader that reports the table again adds no second line.
            common->reportFallback(c.table, "is missing", Common::kReadAsEmpty);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, c.logged != nullptr ? std::string("gx: config.json: ") + c.logged + "\n" : std::string())
            << document;
    }
}

// Guards the rule lists themselves: a rule added with a shipped value outside its own range would
// hand the game a number the rule forbids.
TEST_F(CommonConfigTest, EveryNumberRuleFallsBackToAValueInsideItsRange)
{
    size_t count = 0;
    const SettingRule* settings = settingRules(&count);
    // The settings are copied before tableRules is called, because that call overwrites the same
    // count.
    std::vector<SettingRule> rules(settings, settings + count);
    const SettingRule* tables = tableRules(&count);
    rules.insert(rules.end(), tables, tables + count);
    for (const SettingRule& rule : rules) {
        EXPECT_TRUE(settingNumberFits(rule, rule.fallback))
            << rule.key << " falls back to " << rule.fallback << ", outside " << rule.min << " to " << rule.max;
        // Text rules have passed the check above and stop here, since the limits tried below
        // concern numbers.
        if (rule.type == SettingType::kText || rule.type == SettingType::kTextList) {
            continue;
        }
        // A caller's default the rule takes is kept; one it refuses gives way to the shipped value.
        EXPECT_EQ(usableFallback(rule, rule.max), rule.max) << rule.key;
        // Together the two checks show that the upper limit belongs to the range and that a value
        // below the lower one does not. With 1 to 64 and a shipped 12, a caller's 64 stays 64 and
        // a caller's 0 becomes 12.
        EXPECT_EQ(usableFallback(rule, rule.min - 1.0), rule.fallback) << rule.key;
    }
}

// Each refused number is logged with its table, row and field, so that the faulty entry can be
// found in the file. Some values lie just outside a 32-bit int, such as 2147483648 and
// -2147483649: they must be compared as doubles before any conversion, which could not hold them.
TEST_F(CommonConfigTest, ATableNumberTheGameCannotUseReadsAsZeroAndIsLoggedOnceWithItsPlace)
{
    Common* common = Common::getInstance();
    ASSERT_TRUE(common->parseConfig(R"({
        "gohan": [{"price": 30, "time": 1800}, {"price": -100, "time": -5}, {"price": 1e300, "time": "long"}],
        "garden": [{"price": -2147483649, "rate": {"1": -2, "2": 5, "3": 1e12}}],
        "gold": [{"point": -300, "price": 120}, {"point": 2147483648}],
        "pomvi": [{"price": 10, "unko": -1}, {"price": 1e10}],
        "love": [[0, 3, 4], [-1, 2.5]],
        "child_rate": [[{"0": 2, "1": -7}]],
        "pomvi_born": [{"time": -1, "count": 65}, {"time": 3600, "count": 2}],
        "gacha": [{"rate": -3, "pomvi": 1}, {"rate": 1e10, "pomvi": -1}],
        "round_point": [{"point": 100}, {"point": -100}],
        "wonderful": [{"count": 1}, {"count": -5}],
        "fullad": [{"times": 3}, {"times": -1}, {"times": 1.5e9}]
    })", "config.eng.json"));
    // getRowNumber and getCellInt turn a refused number into 0, while findRowNumber returns no
    // value, so that the caller can tell it from a real 0; the log says "it is not used" for the
    // latter. The value_or(-5) for gacha keeps the missing result apart from the -1 in the
    // document. A row past the end, gohan[3] of three rows, is reported as missing. getCellInt
    // drops the fraction, so 2.5 gives 2.
    const struct {
        // The read is kept as a function so that it runs inside the loop, once the output is being
        // captured. Called while the table is built, its log line would be lost to the check.
        std::function<double()> read;
        double value;
        const char* logged;  // the log line, without "gx: config.eng.json: " before it
    } cases[] = {
        {[&] { return common->getRowNumber("gohan", 0, "price"); }, 30, nullptr},
        {[&] { return common->getRowNumber("gohan", 1, "price"); }, 0,
            "gohan[1].price is -100, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gohan", 2, "price"); }, 0,
            "gohan[2].price is 1e+300, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gohan", 3, "price"); }, 0, "gohan[3].price is missing; the default is used"},
        {[&] { return common->findRowNumber("gohan", 0, "time").value_or(-1); }, 1800, nullptr},
        {[&] { return common->findRowNumber("gohan", 1, "time").value_or(-1); }, -1,
            "gohan[1].time is -5, outside 0 to 31536000; it is not used"},
        {[&] { return common->findRowNumber("gohan", 2, "time").value_or(-1); }, -1,
            "gohan[2].time is not a number; it is not used"},
        {[&] { return common->getRowNumber("garden", 0, "price"); }, 0,
            "garden[0].price is -2147483649, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gold", 0, "point"); }, 0,
            "gold[0].point is -300, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gold", 1, "point"); }, 0,
            "gold[1].point is 2147483648, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gold", 0, "price"); }, 120, nullptr},
        {[&] { return common->getRowNumber("pomvi", 0, "unko"); }, 0,
            "pomvi[0].unko is -1, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("pomvi", 1, "price"); }, 0,
            "pomvi[1].price is 1e+10, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getCellInt("love", 0, 1); }, 3, nullptr},
        {[&] { return common->getCellInt("love", 0, 2); }, 0, "love[0][2] is 4, outside 0 to 3; the default is used"},
        {[&] { return common->getCellInt("love", 1, 0); }, 0, "love[1][0] is -1, outside 0 to 3; the default is used"},
        {[&] { return common->getCellInt("love", 1, 1); }, 2, nullptr},
        {[&] { return common->getRowNumber("pomvi_born", 0, "time"); }, 0,
            "pomvi_born[0].time is -1, outside 0 to 31536000; the default is used"},
        {[&] { return common->getRowNumber("pomvi_born", 0, "count"); }, 0,
            "pomvi_born[0].count is 65, outside 0 to 64; the default is used"},
        {[&] { return common->getRowNumber("pomvi_born", 1, "count"); }, 2, nullptr},
        {[&] { return common->getRowNumber("round_point", 1, "point"); }, 0,
            "round_point[1].point is -100, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("wonderful", 1, "count"); }, 0,
            "wonderful[1].count is -5, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("fullad", 0, "times"); }, 3, nullptr},
        {[&] { return common->getRowNumber("fullad", 1, "times"); }, 0,
            "fullad[1].times is -1, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("fullad", 2, "times"); }, 0,
            "fullad[2].times is 1500000000, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gacha", 0, "rate"); }, 0,
            "gacha[0].rate is -3, outside 0 to 1000000000; the default is used"},
        {[&] { return common->getRowNumber("gacha", 1, "rate"); }, 0,
            "gacha[1].rate is 1e+10, outside 0 to 1000000000; the default is used"},
        {[&] { return common->findRowNumber("gacha", 1, "pomvi").value_or(-5); }, -5,
            "gacha[1].pomvi is -1, outside 0 to 2147483647; it is not used"},
    };
    // The document is not parsed again between cases, so the once-only record carries over. Each
    // refused place may therefore appear in one case only; a second case for it would wait for a
    // line that does not come.
    for (const auto& c : cases) {
        // Read three times, as a draw after a draw would: the line comes once.
        testing::internal::CaptureStdout();
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(c.read(), c.value) << (c.logged ? c.logged : "");
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output, c.logged ? std::string("gx: config.eng.json: ") + c.logged + "\n" : std::string());
    }
    // Weights: each checked on its own, a weight the rule refuses counting 0.
    const struct {
        const picojson::value& weights;
        const char* place;
        // The log quotes the place with its row numbers; the field is the same path with the
        // numbers taken out, as in garden[0].rate and garden[].rate.
        const char* field;
        // A refused weight stays in the map with 0 instead of being dropped, and the sound weights
        // beside it keep their values: -2, 5 and 1e12 are read as 0, 5 and 0.
        std::map<std::string, double> read;
        const char* logged;
    } weightCases[] = {
        {masterMember(masterElement(masterMember(common->config, "garden"), 0), "rate"), "garden[0].rate",
            "garden[].rate", {{"1", 0}, {"2", 5}, {"3", 0}},
            "gx: config.eng.json: garden[0].rate.1 is -2, outside 0 to 1000000000; the default is used\n"
            "gx: config.eng.json: garden[0].rate.3 is 1e+12, outside 0 to 1000000000; the default is used\n"},
        {masterElement(masterElement(masterMember(common->config, "child_rate"), 0), 0), "child_rate[0][0]",
            "child_rate[][]", {{"0", 2}, {"1", 0}},
            "gx: config.eng.json: child_rate[0][0].1 is -7, outside 0 to 1000000000; the default is used\n"},
    };
    for (const auto& c : weightCases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(common->getTableWeights(c.weights, c.place, c.field), c.read) << c.place;
        // The second reading must give the same map without logging again; both calls share one
        // capture.
        EXPECT_EQ(common->getTableWeights(c.weights, c.place, c.field), c.read) << c.place;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged) << c.place;
    }
    // A row's weights by its table, row and field, as the garden and the food give them.
    EXPECT_EQ(common->getRowWeights("garden", 0, "rate"), (std::map<std::string, double>{{"1", 0}, {"2", 5}, {"3", 0}}));
    // The garden has a single row, so row 1 does not exist and its weights are an empty map.
    EXPECT_TRUE(common->getRowWeights("garden", 1, "rate").empty());
}

// These documents are valid JSON, so parsing succeeds; only the root or "config" is not the object
// that the lookups expect.
TEST_F(CommonConfigTest, LookupsInATreeOfAnotherShapeGiveTheirDefaults)
{
    const char* shapes[] = {"[1, 2]", "3", "{\"config\": [1]}", "{\"config\": \"text\"}"};
    for (const char* document : shapes) {
        Common* common = Common::getInstance();
        ASSERT_TRUE(common->parseConfig(document)) << document;
        EXPECT_EQ(common->getConfigString("SE_EXT"), "SE_EXT") << document;
        EXPECT_DOUBLE_EQ(common->getConfigNumber("FADE_SPEED", 0.2), 0.2) << document;
        // A step that finds nothing yields null, and a step taken from null yields null again.
        // Callers can therefore chain the calls without testing each result.
        EXPECT_TRUE(masterElement(masterMember(common->config, "gohan"), 0).is<picojson::null>());
    }
}

TEST_F(CommonConfigTest, TreeWalkingStaysInsideTheTree)
{
    picojson::value tree;
    // picojson::parse returns its error text, so an empty result means success.
    ASSERT_TRUE(picojson::parse(tree, R"({"gold": [{"point": 100, "itemid": "pack1"}], "name": "x"})").empty());
    const picojson::value& gold = masterMember(tree, "gold");
    EXPECT_EQ(masterCount(gold), 1u);
    // A text counts as 0 elements, not as its number of characters.
    EXPECT_EQ(masterCount(masterMember(tree, "name")), 0u);
    EXPECT_DOUBLE_EQ(masterNumber(masterMember(masterElement(gold, 0), "point"), -1), 100);
    EXPECT_EQ(masterString(masterMember(masterElement(gold, 0), "itemid"), ""), "pack1");
    // A number where a text is expected gives the default and is not written out as digits.
    EXPECT_EQ(masterString(masterMember(masterElement(gold, 0), "point"), "none"), "none");
    // With one element in the list, 1 is the first index past the end. The negative index below
    // must be refused too, and not wrap round to a huge unsigned one.
    EXPECT_TRUE(masterElement(gold, 1).is<picojson::null>());
    EXPECT_TRUE(masterElement(gold, -1).is<picojson::null>());
    EXPECT_TRUE(masterMember(masterElement(gold, 5), "point").is<picojson::null>());
}

TEST_F(CommonConfigTest, AmountsAreWrittenAsWholeNumbersAtAnySize)
{
    // The fraction is cut off, not rounded, so 99.99 gives 99, and -0.5 gives "0" without a minus
    // sign. 1e15 must come out in plain digits, with no exponent and without passing through a
    // 32-bit int.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"}, {120, "120"}, {1000000, "1000000"}, {1e15, "1000000000000000"}, {99.99, "99"},
        {-0.5, "0"}, {-30, "-30"}};
    for (const auto& c : cases) {
        EXPECT_EQ(wholeNumberText(c.value), c.text) << c.value;
    }
}

// Only the first preferred language counts, and only an exact "ja" selects config.json. "ja-JP", a
// "ja" in second place and an empty list all lead to config.eng.json.
TEST_F(CommonConfigTest, LoadingPicksTheFileByTheDeviceLanguage)
{
    TemporaryDirectory resources;
    resources.write("config.json", R"({"config": {"LANGUAGE_NAME": "japanese"}})");
    resources.write("config.eng.json", R"({"config": {"LANGUAGE_NAME": "other"}})");
    // The two files differ in LANGUAGE_NAME alone, so the text read back tells which of them was
    // loaded.
    GxFileUtils::getInstance()->setSearchPaths({resources.path()});
    const struct {
        std::vector<std::string> languages;
        const char* loaded;
    } cases[] = {{{"ja"}, "japanese"}, {{"ja-JP"}, "other"}, {{"en", "ja"}, "other"}, {{}, "other"}};
    for (const auto& c : cases) {
        NativeAccessObjC::getInstance()->device().setPreferredLanguages(c.languages);
        Common* common = Common::getInstance();
        ASSERT_TRUE(common->loadConfig());
        EXPECT_EQ(common->getConfigString("LANGUAGE_NAME"), c.loaded);
    }
}

TEST_F(CommonConfigTest, AMissingFileFailsAndItsErrorIsShownInAnAlert)
{
    TemporaryDirectory emptyResources;
    // The empty root is set before the shared GxFileUtils is destroyed, so that the instance
    // created next starts with it and finds no master data.
    ScopedSetting resourceRoot(GxFileUtilsIOS::kResourceRootSetting, emptyResources.path());
    GxFileUtils::destroyInstance();
    NativeAccessObjC::getInstance()->device().setPreferredLanguages(std::vector<std::string>{"en"});
    Common* common = Common::getInstance();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(common->loadConfig());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("gx: config.eng.json: syntax error at line 1 near: \n"), std::string::npos) << output;
    EXPECT_EQ(common->configError, "syntax error at line 1 near: ");

    // Requests made earlier are dropped, so the comparison below covers what showConfigError alone
    // asks of the device.
    NativeAccessObjC::getInstance()->requestLog().clear();
    common->showConfigError();
    // Exactly one alert is expected. It carries configError as it stands, without the "gx:" and
    // the file name that the log puts before it.
    const std::vector<NativeRequest> expected = {{"device", "showAlert", "syntax error at line 1 near: "}};
    EXPECT_EQ(NativeAccessObjC::getInstance()->requestLog().requests(), expected);
}

}  // namespace
}  // namespace gx::test
