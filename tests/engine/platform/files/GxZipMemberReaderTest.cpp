/*
 * Checks reading single members out of zip archives, from a file through GxFileUtils and from
 * memory through GxZipMemberReader. makeZip writes an archive with minizip and returns its bytes,
 * so both ways of reading get the same content; kSources lets a test run its cases over the two.
 * Damaged archives are made by overwriting header fields in a copy of those bytes. A successful
 * read hands out an array that the test owns and frees with delete[], while a refusal gives null
 * and a size of 0.
 */
#include "engine/platform/files/GxZipMemberReader.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtils.h"
#include "tests/engine/platform/FileTestSupport.h"

namespace gx::test {
namespace {

// A member to be written and the content expected back. The method is passed to minizip as it is:
// 0 stores the data, Z_DEFLATED compresses it.
struct Member {
    const char* name;
    std::string data;
    int method;
};

std::string repeatedPattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // As 7 and 26 share no factor, all 26 letters appear before the sequence repeats: a, h, o,
        // v, c and so on. A block that is lost or misplaced therefore tends to show up in the
        // comparison.
        data[i] = static_cast<char>('a' + (i * 7) % 26);
    }
    return data;
}

const std::vector<Member> kMembers = {
    {"a.txt", "hello", 0},
    {"dir/b.bin", repeatedPattern(40000), Z_DEFLATED},
    {"empty", "", Z_DEFLATED},
};

// Writes an archive with minizip's writer and returns its bytes.
Bytes makeZip(const std::string& path, const std::vector<Member>& members)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // The checks here are EXPECT because gtest's ASSERT returns without a value and cannot be used
    // in a function that returns bytes.
    EXPECT_NE(zip, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, member.name, &info, nullptr, 0, nullptr, 0, nullptr, member.method,
                      Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory at the end of the archive, so the file must not be read
    // back before this.
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed by the time the function returns and can be opened by the reader.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::streamsize>(bytes.size()));
}

// Field offsets inside the local and central headers, which both carry the checksum and sizes.
constexpr uint8_t kLocalSignature[] = {'P', 'K', 3, 4};
constexpr uint8_t kCentralSignature[] = {'P', 'K', 1, 2};
constexpr size_t kLocalChecksum = 14;
constexpr size_t kLocalUncompressedSize = 22;
// The central offsets are 2 higher than the local ones, because the central header has one more
// two-byte version field ahead of these fields.
constexpr size_t kCentralChecksum = 16;
constexpr size_t kCentralUncompressedSize = 24;

// Zip fields are stored lowest byte first: 0x12345678 becomes 78 56 34 12. Four bytes must exist
// from offset on.
void storeLittleEndian32(Bytes* bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Gives the first match, which is the first member's header. The signature has to be present,
// since a miss returns bytes.size(), which is no position to write at.
size_t find(const Bytes& bytes, const uint8_t (&signature)[4])
{
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature));
    return static_cast<size_t>(at - bytes.begin());
}

// Writes the same value into a field of the first member's local and central header.
Bytes patched(Bytes bytes, size_t localField, size_t centralField, uint32_t value)
{
    // The bytes came in by value, so the caller's archive stays intact for the next case. As both
    // headers get the same value they still agree with each other, and the damage shows only
    // against the member's data.
    storeLittleEndian32(&bytes, find(bytes, kLocalSignature) + localField, value);
    storeLittleEndian32(&bytes, find(bytes, kCentralSignature) + centralField, value);
    return bytes;
}

using ReadMember = unsigned char* (*)(const std::string& archive, const Bytes& bytes, const char* member,
    unsigned long* size);

// Has the same signature as readFromMemory so that both fit into kSources; each ignores the
// argument it has no use for. The file must already hold the bytes passed along.
unsigned char* readThroughFileUtils(const std::string& archive, const Bytes& /*bytes*/, const char* member,
    unsigned long* size)
{
    return GxFileUtils::getInstance()->readZipMember(archive.c_str(), member, size);
}

unsigned char* readFromMemory(const std::string& /*archive*/, const Bytes& bytes, const char* member,
    unsigned long* size)
{
    return GxZipMemberReader::readFromMemory(bytes.data(), bytes.size(), member, size);
}

