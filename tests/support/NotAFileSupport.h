// What a user may keep in the data directory under a name the game or the desktop's services use,
// none of it a regular file: a FIFO (whose open waits for the other end for good), a directory, a
// device (a link to /dev/null, which needs no rights to make), and links to a FIFO and to a
// directory. The tests of every file kept there make each in turn, run what opens it under a
// watchdog, and check it was refused or set aside, and left as it was.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace gx::test {

enum class NotAFile {
    kFifo,
    kDirectory,
    kDevice,
    kLinkToFifo,
    kLinkToDirectory,
};

struct NotAFileCase {
    const char* name;
    NotAFile kind;
};

inline constexpr NotAFileCase kNotAFiles[] = {
    {"a FIFO", NotAFile::kFifo},
    {"a directory", NotAFile::kDirectory},
    {"a link to the null device", NotAFile::kDevice},
    {"a link to a FIFO", NotAFile::kLinkToFifo},
    {"a link to a directory", NotAFile::kLinkToDirectory},
};

// Makes it at the path (a link's target beside it, at the path + ".target"); false when it cannot
// be made.
inline bool makeNotAFile(const std::string& path, NotAFile kind)
{
    const std::string target = path + ".target";
    switch (kind) {
    case NotAFile::kFifo:
        return mkfifo(path.c_str(), 0600) == 0;
    case NotAFile::kDirectory:
        return mkdir(path.c_str(), 0700) == 0;
    case NotAFile::kDevice:
        return symlink("/dev/null", path.c_str()) == 0;
    case NotAFile::kLinkToFifo:
        return mkfifo(target.c_str(), 0600) == 0 && symlink(target.c_str(), path.c_str()) == 0;
    case NotAFile::kLinkToDirectory:
        return mkdir(target.c_str(), 0700) == 0 && symlink(target.c_str(), path.c_str()) == 0;
    }
    return false;
}

// Removes what makeNotAFile made at the path, the link's target too.
inline void removeNotAFile(const std::string& path)
{
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(path + ".target");
}

// True when the path still holds what makeNotAFile made there: nothing replaced it, and a directory
// (a link's too) is still empty.
inline bool isLeftAsMade(const std::string& path, NotAFile kind)
{
    struct stat at {};
    struct stat target {};
    if (lstat(path.c_str(), &at) != 0) {
        return false;
    }
    const bool linked =
        kind == NotAFile::kDevice || kind == NotAFile::kLinkToFifo || kind == NotAFile::kLinkToDirectory;
    if (linked != S_ISLNK(at.st_mode) || stat(path.c_str(), &target) != 0) {
        return false;
    }
    switch (kind) {
    case NotAFile::kFifo:
    case NotAFile::kLinkToFifo:
        return S_ISFIFO(target.st_mode);
    case NotAFile::kDirectory:
    case NotAFile::kLinkToDirectory:
        return S_ISDIR(target.st_mode) && std::filesystem::is_empty(path);
    case NotAFile::kDevice:
        return S_ISCHR(target.st_mode);
    }
    return false;
}

}  // namespace gx::test
