#include "game/core/services/CarryNote.h"

#include <sys/stat.h>

#include <optional>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/DataFile.h"
#include "engine/platform/files/atomicFile.h"
#include "game/core/services/SqlDatabase.h"

namespace {

// A note holds one name; anything longer is none of ours.
constexpr size_t kLongestNote = 255;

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

// Why the note's text names no kept file of the save; empty when it does.
std::string whyNotFollowed(const std::string& save, const std::optional<std::string>& text)
{
    if (!text || !isDamagedNameOf(save, *text)) {
        return "it names no damaged file of the save";
    }
    struct stat status;
    const std::string kept = directoryOf(save) + *text;
    if (lstat(kept.c_str(), &status) != 0) {
        return "the run that wrote it ended before " + kept + " was set aside";
    }
    return std::string();
}

}  // namespace

bool CarryNote::write(const std::string& save, const std::string& keptAs)
{
    return gx::writeFileAtomically(noteOf(save), nameOf(keptAs) + "\n");
}

std::string CarryNote::read(const std::string& save)
{
    const std::string note = noteOf(save);
    gx::DataFile file = gx::DataFile::open(note, gx::DataFile::Access::kRead);
    if (!file.isOpen()) {
        // None, or no regular file, which the open has said and leaves as it is.
        return std::string();
    }
    std::optional<std::string> text = file.readAll(kLongestNote);
    file.close();
    if (text && !text->empty() && text->back() == '\n') {
        text->pop_back();
    }
    const std::string why = whyNotFollowed(save, text);
    if (why.empty()) {
        return directoryOf(save) + *text;
    }
    gx::engineLog("CarryNote: %s is not followed (%s); removed", note.c_str(), why.c_str());
    remove(save);
    return std::string();
}

void CarryNote::remove(const std::string& save)
{
    gx::removeFileDurably(noteOf(save));
}