struct Source {
    const char* what;
    ReadMember read;
};
const Source kSources[] = {{"file", readThroughFileUtils}, {"memory", readFromMemory}};

using GxZipMemberReaderTest = FileUtilsTest;

TEST_F(GxZipMemberReaderTest, ReadsStoredDeflatedAndEmptyMembersFromFileAndMemory)
{
    const std::string archive = root.path() + "pack.zip";
    const Bytes bytes = makeZip(archive, kMembers);
    for (const Source& source : kSources) {
        for (const Member& member : kMembers) {
            // Starting from 99 shows that the reader really sets the size. For the empty member it
            // must become 0 while the pointer is still not null, which is how an empty member
            // differs from a failed read.
            unsigned long size = 99;
            const std::unique_ptr<unsigned char[]> data(source.read(archive, bytes, member.name, &size));
            ASSERT_NE(data, nullptr) << source.what << " " << member.name;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), member.data)
                << source.what << " " << member.name;
        }
    }
}

TEST_F(GxZipMemberReaderTest, MissingArchivesAndMembersGiveNullAndSizeZero)
{
    const std::string archive = root.path() + "pack.zip";
    const Bytes bytes = makeZip(archive, kMembers);
    struct Case {
        const char* what;
        std::string archive;
        const char* member;
    };
    // Member names are compared with regard to case, so A.TXT does not find a.txt. In every case
    // here the size must be reset from 99 to 0, whichever of the archive or the member is at
    // fault.
    const Case cases[] = {
        {"missing member", archive, "nope.txt"},
        {"member name in another case", archive, "A.TXT"},
        {"null member", archive, nullptr},
        {"missing archive", root.path() + "missing.zip", "a.txt"},
        {"archive is a directory", root.makeDirectory("folder.zip"), "a.txt"},
        {"archive is not a zip", root.write("text.zip", "just text"), "a.txt"},
        {"empty archive path", "", "a.txt"},
    };
    for (const Case& c : cases) {
        unsigned long size = 99;
        EXPECT_EQ(GxFileUtils::getInstance()->readZipMember(c.archive.c_str(), c.member, &size), nullptr) << c.what;
        EXPECT_EQ(size, 0ul) << c.what;
    }
    unsigned long size = 99;
    EXPECT_EQ(GxFileUtils::getInstance()->readZipMember(nullptr, "a.txt", &size), nullptr);
    const Bytes text = {'n', 'o', 't', ' ', 'z', 'i', 'p'};
    EXPECT_EQ(GxZipMemberReader::readFromMemory(text.data(), text.size(), "a.txt", &size), nullptr);
    // The first half lacks the end of the archive, where the directory of members is found, so
    // even a.txt, whose data comes first, cannot be read.
    EXPECT_EQ(GxZipMemberReader::readFromMemory(bytes.data(), bytes.size() / 2, "a.txt", &size), nullptr)
        << "a truncated archive";
}

TEST_F(GxZipMemberReaderTest, StatedSizesAndChecksumsAreNotTrustedAndEachRefusalLogsOneLine)
{
    const std::string archive = root.path() + "pack.zip";
    struct Case {
        const char* what;
        size_t localField;
        size_t centralField;
        uint32_t value;
        const char* logged;
    };
    // "hello world" is 11 bytes.
    const Case cases[] = {
        {"stated size larger than the data", kLocalUncompressedSize, kCentralUncompressedSize, 64,
            "yields 11 bytes but states 64"},
        {"stated size smaller than the data", kLocalUncompressedSize, kCentralUncompressedSize, 5,
            "fails its checksum"},
        {"stated size over the limit", kLocalUncompressedSize, kCentralUncompressedSize, 67108865,
            "of 67108865 bytes, more than 67108864"},
        {"wrong checksum", kLocalChecksum, kCentralChecksum, 0x12345678, "fails its checksum"},
    };
    for (const int method : {0, Z_DEFLATED}) {
        const Bytes good = makeZip(archive, {{"a.txt", "hello world", method}});
        for (const Case& c : cases) {
            const Bytes bytes = patched(good, c.localField, c.centralField, c.value);
            const std::string damaged = root.path() + "damaged.zip";
            // The damaged archive is written out for the file source, while the memory source gets
            // the same bytes directly, so both must refuse it for the same reason.
            writeBytes(damaged, bytes);
            for (const Source& source : kSources) {
                unsigned long size = 99;
                testing::internal::CaptureStdout();
                EXPECT_EQ(source.read(damaged, bytes, "a.txt", &size), nullptr)
                    << c.what << " from " << source.what << ", method " << method;
                const std::string log = testing::internal::GetCapturedStdout();
                EXPECT_EQ(size, 0ul);
                // One line in total and one match of the reason together rule out a second message
                // for the same refusal.
                EXPECT_EQ(countLogLines(log), 1) << c.what << " from " << source.what << ": " << log;
                EXPECT_EQ(countOf(log, c.logged), 1) << c.what << " from " << source.what << ": " << log;
            }
        }
    }
}

