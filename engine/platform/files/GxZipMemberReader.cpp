/*
 * Extracts one named member of a zip archive into a heap buffer, with minizip reading the archive
 * format. Both entry points check their arguments, open the archive and meet in readMember, which
 * finds the entry, checks its stated size and has readCurrentMember fill the buffer. For an
 * archive in memory, a set of callbacks presents the bytes to minizip as a read-only file. The
 * reported size stays 0 until the member has been read in full and closed without an error.
 */
#include "engine/platform/files/GxZipMemberReader.h"

#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {

// Makes the name lookup exact, so "A.png" does not find "a.png".
constexpr int kCaseSensitive = 1;
constexpr size_t kMemberNameCapacity = 260;
// minizip passes a name to its open callback; the memory archive has none.
constexpr char kMemoryArchiveName[] = "memory";
// A member is read in one request, whose length minizip takes as unsigned and reports as int.
static_assert(GxZipMemberReader::kMaxMemberSize <= INT_MAX, "a member within the limit is read in one request");

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipFile = std::unique_ptr<void, ZipCloser>;

// An archive held in memory, read through minizip's file callbacks.
struct MemoryArchive {
    // Borrowed from the caller of readFromMemory, and needed until the archive is closed.
    const unsigned char* data;
    size_t size;
    // Kept at or below size by the open, read and seek callbacks, so size - position cannot wrap.
    size_t position;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const void* /*name*/, int mode)
{
    // Modes that create or write are refused, so the caller's bytes are not changed through this
    // stream.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        return nullptr;
    }
    // The archive object itself serves as the stream, with a single position, so it supports one
    // open stream at a time.
    static_cast<MemoryArchive*>(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size)
{
    auto* archive = static_cast<MemoryArchive*>(stream);
    // A request past the end is cut short: with 100 bytes and position 90, asking for 32 copies 10
    // and returns 10.
    const size_t count = std::min<size_t>(size, archive->size - archive->position);
    std::memcpy(buffer, archive->data + archive->position, count);
    archive->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buffer*/, uLong /*size*/)
{
    // Zero bytes written tells minizip that the write failed.
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<MemoryArchive*>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* archive = static_cast<MemoryArchive*>(stream);
    size_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = archive->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = archive->size;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    // Compares with the room after base instead of adding first, since base + offset could wrap.
    // With 100 bytes and position 90, a relative seek of 10 lands on the end and 11 is refused.
    // The offset is unsigned, so from the end only 0 is accepted.
    if (offset > archive->size - base) {
        return -1;
    }
    archive->position = base + static_cast<size_t>(offset);
    return 0;
}

int ZCALLBACK closeMemory(voidpf /*opaque*/, voidpf /*stream*/)
{
    // Nothing to release: the bytes belong to the caller and the MemoryArchive to readFromMemory.
    return 0;
}

int ZCALLBACK errorMemory(voidpf /*opaque*/, voidpf /*stream*/)
{
    // Reports no pending error; trouble shows as a short read or a refused seek instead.
    return 0;
}

// Reads the open current member straight into one buffer of its stated size, already checked
// against the limit, so that reading costs the member's own bytes and no more. A member whose data
// yields fewer or more bytes than it states is refused.
std::unique_ptr<unsigned char[]> readCurrentMember(unzFile zip, const char* memberName, size_t statedSize)
{
    // The nothrow form turns a failed allocation into a logged refusal. A stated size of 0 still
    // gives a non-null buffer, which tells an empty member from a failure.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[statedSize]);
    if (!bytes) {
        engineLog("zip: no memory for member \"%s\" of %zu bytes", memberName, statedSize);
        return nullptr;
    }
    size_t filled = 0;
    while (filled < statedSize) {
        const int count = unzReadCurrentFile(zip, bytes.get() + filled, static_cast<unsigned>(statedSize - filled));
        if (count < 0) {
            engineLog("zip: member \"%s\" has damaged data (error %d)", memberName, count);
            return nullptr;
        }
        // The data ended early; without this test the loop would never finish.
        if (count == 0) {
            engineLog("zip: member \"%s\" yields %zu bytes but states %zu", memberName, filled, statedSize);
            return nullptr;
        }
        filled += static_cast<size_t>(count);
    }
    unsigned char beyond = 0;
    // Asks for one byte beyond the stated size. Only 0, the end of the data, is accepted; a
    // further byte or an error refuses the member.
    const int extra = unzReadCurrentFile(zip, &beyond, sizeof beyond);
    if (extra != 0) {
        engineLog("zip: member \"%s\" yields more than the %zu bytes it states (%d)", memberName, statedSize, extra);
        return nullptr;
    }
    return bytes;
}

