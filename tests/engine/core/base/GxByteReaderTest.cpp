/*
 * Checks that GxByteReader stays within its bytes: a request that does not fit fails, leaves
 * position and output alone, and puts the reader into a failed state that later calls cannot
 * leave.
 */
#include "engine/core/base/GxByteReader.h"

#include <gtest/gtest.h>

#include <array>

namespace gx::test {
namespace {

TEST(GxByteReaderTest, ReadsWithinTheBytesAndStaysFailedAfterAnOverrun)
{
    const std::array<uint8_t, 5> bytes = {1, 2, 3, 4, 5};
    GxByteReader reader(bytes.data(), bytes.size());
    // One byte larger than the read, so the untouched fourth zero shows that only three bytes were
    // written.
    std::array<uint8_t, 4> out{};
    ASSERT_TRUE(reader.read(out.data(), 3));
    EXPECT_EQ(out, (std::array<uint8_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(reader.remaining(), 2u);
    // The end itself is a valid position, and reading nothing there succeeds.
    EXPECT_TRUE(reader.seek(5));
    EXPECT_TRUE(reader.read(out.data(), 0));
    EXPECT_TRUE(reader.seek(1));
    EXPECT_FALSE(reader.read(out.data(), 5));
    EXPECT_TRUE(reader.failed());
    // Sticky: even a read that would fit fails now, and the position stays where it was.
    EXPECT_FALSE(reader.read(out.data(), 1));
    EXPECT_FALSE(reader.seek(0));
    EXPECT_EQ(reader.position(), 1u);
}

TEST(GxByteReaderTest, SeekBeyondTheEndFails)
{
    const std::array<uint8_t, 3> bytes = {1, 2, 3};
    struct Case {
        uint64_t position;
        bool accepted;
    };
    // For three bytes, 3 is the last accepted position. The largest 64-bit value must be refused
    // too, not wrapped or cut down to a small one.
    const Case cases[] = {{0, true}, {3, true}, {4, false}, {0xFFFFFFFFFFFFFFFFull, false}};
    for (const Case& c : cases) {
        GxByteReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.seek(c.position), c.accepted) << c.position;
        EXPECT_EQ(reader.failed(), !c.accepted) << c.position;
    }
    // A null pointer makes the size 0 whatever length is passed.
    GxByteReader empty(nullptr, 10);
    EXPECT_EQ(empty.size(), 0u);
    uint8_t byte = 0;
    EXPECT_FALSE(empty.read(&byte, 1));
}

// The same bytes are read both ways: 50 56 52 21 gives 0x21525650 little-endian and 0x50565221
// big-endian. Seven bytes hold one 32-bit and one 16-bit value, leaving one byte for the failing
// read.
TEST(GxByteReaderTest, IntegersAreReadInTheRequestedByteOrderAndNeverPastTheEnd)
{
    const std::array<uint8_t, 7> bytes = {0x50, 0x56, 0x52, 0x21, 0x00, 0x02, 0xAB};
    GxByteReader little(bytes.data(), bytes.size());
    uint32_t word = 0;
    ASSERT_TRUE(little.readLittleEndian32(&word));
    EXPECT_EQ(word, 0x21525650u);
    uint16_t littleHalf = 0;
    ASSERT_TRUE(little.readLittleEndian16(&littleHalf));
    EXPECT_EQ(littleHalf, 0x0200u);
    littleHalf = 9;
    EXPECT_FALSE(little.readLittleEndian16(&littleHalf));
    EXPECT_EQ(littleHalf, 9u);

    GxByteReader big(bytes.data(), bytes.size());
    ASSERT_TRUE(big.readBigEndian32(&word));
    EXPECT_EQ(word, 0x50565221u);
    uint16_t half = 0;
    ASSERT_TRUE(big.readBigEndian16(&half));
    EXPECT_EQ(half, 0x0002u);
    // One byte left: a 16-bit read fails and leaves its output alone.
    half = 7;
    EXPECT_FALSE(big.readBigEndian16(&half));
    EXPECT_EQ(half, 7u);
    EXPECT_EQ(big.position(), 6u);
    EXPECT_FALSE(big.readLittleEndian32(&word));
    EXPECT_EQ(word, 0x50565221u);
}

}  // namespace
}  // namespace gx::test
