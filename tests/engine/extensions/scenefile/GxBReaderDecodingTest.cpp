// The reader's primitive decodings (bit integers, typed floats, strings, cached strings) and its
// refusal of data that ends early or holds impossible values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/extensions/SceneFileTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

// Feeds hand-written bytes to a reader and checks both the decoded value and the position reached
// afterwards, since a wrong length would shift each field that follows.
class GxBReaderDecodingTest : public DirectorTest {
protected:
    // A reader positioned at the start of the bytes.
    GxBReader* readerOver(const Bytes& bytes)
    {
        GxData* data = newData(bytes);
        // The decodings tested here create no nodes, so no loader library is needed. The cast
        // tells the compiler which constructor a null argument means.
        auto* reader = new GxBReader(static_cast<GxNodeLoaderLibrary*>(nullptr));
        reader->autorelease();
        reader->startData(data, nullptr);
        // Drops the test's own reference right after the start. The reader holds the data from
        // then on, and the autorelease above takes care of the reader.
        data->release();
        return reader;
    }
};

struct IntegerCase {
    Bytes bytes;
    // Selects how the coded number is turned into a value; the bits are read the same way either
    // way.
    bool isSigned;
    int value;
};

TEST_F(GxBReaderDecodingTest, IntegersDecodeTheFormatExamples)
{
    // An integer is a run of n zero bits, a 1 bit, and n more bits, each byte being read from its
    // lowest bit. 0x14 gives 0 0 1 0 1, which codes binary 101 = 5. Unsigned, the value is one
    // less, 4. Signed, an odd code is positive and an even one negative, both halved: 5 gives 2
    // and 4 gives -2. For 300 the code is 301, nine bits after eight zeros, so it takes 17 bits
    // and three bytes.
    const IntegerCase cases[] = {
        {{0x01}, false, 0},
        {{0x02}, false, 1},
        {{0x06}, false, 2},
        {{0x04}, false, 3},
        {{0x14}, false, 4},
        {{0x0C}, false, 5},
        {{0x80, 0x00}, false, 127},
        {{0x00, 0x69, 0x01}, false, 300},
        {{0x01}, true, 0},
        {{0x02}, true, -1},
        {{0x06}, true, 1},
        {{0x04}, true, -2},
        {{0x14}, true, 2},
        {{0x00, 0x7C, 0x01}, true, -1000},
    };
    for (const IntegerCase& c : cases) {
        GxBReader* reader = readerOver(c.bytes);
        EXPECT_EQ(reader->nextInt(c.isSigned), c.value) << c.value;
        // The unused bits of the last byte are skipped, so the position lands on a whole byte and
        // the bit position returns to 0.
        EXPECT_EQ(reader->bytePosition(), static_cast<int>(c.bytes.size())) << c.value;
        EXPECT_EQ(reader->bitPosition(), 0);
        EXPECT_FALSE(reader->failed());
    }
}

TEST_F(GxBReaderDecodingTest, ByteAfterAnIntegerStartsAtTheNextWholeByte)
{
    // 0x14 codes 4 in five bits; the rest of the byte is skipped.
    GxBReader* reader = readerOver({0x14, 0xAB});
    EXPECT_EQ(reader->nextInt(false), 4);
    EXPECT_EQ(reader->nextByte(), 0xAB);
}

TEST_F(GxBReaderDecodingTest, BitsComeLeastSignificantFirst)
{
    GxBReader* reader = readerOver({0x05});
    // 0x05 is binary 101, so the bits 0 and 2 are set and come first and third.
    const bool expected[] = {true, false, true, false, false, false, false, false};
    for (bool bit : expected) {
        EXPECT_EQ(reader->nextBit(), bit);
    }
    // Taking the eighth bit moves the reader on to the next byte by itself.
    EXPECT_EQ(reader->bytePosition(), 1);
}

TEST_F(GxBReaderDecodingTest, FloatsDecodeByTheirTypeByte)
{
    struct FloatCase {
        Bytes bytes;
        float value;
    };
    // Types 0 to 3 are complete in one byte. Type 4 is followed by a signed coded integer: 0x14
    // gives 2 here, not the unsigned 4. The remaining types in the table are followed by four raw
    // bytes, lowest first, so 00 00 C0 3F is 0x3FC00000, or 1.5.
    const FloatCase cases[] = {
        {{0x00}, 0.0f},
        {{0x01}, 1.0f},
        {{0x02}, -1.0f},
        {{0x03}, 0.5f},
        {{0x04, 0x14}, 2.0f},
        {{0x05, 0x00, 0x00, 0xC0, 0x3F}, 1.5f},
        {{0x06, 0x00, 0x00, 0x20, 0xC1}, -10.0f},
        {{0xFF, 0x00, 0x00, 0x80, 0x3E}, 0.25f},
    };
    for (const FloatCase& c : cases) {
        GxBReader* reader = readerOver(c.bytes);
        // Compared exactly, which works because a float can hold each of these values without
        // rounding.
        EXPECT_EQ(reader->nextFloat(), c.value);
        EXPECT_EQ(reader->bytePosition(), static_cast<int>(c.bytes.size()));
    }
}

