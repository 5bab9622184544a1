/*
 * Checks the string object: its factories, number and truth conversions, comparison, equality and
 * copy. Strings from the factories belong to the pool and are not released here; those from new
 * and from copy() are released by hand. Around a refused creation the tests compare
 * pendingEntries() before and after, since a failure must leave nothing in the pool, and they
 * capture stdout for the logged reason. A string may hold zero bytes, so its length can exceed
 * what the C functions see.
 */
#include "engine/core/base/GxString.h"

#include <cstring>

#include "engine/core/base/GxAutoreleasePool.h"
#include "engine/core/base/GxInteger.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using GxStringTest = PoolTest;

uint32_t pendingEntries()
{
    return GxAutoreleasePoolStack::getInstance()->currentPool()->pendingCount();
}

TEST_F(GxStringTest, ConversionsFollowTheCLibraryAndTheFalseWords)
{
    struct Case {
        const char* text;
        int toInt;
        double toDouble;
        float toFloat;
        bool toBool;
    };
    // Numbers are read from the front until something does not fit, and 0 comes back if nothing
    // does: "1e3" is 1 as an int, which stops at the e, but 1000 as a double. toBool is false just
    // for the empty text, "0" and "false", matched exactly, so " 0" and "False" are true.
    const Case cases[] = {
        {"12abc", 12, 12.0, 12.0f, true},
        {"abc", 0, 0.0, 0.0f, true},
        {"1e3", 1, 1000.0, 1000.0f, true},
        {"", 0, 0.0, 0.0f, false},
        {"0", 0, 0.0, 0.0f, false},
        {"false", 0, 0.0, 0.0f, false},
        {"true", 0, 0.0, 0.0f, true},
        {"1", 1, 1.0, 1.0f, true},
        {"yes", 0, 0.0, 0.0f, true},
        {"no", 0, 0.0, 0.0f, true},
        {"False", 0, 0.0, 0.0f, true},
        {"FALSE", 0, 0.0, 0.0f, true},
        {" 0", 0, 0.0, 0.0f, true},
        {"-7.25", -7, -7.25, -7.25f, true},
        {"0.1", 0, 0.1, 0.1f, true},
    };
    for (const Case& c : cases) {
        GxString* string = GxString::create(c.text);
        EXPECT_EQ(string->toInt(), c.toInt) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(string->toDouble(), c.toDouble) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(string->toFloat(), c.toFloat) << '"' << c.text << '"';
        EXPECT_EQ(string->toBool(), c.toBool) << '"' << c.text << '"';
    }
}

TEST_F(GxStringTest, CreateWithBytesEndsAtTheFirstZeroByte)
{
    const char data[] = {'a', '\0', 'b'};
    // The length 3 takes in the zero byte and the b, yet the text ends before the zero and has
    // length 1.
    GxString* cut = GxString::createWithBytes(data, 3);
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(cut->text(), "a");
    EXPECT_EQ(cut->length(), 1u);
    EXPECT_EQ(cut->getAutoreleaseCount(), 1u);

    // No zero byte here, so the length alone must stop the read: the w stays out.
    const char whole[] = {'x', 'y', 'z', 'w'};
    GxString* three = GxString::createWithBytes(whole, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_STREQ(three->text(), "xyz");

    // Length 0 with a valid pointer is a proper empty string, unlike a null pointer with length 0,
    // which is refused.
    GxString* empty = GxString::createWithBytes(whole, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);
}

TEST_F(GxStringTest, CreateWithBytesRefusesMissingBytesAndNegativeLengths)
{
    struct Case {
        const char* bytes;
        int length;
        const char* log;
    };
    const char data[] = "abc";
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
    const Case cases[] = {
        {nullptr, 3, "gx: GxString: no bytes to build a string from\n"},
        {nullptr, 0, "gx: GxString: no bytes to build a string from\n"},
        {data, -1, "gx: GxString: refused a negative byte count -1\n"},
        {data, -2147483647 - 1, "gx: GxString: refused a negative byte count -2147483648\n"},
    };
    for (const Case& c : cases) {
        const uint32_t pending = pendingEntries();
        testing::internal::CaptureStdout();
        EXPECT_EQ(GxString::createWithBytes(c.bytes, c.length), nullptr) << c.length;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        EXPECT_EQ(pendingEntries(), pending);
    }
}

TEST_F(GxStringTest, CreateFormattedKeepsTheFirst102399Characters)
{
    GxString* small = GxString::createFormatted("%d-%s-%.2f", 7, "ab", 1.5);
    ASSERT_NE(small, nullptr);
    EXPECT_STREQ(small->text(), "7-ab-1.50");
    EXPECT_EQ(small->getAutoreleaseCount(), 1u);

    std::string longText(102500, 'x');
    // The mark sits on the last index that survives, 102398, so the test also shows that the front
    // is kept and the tail dropped.
    longText[102398] = 'L';
    GxString* cut = GxString::createFormatted("%s", longText.c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->length(), 102399u);
    EXPECT_EQ(cut->text()[102398], 'L');

    // A text of exactly the limit comes through whole.
    GxString* exact = GxString::createFormatted("%s", longText.substr(0, 102399).c_str());
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->length(), 102399u);
}

