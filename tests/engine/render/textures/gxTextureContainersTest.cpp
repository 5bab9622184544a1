/*
 * Checks the gzip and GXZ readers against content whose bytes are known: good input must come back
 * unchanged, and refused input must return -1 and log exactly one line. The gzip cases are written
 * below the fixture's root because that reader takes a path, while most GXZ cases are passed in
 * memory. Both readers return the length and place the bytes in a buffer pointer supplied by the
 * test, which the failure tables expect to be null after a refusal.
 */
#include "engine/render/textures/gxTextureContainers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "tests/engine/render/textures/TextureFixtures.h"
#include "tests/engine/render/TextureTestSupport.h"

namespace gx::test {
namespace {

// Bytes that do not repeat in any short period, so sizes are exact after decompression.
Bytes counting(size_t length)
{
    Bytes bytes(length);
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat quickly: the lowest
        // eight come round every 256 steps.
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// The length is compared first, so a result of -1 fails before the buffer is touched. For empty
// content the buffer is not read at all and may be null.
bool sameBytes(const std::unique_ptr<uint8_t[]>& out, long length, const Bytes& expected)
{
    if (length != static_cast<long>(expected.size())) {
        return false;
    }
    return expected.empty() || std::memcmp(out.get(), expected.data(), expected.size()) == 0;
}

using gxTextureContainersTest = FileUtilsTest;

TEST_F(gxTextureContainersTest, GzipStreamsAreReadWholeThroughChunksOfGrowingSize)
{
    // Exactly one first chunk: the next read comes back empty.
    const size_t sizes[] = {0, 1, 0x80000 - 1, 0x80000, 0x80000 + 1, 0x200000 + 7};
    // The sizes fall one byte below, at and above 0x80000, and the last needs several chunks. Size
    // 0 is still a valid gzip file and must return 0, not -1.
    for (size_t size : sizes) {
        const Bytes content = counting(size);
        const Bytes file = gzipped(content);
        const std::string path = root.write("a.gz", std::string(file.begin(), file.end()));
        std::unique_ptr<uint8_t[]> out;
        const long length = inflateGzipFile(path.c_str(), &out);
        EXPECT_TRUE(sameBytes(out, length, content)) << size;
    }
    // Without the gzip signature the file is read as it is.
    const std::string plainPath = root.write("plain.gz", "PVR!plain");
    std::unique_ptr<uint8_t[]> out;
    // sameBytes takes the pointer by reference, so it sees the new buffer although the reader runs
    // as another argument of the same call.
    EXPECT_TRUE(sameBytes(out, inflateGzipFile(plainPath.c_str(), &out), Bytes{'P', 'V', 'R', '!', 'p', 'l', 'a', 'i', 'n'}));
}

TEST_F(gxTextureContainersTest, DamagedUnreadableOrOversizedGzipStreamsAreRefused)
{
    Bytes damaged = gzipped(counting(1000));
    // The gzip trailer is four CRC bytes and four length bytes, so the sixth byte from the end
    // belongs to the CRC.
    damaged[damaged.size() - 6] ^= 0xFF;  // the CRC no longer matches
    Bytes cut = gzipped(counting(1000));
    cut.resize(cut.size() - 3);  // the trailer is incomplete
    // A small file that unpacks beyond the limit: gzip members of a mebibyte of zeros each, one
    // more than the limit holds, back to back (a reader takes consecutive members as one stream).
    const Bytes member = gzipped(Bytes(1 << 20, 0));
    Bytes bomb;
    // The shift turns the limit into whole mebibytes, rounding down; the extra member passes the
    // limit even when it is not a whole number of them.
    for (size_t i = 0; i <= kMaxInflatedLength >> 20; ++i) {
        bomb.insert(bomb.end(), member.begin(), member.end());
    }
    const std::string fifo = root.path() + "pipe.gz";
    // Opening a pipe that has no writer normally blocks, so a reader that does not look at the
    // file type first could hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    root.makeDirectory("folder.gz");

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"damaged", root.write("damaged.gz", std::string(damaged.begin(), damaged.end()))},
        {"cut", root.write("cut.gz", std::string(cut.begin(), cut.end()))},
        {"bomb", root.write("bomb.gz", std::string(bomb.begin(), bomb.end()))},
        {"fifo", fifo},
        {"directory", root.path() + "folder.gz"},
        {"missing", root.path() + "missing.gz"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<uint8_t[]> out;
        testing::internal::CaptureStdout();
        EXPECT_EQ(inflateGzipFile(c.path.c_str(), &out), -1) << c.what;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(gxTextureContainersTest, GxzContainersAreCheckedAgainstTheirHeaderAndTheirData)
{
    const Bytes content = counting(3000);
    const Bytes good = inGxz(content);
    std::unique_ptr<uint8_t[]> out;
    EXPECT_TRUE(sameBytes(out, inflateGxzData(good.data(), good.size(), &out), content));
    // The size of the version 2 file fits this one too: the content is the same and the version
    // field has a fixed width.
    EXPECT_TRUE(sameBytes(out, inflateGxzData(inGxz(content, "GXZ!", 0, 0).data(), good.size(), &out), content))
        << "versions 0 to 2 are read";

    // Rewrites the big-endian length at offset 12 in a copy: 3001 becomes 00 00 0B B9.
    const auto withLength = [&](uint32_t length) {
        Bytes file = good;
        for (int i = 0; i < 4; ++i) {
            file[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
        }
        return file;
    };
    Bytes damagedStream = good;
    // The stream starts at offset 16 with a two-byte zlib header, so offset 20 lies in the
    // compressed data.
    damagedStream[20] ^= 0xFF;
    struct Case {
        const char* what;
        Bytes file;
    };
    // Deflate expands by at most about 1032 to 1, so a length above 1032 times the stream size
    // cannot be true. Cutting the last four bytes removes only the zlib checksum, and that must be
    // refused too.
    const Case cases[] = {
        {"version 3", inGxz(content, "GXZ!", 0, 3)},
        {"compression type 1", inGxz(content, "GXZ!", 1, 2)},
        {"enciphered", inGxz(content, "GxZp", 0, 0)},
        {"other signature", inGxz(content, "GXZ?", 0, 2)},
        {"header cut short", Bytes(good.begin(), good.begin() + 15)},
        {"claims one byte more", withLength(3001)},
        {"claims one byte less", withLength(2999)},
        {"claims nothing", withLength(0)},
        {"claims more than deflate can pack", withLength(static_cast<uint32_t>((good.size() - 16) * 1032 + 1))},
        {"claims four gigabytes", withLength(0xFFFFFFFF)},
        {"damaged stream", damagedStream},
        {"stream cut short", Bytes(good.begin(), good.end() - 4)},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(inflateGxzData(c.file.data(), c.file.size(), &out), -1) << c.what;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        // The pointer still held the good content before the first case, so a refusal has to clear
        // it.
        EXPECT_EQ(out, nullptr) << c.what;
    }

    // Files are found through the file utilities.
    root.write("textures/a.pvr.gxz", std::string(good.begin(), good.end()));
    EXPECT_TRUE(sameBytes(out, inflateGxzFile("textures/a.pvr.gxz", &out), content));
    testing::internal::CaptureStdout();
    EXPECT_EQ(inflateGxzFile("textures/missing.gxz", &out), -1);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
}

}  // namespace
}  // namespace gx::test
