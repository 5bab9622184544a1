// GxZipMemberReader reads one member of a zip archive into memory through minizip, from a file
// or from bytes already in memory. The file utilities' readZipMember uses it. Archives are
// outside input: the member's stated size is checked against a limit before its one buffer of that
// size is allocated, so a read costs at most the limit; a member whose data yields another size than
// it states, or fails its checksum, is refused.
#pragma once

#include <cstddef>

namespace gx {

class GxZipMemberReader {
public:
    // Members larger than this are refused.
    static constexpr unsigned long kMaxMemberSize = 64ul * 1024 * 1024;

    // The member's bytes in a new buffer the caller frees with delete[], and their count. Null
    // with size 0 when the archive, the member or its data cannot be read; a missing archive or
    // member is not logged, damaged data is.
    static unsigned char* readFromFile(const char* zipPath, const char* memberName, unsigned long* outSize);
    static unsigned char* readFromMemory(const void* archive, size_t archiveSize, const char* memberName,
        unsigned long* outSize);
};

}  // namespace gx
