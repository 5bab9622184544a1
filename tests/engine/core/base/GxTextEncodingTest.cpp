/*
 * Checks the UTF-8 and UTF-16 helpers, above all on text that is broken, cut short or ends right
 * at the edge of its block. ExactBytes builds the input, decode() runs both the converter and the
 * character counter over it and requires them to agree, and the tests compare the resulting units.
 * Two readings of UTF-8 are kept apart: the conversion is lenient and puts 0xFFFF for a broken
 * sequence, while utf8Character accepts well-formed characters only. The remaining tests cover
 * trimming, white space, rounding to powers of two and search without regard to case.
 */
#include "engine/core/base/GxTextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace gx {
namespace {

// UTF-8 bytes in a heap block of exactly their size, so the sanitizer build catches any read past
// the end: terminated blocks end with the zero byte, unterminated ones with the last text byte.
class ExactBytes {
public:
    // "AB" takes three bytes when terminated and goes with the until-terminator length;
    // unterminated it takes two bytes and goes with length 2. An empty unterminated text still
    // gets a block of one byte, with length 0.
    ExactBytes(const std::string& bytes, bool terminated)
        : m_size(bytes.size() + (terminated ? 1 : 0))
        , m_block(new char[m_size == 0 ? 1 : m_size])
    {
        std::memcpy(m_block.get(), bytes.data(), bytes.size());
        if (terminated) {
            m_block[bytes.size()] = '\0';
        }
        m_length = terminated ? kUtf8UntilTerminator : static_cast<int>(bytes.size());
    }
    const char* text() const { return m_block.get(); }
    int length() const { return m_length; }

private:
    // Must stay declared before m_block: members are initialised in declaration order, and the
    // allocation reads this size.
    size_t m_size;
    std::unique_ptr<char[]> m_block;
    int m_length = 0;
};

std::vector<uint16_t> decode(const ExactBytes& input)
{
    // No count can be negative, so -7 shows up if the converter fails to write its result.
    int count = -7;
    std::unique_ptr<uint16_t[]> units = utf8ToUtf16(input.text(), input.length(), &count);
    EXPECT_EQ(count, utf8CharCount(input.text(), input.length()));
    EXPECT_GE(count, 0);
    // The terminator sits behind the counted units, so the array holds at least count + 1 of them.
    EXPECT_EQ(units[static_cast<size_t>(count)], 0) << "missing terminator";
    return std::vector<uint16_t>(units.get(), units.get() + count);
}

std::string hexOf(const std::string& bytes)
{
    std::string hex;
    // The unsigned type matters: where char is signed, a byte from 0x80 up would shift to a
    // negative index into the digits.
    for (unsigned char byte : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
        hex += ' ';
    }
    return hex;
}

TEST(GxTextEncodingTest, Utf8DecodesCharactersAndReplacesBrokenSequences)
{
    struct Case {
        std::string bytes;
        bool terminated;
        std::vector<uint16_t> units;
    };
    // Units keep only the low 16 bits and no surrogate pairs are made: U+1F600 becomes 0xF600.
    // Five- and six-byte forms are decoded as well, so F8 88 80 80 81 gives 0x200001, cut to
    // 0x0001. Literals such as "\x80" "b" are split because a hex escape would otherwise take the
    // b as another digit.
    const Case cases[] = {
        {"A\xC3\xA9\xE3\x81\x82", true, {0x41, 0xE9, 0x3042}},
        {"A\xC3\xA9\xE3\x81\x82", false, {0x41, 0xE9, 0x3042}},
        {"a\x80" "b", true, {0x61, 0xFFFF, 0x62}},
        {"\xF0\x9F\x98\x80", true, {0xF600}},
        // The lead announces three bytes, so the letters after it go with it.
        {"\xE3" "ABC", true, {0xFFFF, 0x43}},
        {"\xE3\x81" "A", true, {0xFFFF}},
        {"\xFE\xFF", true, {0xFFFF, 0xFFFF}},
        {"\xF8\x88\x80\x80\x81", true, {0x0001}},
        {"\xFC\x84\x80\x80\x80\xA1", true, {0x0021}},
        // Cut short by the terminator: one broken character, and nothing read behind the zero.
        {"\xE3", true, {0xFFFF}},
        {"A\xE3", true, {0x41, 0xFFFF}},
        {"\xE3\x81", true, {0xFFFF}},
        {"\xF0\x9F\x98", true, {0xFFFF}},
        {"\xFC\x84\x80\x80\x80", true, {0xFFFF}},
        {"\xC3", true, {0xFFFF}},
        // Cut short by the length: the same, and nothing read behind the last byte.
        {"\xE3", false, {0xFFFF}},
        {"\xE3\x81", false, {0xFFFF}},
        {"A\xF0\x9F\x98", false, {0x41, 0xFFFF}},
        {"\xC3", false, {0xFFFF}},
        // A zero byte ends the text even when the length reaches beyond it.
        {std::string("A\0B", 3), false, {0x41}},
        {std::string("\xE3\0\x81\x82", 4), false, {0xFFFF}},
        {"", true, {}},
        {"", false, {}},
        {std::string("\0A", 2), false, {}},
    };
    for (const Case& c : cases) {
        const ExactBytes input(c.bytes, c.terminated);
        EXPECT_EQ(decode(input), c.units) << hexOf(c.bytes) << (c.terminated ? "(terminated)" : "(bounded)");
    }
}

TEST(GxTextEncodingTest, Utf8HelpersOfNoTextOrNoLengthGiveNothing)
{
    EXPECT_EQ(utf8CharCount(nullptr, 5), 0);
    EXPECT_EQ(utf8CharCount(nullptr, kUtf8UntilTerminator), 0);
    EXPECT_EQ(utf8CharCount("abc", 0), 0);
    EXPECT_EQ(utf8CharCount("abc", 2), 2);
    EXPECT_EQ(utf8CharCount("abc", kUtf8UntilTerminator), 3);

    int count = -7;
    // Even without text the result is a real array holding just the terminator, so reading
    // units[0] is allowed.
    std::unique_ptr<uint16_t[]> units = utf8ToUtf16(nullptr, kUtf8UntilTerminator, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(units[0], 0);
    // The count pointer may be left out; the terminator then marks the end.
    units = utf8ToUtf16("ab", kUtf8UntilTerminator);
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(units[1], 'b');
    EXPECT_EQ(units[2], 0);
}

// The strict reading the log and the text layout share: only a well-formed character counts, and
// its length and code point come back; anything else gives 0 and leaves the code point alone.
TEST(GxTextEncodingTest, Utf8CharacterTakesOnlyAWellFormedCharacter)
{
    // 0xDEAD lies among the surrogates, D800 to DFFF, so no well-formed character can produce it
    // by chance.
    constexpr uint32_t kUntouched = 0xDEAD;
    struct Case {
        const char* what;
        std::string bytes;
        size_t length;
        uint32_t character;
    };
    // The refused forms lie right at the borders: E0 9F BF would be U+07FF, which fits two bytes,
    // F0 8F BF BF would be U+FFFF, which fits three, ED A0 80 is the first surrogate, and F4 90 80
    // 80 would be U+110000, one past the last code point.
    const Case cases[] = {
        {"one byte", "A", 1, 0x41},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE3\x81\x82", 3, 0x3042},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"only the first character", "ab", 1, 0x61},
        {"overlong two bytes", "\xC0\xAF", 0, kUntouched},
        {"overlong three bytes", "\xE0\x9F\xBF", 0, kUntouched},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, kUntouched},
        {"a surrogate", "\xED\xA0\x80", 0, kUntouched},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, kUntouched},
        {"a lead past U+10FFFF", "\xF5\x80\x80\x80", 0, kUntouched},
        {"cut by the zero byte", "\xE3\x81", 0, kUntouched},
        {"cut by a plain byte", "\xE3\x81" "A", 0, kUntouched},
        {"the zero byte itself", "", 0, kUntouched},
        {"a lone continuation byte", "\x80", 0, kUntouched},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", 0, kUntouched},
    };
    for (const Case& c : cases) {
        // utf8Character gets no length, so the block has to be terminated: the zero byte is no
        // continuation byte and stops a character that is cut short.
        const ExactBytes input(c.bytes, true);
        uint32_t character = kUntouched;
        EXPECT_EQ(utf8Character(reinterpret_cast<const unsigned char*>(input.text()), &character), c.length) << c.what;
        EXPECT_EQ(character, c.character) << c.what;
    }
}

