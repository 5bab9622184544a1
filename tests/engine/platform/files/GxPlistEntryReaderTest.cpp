/*
 * Checks the strict reading of property list entries. The static parse functions turn a whole text
 * into a number, flag, point or rectangle, or refuse it. A reader object wraps one dictionary,
 * fetches values by key and applies the same strictness. It keeps the first problem it meets,
 * after which its reads fail without effect, so a caller can make a run of reads and look at
 * problem() once at the end.
 */
#include "engine/platform/files/GxPlistEntryReader.h"

#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxPlistEntryReaderTest = PoolTest;

TEST_F(GxPlistEntryReaderTest, NumbersAndFlagsMustBeExactlyTheirText)
{
    struct Case {
        const char* text;
        bool isNumber;
        float number;
        bool isInteger;
        int integer;
        bool isFlag;
        bool flag;
    };
    // Each text goes through all three parsers. 2e3 is the number 2000 but no integer, since an
    // integer takes no exponent. 99999999999 fits a float but not an int, and 1e40 is beyond the
    // largest float, about 3.4e38. Spaces around -7 are accepted, while the x in 3x spoils the
    // whole text.
    const Case cases[] = {
        {"1", true, 1, true, 1, true, true},
        {"0", true, 0, true, 0, true, false},
        {"true", false, 0, false, 0, true, true},
        {"false", false, 0, false, 0, true, false},
        {" -7 ", true, -7, true, -7, false, false},
        {"1.5", true, 1.5f, false, 0, false, false},
        {"2e3", true, 2000, false, 0, false, false},
        {"", false, 0, false, 0, false, false},
        {"abc", false, 0, false, 0, false, false},
        {"3x", false, 0, false, 0, false, false},
        {"1e40", false, 0, false, 0, false, false},
        {"nan", false, 0, false, 0, false, false},
        {"inf", false, 0, false, 0, false, false},
        {"99999999999", true, 99999999999.0f, false, 0, false, false},
        {"yes", false, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        float number = -1;
        int integer = -1;
        bool flag = false;
        EXPECT_EQ(GxPlistEntryReader::parseNumber(c.text, &number), c.isNumber) << c.text;
        EXPECT_EQ(GxPlistEntryReader::parseInteger(c.text, &integer), c.isInteger) << c.text;
        EXPECT_EQ(GxPlistEntryReader::parseFlag(c.text, &flag), c.isFlag) << c.text;
        // The outputs are compared after a success alone; for a refused text the return value is
        // what counts.
        if (c.isNumber) {
            EXPECT_FLOAT_EQ(number, c.number) << c.text;
        }
        if (c.isInteger) {
            EXPECT_EQ(integer, c.integer) << c.text;
        }
        if (c.isFlag) {
            EXPECT_EQ(flag, c.flag) << c.text;
        }
    }
}

TEST_F(GxPlistEntryReaderTest, PointsAndRectanglesMustHaveTheirWholeBraceForm)
{
    struct PointCase {
        const char* text;
        bool parses;
        GxPoint point;
    };
    // Blanks may stand around the braces and the numbers, but there must be exactly two numbers
    // and nothing after the closing brace.
    const PointCase points[] = {
        {"{10,20}", true, {10, 20}},
        {" { 1.5 , -2 } ", true, {1.5f, -2}},
        {"{10}", false, {}},
        {"{10,20,30}", false, {}},
        {"10,20", false, {}},
        {"{a,b}", false, {}},
        {"{1,2}x", false, {}},
        {"{1,2", false, {}},
    };
    for (const PointCase& c : points) {
        // Starts at a value no good row uses, so a parse that reports success without storing a
        // point is caught.
        GxPoint point(-1, -1);
        EXPECT_EQ(GxPlistEntryReader::parsePoint(c.text, &point), c.parses) << c.text;
        if (c.parses) {
            EXPECT_TRUE(point.equals(c.point)) << c.text;
        }
    }
    struct RectCase {
        const char* text;
        bool parses;
        GxRect rect;
    };
    // The bad rows each break one part of the form: a missing number, a missing comma between the
    // pairs, no inner braces, and one closing brace too few or too many.
    const RectCase rects[] = {
        {"{{0,0},{64,32}}", true, {0, 0, 64, 32}},
        {"{{10, 20}, {99, 99}}", true, {10, 20, 99, 99}},
        {"{{0,0},{64}}", false, {}},
        {"{{0,0}{64,32}}", false, {}},
        {"{0,0,64,32}", false, {}},
        {"{{0,0},{64,32}", false, {}},
        {"{{0,0},{64,32}}}", false, {}},
        {"", false, {}},
    };
    for (const RectCase& c : rects) {
        GxRect rect(-1, -1, -1, -1);
        EXPECT_EQ(GxPlistEntryReader::parseRect(c.text, &rect), c.parses) << c.text;
        if (c.parses) {
            EXPECT_TRUE(rect.equals(c.rect)) << c.text;
        }
    }
}

TEST_F(GxPlistEntryReaderTest, FirstProblemIsKeptAndLaterReadsDoNothing)
{
    GxDictionary* entry = GxDictionary::create();
    entry->put(GxString::create("{{1,2},{3,4}}"), "frame");
    entry->put(GxString::create("{5"), "offset");
    entry->put(GxDictionary::create(), "nested");
    entry->put(GxArray::create(), "list");

    GxPlistEntryReader reader(entry);
    GxRect rect;
    EXPECT_TRUE(reader.rect("frame", &rect));
    EXPECT_TRUE(rect.equals(GxRect(1, 2, 3, 4)));
    bool flag = true;
    // A flag is optional unless the caller says otherwise. The variable starts as true so that an
    // overwrite with false would show.
    EXPECT_TRUE(reader.flag("rotated", &flag)) << "an optional flag may be left out";
    EXPECT_TRUE(flag) << "and keeps the caller's value";
    EXPECT_NE(reader.dictionary("nested"), nullptr);
    EXPECT_NE(reader.array("list"), nullptr);

    GxPoint offset(7, 7);
    // A failed read returns false and leaves the output as the caller set it, here (7, 7).
    EXPECT_FALSE(reader.point("offset", &offset));
    EXPECT_TRUE(offset.equals(GxPoint(7, 7)));
    float missing = 0;
    // The key x is missing, which would be a problem of its own, but problem() below still names
    // offset because the first one stays.
    EXPECT_FALSE(reader.number("x", &missing));
    EXPECT_EQ(reader.problem(), "\"offset\" is not a point: \"{5\"");
}

TEST_F(GxPlistEntryReaderTest, ValuesOfTheWrongKindOrMissingAreProblems)
{
    GxDictionary* entry = GxDictionary::create();
    entry->put(GxDictionary::create(), "nested");
    entry->put(GxString::create("text"), "name");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; the reader
        // comes in as the argument.
        bool (*read)(GxPlistEntryReader&);
        const char* problem;
    };
    const Case cases[] = {
        {"dictionary as text", [](GxPlistEntryReader& r) { return r.text("nested") != nullptr; },
            "\"nested\" is not a text"},
        {"text as array", [](GxPlistEntryReader& r) { return r.array("name") != nullptr; },
            "\"name\" is not an array"},
        {"text as dictionary", [](GxPlistEntryReader& r) { return r.dictionary("name") != nullptr; },
            "\"name\" is not a dictionary"},
        {"required size missing",
            [](GxPlistEntryReader& r) {
                GxSize size;
                return r.size("sourceSize", &size);
            },
            "\"sourceSize\" is missing"},
        {"optional integer present but damaged",
            [](GxPlistEntryReader& r) {
                int value = 0;
                return r.integer("name", &value, GxPlistEntryReader::kOptional);
            },
            "\"name\" is not an integer: \"text\""},
    };
    for (const Case& c : cases) {
        // A new reader for each case, since a problem sticks and would make the reads of later
        // cases fail for the wrong reason.
        GxPlistEntryReader reader(entry);
        EXPECT_FALSE(c.read(reader)) << c.what;
        EXPECT_EQ(reader.problem(), c.problem) << c.what;
    }
    // Without a dictionary the reader is in the failed state from the start, so ok() is false
    // before any read and text() gives a null pointer.
    GxPlistEntryReader none(nullptr);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.text("name"), nullptr);
}

}  // namespace
}  // namespace gx::test
