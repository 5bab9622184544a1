/*
 * Wraps a POSIX descriptor so that it belongs to one object and is closed once. The checked open
 * looks at the path, opens it without waiting, examines what was opened and then makes the
 * descriptor blocking again; a failure yields an object with a status and descriptor -1. Reading,
 * writing and syncing use the descriptor directly, so callers make sure the file is open first.
 * Replacing a file starts with createBeside, and removeLeftBeside clears away what an interrupted
 * replacement left.
 */
#include "engine/platform/files/DataFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/base/GxLog.h"

namespace gx {
namespace {

constexpr mode_t kOwnerOnly = 0600;
// mkostemp's placeholder for the part of the name it makes up.
constexpr const char* kUniqueSuffix = ".XXXXXX";
// What mkostemp puts in place of the placeholder: letters and digits.
constexpr const char* kUniqueCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int accessFlags(DataFile::Access access)
{
    switch (access) {
    case DataFile::Access::kRead:
        return O_RDONLY;
    case DataFile::Access::kAppend:
        return O_WRONLY | O_CREAT | O_APPEND;
    case DataFile::Access::kWrite:
        // Emptied only once it is known to be a regular file.
        return O_WRONLY | O_CREAT;
    }
    // Reached only by a value outside the enumeration; these flags neither create nor change a
    // file.
    return O_RDONLY;
}

// F_SETFL replaces the whole set of status flags, so the current ones are read first and one bit
// is taken out. Otherwise O_APPEND would be lost for a file opened to append.
bool clearNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

DataFile::DataFile(std::string path, Status status, int descriptor)
    : m_path(std::move(path))
    , m_status(status)
    , m_descriptor(descriptor)
{
}

DataFile::~DataFile()
{
    close();
}

// The source is left with -1, so its destructor does not close the descriptor a second time.
DataFile::DataFile(DataFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_status(other.m_status)
    , m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

DataFile& DataFile::operator=(DataFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is closed first, or its descriptor would leak. The check for
        // self-assignment keeps an object from closing its own file here.
        close();
        m_path = std::move(other.m_path);
        m_status = other.m_status;
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

DataFile DataFile::refuse(std::string path)
{
    // Logged before the path is moved into the result, after which it could no longer be printed.
    gx::engineLog("files: %s is not a regular file; it is neither read nor written", path.c_str());
    return DataFile(std::move(path), Status::kNotRegular, -1);
}

// The error comes as a number because calls made since the failure may have changed errno.
DataFile DataFile::fail(std::string path, Access access, int error)
{
    gx::engineLog("files: %s cannot be %s: %s", path.c_str(), access == Access::kRead ? "read" : "written",
        std::strerror(error));
    return DataFile(std::move(path), Status::kFailed, -1);
}

bool DataFile::isRegularOrMissing(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return true;
    }
    // Called for its log line; the object it returns is dropped.
    refuse(path);
    return false;
}

DataFile DataFile::open(const std::string& path, Access access)
{
    // Looked at before it is opened: opening a FIFO waits, and opening a device may do something of
    // its own.
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted and a link to a FIFO is
    // refused. A missing file ends the matter for reading, while writing and appending go on to
    // the open that creates it.
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return refuse(path);
        }
    } else if (errno != ENOENT) {
        return fail(path, access, errno);
    } else if (access == Access::kRead) {
        return DataFile(path, Status::kMissing, -1);
    }
    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The mode matters only when the file is created.
    const int descriptor = ::open(path.c_str(), accessFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kOwnerOnly);
    if (descriptor < 0) {
        const int error = errno;
        // The file can vanish between the look and the open, which for a reader is the same as
        // missing.
        if (error == ENOENT && access == Access::kRead) {
            return DataFile(path, Status::kMissing, -1);
        }
        // ENXIO: a FIFO without a reader put there since the look.
        return error == ENXIO || error == EISDIR ? refuse(path) : fail(path, access, error);
    }
    // From here the object owns the descriptor and closes it on every way out.
    DataFile file(path, Status::kOpen, descriptor);
    // The path may have changed since the look; what counts is what was opened.
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        file.close();
        return refuse(path);
    }
    // Emptying comes last, once the descriptor has passed the check, so nothing that is refused
    // loses its contents.
    if (!clearNonBlocking(descriptor) || (access == Access::kWrite && ::ftruncate(descriptor, 0) != 0)) {
        // Saved at once, because closing the file may overwrite errno.
        const int error = errno;
        file.close();
        return fail(path, access, error);
    }
    return file;
}