TEST_F(GxStringTest, CreateFormattedReturnsNullWhenFormattingFails)
{
    // In the C locale a wide character outside Latin-1 cannot be converted: vsnprintf fails.
    const uint32_t pending = pendingEntries();
    testing::internal::CaptureStdout();
    EXPECT_EQ(GxString::createFormatted("%ls", L"\x4e2d"), nullptr);
    // The log shows the format itself, not its arguments, which could not be converted.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: GxString: could not format \"%ls\"\n");
    EXPECT_EQ(pendingEntries(), pending);

    const char* noFormat = nullptr;
    testing::internal::CaptureStdout();
    // A null format is the point of this call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_EQ(GxString::createFormatted(noFormat), nullptr);
#pragma GCC diagnostic pop
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: GxString: no format to build a string from\n");
    EXPECT_EQ(pendingEntries(), pending);
}

TEST_F(GxStringTest, EqualsComparesTheTextOfStringsOnly)
{
    GxString* a = GxString::create("same");
    GxString* b = GxString::create("same");
    GxString* other = GxString::create("other");
    // The explicit length 6 keeps the zero byte and the x. strcmp would stop after "same" and find
    // both texts equal; equals must not.
    GxString* withZero = GxString::create(std::string("same\0x", 6));
    GxInteger* number = GxInteger::create(4);
    EXPECT_TRUE(a->equals(b));
    EXPECT_TRUE(b->equals(a));
    EXPECT_FALSE(a->equals(other));
    EXPECT_FALSE(a->equals(withZero));
    EXPECT_FALSE(a->equals(number));
    EXPECT_FALSE(a->equals(nullptr));
}

TEST_F(GxStringTest, CompareIsStrcmpOfTheText)
{
    struct Case {
        const char* text;
        const char* other;
        int sign;
    };
    const Case cases[] = {
        {"a", "b", -1}, {"b", "a", 1}, {"a", "a", 0}, {"", "a", -1}, {"ab", "a", 1},
    };
    for (const Case& c : cases) {
        const int result = GxString::create(c.text)->compare(c.other);
        // strcmp promises only the sign of its result, so the value is reduced to -1, 0 or 1
        // before comparing.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.text << " vs " << c.other;
    }
}

TEST_F(GxStringTest, NullTextsCountAsEmpty)
{
    auto* fromNull = new GxString(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull->length(), 0u);
    fromNull->release();

    testing::internal::CaptureStdout();
    EXPECT_EQ(GxString::create("")->compare(nullptr), 0);
    // Against the empty text that null stands for, "a" is greater. Both calls log, hence the two
    // equal lines below.
    EXPECT_GT(GxString::create("a")->compare(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "gx: GxString: compared with no text; taken as the empty text\n"
              "gx: GxString: compared with no text; taken as the empty text\n");
}

TEST_F(GxStringTest, CopyIsAnOwnedStringWithTheWholeText)
{
    // Unlike createWithBytes, create from a std::string keeps what follows a zero byte.
    GxString* original = GxString::create(std::string("a\0b", 3));
    auto* copied = static_cast<GxString*>(original->copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    // One reference and no pending autorelease: the caller owns the copy and has to release it.
    EXPECT_EQ(copied->getReferenceCount(), 1u);
    EXPECT_EQ(copied->getAutoreleaseCount(), 0u);
    EXPECT_EQ(copied->length(), 3u);
    // memcmp looks past the zero byte, where a string comparison would end after the a.
    EXPECT_EQ(std::memcmp(copied->text(), "a\0b", 3), 0);
    EXPECT_TRUE(copied->equals(original));
    copied->release();
}

}  // namespace
}  // namespace gx::test
