#include "engine/platform/files/atomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/DataFile.h"

namespace gx {
namespace {

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself must reach the disk, or a crash could bring the old entry back.
void syncDirectoryOf(const std::string& path)
{
    const int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents)
{
    // Whatever the user keeps under the file's name stays as it is.
    if (!DataFile::isRegularOrMissing(path)) {
        return false;
    }
    // A name of its own, not a fixed one: whatever an earlier run or the user left beside the
    // file can neither block the write nor receive it.
    DataFile file = DataFile::createBeside(path);
    if (!file.isOpen()) {
        return false;
    }
    const std::string temporary = file.path();
    bool written = file.writeAll(contents) && file.sync();
    // Closing may report a write that failed late; a failure before it has had its line already.
    if (!file.close() && written) {
        gx::engineLog("files: %s cannot be written: %s", temporary.c_str(), std::strerror(errno));
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        gx::engineLog("files: %s cannot replace %s: %s", temporary.c_str(), path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes)
{
    DataFile file = DataFile::open(path, DataFile::Access::kRead);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    return file.readAll(maxBytes);
}

bool removeFileDurably(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || ::unlink(path.c_str()) != 0) {
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

}  // namespace gx