DataFile DataFile::createBeside(const std::string& path)
{
    const std::string pattern = path + kUniqueSuffix;
    // mkostemp writes the final name over the placeholder, so it needs a writable, null-terminated
    // copy. For "save.xml" the buffer starts as "save.xml.XXXXXX" and afterwards holds the name
    // really used.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates with O_EXCL, so it never opens what is there already, a link included, and
    // makes the file with the owner's rights only.
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return fail(pattern, Access::kWrite, errno);
    }
    return DataFile(name.data(), Status::kOpen, descriptor);
}

void DataFile::removeLeftBeside(const std::string& path)
{
    // The directory with its "/", empty for the working directory.
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which leaves the directory empty.
    // "data/save.xml" splits into "data/" and the prefix "save.xml.".
    const std::string prefix = path.substr(directory.size()) + ".";
    // The placeholder's dot is already part of the prefix, which leaves 6 characters to match.
    const size_t uniqueLength = std::strlen(kUniqueSuffix) - 1;
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) {
        return;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // For the prefix "save.xml." of 9 characters a name must have exactly 15, the last 6 of
        // them letters or digits. "save.xml.tmp" is too short and stays.
        const bool madeBeside = name.size() == prefix.size() + uniqueLength &&
                                name.compare(0, prefix.size(), prefix) == 0 &&
                                name.find_first_not_of(kUniqueCharacters, prefix.size()) == std::string::npos;
        const std::string left = directory + name;
        struct stat status {};
        // lstat looks at the entry itself, so a symbolic link under such a name is not followed
        // and stays. The name is tested first and unlink comes last, so it runs only for entries
        // that passed every test; a file that cannot be removed is simply not counted.
        if (madeBeside && ::lstat(left.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::unlink(left.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    if (removed > 0) {
        gx::engineLog("files: removed %d temporary file(s) of %s that an earlier run left", removed, path.c_str());
    }
}

std::optional<std::string> DataFile::readAll(size_t maxBytes)
{
    struct stat info {};
    if (::fstat(m_descriptor, &info) != 0) {
        gx::engineLog("files: %s cannot be read: %s", m_path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    // A file of exactly maxBytes passes. Checking the size first refuses a large file before any
    // of it is read.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        gx::engineLog("files: %s is larger than %zu bytes", m_path.c_str(), maxBytes);
        return std::nullopt;
    }
    // Reading goes on from the current position until the system reports the end, so the measured
    // size is not relied on for the length of the result.
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(m_descriptor, buffer, sizeof(buffer));
        // A signal interrupted the call before anything was read, so it is simply repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // What was read so far is dropped: the caller gets the whole rest or nothing.
        if (got < 0) {
            gx::engineLog("files: %s cannot be read: %s", m_path.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) {
            return contents;
        }
        // The file may have grown since it was measured.
        if (contents.size() + static_cast<size_t>(got) > maxBytes) {
            gx::engineLog("files: %s is larger than %zu bytes", m_path.c_str(), maxBytes);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
}

bool DataFile::writeAll(const std::string& bytes)
{
    const char* data = bytes.data();
    size_t size = bytes.size();
    // A write may take fewer bytes than offered. If 4096 of 10000 are taken, the next round offers
    // the remaining 5904 from where it stopped. Empty input succeeds without a write.
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            gx::engineLog("files: %s cannot be written: %s", m_path.c_str(), std::strerror(errno));
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool DataFile::sync()
{
    // A successful write means only that the system took the bytes; errors in storing them can
    // surface here.
    if (::fsync(m_descriptor) != 0) {
        gx::engineLog("files: %s cannot be written: %s", m_path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool DataFile::close()
{
    if (m_descriptor < 0) {
        return true;
    }
    const bool closed = ::close(m_descriptor) == 0;
    // Forgotten even when closing failed: on Linux the number is free again by then, and a second
    // close could hit another file. The status is left as it was, so isOpen tells whether the file
    // is still open.
    m_descriptor = -1;
    return closed;
}

}  // namespace gx