TEST(GxTextEncodingTest, EveryLoneByteIsItselfBelow0x80AndReplacedAbove)
{
    // Starts at 1 because a zero byte ends the text and would give no unit at all.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        const std::vector<uint16_t> expected = {static_cast<uint16_t>(byte < 0x80 ? byte : 0xFFFF)};
        EXPECT_EQ(decode(ExactBytes(bytes, true)), expected) << hexOf(bytes);
        EXPECT_EQ(decode(ExactBytes(bytes, false)), expected) << hexOf(bytes);
    }
}

// Every lead byte followed by every possible second byte, and every lead byte followed by runs of
// continuation bytes of every length: no text of n bytes gives more than n characters, and no walk
// leaves its block (the sanitizer build reports any byte read past it).
TEST(GxTextEncodingTest, NoByteSequenceMakesTheWalkLeaveItsText)
{
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            // Braces make a string of these two bytes, zero bytes included; a zero in first place
            // decodes to nothing, which the bound of 2 allows.
            const std::string bytes = {static_cast<char>(first), static_cast<char>(second)};
            for (bool terminated : {true, false}) {
                EXPECT_LE(decode(ExactBytes(bytes, terminated)).size(), 2u) << hexOf(bytes);
            }
        }
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        // The longest form, with lead FC or FD, has five continuation bytes; six goes one beyond
        // it, so the walk also meets a leftover byte.
        for (size_t continuations = 0; continuations <= 6; ++continuations) {
            const std::string bytes = std::string(1, static_cast<char>(lead)) + std::string(continuations, '\x80');
            for (bool terminated : {true, false}) {
                EXPECT_LE(decode(ExactBytes(bytes, terminated)).size(), bytes.size()) << hexOf(bytes);
            }
        }
    }
}

