#include "engine/platform/files/GxZipMemberReader.h"

#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {

constexpr int kCaseSensitive = 1;
constexpr size_t kMemberNameCapacity = 260;
constexpr unsigned kReadChunk = 16 * 1024;
// minizip passes a name to its open callback; the memory archive has none.
constexpr char kMemoryArchiveName[] = "memory";

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipFile = std::unique_ptr<void, ZipCloser>;

// An archive held in memory, read through minizip's file callbacks.
struct MemoryArchive {
    const unsigned char* data;
    size_t size;
    size_t position;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const void* /*name*/, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        return nullptr;
    }
    static_cast<MemoryArchive*>(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size)
{
    auto* archive = static_cast<MemoryArchive*>(stream);
    const size_t count = std::min<size_t>(size, archive->size - archive->position);
    std::memcpy(buffer, archive->data + archive->position, count);
    archive->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buffer*/, uLong /*size*/)
{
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
    if (offset > archive->size - base) {
        return -1;
    }
    archive->position = base + static_cast<size_t>(offset);
    return 0;
}

int ZCALLBACK closeMemory(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

// Reads the open current member: never more than the archive yields nor more than the limit.
bool readCurrentMember(unzFile zip, const char* memberName, std::vector<unsigned char>* data)
{
    unsigned char chunk[kReadChunk];
    for (;;) {
        const int count = unzReadCurrentFile(zip, chunk, kReadChunk);
        if (count < 0) {
            engineLog("zip: member \"%s\" has damaged data (error %d)", memberName, count);
            return false;
        }
        if (count == 0) {
            return true;
        }
        if (data->size() + static_cast<size_t>(count) > GxZipMemberReader::kMaxMemberSize) {
            engineLog("zip: member \"%s\" yields more than %lu bytes", memberName, GxZipMemberReader::kMaxMemberSize);
            return false;
        }
        data->insert(data->end(), chunk, chunk + count);
    }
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
    if (info.uncompressed_size > GxZipMemberReader::kMaxMemberSize) {
        engineLog("zip: refused member \"%s\" of %llu bytes, more than %lu", memberName,
            static_cast<unsigned long long>(info.uncompressed_size), GxZipMemberReader::kMaxMemberSize);
        return nullptr;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engineLog("zip: cannot open member \"%s\"", memberName);
        return nullptr;
    }
    std::vector<unsigned char> data;
    const bool read = readCurrentMember(zip, memberName, &data);
    // Closing checks the checksum once the whole member was read.
    const int closed = unzCloseCurrentFile(zip);
    if (!read) {
        return nullptr;
    }
    if (closed != UNZ_OK) {
        engineLog("zip: member \"%s\" fails its checksum", memberName);
        return nullptr;
    }
    if (data.size() != info.uncompressed_size) {
        engineLog("zip: member \"%s\" yields %zu bytes but states %llu", memberName, data.size(),
            static_cast<unsigned long long>(info.uncompressed_size));
        return nullptr;
    }
    auto* bytes = new (std::nothrow) unsigned char[data.size()];
    if (bytes == nullptr) {
        engineLog("zip: no memory for member \"%s\"", memberName);
        return nullptr;
    }
    std::copy(data.begin(), data.end(), bytes);
    *outSize = static_cast<unsigned long>(data.size());
    return bytes;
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
