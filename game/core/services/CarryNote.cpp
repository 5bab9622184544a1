#include "game/core/services/CarryNote.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/DataFile.h"
#include "engine/platform/files/atomicFile.h"
#include "game/core/services/SqlDatabase.h"

namespace {

// A note holds one name and at most the line below; anything longer is none of ours.
constexpr size_t kLongestNote = 255;
// The second line of the note of a save set aside for the shape of its tables.
constexpr const char* kOtherShapeLine = "other shape";

std::string noteOf(const std::string& save)
{
    return save + CarryNote::kSuffix;
}

// The directory of the path, with its "/".
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    return path.substr(directoryOf(path).size());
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

// The note's text split into its name and what follows it: nothing, or the line of a save set
// aside for its shape; nullopt for a text no note is made of.
std::optional<CarryNote::Pending> parse(std::string text)
{
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    CarryNote::Pending pending;
    const size_t lineEnd = text.find('\n');
    pending.keptAs = text.substr(0, lineEnd);
    if (lineEnd != std::string::npos) {
        if (text.substr(lineEnd + 1) != kOtherShapeLine) {
            return std::nullopt;
        }
        pending.otherShape = true;
    }
    return pending;
}

// Why the note names no kept file of the save; empty when it does.
std::string whyNotFollowed(const std::string& save, const std::optional<CarryNote::Pending>& pending)
{
    if (!pending) {
        return "it holds what no note of the game does";
    }
    if (!isDamagedNameOf(save, pending->keptAs)) {
        return "it names no damaged file of the save";
    }
    struct stat status;
    const std::string kept = directoryOf(save) + pending->keptAs;
    if (lstat(kept.c_str(), &status) != 0) {
        return "the run that wrote it ended before " + kept + " was set aside";
    }
    return std::string();
}

// Removes the note when it is a regular file, with its removal flushed to the disk: the reason it
// cannot be removed (a name another mount lies over, a directory the game may not write), or empty
// when it is gone or was never there. Anything else of its name is not the game's note, and stays.
std::string removeNote(const std::string& note)
{
    struct stat status;
    if (lstat(note.c_str(), &status) != 0) {
        return std::string();
    }
    if (!S_ISREG(status.st_mode)) {
        return "it is no regular file";
    }
    if (!gx::removeFileDurably(note)) {
        return std::strerror(errno);
    }
    return std::string();
}

}  // namespace

bool CarryNote::write(const std::string& save, const std::string& keptAs, bool otherShape)
{
    return gx::writeFileAtomically(
        noteOf(save), nameOf(keptAs) + "\n" + (otherShape ? std::string(kOtherShapeLine) + "\n" : std::string()));
}

CarryNote::Pending CarryNote::read(const std::string& save)
{
    const std::string note = noteOf(save);
    gx::DataFile::removeLeftBeside(note);
    gx::DataFile file = gx::DataFile::open(note, gx::DataFile::Access::kRead);
    if (!file.isOpen()) {
        // None, or no regular file, which the open has said and leaves as it is.
        return Pending{};
    }
    const std::optional<std::string> text = file.readAll(kLongestNote);
    file.close();
    std::optional<Pending> pending = text ? parse(*text) : std::nullopt;
    const std::string why = whyNotFollowed(save, pending);
    if (why.empty()) {
        pending->keptAs = directoryOf(save) + pending->keptAs;
        return *pending;
    }
    const std::string refused = removeNote(note);
    gx::engineLog("CarryNote: %s is not followed (%s); %s", note.c_str(), why.c_str(),
        refused.empty() ? "removed" : ("it cannot be removed: " + refused).c_str());
    return Pending{};
}

bool CarryNote::remove(const std::string& save)
{
    const std::string note = noteOf(save);
    const std::string refused = removeNote(note);
    if (!refused.empty()) {
        gx::engineLog("CarryNote: %s cannot be removed (%s)", note.c_str(), refused.c_str());
    }
    return refused.empty();
}
