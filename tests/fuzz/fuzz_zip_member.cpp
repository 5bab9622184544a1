// One member of a zip archive held in memory. The first byte gives the length of the member name
// that follows it; the rest is the archive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/GxZipMemberReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t nameLength = data[0] < size - 1 ? data[0] : size - 1;
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const size_t archiveStart = 1 + nameLength;
    unsigned long memberSize = 0;
    const std::unique_ptr<unsigned char[]> member(gx::GxZipMemberReader::readFromMemory(
        data + archiveStart, size - archiveStart, name.c_str(), &memberSize));
    return 0;
}