TEST_F(GxBReaderDecodingTest, StringStopsAtZeroButConsumesItsWholeLength)
{
    // The length comes first in two bytes, the high one leading, and is 3. It counts the zero
    // byte, so the 0x07 lies just behind the string.
    GxBReader* reader = readerOver({0x00, 0x03, 'a', 'b', 0x00, 0x07});
    EXPECT_EQ(reader->nextRawString(), "ab");
    // Had the reader stopped at the zero without consuming it, this would return 0 instead.
    EXPECT_EQ(reader->nextByte(), 0x07);
    EXPECT_FALSE(reader->failed());
}

// Each case is refused with one log line and leaves the reader failed, reading 0 from then on.
TEST_F(GxBReaderDecodingTest, DamagedFieldsFailTheReaderWithOneLogLine)
{
    struct DamageCase {
        const char* what;
        Bytes bytes;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each
        // reduces its result to an int, a string to its length, so one comparison with 0 fits all
        // rows.
        int (*read)(GxBReader*);
    };
    // Nine zero bytes hold 72 zero bits, enough to reach the limit of 64 before the data ends. The
    // raw float has two of its four bytes, the string one of its five. For the cached string, 0x01
    // decodes to index 0, which an empty cache does not have.
    const DamageCase cases[] = {
        {"integer past the end", {0x00}, [](GxBReader* r) { return r->nextInt(false); }},
        {"integer with 64 leading zeros", Bytes(9, 0x00), [](GxBReader* r) { return r->nextInt(false); }},
        {"raw float past the end", {0x05, 0x00, 0x00}, [](GxBReader* r) { return static_cast<int>(r->nextFloat()); }},
        {"string longer than the data", {0x00, 0x05, 'a'},
            [](GxBReader* r) { return static_cast<int>(r->nextRawString().size()); }},
        {"byte past the end", {}, [](GxBReader* r) { return static_cast<int>(r->nextByte()); }},
        {"cached string with an empty cache", {0x01},
            [](GxBReader* r) { return static_cast<int>(r->nextCachedString().size()); }},
    };
    for (const DamageCase& c : cases) {
        GxBReader* reader = readerOver(c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.read(reader), 0) << c.what;
        // A second read on the failed reader has to return 0 as well, and must not add to the log
        // counted below.
        EXPECT_EQ(reader->nextInt(false), 0) << c.what;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        EXPECT_TRUE(reader->failed()) << c.what;
    }
}

TEST_F(GxBReaderDecodingTest, LargestCodedIntegerIsKeptToThirtyTwoBits)
{
    // 63 leading zeros, the 1 bit and 63 one bits: 2^64 - 1 coded, 2^64 - 2 unsigned.
    Bytes bytes(16, 0xFF);
    // Seven zero bytes give 56 zero bits. The 0x80 that follows adds seven more before its top
    // bit, which makes 63.
    for (int i = 0; i < 7; ++i) {
        bytes[static_cast<size_t>(i)] = 0x00;
    }
    bytes[7] = 0x80;
    GxBReader* reader = readerOver(bytes);
    // The low 32 bits of 2^64 - 2. The upper half is dropped without counting as a failure.
    EXPECT_EQ(static_cast<uint32_t>(reader->nextInt(false)), 0xFFFFFFFEu);
    EXPECT_FALSE(reader->failed());
    // The code takes 63 + 1 + 63 = 127 bits, and the one bit left over in the sixteenth byte is
    // skipped.
    EXPECT_EQ(reader->bytePosition(), 16);
}

TEST_F(GxBReaderDecodingTest, PathHelpersSplitAtTheLastSeparator)
{
    struct PathCase {
        const char* path;
        const char* fileName;
        const char* withoutExtension;
    };
    // The file name is what follows the last slash, or the whole text if there is none. The
    // extension is cut at the last dot, so x.tar.gz keeps its .tar, and a name without a dot stays
    // whole.
    const PathCase cases[] = {
        {"a/b/c.gxbi", "c.gxbi", "a/b/c"},
        {"plain", "plain", "plain"},
        {"dir.d/file", "file", "dir"},
        {"x.tar.gz", "x.tar.gz", "x.tar"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(GxBReader::fileNameOfPath(c.path), c.fileName);
        EXPECT_EQ(GxBReader::pathWithoutExtension(c.path), c.withoutExtension);
    }
    EXPECT_TRUE(GxBReader::hasSuffix("menu.gxbi", ".gxbi"));
    // The comparison respects case.
    EXPECT_FALSE(GxBReader::hasSuffix("menu.GXBI", ".gxbi"));
    // A text shorter than the suffix is simply no match.
    EXPECT_FALSE(GxBReader::hasSuffix("bi", ".gxbi"));
}

}  // namespace
}  // namespace gx::test
