/*
 * Pins the exact text that a printer builds when an object accepts it as a visitor. A printer
 * keeps the collected text and an indent level: scalars append just their value, while containers
 * start on a new line, print their members one level deeper and return to the old level. print()
 * sends one object through a fresh printer; the later tests hold the printer themselves to look at
 * its level and at text that builds up over several visits.
 */
#include "engine/core/base/GxPrettyPrinter.h"

#include <cstdio>
#include <sstream>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxBool.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxDouble.h"
#include "engine/core/base/GxInteger.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxPrettyPrinterTest = PoolTest;

// GxSet has no factory; the pool owns the test's sets like everything else it makes.
GxSet* newPooledSet()
{
    // The one reference from new is what autorelease hands over, so a caller that also released
    // the set would give it back twice.
    auto* set = new GxSet();
    set->autorelease();
    return set;
}

std::string print(const GxObject* object, int32_t level)
{
    // A new printer for each call keeps text and level of one case out of the next.
    GxPrettyPrinter printer(level);
    object->acceptDataVisitor(printer);
    return printer.resultText();
}

TEST_F(GxPrettyPrinterTest, ScalarsPrintTheirValueUnquoted)
{
    auto* number = new GxDouble(1.5);
    auto* plain = new GxObject();
    // A plain object prints as its address, which differs from run to run, so the expected text is
    // made here with the same %p form.
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
    struct Case {
        const GxObject* value;
        std::string expected;
    };
    const Case cases[] = {
        {GxBool::create(true), "true"},
        {GxBool::create(false), "false"},
        {GxInteger::create(-42), "-42"},
        {number, "1.500000"},
        {GxString::create("some \"text\""), "some \"text\""},
        {plain, address},
    };
    for (const Case& c : cases) {
        // Level 3 would show up as three tabs if scalars indented themselves; the expected texts
        // have none.
        EXPECT_EQ(print(c.value, 3), c.expected);
    }
    number->release();
    plain->release();
}

TEST_F(GxPrettyPrinterTest, ContainersPrintExactly)
{
    GxDictionary* example = GxDictionary::create();
    // The value comes first and the key second: this entry prints as "a: x".
    example->put(GxString::create("x"), "a");
    // The closing nullptr ends the list and is no element: the array prints only 00 and 01.
    example->put(GxArray::createWithList(GxInteger::create(1), GxInteger::create(2), nullptr), "b");

    GxSet* single = newPooledSet();
    single->add(GxString::create("only"));

    GxDictionary* numbers = GxDictionary::create();
    // Integer keys leave the place before the colon empty, so 7 and -1 cannot be told apart in the
    // printed text.
    numbers->putInt(GxString::create("seven"), 7);
    numbers->putInt(GxBool::create(false), -1);

    GxArray* nested = GxArray::createWithList(GxArray::create(), single, nullptr);

    struct Case {
        const char* name;
        const GxObject* value;
        int32_t level;
        std::string expected;
    };
    // A set ends with a newline after its closing tag, arrays and dictionaries do not. That is why
    // the nested case has a blank line before </array>. An empty container still has one blank
    // line between its tags.
    const Case cases[] = {
        {"dictionary with an array", example, 0,
         "\n<dict>\n\ta: x\n\tb: \n\t<array>\n\t\t00: 1\n\t\t01: 2\n\t</array>\n</dict>"},
        {"empty array", GxArray::create(), 0, "\n<array>\n\n</array>"},
        {"empty set", newPooledSet(), 0, "\n<set>\n\n</set>\n"},
        {"set of one", single, 0, "\n<set>\n\tonly\n</set>\n"},
        {"empty dictionary", GxDictionary::create(), 0, "\n<dict>\n\n</dict>"},
        {"integer keys", numbers, 0, "\n<dict>\n\t: seven\n\t: false\n</dict>"},
        {"nested at level 1", nested, 1,
         "\n\t<array>\n\t\t00: \n\t\t<array>\n\n\t\t</array>\n\t\t01: \n\t\t<set>\n\t\t\tonly\n\t\t</set>\n\n\t</array>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(c.value, c.level), c.expected) << c.name;
    }
}

TEST_F(GxPrettyPrinterTest, ArrayLinesAreNumberedWithAtLeastTwoDigits)
{
    GxArray* array = GxArray::create();
    for (int32_t i = 0; i < 101; ++i) {
        array->append(GxInteger::create(i * 3));
    }
    std::vector<std::string> lines;
    std::stringstream printed(print(array, 0));
    for (std::string line; std::getline(printed, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 104u);
    struct Case {
        size_t line;
        const char* text;
    };
    const Case cases[] = {
        {0, ""}, {1, "<array>"}, {2, "\t00: 0"}, {3, "\t01: 3"}, {11, "\t09: 27"}, {12, "\t10: 30"},
        {101, "\t99: 297"}, {102, "\t100: 300"}, {103, "</array>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines[c.line], c.text) << "line " << c.line;
    }
}

TEST_F(GxPrettyPrinterTest, LevelAfterAContainerEqualsTheLevelBefore)
{
    // The inner array makes the level rise twice, so both steps have to be undone.
    GxArray* array = GxArray::createWithList(GxArray::create(), nullptr);
    const std::pair<const GxObject*, const char*> containers[] = {
        {array, "array"}, {newPooledSet(), "set"}, {GxDictionary::create(), "dict"}};
    for (const auto& [container, name] : containers) {
        GxPrettyPrinter printer(2);
        container->acceptDataVisitor(printer);
        EXPECT_EQ(printer.getIndentLevel(), 2) << name;
        EXPECT_EQ(printer.resultText().substr(0, 3), "\n\t\t") << name;
    }
}

TEST_F(GxPrettyPrinterTest, ResultsAccumulateUntilCleared)
{
    GxPrettyPrinter printer(0);
    GxInteger::create(1)->acceptDataVisitor(printer);
    GxString::create("a")->acceptDataVisitor(printer);
    EXPECT_EQ(printer.resultText(), "1a");
    printer.clearResult();
    EXPECT_EQ(printer.resultText(), "");
    GxBool::create(true)->acceptDataVisitor(printer);
    EXPECT_EQ(printer.resultText(), "true");
}

TEST_F(GxPrettyPrinterTest, NegativeLevelIndentsLikeLevelZero)
{
    GxPrettyPrinter printer(-2);
    GxArray::createWithList(GxInteger::create(5), nullptr)->acceptDataVisitor(printer);
    // Tabs appear only for levels above zero. The element stands at -1 and gets none, where a
    // start at level 0 would give it one. The level is not clamped, so it comes back to -2.
    EXPECT_EQ(printer.resultText(), "\n<array>\n00: 5\n</array>");
    EXPECT_EQ(printer.getIndentLevel(), -2);
}

}  // namespace
}  // namespace gx::test