unsigned char* readMember(unzFile zip, const char* memberName, unsigned long* outSize)
{
    if (unzLocateFile(zip, memberName, kCaseSensitive) != UNZ_OK) {
        return nullptr;
    }
    unz_file_info64 info{};
    char storedName[kMemberNameCapacity];
    if (unzGetCurrentFileInfo64(zip, &info, storedName, sizeof storedName, nullptr, 0, nullptr, 0) != UNZ_OK) {
        engineLog("zip: cannot read the entry of member \"%s\"", memberName);
        return nullptr;
    }
    // Compared at its full 64 bits, before the size is narrowed or any memory is allocated for it.
    if (info.uncompressed_size > GxZipMemberReader::kMaxMemberSize) {
        engineLog("zip: refused member \"%s\" of %llu bytes, more than %lu", memberName,
            static_cast<unsigned long long>(info.uncompressed_size), GxZipMemberReader::kMaxMemberSize);
        return nullptr;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engineLog("zip: cannot open member \"%s\"", memberName);
        return nullptr;
    }
    const size_t statedSize = static_cast<size_t>(info.uncompressed_size);
    std::unique_ptr<unsigned char[]> bytes = readCurrentMember(zip, memberName, statedSize);
    // Closing checks the checksum once the whole member was read.
    const int closed = unzCloseCurrentFile(zip);
    // Tested before the close result, because a failed read has already been logged and a member
    // read only in part says nothing about its checksum.
    if (!bytes) {
        return nullptr;
    }
    if (closed != UNZ_OK) {
        engineLog("zip: member \"%s\" fails its checksum", memberName);
        return nullptr;
    }
    *outSize = static_cast<unsigned long>(statedSize);
    // Ownership passes to the caller here; on the earlier returns the unique_ptr frees the buffer.
    return bytes.release();
}

}  // namespace

unsigned char* GxZipMemberReader::readFromFile(const char* zipPath, const char* memberName, unsigned long* outSize)
{
    if (outSize == nullptr) {
        engineLog("zip: no size to report into");
        return nullptr;
    }
    *outSize = 0;
    if (zipPath == nullptr || zipPath[0] == '\0' || memberName == nullptr) {
        return nullptr;
    }
    // Asking first separates a missing file, which returns quietly, from one that is no archive,
    // which is logged. It also turns away directories and pipes before minizip opens them; opening
    // a pipe could block.
    struct stat status {};
    if (stat(zipPath, &status) != 0) {
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        engineLog("zip: \"%s\" is not a regular file", zipPath);
        return nullptr;
    }
    const ZipFile zip(unzOpen64(zipPath));
    if (!zip) {
        engineLog("zip: \"%s\" is not a zip archive", zipPath);
        return nullptr;
    }
    return readMember(zip.get(), memberName, outSize);
}

unsigned char* GxZipMemberReader::readFromMemory(const void* archive, size_t archiveSize, const char* memberName,
    unsigned long* outSize)
{
    if (outSize == nullptr) {
        engineLog("zip: no size to report into");
        return nullptr;
    }
    *outSize = 0;
    if (archive == nullptr || memberName == nullptr) {
        return nullptr;
    }
    // Declared before zip so that it is destroyed after it: closing the archive still goes through
    // the callbacks, which use this object.
    MemoryArchive memory{static_cast<const unsigned char*>(archive), archiveSize, 0};
    zlib_filefunc64_def callbacks{};
    callbacks.zopen64_file = openMemory;
    callbacks.zread_file = readMemory;
    callbacks.zwrite_file = writeMemory;
    callbacks.ztell64_file = tellMemory;
    callbacks.zseek64_file = seekMemory;
    callbacks.zclose_file = closeMemory;
    callbacks.zerror_file = errorMemory;
    callbacks.opaque = &memory;
    const ZipFile zip(unzOpen2_64(kMemoryArchiveName, &callbacks));
    if (!zip) {
        engineLog("zip: %zu bytes are not a zip archive", archiveSize);
        return nullptr;
    }
    return readMember(zip.get(), memberName, outSize);
}

}  // namespace gx
