#include "game/core/services/CarryNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/base/GxLog.h"
#include "game/core/services/SqlDatabase.h"

namespace {

// A note holds one name; anything longer is none of ours.
constexpr size_t kLongestNote = 255;

std::string noteOf(const std::string& save)
{
    return save + CarryNote::kSuffix;
}

// The directory of the path, with its "/", and the name in it.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    return path.substr(directoryOf(path).size());
}

// Makes the names written in the directory (the note, its removal) last through a power cut before
// the next step is taken.
void syncDirectory(const std::string& path)
{
    const std::string directory = directoryOf(path);
    const int descriptor = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

bool writeAll(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// True for the name start-up sets the save aside under: "sqlite.db.damaged", "sqlite.db.damaged-2", ...
bool isDamagedNameOf(const std::string& save, const std::string& name)
{
    const std::string base = nameOf(save) + SqlDatabase::kDamagedSuffix;
    if (name.compare(0, base.size(), base) != 0) {
        return false;
    }
    const std::string number = name.substr(base.size());
    if (number.empty()) {
        return true;
    }
    return number.size() >= 2 && number.size() <= 10 && number[0] == '-' && number[1] != '0'
        && number.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The note's text, read without following a link or blocking; false (with the reason) when it is
// no regular file or cannot be read.
bool readNote(const std::string& note, std::string* text, std::string* reason)
{
    const int descriptor = open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    struct stat status;
    char bytes[kLongestNote + 1];
    ssize_t size = -1;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        *reason = "it is no regular file";
    } else if ((size = ::read(descriptor, bytes, sizeof bytes)) < 0) {
        *reason = std::strerror(errno);
    }
    close(descriptor);
    if (size < 0) {
        return false;
    }
    text->assign(bytes, static_cast<size_t>(size));
    return true;
}

}  // namespace

std::string CarryNote::write(const std::string& save, const std::string& keptAs)
{
    const std::string note = noteOf(save);
    std::string reason;
    // Never through a link, and never blocking on a named pipe of the name.
    const int descriptor = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        reason = std::strerror(errno);
    } else {
        struct stat status;
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            reason = "it is no regular file";
        } else if (!writeAll(descriptor, nameOf(keptAs) + "\n") || fsync(descriptor) != 0) {
            reason = std::strerror(errno);
        }
        if (close(descriptor) != 0 && reason.empty()) {
            reason = std::strerror(errno);
        }
    }
    if (!reason.empty()) {
        return note + ": " + reason;
    }
    syncDirectory(note);
    return std::string();
}

std::string CarryNote::read(const std::string& save)
{
    const std::string note = noteOf(save);
    struct stat status;
    if (lstat(note.c_str(), &status) != 0) {
        return std::string();
    }
    std::string text;
    std::string reason;
    if (!readNote(note, &text, &reason)) {
        // Not ours to remove: like every name of the data directory that is no file, it is left.
        gx::engineLog("CarryNote: %s is not followed (%s)", note.c_str(), reason.c_str());
        return std::string();
    }
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::string kept = directoryOf(save) + text;
    if (text.size() > kLongestNote || !isDamagedNameOf(save, text)) {
        reason = "it names no damaged file of the save";
    } else if (lstat(kept.c_str(), &status) != 0) {
        reason = "the run that wrote it ended before " + kept + " was set aside";
    } else {
        return kept;
    }
    gx::engineLog("CarryNote: %s is not followed (%s); removed", note.c_str(), reason.c_str());
    remove(save);
    return std::string();
}

void CarryNote::remove(const std::string& save)
{
    const std::string note = noteOf(save);
    struct stat status;
    // What is no file under the name is not the note, and not the game's to remove.
    if (lstat(note.c_str(), &status) == 0 && S_ISREG(status.st_mode) && std::remove(note.c_str()) == 0) {
        syncDirectory(note);
    }
}