// A member of exactly the limit is read whole, straight into the buffer handed out, so that reading
// it costs the member's own bytes and hardly more (a copy of what was read would cost them twice).
// The archive holding it is small, as deflate packs a run of zeros about a thousand times.
TEST_F(GxZipMemberReaderTest, MemberOfTheLimitIsReadWholeAtAPeakOfItsOwnBytes)
{
    constexpr size_t kLimit = 67108864;
    // The figures below, 33, 64 and 67108736, follow from this limit, so a changed limit stops the
    // build here and does not lead to puzzling mismatches.
    static_assert(GxZipMemberReader::kMaxMemberSize == kLimit, "the limit the case is built on");
    constexpr size_t kWriteChunk = 1024 * 1024;
    const std::string archive = root.path() + "large.zip";
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "large.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                  Z_DEFAULT_COMPRESSION, 0),
        ZIP_OK);
    // Zeros but for the first and last byte of each chunk, which carry the chunk's number.
    std::vector<uint8_t> chunk(kWriteChunk, 0);
    for (size_t at = 0; at < kLimit; at += kWriteChunk) {
        // The limit makes 64 chunks, numbered 1 to 64, so each number fits into a byte and differs
        // from the zeros. The marks at both ends reveal a chunk that is missing, moved or cut
        // short.
        chunk.front() = chunk.back() = static_cast<uint8_t>(at / kWriteChunk + 1);
        ASSERT_EQ(zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(chunk.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    std::ifstream file(archive, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The member and minizip's own buffers, with room for the sanitizers' shadow of the member.
    constexpr uint64_t kMostResidentRise = 80 * 1024 * 1024;
    for (const Source& source : kSources) {
        unsigned long size = 0;
        // Created after the archive's bytes are loaded and right before the read, so that the
        // measured rise belongs to the read. The buffer of one source is freed at the end of its
        // pass and does not add to the next.
        const ResidentPeak peak;
        ASSERT_TRUE(peak.ready());
        const std::unique_ptr<unsigned char[]> data(source.read(archive, bytes, "large.bin", &size));
        // The member takes 64 MiB of the 80 allowed. A second full copy would bring the rise to
        // about 128 MiB and fail.
        EXPECT_LT(peak.riseBytes(), kMostResidentRise) << source.what;
        ASSERT_NE(data, nullptr) << source.what;
        ASSERT_EQ(size, kLimit) << source.what;
        EXPECT_EQ(data[0], 1) << source.what;
        EXPECT_EQ(data[kWriteChunk - 1], 1) << source.what;
        EXPECT_EQ(data[kWriteChunk], 2) << source.what;
        // The middle of the member is the first byte of the chunk at index 32, which carries the
        // number 33.
        EXPECT_EQ(data[kLimit / 2], 33) << source.what;
        EXPECT_EQ(data[kLimit - 1], 64) << source.what;
        // Two marked bytes in each of 64 chunks make 128 that are not zero, and 67108864 - 128 is
        // 67108736. The count covers the bytes between the marks that are not checked one by one.
        EXPECT_EQ(std::count(data.get(), data.get() + size, 0), 67108736) << source.what;
    }
}

}  // namespace
}  // namespace gx::test