TEST(GxTextEncodingTest, Utf16TextLengthAndVector)
{
    const uint16_t text[] = {'a', 0x3042, 'c', 0};
    EXPECT_EQ(utf16Length(text), 3);
    // The vector leaves out the terminator, so its size equals utf16Length.
    EXPECT_EQ(utf16ToVector(text), (Utf16Text{'a', 0x3042, 'c'}));
    const uint16_t empty[] = {0};
    EXPECT_EQ(utf16Length(empty), 0);
    EXPECT_TRUE(utf16ToVector(empty).empty());
    EXPECT_EQ(utf16Length(nullptr), 0);
    EXPECT_TRUE(utf16ToVector(nullptr).empty());
}

TEST(GxTextEncodingTest, FindLastNotCharSkipsTheTrailingRun)
{
    struct Case {
        Utf16Text text;
        uint16_t unit;
        int expected;
    };
    // The result is the index of the last unit that differs, or -1 if there is none. Adding one
    // gives the length without the trailing run: 2 for "ab" and two spaces, 0 for spaces alone.
    const Case cases[] = {
        {{'a', 'b', ' ', ' '}, ' ', 1},
        {{'a', 'b'}, ' ', 1},
        {{' ', ' '}, ' ', -1},
        {{}, ' ', -1},
        {{' ', 'a', ' '}, ' ', 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16FindLastNotChar(c.text, c.unit), c.expected) << c.text.size();
    }
}

TEST(GxTextEncodingTest, UnicodeSpacesAreExactlyTheWhiteSpaceCharacters)
{
    const uint16_t spaces[] = {9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8197, 8202, 8232, 8233, 8239, 8287, 12288};
    // These are mainly the direct neighbours of the spaces, to catch a range that is off by one.
    // 0x200B and 0xFEFF have no width and do not count as white space in Unicode.
    const uint16_t others[] = {0, 8, 14, 31, 33, 'a', 132, 134, 159, 161, 5759, 5761, 8191, 0x200B, 8231, 8234, 8238,
        8240, 8286, 8288, 12287, 12289, 0xFEFF, 0xFFFF};
    for (uint16_t unit : spaces) {
        EXPECT_TRUE(isUnicodeSpace(unit)) << unit;
    }
    for (uint16_t unit : others) {
        EXPECT_FALSE(isUnicodeSpace(unit)) << unit;
    }
}

TEST(GxTextEncodingTest, TrimTrailingSpaceRemovesOnlyTheFinalRun)
{
    struct Case {
        Utf16Text text;
        Utf16Text expected;
    };
    // Any Unicode space counts, so the ideographic space 12288 goes along with the plain one
    // before it. Spaces at the front or between other units stay.
    const Case cases[] = {
        {{'a', 'b', ' ', 12288}, {'a', 'b'}},
        {{' ', 'a', '\t', 'b'}, {' ', 'a', '\t', 'b'}},
        {{' ', 160, '\n'}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Trimming changes the text in place, so it works on a copy of the constant case.
        Utf16Text text = c.text;
        utf16TrimTrailingSpace(text);
        EXPECT_EQ(text, c.expected) << c.text.size();
    }
}

TEST(GxTextEncodingTest, NextPowerOfTwoRoundsUpAndWrapsToZero)
{
    struct Case {
        uint32_t n;
        uint32_t expected;
    };
    // A power of two stays as it is. Above 0x80000000 the next one would be 2^32, which does not
    // fit 32 bits, so the result is 0; callers must expect that 0, as they must for an input of 0.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {64, 64},
        {65, 128},
        {0x80000000u, 0x80000000u},
        {0x80000001u, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
    }
}

TEST(GxTextEncodingTest, CaseIsIgnoredOnBothSidesOfTheSearch)
{
    struct Case {
        const char* text;
        const char* part;
        bool found;
    };
    // The part may stand anywhere, not just at the end: ".pvr" is found in the directory name
    // old.Pvr.d although the file is a png. An empty part is found even in an empty text, and
    // bytes outside ASCII do not disturb a later match.
    const Case cases[] = {
        {"/res/A.PVR.GZ", ".pvr", true},
        {"/res/a.pvr.gz", ".GZ", true},
        {"/res/a.png", ".pvr", false},
        {"/res/old.Pvr.d/a.png", ".pvr", true},
        {"/res/a.pv", ".pvr", false},
        {"", "", true},
        {"\xC3\x84.png", ".PNG", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(containsIgnoringCase(c.text, c.part), c.found) << c.text << " / " << c.part;
    }
}

}  // namespace
}  // namespace gx
