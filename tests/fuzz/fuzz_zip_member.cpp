// One member of a zip archive held in memory. Binary seeds are not kept, so the target builds a
// good archive once (a stored and a deflated member, with minizip's writer) and lets the fuzz
// bytes damage it: when the first byte is even, every following group of three bytes writes one
// byte (offset high, offset low, value) into a copy of the archive; when it is odd, the bytes
// after it are the archive itself. Both members are read each time.
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/files/GxZipMemberReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kMembers[] = {"a.txt", "dir/b.bin"};
constexpr size_t kPatchSize = 3;

void addMember(zipFile zip, const char* name, const std::string& data, int method)
{
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
}

Bytes makeArchive()
{
    char path[] = "/tmp/gx-fuzz-zip-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        return {};
    }
    close(descriptor);
    zipFile zip = zipOpen64(path, APPEND_STATUS_CREATE);
    addMember(zip, kMembers[0], "hello, archive", 0);
    addMember(zip, kMembers[1], std::string(300, 'z') + "tail", Z_DEFLATED);
    zipClose(zip, nullptr);
    std::ifstream file(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

void readMembers(const Bytes& archive)
{
    for (const char* name : kMembers) {
        unsigned long size = 0;
        const std::unique_ptr<unsigned char[]> member(
            gx::GxZipMemberReader::readFromMemory(archive.data(), archive.size(), name, &size));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Bytes base = makeArchive();
    if (size == 0 || base.empty()) {
        return 0;
    }
    if ((data[0] & 1) != 0) {
        readMembers(Bytes(data + 1, data + size));
        return 0;
    }
    Bytes archive = base;
    for (size_t at = 1; at + kPatchSize <= size; at += kPatchSize) {
        const size_t offset = (static_cast<size_t>(data[at]) << 8 | data[at + 1]) % archive.size();
        archive[offset] = data[at + 2];
    }
    readMembers(archive);
    return 0;
}
