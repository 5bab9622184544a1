/*
 * Writes, reads and appends small files through POSIX descriptors that FileHandle closes on every
 * return path. A replacement keeps a fixed order: write the sibling file, sync it, close it,
 * rename it over the target, sync the directory. A failed write or rename removes the sibling and
 * leaves the target alone. Reading checks the size before and during the read, and appending works
 * on the target itself.
 */
#include "native/desktop/storage/atomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/base/GxLog.h"

namespace {

// A file descriptor that closes itself.
class FileHandle {
public:
    explicit FileHandle(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FileHandle() { close(); }
    // Two copies would close the same number twice, and by then it could belong to another file.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    // False when closing reports a failed write.
    bool close()
    {
        if (m_descriptor < 0) {
            return true;
        }
        const bool closed = ::close(m_descriptor) == 0;
        // Cleared even after a failed close, so the destructor does not close the number again.
        m_descriptor = -1;
        return closed;
    }

private:
    int m_descriptor;
};

// One write call may take fewer bytes than asked: of 10 bytes with 4 written, the loop goes on
// with the 6 left. An interrupted call is repeated from the same place.
bool writeAll(int descriptor, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// "/data/a.json" gives "/data", "/a.json" gives "/" and a bare "a.json" gives ".", the working
// directory.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents)
{
    // Beside the target, because rename works only within one file system.
    const std::string temporary = path + ".new";
    FileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        gx::engineLog("files: %s cannot be written: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // The data is synced before the rename, or a power cut could leave the new name on incomplete
    // contents.
    const bool written = writeAll(file.get(), contents.data(), contents.size()) && ::fsync(file.get()) == 0;
    const int writeError = errno;
    // Closing stands first so that it happens after a failed write too.
    if (!file.close() || !written) {
        gx::engineLog("files: %s cannot be written: %s", temporary.c_str(), std::strerror(writeError));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        gx::engineLog("files: %s cannot replace %s: %s", temporary.c_str(), path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk, or a crash could bring the old entry back.
    FileHandle directory(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen()) {
        ::fsync(directory.get());
    }
    return true;
}

std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno != ENOENT) {
            gx::engineLog("files: %s cannot be read: %s", path.c_str(), std::strerror(errno));
        }
        return std::nullopt;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        gx::engineLog("files: %s is not a regular file", path.c_str());
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        gx::engineLog("files: %s is larger than %zu bytes", path.c_str(), maxBytes);
        return std::nullopt;
    }
    std::string contents;
    char buffer[8192];
    // A short read is not the end, only 0 is, so an empty file gives an empty string. With
    // maxBytes 10000 and 8192 bytes held, 1808 more fit and 1809 are refused.
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            gx::engineLog("files: %s cannot be read: %s", path.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) {
            return contents;
        }
        // The file may have grown since it was measured.
        if (contents.size() + static_cast<size_t>(got) > maxBytes) {
            gx::engineLog("files: %s is larger than %zu bytes", path.c_str(), maxBytes);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
}

bool appendLine(const std::string& path, const std::string& line)
{
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        gx::engineLog("files: %s cannot be written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Joined first, so the line and its line feed are handed to write together.
    const std::string text = line + "\n";
    if (!writeAll(file.get(), text.data(), text.size())) {
        gx::engineLog("files: %s cannot be written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}
