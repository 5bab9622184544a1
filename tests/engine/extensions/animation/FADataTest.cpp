/*
 * Builds animations in memory with the fabagen description types, writes them to bytes and checks
 * what FAData makes of them. The tests that expect success compare header, tables and records with
 * the description, and records are decoded by seeking a GxByteReader to the offset that a frame
 * entry gives. The refusal tests cut, patch or misdescribe a good file and expect a null result
 * with exactly one log line. One description, richAnimation, feeds several of these tests, so a
 * change to its parts, strings or frames also changes what they expect.
 */
#include "engine/extensions/animation/FAData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/GxByteReader.h"
#include "engine/extensions/animation/faRecords.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/FATestSupport.h"

namespace gx::test {
namespace {

using extension::FAFrameEntry;
using extension::FAFrameUserData;
using extension::FAPartRecord;

// The four bytes from the offset must exist, since the vector's index is unchecked. Bytes 10 00 01
// 00 (hex) give 0x00010010.
uint32_t littleEndian32At(const Bytes& bytes, size_t offset)
{
    // Each byte is widened before its shift: a plain uint8_t would become a signed int, and a top
    // byte of 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Overwrites four bytes in place and never grows the file, so the offsets stored elsewhere in it
// stay valid.
void putLittleEndian32At(Bytes& bytes, size_t offset, uint32_t value)
{
    // The lowest byte goes first: 0x0002FFFF is stored as FF FF 02 00.
    for (size_t byte = 0; byte < 4; ++byte) {
        bytes[offset + byte] = static_cast<uint8_t>(value >> (8 * byte));
    }
}

// Null when the bytes are refused, so a test asserts on the result before it reads through it.
std::shared_ptr<const FAData> dataOf(const Bytes& bytes)
{
    return FAData::create(bytes, "test.faba");
}

// Two images, a part on each and one without an image, and frames that use every kind of field.
fabagen::Animation richAnimation()
{
    fabagen::Animation animation;
    animation.blendProgram = true;
    animation.framesPerSecond = 24;
    animation.images = {"a.png", "b.png"};
    // The image indexes run against the order of the parts, so a reader that took a part's own
    // index for its image would be noticed; -1 stands for no image.
    animation.parts = {{"head", 1}, {"tail", -1}, {"arm", 0}};
    // This record must stay second in the first frame and keep its rotation and scale: the damage
    // test reaches it as parts[1] and spoils those fields.
    fabagen::PartRecord turned = partAt(2, 8, 1.25f, -3);
    turned.origin = fabagen::Pair{0, 2.5f};
    turned.rotation = 45;
    turned.scale = fabagen::Pair{2, 3};
    turned.opacity = 7;
    turned.corners[3] = std::array<int, 2>{-2, 5};
    turned.blendType = 1;
    turned.colors = {{1, 2, 3}, {4, 5, 6}};
    // All four kinds of value sit in one record, so the truncation test cuts through each of them.
    fabagen::UserData everything;
    everything.part = 1;
    everything.integer = -9;
    everything.rect = std::array<int32_t, 4>{1, 2, 3, 4};
    everything.point = std::array<int32_t, 2>{5, 6};
    // The damage test searches the written file for this text and its NUL, so a new text here has
    // to be repeated there.
    everything.string = "step";
    fabagen::Frame first;
    first.parts = {partAt(0, 4, 0, 0), turned};
    first.userData = {everything};
    // The second frame has neither parts nor user data, which shows that a frame with both counts
    // at zero is accepted.
    animation.frames = {first, fabagen::Frame()};
    return animation;
}

// The frame's first part record, decoded; the reader is left after it.
FAPartRecord firstPartRecord(const FAData& data, GxByteReader* reader)
{
    // Frame 0 must hold at least one part record. Its offset counts from the start of the file, so
    // the reader has to span the whole of the data's bytes.
    const FAFrameEntry entry = data.frame(0);
    reader->seek(entry.partRecordOffset);
    FAPartRecord record;
    // A fatal assertion can't be used in a function that returns a value, so after a failure the
    // caller still goes on with whatever the record holds.
    EXPECT_TRUE(extension::readPartRecord(*reader, &record));
    return record;
}

TEST(FADataTest, DescribedAnimationReadsBackItsHeaderAndTables)
{
    const Bytes bytes = fabaBytes(richAnimation());
    const std::shared_ptr<const FAData> data = dataOf(bytes);
    ASSERT_NE(data, nullptr);
    // Exactly 2: the blend program's bit is set and no other.
    EXPECT_EQ(data->flags(), 2u);
    EXPECT_TRUE(data->usesBlendProgram());
    EXPECT_EQ(data->partCount(), 3);
    EXPECT_EQ(data->frameCount(), 2);
    EXPECT_EQ(data->framesPerSecond(), 24);
    // The game reads the frame count straight from the bytes.
    EXPECT_EQ(bytes[30] | bytes[31] << 8, 2);
    EXPECT_EQ(data->imageCount(), 2);
    EXPECT_STREQ(data->imageName(1), "b.png");
    EXPECT_STREQ(data->partName(0), "head");
    EXPECT_STREQ(data->partName(2), "arm");
    EXPECT_EQ(data->partImageIndex(0), 1);
    EXPECT_EQ(data->partImageIndex(1), -1);
    EXPECT_EQ(data->frame(0).partRecordCount, 2);
    EXPECT_EQ(data->frame(0).userDataCount, 1);
    EXPECT_EQ(data->frame(1).partRecordCount, 0);
    EXPECT_EQ(data->frame(1).userDataCount, 0);
    EXPECT_EQ(data->size(), bytes.size());

    // Indexes outside the tables reach nothing.
    EXPECT_EQ(data->imageName(2), nullptr);
    // A negative index needs a check of its own, as a test against the count alone would let it
    // through.
    EXPECT_EQ(data->imageName(-1), nullptr);
    EXPECT_EQ(data->partName(3), nullptr);
    // The same answer as for a part without an image, so a caller handles both cases alike.
    EXPECT_EQ(data->partImageIndex(-1), -1);
    // A frame outside the table comes back as an entry with zero counts, so a loop over its
    // records does nothing.
    EXPECT_EQ(data->frame(2).partRecordCount, 0);
    EXPECT_EQ(data->frame(-1).userDataCount, 0);
}

TEST(FADataTest, PartRecordsDecodeInPointsWithTheirDefaults)
{
    struct Case {
        const char* what;
        std::function<void(fabagen::PartRecord&)> describe;
        // The bytes the record takes in the file. A field skipped or read twice shows up here even
        // when the decoded values happen to agree.
        size_t length;
        GxRect source;
        GxPoint position;
        GxPoint origin;
        float rotation;
        float scaleX;
        float scaleY;
        int opacity;
        uint32_t flipFlags;
    };
    // The fixed fields take 18 bytes. An origin adds 4, giving 22; rotation, scale and opacity
    // together add 14, giving 32. Without an origin the expected one is the middle of the source,
    // (4, 3) for 8 by 6. The second case gives (0, 1.25) where the middle would be (1.375, 2), so
    // the stored value must win over the default.
    const Case cases[] = {
        {"only the fixed fields", [](fabagen::PartRecord&) {}, 18, GxRect(1, 2, 8, 6), GxPoint(10, 20),
            GxPoint(4, 3), 0, 1, 1, 255, 0},
        {"quarter points",
            [](fabagen::PartRecord& r) {
                // The numbers in this case are multiples of a quarter point, some of them
                // negative, so rounding to whole or half points would change them.
                r.x = 0.25f;
                r.y = 0.5f;
                r.width = 2.75f;
                r.height = 4;
                r.position = {-3.5f, 0.25f};
                r.origin = fabagen::Pair{0, 1.25f};
            },
            22, GxRect(0.25f, 0.5f, 2.75f, 4), GxPoint(-3.5f, 0.25f), GxPoint(0, 1.25f), 0, 1, 1, 255, 0},
        {"turned, scaled, faded and flipped",
            [](fabagen::PartRecord& r) {
                r.rotation = 30;
                // A negative scale has to keep its sign and must not be mistaken for a flip, which
                // is reported in the flags.
                r.scale = fabagen::Pair{2, -0.5f};
                r.opacity = 128;
                r.flipX = true;
                r.flipY = true;
            },
            32, GxRect(1, 2, 8, 6), GxPoint(10, 20), GxPoint(4, 3), 30, 2, -0.5f, 128, 3},
    };
    for (const Case& c : cases) {
        // The common values are set first and the case's own changes applied after them, so a case
        // states only what differs.
        fabagen::PartRecord record;
        record.x = 1;
        record.y = 2;
        record.width = 8;
        record.height = 6;
        record.position = {10, 20};
        c.describe(record);
        fabagen::Animation animation;
        animation.parts = {{"only", 0}};
        animation.frames = {fabagen::Frame{{record}, {}}};
        const std::shared_ptr<const FAData> data = dataOf(fabaBytes(animation));
        ASSERT_NE(data, nullptr) << c.what;
        GxByteReader reader(data->bytes(), data->size());
        const FAPartRecord decoded = firstPartRecord(*data, &reader);
        EXPECT_EQ(reader.position() - data->frame(0).partRecordOffset, c.length) << c.what;
        EXPECT_TRUE(decoded.source.equals(c.source)) << c.what;
        EXPECT_TRUE(decoded.position.equals(c.position)) << c.what;
        EXPECT_TRUE(decoded.origin.equals(c.origin)) << c.what;
        EXPECT_FLOAT_EQ(decoded.rotation, c.rotation) << c.what;
        EXPECT_FLOAT_EQ(decoded.scaleX, c.scaleX) << c.what;
        EXPECT_FLOAT_EQ(decoded.scaleY, c.scaleY) << c.what;
        EXPECT_EQ(decoded.opacity, c.opacity) << c.what;
        // Only the two flip bits are compared: 3 means both flips, 0 neither. The other flag bits
        // are left out of the comparison.
        EXPECT_EQ(decoded.flags & 3u, c.flipFlags) << c.what;
        EXPECT_EQ(decoded.cornerMask, 0) << c.what;
        EXPECT_FALSE(decoded.hasColor) << c.what;
    }
}

TEST(FADataTest, CornerOffsetsAndTheLastColourEntryAreDecoded)
{
    fabagen::PartRecord record = partAt(0, 8, 0, 0);
    // Corners 1 and 2 are given while 0 and 3 are left out, so the decoder has to cope with a gap
    // at the start.
    record.corners[1] = std::array<int, 2>{3, -4};
    record.corners[2] = std::array<int, 2>{-1, 2};
    record.blendType = 2;
    // Three different colours, so that taking the first or the middle one would be noticed.
    record.colors = {{10, 20, 30}, {40, 50, 60}, {200, 100, 50}};
    fabagen::Animation animation;
    animation.parts = {{"only", 0}};
    animation.frames = {fabagen::Frame{{record}, {}}};
    const std::shared_ptr<const FAData> data = dataOf(fabaBytes(animation));
    ASSERT_NE(data, nullptr);
    GxByteReader reader(data->bytes(), data->size());
    const FAPartRecord decoded = firstPartRecord(*data, &reader);
    // Fixed fields, two corners, the blend type and three colour entries.
    EXPECT_EQ(reader.position() - data->frame(0).partRecordOffset, 18u + 8u + 2u + 12u);
    // Bit n stands for corner n: bits 1 and 2 make 0b0110.
    EXPECT_EQ(decoded.cornerMask, 0b0110);
    // Offsets land at their corner's own index and are not packed to the front, and they keep
    // their sign.
    EXPECT_EQ(decoded.cornerDX[1], 3);
    EXPECT_EQ(decoded.cornerDY[1], -4);
    EXPECT_EQ(decoded.cornerDX[2], -1);
    EXPECT_EQ(decoded.cornerDY[2], 2);
    EXPECT_TRUE(decoded.hasColor);
    EXPECT_EQ(decoded.blendType, 2);
    // The last entry supplies the colour, yet the length above shows that the reader steps over
    // all three.
    EXPECT_EQ(decoded.color.r, 200);
    EXPECT_EQ(decoded.color.g, 100);
    EXPECT_EQ(decoded.color.b, 50);
}

TEST(FADataTest, UserDataRecordsFollowEachOtherWithEvenPaddedStrings)
{
    // The records are written into one frame and read back by one reader without seeking between
    // them, so a wrong length in one also spoils the start of the next.
    struct Case {
        fabagen::UserData record;
        int flags;
        size_t length;
        const char* string;
    };
    fabagen::UserData integer;
    integer.integer = -7;
    fabagen::UserData rect;
    rect.rect = std::array<int32_t, 4>{-1, 2, 300, 4};
    fabagen::UserData point;
    // 70000 does not fit in 16 bits, so the coordinates must be stored and read wider than that.
    point.point = std::array<int32_t, 2>{70000, -8};
    fabagen::UserData odd;
    odd.part = 1;
    odd.string = "abc";
    fabagen::UserData even;
    even.string = "ab";
    fabagen::UserData empty;
    empty.string = "";
    // The flags are 1 for an integer, 2 for a rectangle, 4 for a point and 8 for a string. With
    // its NUL "abc" takes 4 bytes and "ab" takes 3, padded to 4, so both records are 10 bytes
    // long; the empty string's NUL is padded to 2, which gives 8.
    const Case cases[] = {
        {integer, 1, 8, nullptr},
        {rect, 2, 20, nullptr},
        {point, 4, 12, nullptr},
        {odd, 8, 10, "abc"},
        {even, 8, 10, "ab"},
        {empty, 8, 8, ""},
    };
    fabagen::Animation animation;
    animation.parts = {{"first", 0}, {"second", 0}};
    animation.frames.emplace_back();
    for (const Case& c : cases) {
        animation.frames[0].userData.push_back(c.record);
    }
    const std::shared_ptr<const FAData> data = dataOf(fabaBytes(animation));
    ASSERT_NE(data, nullptr);
    GxByteReader reader(data->bytes(), data->size());
    reader.seek(data->frame(0).userDataOffset);
    for (const Case& c : cases) {
        const size_t start = reader.position();
        FAFrameUserData decoded;
        // No record here names part 9, so a reader that leaves the part unwritten fails the
        // comparison below.
        uint16_t part = 9;
        // Stops the test at the first failure, because the later records would be read from a
        // wrong position.
        ASSERT_TRUE(extension::readUserDataRecord(reader, &decoded, &part)) << c.flags;
        EXPECT_EQ(reader.position() - start, c.length) << c.flags;
        EXPECT_EQ(decoded.flags, c.flags);
        EXPECT_EQ(part, c.record.part);
        // Values the record doesn't carry must decode as zero.
        EXPECT_EQ(decoded.integer, c.record.integer.value_or(0));
        EXPECT_EQ(decoded.rect.width, c.record.rect ? (*c.record.rect)[2] : 0);
        EXPECT_EQ(decoded.point.x, c.record.point ? (*c.record.point)[0] : 0);
        // A missing string is null, while an empty one is a real string of length zero.
        if (c.string == nullptr) {
            EXPECT_EQ(decoded.string, nullptr);
        } else {
            EXPECT_STREQ(decoded.string, c.string);
        }
    }
}

TEST(FADataTest, EveryTruncationIsRefusedWithOneLogLine)
{
    const Bytes bytes = fabaBytes(richAnimation());
    // The whole file must load without a log line, which shows that the lines counted below come
    // from the cuts.
    testing::internal::CaptureStdout();
    EXPECT_NE(dataOf(bytes), nullptr);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
    // Runs from no bytes at all to one byte short of the file, so even the loss of the last byte
    // must be refused.
    for (size_t length = 0; length < bytes.size(); ++length) {
        testing::internal::CaptureStdout();
        const auto data = dataOf(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        // The capture ends before the checks, so their own failure messages stay out of the
        // counted log.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data, nullptr) << length << " of " << bytes.size() << " bytes";
        EXPECT_EQ(countLogLines(log), 1) << length << " bytes: " << log;
    }
}

TEST(FADataTest, DamagedAnimationsAreRefusedWithOneLogLine)
{
    const Bytes rich = fabaBytes(richAnimation());
    // The header keeps the offsets of the part table, the frame table and the image-name list at
    // bytes 16, 20 and 24. Reading them from the good file lets the patches follow the tables when
    // the description grows.
    const uint32_t partTable = littleEndian32At(rich, 16);
    const uint32_t frameTable = littleEndian32At(rich, 20);
    const uint32_t imageList = littleEndian32At(rich, 24);
    const auto size = static_cast<uint32_t>(rich.size());
    // Damages the description before it is written, so the file's offsets and counts still agree
    // and only the named fault remains.
    const auto described = [](std::function<void(fabagen::Animation&)> damage) {
        fabagen::Animation animation = richAnimation();
        damage(animation);
        return fabaBytes(animation);
    };
    // Works on a copy, so each case carries a single damaged field.
    const auto patched = [&rich](size_t offset, uint32_t value) {
        Bytes bytes = rich;
        putLittleEndian32At(bytes, offset, value);
        return bytes;
    };
    Bytes unterminatedString = rich;
    const char step[] = "step";
    // The array's fifth char is its NUL, so the search matches the text with its terminator, and
    // at[4] below is that terminator.
    auto at = std::search(unterminatedString.begin(), unterminatedString.end(), step, step + 5);
    ASSERT_NE(at, unterminatedString.end());
    at[4] = 'x';

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The 32 bits at byte 28 hold two 16-bit counts: 0x0002FFFF makes the part count -1 and keeps
    // the frame count at 2. Offsets such as size - 10 still lie inside the file but leave too
    // little room, here 10 bytes for a record of at least 18. In a frame's entry the part records'
    // offset comes first, the user data's at 4 and the counts from 8.
    const Case cases[] = {
        {"no frames", described([](fabagen::Animation& a) { a.frames.clear(); })},
        {"a part record names a part past the parts",
            described([](fabagen::Animation& a) { a.frames[0].parts[1].part = 3; })},
        {"a user-data record names a part past the parts",
            described([](fabagen::Animation& a) { a.frames[0].userData[0].part = 3; })},
        {"a rotation that is no number",
            described([](fabagen::Animation& a) { a.frames[0].parts[1].rotation = std::nanf(""); })},
        {"an infinite scale",
            described([](fabagen::Animation& a) {
                a.frames[0].parts[1].scale = fabagen::Pair{std::numeric_limits<float>::infinity(), 1};
            })},
        {"a negative part count", patched(28, 0x0002FFFFu)},
        {"the part table past the end", patched(16, size - 20)},
        {"the frame table past the end", patched(20, size - 12)},
        {"the image-name list running past the end", patched(24, size - 2)},
        {"an image name outside the file", patched(imageList, size)},
        {"a part name outside the file", patched(partTable, 0xFFFFFFF0u)},
        {"a frame's part records past the end", patched(frameTable, size - 10)},
        {"a frame's user data past the end", patched(frameTable + 4, size - 3)},
        {"a negative record count", patched(frameTable + 8, 0xFFFFFFFFu)},
        {"a string without its NUL", unterminatedString},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const auto data = dataOf(c.bytes);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_EQ(countLogLines(log), 1) << c.what << ": " << log;
    }
}

// A part names its image by a 16-bit index, so the image names it can reach are the most an
// animation is held with: past them its list of names could be as long as the file.
TEST(FADataTest, ImageNamesPastWhatAPartCanNameAreRefused)
{
    // Indexes 0 to 32767 are the non-negative values of a signed 16-bit number, so 32768 names are
    // the last count accepted.
    const struct {
        size_t images;
        bool accepted;
    } cases[] = {{32768, true}, {32769, false}};
    for (const auto& c : cases) {
        fabagen::Animation animation = richAnimation();
        // Resizing keeps the first two names and fills up with the new one, so the image indexes
        // of the parts stay valid.
        animation.images.resize(c.images, "c.png");
        testing::internal::CaptureStdout();
        const auto data = dataOf(fabaBytes(animation));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data != nullptr, c.accepted) << c.images;
        EXPECT_EQ(countLogLines(log), c.accepted ? 0 : 1) << c.images << ": " << log;
        if (data != nullptr) {
            EXPECT_EQ(data->imageCount(), 32768);
            // The highest index a part can hold must reach the last name.
            EXPECT_STREQ(data->imageName(32767), "c.png");
        }
    }
}

}  // namespace
}  // namespace gx::test
