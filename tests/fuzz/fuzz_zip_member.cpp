// One member of a zip archive held in memory. The target starts from a good archive (a stored and
// a deflated member, written by minizip) and lets the fuzz bytes damage it: when the first byte is
// even, every following group of three bytes writes one byte (offset high, offset low, value) into
// a copy of the archive; when it is odd, the bytes after it are the archive itself. Both members
// are read each time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/files/GxZipMemberReader.h"
#include "tests/fuzz/fuzzSamples.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPatchSize = 3;

void readMembers(const Bytes& archive)
{
    for (const char* name : fuzzsamples::kArchiveMembers) {
        unsigned long size = 0;
        const std::unique_ptr<unsigned char[]> member(
            gx::GxZipMemberReader::readFromMemory(archive.data(), archive.size(), name, &size));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Bytes base = fuzzsamples::archive();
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
