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

struct Member {
    const char* name;
    std::string data;
    int method;
};

std::string repeatedPattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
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
    EXPECT_NE(zip, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, member.name, &info, nullptr, 0, nullptr, 0, nullptr, member.method,
                      Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::streamsize>(bytes.size()));
}

// Field offsets inside the local and central headers, which both carry the checksum and sizes.
constexpr uint8_t kLocalSignature[] = {'P', 'K', 3, 4};
constexpr uint8_t kCentralSignature[] = {'P', 'K', 1, 2};
constexpr size_t kLocalChecksum = 14;
constexpr size_t kLocalUncompressedSize = 22;
constexpr size_t kCentralChecksum = 16;
constexpr size_t kCentralUncompressedSize = 24;

void storeLittleEndian32(Bytes* bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

size_t find(const Bytes& bytes, const uint8_t (&signature)[4])
{
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature));
    return static_cast<size_t>(at - bytes.begin());
}

// Writes the same value into a field of the first member's local and central header.
Bytes patched(Bytes bytes, size_t localField, size_t centralField, uint32_t value)
{
    storeLittleEndian32(&bytes, find(bytes, kLocalSignature) + localField, value);
    storeLittleEndian32(&bytes, find(bytes, kCentralSignature) + centralField, value);
    return bytes;
}

using ReadMember = unsigned char* (*)(const std::string& archive, const Bytes& bytes, const char* member,
    unsigned long* size);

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
    EXPECT_EQ(GxZipMemberReader::readFromMemory(bytes.data(), bytes.size() / 2, "a.txt", &size), nullptr)
        << "a truncated archive";
}

TEST_F(GxZipMemberReaderTest, StatedSizesAndChecksumsAreNotTrusted)
{
    const std::string archive = root.path() + "pack.zip";
    const Bytes good = makeZip(archive, {{"a.txt", "hello world", 0}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"stated size larger than the data", patched(good, kLocalUncompressedSize, kCentralUncompressedSize, 64)},
        {"stated size smaller than the data", patched(good, kLocalUncompressedSize, kCentralUncompressedSize, 5)},
        {"stated size over the limit",
            patched(good, kLocalUncompressedSize, kCentralUncompressedSize,
                static_cast<uint32_t>(GxZipMemberReader::kMaxMemberSize + 1))},
        {"wrong checksum", patched(good, kLocalChecksum, kCentralChecksum, 0x12345678)},
    };
    for (const Case& c : cases) {
        const std::string damaged = root.path() + "damaged.zip";
        writeBytes(damaged, c.bytes);
        for (const Source& source : kSources) {
            unsigned long size = 99;
            EXPECT_EQ(source.read(damaged, c.bytes, "a.txt", &size), nullptr) << c.what << " from " << source.what;
            EXPECT_EQ(size, 0ul);
        }
    }
}

}  // namespace
}  // namespace gx::test
