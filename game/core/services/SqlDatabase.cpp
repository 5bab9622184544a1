#include "game/core/services/SqlDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "game/core/services/CarryNote.h"
#include "game/core/services/CarryRecord.h"
#include "game/core/services/SqlRows.h"
#include "game/core/services/SqlStatement.h"

namespace {

// A statement that reads the file's schema: it fails on a file that is not a database or whose
// header is damaged, which opening alone does not notice.
constexpr const char* kReadabilityCheck = "select count(*) from sqlite_master;";
// SQLite's check of every page of every table and index, and of every index against its table (an
// index that disagrees with its table answers lookups wrongly: a purchase credited would not be
// found), at the start of a run; fast on a save of this size. Its first row is "ok" when nothing
// is damaged.
constexpr const char* kIntegrityCheck = "pragma integrity_check;";
constexpr const char* kIntegrityCheckPassed = "ok";
// Every write is refused on the connection from then on.
constexpr const char* kQueryOnly = "pragma query_only = 1;";
// The files SQLite keeps beside a database, which belong to it: a journal left by an interrupted
// write must never meet another database of the name.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
// Those whose pages SQLite plays into the file. The "-shm" is only an index of the WAL, which the
// first connection to the file empties and builds again from the WAL: it holds nothing of the save,
// is never copied to be checked, and its size says nothing.
constexpr const char* kPlayedSuffixes[] = {"-journal", "-wal"};
// The write canSaveNow tries: the file's user version (which the game does not use) written again
// as it is. It changes nothing, yet needs the lock and room for the journal and the page, as every
// write does.
constexpr const char* kBeginWrite = "begin immediate;";
constexpr const char* kReadUserVersion = "pragma user_version;";
constexpr const char* kWriteUserVersion = "pragma user_version = ";
constexpr const char* kCommitWrite = "commit;";
constexpr const char* kRollbackWrite = "rollback;";
// How the failure log names the opening of the file after a flush.
constexpr const char* kOpenAgain = "open";
// How the log names that write.
constexpr const char* kTestWrite = "pragma user_version (the write that tells whether the save can be written)";
constexpr const char* kObjectNames = "select lower(name) from sqlite_master where type in ('table', 'view');";

bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Whether the file, or a journal or WAL SQLite would play into it, is there but this process may
// not read it: its permissions, not the disk or the file's content, are why it cannot be opened.
bool mayNotBeRead(const std::string& path)
{
    const auto mayNotRead = [](const std::string& file) {
        return exists(file) && faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
    };
    return mayNotRead(path) || std::any_of(std::begin(kPlayedSuffixes), std::end(kPlayedSuffixes),
                                   [&path, &mayNotRead](const char* suffix) { return mayNotRead(path + suffix); });
}

bool hasCompanion(const std::string& path)
{
    return std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
        [&path](const char* suffix) { return exists(path + suffix); });
}

// The first bytes of the file; fewer when it is shorter or cannot be read.
std::string firstBytes(const std::string& path, size_t count)
{
    std::string bytes(count, '\0');
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return std::string();
    }
    const ssize_t read = ::read(descriptor, bytes.data(), count);
    ::close(descriptor);
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return bytes;
}

// Whether a journal or WAL lies beside the file that SQLite would play into it, as SQLite tells:
// a journal whose first byte is not 0 (an empty one, or one whose header is zeroed, is no hot
// journal), a WAL that begins with a WAL's magic number (without it, SQLite reads no frame of it).
bool hasPagesToPlay(const std::string& path)
{
    const std::string journal = firstBytes(path + "-journal", 1);
    if (!journal.empty() && journal[0] != '\0') {
        return true;
    }
    // 0x377f0682 or 0x377f0683, big-endian: the last bit names the byte order of its checksums.
    const std::string wal = firstBytes(path + "-wal", 4);
    return wal.size() == 4 && wal.compare(0, 3, "\x37\x7f\x06") == 0 && (wal[3] == '\x82' || wal[3] == '\x83');
}

// A journal or WAL larger than this beside a save of the size given is none of its own: a journal
// holds at most the pages the save had, and a WAL the pages written since its last checkpoint.
// Copying it to be checked would take as long and as much of the disk as its size.
constexpr intmax_t kCompanionSlack = 16 * 1024 * 1024;
constexpr intmax_t kCompanionSaveMultiple = 4;

// Copies the file to the name `copy` (free beforehand); false, with the reason in `error`, when it
// cannot be copied.
bool copyFile(const std::string& path, const std::string& copy, std::string* error)
{
    std::error_code failure;
    if (!std::filesystem::copy_file(path, copy, failure)) {
        *error = failure.message();
        return false;
    }
    return true;
}

// Copies each companion of the file that SQLite plays into it beside the copy; false, with the
// reason in `error`, when one of them cannot be copied.
bool copyCompanions(const std::string& path, const std::string& copy, std::string* error)
{
    for (const char* suffix : kPlayedSuffixes) {
        if (exists(path + suffix) && !copyFile(path + suffix, copy + suffix, error)) {
            *error = path + suffix + ": " + *error;
            return false;
        }
    }
    return true;
}

// The names of the tables and views the database holds, in lower case as SQLite compares them;
// nullopt when they cannot be read.
std::optional<std::set<std::string>> objectNames(sqlite3* connection)
{
    std::string error;
    const std::optional<std::vector<SqlRow>> rows = readAllRows(connection, kObjectNames, {}, &error);
    if (!rows) {
        return std::nullopt;
    }
    std::set<std::string> names;
    for (const SqlRow& row : *rows) {
        const auto* name = std::get_if<std::string>(&row.front());
        names.insert(name != nullptr ? *name : std::string());
    }
    return names;
}

// The names the file holds as it lies, whatever lies beside it; nullopt when they cannot be read.
std::optional<std::set<std::string>> objectNamesOf(const std::string& path)
{
    sqlite3* connection = nullptr;
    std::optional<std::set<std::string>> names;
    if (sqlite3_open_v2(readOnlyUri(path).c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        names = objectNames(connection);
    }
    sqlite3_close(connection);
    return names;
}

// A table or view the played file holds that the file did not before, when its journal or WAL
// brought one in; empty otherwise. An interrupted write of the game's only ever takes back what it
// made or changed: one that brings in what the save never held is another database's, whose pages
// would stand in for the save's.
std::string broughtIn(const std::optional<std::set<std::string>>& before, sqlite3* played)
{
    const std::optional<std::set<std::string>> after = objectNames(played);
    if (!before || !after) {
        return std::string();
    }
    for (const std::string& name : *after) {
        if (before->count(name) == 0) {
            return name;
        }
    }
    return std::string();
}

// Moves the companion of `path` with the suffix to the same one of `keptAs`; true when it moved or
// there is none, false with errno set when it could not be moved.
bool moveCompanion(const std::string& path, const std::string& keptAs, const char* suffix)
{
    const std::string companion = path + suffix;
    return !exists(companion) || std::rename(companion.c_str(), (keptAs + suffix).c_str()) == 0;
}

// Moves the companion with the suffix to the same one of `keptAs`, with one log line saying what
// it is.
void moveAside(const std::string& path, const std::string& keptAs, const char* suffix, const std::string& what)
{
    const std::string companion = path + suffix;
    if (!moveCompanion(path, keptAs, suffix)) {
        gx::engineLog("SqlDatabase: %s %s and cannot be moved aside: %s", companion.c_str(), what.c_str(),
            std::strerror(errno));
        return;
    }
    gx::engineLog("SqlDatabase: %s %s; moved aside as %s%s", companion.c_str(), what.c_str(), keptAs.c_str(), suffix);
}

// Removes the file and its companions, those that are there. One that cannot be removed (a
// directory that holds something) stays.
void removeWithCompanions(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    for (const char* suffix : kCompanionSuffixes) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

// The first of `base`, `base`-2, `base`-3, ... under which neither a file nor a companion of one
// lies, what lies there removed first where it can be when `clearing`. There is always one, since
// the directory holds fewer names than the numbers tried.
std::string firstFreeName(const std::string& base, bool clearing)
{
    for (int number = 1;; ++number) {
        const std::string name = number > 1 ? base + "-" + std::to_string(number) : base;
        if (clearing) {
            removeWithCompanions(name);
        }
        if (!exists(name) && !hasCompanion(name)) {
            return name;
        }
    }
}

// The name of the check copy: what an earlier run left under one (a copy it did not get to remove,
// or anything else the game can remove) is removed; what cannot be (a directory that holds
// something) keeps its name, and the next one is tried.
std::string freeCheckCopyName(const std::string& path)
{
    return firstFreeName(path + SqlDatabase::kCheckCopySuffix, true);
}

// Copies the file and the companions SQLite plays into it to the check copy's name beside the save;
// the copy's name, or empty (with the reason in `error`, nothing left of it) when it cannot be made.
std::string copyToCheck(const std::string& file, const std::string& save, std::string* error)
{
    const std::string copy = freeCheckCopyName(save);
    if (!copyFile(file, copy, error) || !copyCompanions(file, copy, error)) {
        removeWithCompanions(copy);
        return std::string();
    }
    return copy;
}

// What a companion of the file is when it is larger than any of the file's own could be, as a log
// line says it; empty when none is.
std::string oversizedCompanion(const std::string& path)
{
    struct stat save {};
    if (stat(path.c_str(), &save) != 0) {
        return std::string();
    }
    const intmax_t limit = kCompanionSaveMultiple * static_cast<intmax_t>(save.st_size) + kCompanionSlack;
    for (const char* suffix : kPlayedSuffixes) {
        struct stat companion {};
        if (stat((path + suffix).c_str(), &companion) == 0 && static_cast<intmax_t>(companion.st_size) > limit) {
            return "is not its save's (" + path + suffix + " holds " + std::to_string(companion.st_size) +
                   " bytes, more than any journal or WAL of a save of " + std::to_string(save.st_size) + " bytes)";
        }
    }
    return std::string();
}

// What the name is when it exists and is no regular file, followed through a symbolic link ("a
// named pipe"); empty for a regular file or none.
std::string irregularKind(const std::string& name)
{
    struct stat status;
    if (lstat(name.c_str(), &status) != 0) {
        return std::string();
    }
    if (S_ISLNK(status.st_mode) && stat(name.c_str(), &status) != 0) {
        return errno == ELOOP ? "a link that leads round in a loop" : "a link to nothing";
    }
    if (S_ISREG(status.st_mode)) {
        return std::string();
    }
    if (S_ISDIR(status.st_mode)) {
        return "a directory";
    }
    if (S_ISFIFO(status.st_mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "a device";
    }
    return "no regular file";
}

// What a companion of the file is when SQLite cannot use it: as for the file, a link of any kind,
// since SQLite never opens a journal or WAL through one (it refuses, and the save beside it could
// not be opened at all), and a file with a second name; empty for a regular file or none.
std::string unusableCompanionKind(const std::string& name)
{
    struct stat status;
    if (lstat(name.c_str(), &status) != 0) {
        return std::string();
    }
    if (S_ISLNK(status.st_mode)) {
        const std::string kind = irregularKind(name);
        return kind.empty() ? "a link, which SQLite never follows for a journal or WAL" : kind;
    }
    if (S_ISREG(status.st_mode) && status.st_nlink > 1) {
        // SQLite makes each of them afresh: one with a second name is another file, which playing
        // the save would write over.
        return "a file with another name as well";
    }
    return irregularKind(name);
}

// A companion that is a file with a second name as well (a backup made of links) may still be the
// save's own journal or WAL, but SQLite would write into the file both names share: it is given a
// copy of its own under its name, the other name left with the file as it was. One that cannot be
// copied keeps its second name, and is then moved aside as unusable.
void takeOwnCopy(const std::string& companion)
{
    struct stat status {};
    if (lstat(companion.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink <= 1) {
        return;
    }
    const std::string own = companion + ".own";
    std::error_code ignored;
    std::filesystem::remove(own, ignored);
    std::string error;
    if (!copyFile(companion, own, &error) || std::rename(own.c_str(), companion.c_str()) != 0) {
        std::filesystem::remove(own, ignored);
        return;
    }
    gx::engineLog("SqlDatabase: %s had another name as well; it is now a copy of its own, the other name left as "
                  "it was", companion.c_str());
}

// Why SQLite must not open the file (a named pipe may block its reads for ever or fail them, a
// directory or a device cannot hold a database, and SQLite opens the journal beside the file too):
// what the file or a companion of it is; empty when each of them that exists is a regular file.
std::string irregularFileIn(const std::string& path)
{
    const std::string kind = irregularKind(path);
    if (!kind.empty()) {
        return "it is " + kind;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companionKind = unusableCompanionKind(path + suffix);
        if (!companionKind.empty()) {
            return "its companion " + path + suffix + " is " + companionKind;
        }
    }
    return std::string();
}

// One log line: SQLite's messages may hold line breaks.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// SQLite's reason for a failure, with the system's when it gave one.
std::string reasonOf(sqlite3* connection, int resultCode)
{
    std::string reason = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
    const int systemError = connection != nullptr ? sqlite3_system_errno(connection) : 0;
    if (systemError != 0) {
        reason += std::string(" (") + std::strerror(systemError) + ")";
    }
    return reason;
}

bool isBusyCode(int resultCode)
{
    return (resultCode & 0xff) == SQLITE_BUSY;
}

bool isDamageCode(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Failures of the disk under the file, as opposed to a statement the database refuses or a file
// that is damaged.
bool isStorageFailure(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

// A write refused for want of space, which freeing some ends: SQLite's full disk, or an I/O error
// whose system error says the disk, the user's quota or the largest file allowed was reached.
bool isLackOfSpace(sqlite3* connection, int resultCode)
{
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_FULL) {
        return true;
    }
    const int systemError = connection != nullptr ? sqlite3_system_errno(connection) : 0;
    return primary == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG);
}

// The free name for a damaged file, so that however many damaged files lie beside the save a new
// one is set aside too.
std::string freeDamagedName(const std::string& path)
{
    return firstFreeName(path + SqlDatabase::kDamagedSuffix, false);
}

// A journal or WAL (or anything else of their names) that SQLite must not meet, moved aside, never
// removed: where there is no save, each of them, the trace of a save gone, which a new save would
// take for its own; beside a save, each that is no regular file (a named pipe would block SQLite's
// reads, a directory, a device or a link to nothing holds no journal, and SQLite opens none through
// a link), so it holds nothing of the save, which is played on as it is.
void moveUnusableCompanions(const std::string& path)
{
    const bool saveExists = exists(path);
    std::string keptAs;
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (!exists(companion)) {
            continue;
        }
        if (saveExists) {
            takeOwnCopy(companion);
        }
        const std::string irregular = unusableCompanionKind(companion);
        if (saveExists && irregular.empty()) {
            continue;
        }
        if (keptAs.empty()) {
            keptAs = freeDamagedName(path);
        }
        const std::string what = std::string("lies ") + (saveExists ? "beside its save" : "without its save") +
                                 " (it is " + (irregular.empty() ? "a file" : irregular) + ")";
        moveAside(path, keptAs, suffix, what);
    }
}

// Moves every companion of the file aside under the damaged file's next free name, with a log line
// each saying what it is; false when one of them is still there.
bool moveCompanionsAside(const std::string& path, const std::string& what)
{
    const std::string keptAs = freeDamagedName(path);
    for (const char* suffix : kCompanionSuffixes) {
        if (exists(path + suffix)) {
            moveAside(path, keptAs, suffix, what);
        }
    }
    return !hasCompanion(path);
}

// Whether the newly opened file is one the game can play on: SQLITE_OK, or the failure of reading
// its schema or of its integrity check, with what the check found in `damage`.
int checkFile(sqlite3* connection, bool thoroughly, std::string* damage)
{
    int result = sqlite3_exec(connection, kReadabilityCheck, nullptr, nullptr, nullptr);
    if (result == SQLITE_ERROR) {
        // The statement is sound, so the refusal is the file's: a header naming a schema format
        // SQLite does not know ("unsupported file format"). The file cannot be read, as a damaged
        // one cannot, and is never the disk's fault.
        result = SQLITE_NOTADB;
    }
    if (result != SQLITE_OK || !thoroughly) {
        return result;
    }
    sqlite3_stmt* check = nullptr;
    result = sqlite3_prepare_v2(connection, kIntegrityCheck, -1, &check, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(check);
        if (result == SQLITE_ROW) {
            const unsigned char* answer = sqlite3_column_text(check, 0);
            const std::string found = answer != nullptr ? reinterpret_cast<const char*>(answer) : "";
            result = found == kIntegrityCheckPassed ? SQLITE_OK : SQLITE_CORRUPT;
            if (result != SQLITE_OK) {
                *damage = oneLine(found);
            }
        }
    }
    sqlite3_finalize(check);
    return result;
}

// Opens the file for reading and writing (creating it when missing) and checks it, thoroughly or
// only for being readable, waiting up to `lockWaitMs` for another program's lock: SQLITE_OK, or the
// failure with its reason in `reason`. The connection, when one was made, is the caller's to close
// either way.
int openAndCheck(const std::string& path, bool thoroughly, int lockWaitMs, sqlite3** connection, std::string* reason)
{
    int result = sqlite3_open_v2(path.c_str(), connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(*connection, lockWaitMs);
        result = checkFile(*connection, thoroughly, reason);
    }
    if (result == SQLITE_OK && thoroughly && sqlite3_db_readonly(*connection, "main") == 1 &&
        faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        // Not the disk's doing: SQLite writes no file whose header names a way of writing it does
        // not know, and the game cannot play on a save it cannot write.
        *reason = "its header names a write version SQLite does not know, so it opens only for reading";
        result = SQLITE_NOTADB;
    }
    if (result != SQLITE_OK && reason->empty()) {
        *reason = reasonOf(*connection, result);
    }
    return result;
}

// Whether the file passes its check as it lies, whatever lies beside it.
bool passesAlone(const std::string& path)
{
    sqlite3* alone = nullptr;
    std::string damage;
    const bool passes =
        sqlite3_open_v2(readOnlyUri(path).c_str(), &alone, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK &&
        checkFile(alone, true, &damage) == SQLITE_OK;
    sqlite3_close(alone);
    return passes;
}

// What the journal or WAL beside the file is when it is not the file's own, as a log line says it;
// empty when it may be. The game's own only ever takes the file back to a state it passed its check
// in, holding no table it never held: one that brings in a table, or that breaks a file which
// passes as it lies, is another database's (a program that had the name before), and played it
// would stand that database's pages in for the save's.
std::string companionsNotItsOwn(const std::string& path, int playedResult, sqlite3* played)
{
    if (playedResult == SQLITE_OK) {
        const std::string foreign = broughtIn(objectNamesOf(path), played);
        return foreign.empty() ? std::string()
                               : "is another database's (played, it brings in " + foreign + ", which " + path +
                                     " never held)";
    }
    if (isDamageCode(playedResult) && passesAlone(path)) {
        return "is not its save's (played, it breaks " + path + ", which passes its check as it lies)";
    }
    return std::string();
}

}  // namespace

SqlDatabase::~SqlDatabase()
{
    finalizeStatements();
    close();
}

bool SqlDatabase::open(const std::string& fileName)
{
    if (m_connection != nullptr) {
        return true;
    }
    const std::string directory = gx::GxFileUtils::getInstance()->getWritablePath();
    if (directory.empty()) {
        gx::engineLog("SqlDatabase: no documents directory, %s not opened", fileName.c_str());
        return false;
    }
    const std::string path = directory + fileName;
    if (path != m_path) {
        // Another file has problems of its own, and is checked at its first open.
        m_path = path;
        m_checked = false;
        m_openFailed = false;
        m_damagedKeptAs.clear();
        m_otherShape = false;
        m_carryResumed = false;
        m_leftForLater = false;
        m_carryWaits = false;
        m_cannotSave = false;
        m_whyCannotSave = Problem::CannotSave;
        m_passing.reset();
        m_told.reset();
        m_damaged = false;
        m_waitingWrites = nullptr;
        m_startHeld = false;
        m_heldStartUp = nullptr;
        m_failureLog.forget();
    } else if (m_openFailed) {
        // Once per start: the log has said why, and trying again would only say it again.
        return false;
    }
    const bool firstOpen = !m_checked;
    if (firstOpen && !m_startHeld) {
        resumeCarry(path);
    }
    bool held = false;
    sqlite3* connection = firstOpen ? connectAtStart(path, &held) : connectAgain(path, &held);
    if (connection == nullptr && held) {
        // Another program's lock passes: the next open tries again, with the first open's checks
        // when they could not run.
        m_startHeld = firstOpen;
        heldByAnother();
        return false;
    }
    m_checked = true;
    m_startHeld = false;
    if (connection == nullptr) {
        m_openFailed = true;
        cannotSave(m_whyCannotSave);
        return false;
    }
    m_failureLog.succeeded(kOpenAgain);
    if (firstOpen && m_carryResumed) {
        playResumedCarry();
    }
    adopt(connection);
    protectFromWrites(connection);
    checkWritable(connection, directory, path);
    return true;
}

sqlite3* SqlDatabase::connectAtStart(const std::string& path, bool* held)
{
    *held = false;
    // What a crash left of an earlier run's check.
    freeCheckCopyName(path);
    moveUnusableCompanions(path);
    // The file, then at most once the new one started in its place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string reason = irregularFileIn(path);
        bool damaged = !reason.empty();
        int result = SQLITE_OK;
        if (!damaged) {
            sqlite3* connection = nullptr;
            result = hasPagesToPlay(path) ? openCheckedOnCopy(path, &connection, &reason)
                                          : openAndCheck(path, true, startLockWaitMs(), &connection, &reason);
            if (result == SQLITE_OK) {
                return connection;
            }
            sqlite3_close(connection);
            damaged = isDamageCode(result);
        }
        if (!damaged || attempt > 0) {
            // The player's save is there, whole, and is left as it is: only this process may not
            // read it, or another holds it (told once while it holds, as the file is tried again).
            const bool mayNotRead = attempt == 0 && mayNotBeRead(path);
            *held = isBusyCode(result) && !mayNotRead;
            if (!*held || m_failureLog.isNew(kOpenAgain, reason)) {
                gx::engineLog("SqlDatabase: cannot open %s: %s", path.c_str(), reason.c_str());
            }
            if (mayNotRead) {
                m_whyCannotSave = Problem::CannotRead;
            }
            break;
        }
        if (!keepAside(path, reason, false)) {
            break;
        }
    }
    // No new file was started, so nothing is carried.
    dropCheckCopy();
    return nullptr;
}

int SqlDatabase::openCheckedOnCopy(const std::string& path, sqlite3** connection, std::string* reason)
{
    const std::string oversized = oversizedCompanion(path);
    if (!oversized.empty()) {
        // It holds nothing of the file, which is checked and played on as it lies.
        if (!moveCompanionsAside(path, oversized)) {
            *reason = "the journal or WAL beside it is not its own and cannot be moved aside";
            return SQLITE_CANTOPEN;
        }
        return openAndCheck(path, true, startLockWaitMs(), connection, reason);
    }
    std::string error;
    const std::string copy = copyToCheck(path, path, &error);
    if (copy.empty()) {
        *reason = "it cannot be copied to be checked with its journal or WAL: " + error;
        return SQLITE_CANTOPEN;
    }
    sqlite3* checked = nullptr;
    const int result = openAndCheck(copy, true, kBusyWaitMs, &checked, reason);
    const std::string notItsOwn = companionsNotItsOwn(path, result, checked);
    // Closing copies the rest of a WAL into the copy, where the carry then reads it.
    sqlite3_close(checked);
    if (!notItsOwn.empty()) {
        // They hold nothing of the file, which is checked and played on as it lies.
        removeWithCompanions(copy);
        if (!moveCompanionsAside(path, notItsOwn)) {
            // Opened beside them, the file would take in another database's pages.
            *reason = "the journal or WAL beside it is not its own and cannot be moved aside";
            return SQLITE_CANTOPEN;
        }
        return openAndCheck(path, true, startLockWaitMs(), connection, reason);
    }
    if (result == SQLITE_OK) {
        removeWithCompanions(copy);
        // Sound once played: SQLite plays the journal or WAL into the file itself at its first read,
        // which this check is, as it would have without the copy.
        return openAndCheck(path, false, startLockWaitMs(), connection, reason);
    }
    if (isDamageCode(result)) {
        m_checkCopy = copy;
    } else {
        removeWithCompanions(copy);
    }
    return result;
}

sqlite3* SqlDatabase::connectAgain(const std::string& path, bool* held)
{
    *held = false;
    const std::string irregular = irregularFileIn(path);
    if (!irregular.empty()) {
        gx::engineLog("SqlDatabase: cannot open %s: %s", path.c_str(), irregular.c_str());
        return nullptr;
    }
    sqlite3* connection = nullptr;
    std::string reason;
    const int result = openAndCheck(path, false, lockWaitMs(), &connection, &reason);
    if (result == SQLITE_OK) {
        m_failureLog.succeeded(kOpenAgain);
        return connection;
    }
    if (isDamageCode(result) && connection != nullptr) {
        // Never set aside in the middle of a run, where the game holds what it read from it: the
        // file stays as it is for the next start, and is read but not written.
        markDamaged(reason);
        return connection;
    }
    sqlite3_close(connection);
    // Tried again while a lock lasts: told once, as a statement's failure is.
    if (m_failureLog.isNew(kOpenAgain, reason)) {
        gx::engineLog("SqlDatabase: cannot open %s: %s", path.c_str(), reason.c_str());
    }
    *held = isBusyCode(result);
    return nullptr;
}

void SqlDatabase::adopt(sqlite3* connection)
{
    m_connection = connection;
    sqlite3_commit_hook(connection, &SqlDatabase::onCommit, this);
    applyLockWait();
}

void SqlDatabase::applyLockWait()
{
    if (m_connection != nullptr) {
        sqlite3_busy_timeout(m_connection, lockWaitMs());
    }
}

SqlDatabase::LockWait::LockWait(SqlDatabase& database)
    : m_database(database)
{
    if (m_database.m_lockWaits++ == 0) {
        m_database.m_lockMetInWait = false;
        m_database.applyLockWait();
    }
}

SqlDatabase::LockWait::~LockWait()
{
    if (--m_database.m_lockWaits == 0) {
        m_database.applyLockWait();
    }
}

int SqlDatabase::onCommit(void* database)
{
    auto* self = static_cast<SqlDatabase*>(database);
    self->m_committed = true;
    self->m_pagesAtCommit = self->pagesWritten();
    return 0;
}

int64_t SqlDatabase::pagesWritten() const
{
    int written = 0;
    int highest = 0;
    if (m_connection == nullptr ||
        sqlite3_db_status(m_connection, SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 0) != SQLITE_OK) {
        return 0;
    }
    return written;
}

void SqlDatabase::resumeCarry(const std::string& path)
{
    const CarryNote::Pending pending = CarryNote::read(path);
    if (pending.keptAs.empty()) {
        return;
    }
    if (CarryRecord::stateIn(path, pending.keptAs) == CarryRecord::State::Told) {
        // A note whose removal failed when the carry ended: carried again, the kept save would
        // take the place of what was played since.
        gx::engineLog("SqlDatabase: %s holds the carry from %s, told already; its note is only removed", path.c_str(),
            pending.keptAs.c_str());
        CarryNote::remove(path);
        return;
    }
    gx::engineLog("SqlDatabase: the last run set %s aside as %s and ended before carrying from it and telling; it is "
                  "carried now",
        path.c_str(), pending.keptAs.c_str());
    m_damagedKeptAs = pending.keptAs;
    m_otherShape = pending.otherShape;
    m_carryResumed = true;
    tell(Problem::DamagedFileSetAside);
}

void SqlDatabase::playResumedCarry()
{
    // The file was set aside with its journal or WAL, which the carry's read of it does not play.
    if (!m_checkCopy.empty() || !hasPagesToPlay(m_damagedKeptAs)) {
        return;
    }
    std::string error;
    const std::string copy = copyToCheck(m_damagedKeptAs, m_path, &error);
    if (copy.empty()) {
        gx::engineLog("SqlDatabase: %s cannot be copied to play its journal or WAL (%s); it is carried from as it lies",
            m_damagedKeptAs.c_str(), error.c_str());
        return;
    }
    sqlite3* played = nullptr;
    std::string reason;
    openAndCheck(copy, false, kBusyWaitMs, &played, &reason);
    // Closing copies the rest of a WAL into the copy, where the carry then reads it.
    sqlite3_close(played);
    m_checkCopy = copy;
}

bool SqlDatabase::endCarry()
{
    return m_path.empty() || CarryNote::remove(m_path);
}

void SqlDatabase::waitForCarry()
{
    if (m_carryWaits) {
        return;
    }
    gx::engineLog("SqlDatabase: the carry from %s waits for a start that can save; %s is not written on until then",
        m_damagedKeptAs.c_str(), m_path.c_str());
    m_carryWaits = true;
    protectFromWrites(m_connection);
    cannotSave();
}

bool SqlDatabase::keepAside(const std::string& path, const std::string& reason, bool otherShape)
{
    // A carry left by the last run is from the player's save; the file here is the new save that
    // run began, which holds nothing of theirs.
    const bool carryPending = m_carryResumed;
    const char* const unusable = otherShape ? "cannot be played on as it is" : "cannot be read";
    const std::string keptAs = freeDamagedName(path);
    // Noted first: set aside unnoted, the save would be lost to a run ending before start-up has
    // carried from it (or to a disk too full to take the carry), since the next start would take
    // the new save for the player's. Left where it is, it is set aside by a start that can note it.
    if (!carryPending && !CarryNote::write(path, keptAs, otherShape)) {
        gx::engineLog("SqlDatabase: %s %s (%s); it is left as it is, since the note of its carry cannot be written, "
                      "until a start that can write it",
            path.c_str(), unusable, reason.c_str());
        leaveForLater(otherShape);
        return false;
    }
    std::string error;
    if (!setAside(path, keptAs, &error)) {
        gx::engineLog("SqlDatabase: %s %s (%s) and cannot be set aside (%s)", path.c_str(), unusable, reason.c_str(),
            error.c_str());
        if (!carryPending && !exists(keptAs)) {
            CarryNote::remove(path);
            leaveForLater(otherShape);
        }
        return false;
    }
    if (carryPending) {
        // What its journal or WAL made of it is not carried either.
        dropCheckCopy();
        gx::engineLog("SqlDatabase: %s, begun by the last run, %s (%s); kept untouched as %s, a new one is started and "
                      "%s is carried from",
            path.c_str(), unusable, reason.c_str(), keptAs.c_str(), m_damagedKeptAs.c_str());
        return true;
    }
    gx::engineLog("SqlDatabase: %s %s (%s); kept untouched as %s, a new one is started", path.c_str(), unusable,
        reason.c_str(), keptAs.c_str());
    m_damagedKeptAs = keptAs;
    m_otherShape = otherShape;
    tell(Problem::DamagedFileSetAside);
    return true;
}

void SqlDatabase::leaveForLater(bool otherShape)
{
    m_leftForLater = true;
    m_otherShape = otherShape;
    m_whyCannotSave = Problem::LeftForLater;
}

bool SqlDatabase::setAsideAndStartAgain(const std::string& reason)
{
    if (m_connection != nullptr && sqlite3_get_autocommit(m_connection) == 0) {
        gx::engineLog("SqlDatabase: the file cannot be set aside while a transaction is open");
        return false;
    }
    finalizeStatements();
    if (m_path.empty() || !close()) {
        return false;
    }
    const bool keptAside = keepAside(m_path, reason, true);
    if (m_leftForLater) {
        // Read as it is, never written, until a start that can set it aside.
        cannotSave(Problem::LeftForLater);
    } else if (!keptAside) {
        // It holds what the game cannot use: it is read, never written.
        markDamaged(reason);
    }
    bool held = false;
    sqlite3* const connection = keptAside ? connectAtStart(m_path, &held) : connectAgain(m_path, &held);
    if (connection == nullptr) {
        if (held) {
            // Still the start: the game runs without its save.
            m_whyCannotSave = Problem::InUse;
        }
        m_openFailed = true;
        cannotSave(m_whyCannotSave);
        return false;
    }
    adopt(connection);
    protectFromWrites(m_connection);
    return keptAside;
}

bool SqlDatabase::isRegularFile(const std::string& path)
{
    return exists(path) && irregularKind(path).empty();
}

bool SqlDatabase::setAside(const std::string& path, const std::string& keptAs, std::string* error)
{
    if (std::rename(path.c_str(), keptAs.c_str()) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (!moveCompanion(path, keptAs, suffix)) {
            // A new database must not start beside the old one's journal, which it would take for its
            // own: the file and what moved with it go back, to be set aside whole by a later start.
            *error = path + suffix + ": " + std::strerror(errno);
            for (const char* moved : kCompanionSuffixes) {
                moveCompanion(keptAs, path, moved);
            }
            std::rename(keptAs.c_str(), path.c_str());
            return false;
        }
    }
    return true;
}

void SqlDatabase::checkWritable(sqlite3* connection, const std::string& directory, const std::string& path)
{
    if (m_cannotSave) {
        return;
    }
    std::string reason;
    if (sqlite3_db_readonly(connection, "main") == 1) {
        reason = "the file is read-only";
    } else if (faccessat(AT_FDCWD, directory.c_str(), W_OK, AT_EACCESS) != 0) {
        // SQLite writes its journal beside the file: without it nothing can be written.
        reason = std::string("its directory cannot be written: ") + std::strerror(errno);
    } else {
        return;
    }
    gx::engineLog("SqlDatabase: %s cannot be written (%s); the game cannot save", path.c_str(), reason.c_str());
    cannotSave();
}

void SqlDatabase::noteSuccess()
{
    if (!m_committed) {
        return;
    }
    m_committed = false;
    // Only a commit that wrote to the file shows that a write is kept now: one that changed nothing
    // goes through on a full disk, and would end the problem while every real write still fails.
    if ((m_passing || m_told) && !m_cannotSave && pagesWritten() > m_pagesAtCommit) {
        endPassing();
    }
}

void SqlDatabase::noteFailure(int resultCode)
{
    m_committed = false;
    if (isDamageCode(resultCode)) {
        markDamaged(reasonOf(m_connection, resultCode));
        protectFromWrites(m_connection);
        return;
    }
    if (m_cannotSave) {
        return;
    }
    if (isBusyCode(resultCode)) {
        if (m_told != Problem::InUseDuringPlay) {
            gx::engineLog("SqlDatabase: %s is held by another program (waited %d ms: %s); what the game does now is "
                          "not saved until a write is kept again",
                m_path.c_str(), lockWaitMs(), reasonOf(m_connection, resultCode).c_str());
        }
        heldByAnother();
        return;
    }
    if (!isStorageFailure(resultCode)) {
        return;
    }
    const bool lackOfSpace = isLackOfSpace(m_connection, resultCode);
    if (lackOfSpace && m_told == Problem::DiskFull) {
        beginPassing(Problem::DiskFull);
        return;
    }
    gx::engineLog("SqlDatabase: %s cannot be saved: %s%s", m_path.c_str(), reasonOf(m_connection, resultCode).c_str(),
        lackOfSpace ? "; until a write is kept again, once space is freed" : "");
    if (lackOfSpace) {
        beginPassing(Problem::DiskFull);
    } else {
        cannotSave();
    }
}

void SqlDatabase::heldByAnother()
{
    // Where statements wait, the ones after it fail at once instead of each holding it up again.
    if (m_lockWaits > 0) {
        m_lockMetInWait = true;
        applyLockWait();
    }
    beginPassing(Problem::InUseDuringPlay);
}

bool SqlDatabase::passes(Problem problem)
{
    return problem == Problem::DiskFull || problem == Problem::InUseDuringPlay;
}

void SqlDatabase::beginPassing(Problem problem)
{
    if (m_cannotSave || m_passing == problem) {
        return;
    }
    m_passing = problem;
    if (m_told != problem) {
        m_told = problem;
        tell(problem);
    }
}

void SqlDatabase::endPassing()
{
    gx::engineLog("SqlDatabase: %s is written again; the game can save", m_path.c_str());
    m_passing.reset();
    m_told.reset();
    // A statement whose failure comes back with the next problem is told of again.
    m_failureLog.forget();
}

bool SqlDatabase::canSaveNow()
{
    if (m_cannotSave) {
        return false;
    }
    if (m_passing) {
        if (m_connection == nullptr && !openDefault()) {
            return false;
        }
        if (tryOneWrite() == SQLITE_OK) {
            // The player's writes are tried again; the problem ends with the first of them kept.
            m_passing.reset();
        }
    }
    if (canSave()) {
        writeWaiting();
    }
    return canSave();
}

void SqlDatabase::writeWaiting()
{
    if (!m_waitingWrites) {
        return;
    }
    // Taken first: the writes run statements of their own, which may ask again.
    std::function<bool()> writes = std::move(m_waitingWrites);
    m_waitingWrites = nullptr;
    if (!writes()) {
        m_waitingWrites = std::move(writes);
    }
}

int SqlDatabase::tryOneWrite()
{
    sqlite3_stmt* read = nullptr;
    int result = sqlite3_exec(m_connection, kBeginWrite, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_prepare_v2(m_connection, kReadUserVersion, -1, &read, nullptr);
    }
    if (result == SQLITE_OK) {
        result = sqlite3_step(read) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(m_connection);
    }
    if (result == SQLITE_OK) {
        const std::string write = kWriteUserVersion + std::to_string(sqlite3_column_int64(read, 0)) + ";";
        sqlite3_finalize(read);
        read = nullptr;
        result = sqlite3_exec(m_connection, write.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    const int64_t pagesBefore = pagesWritten();
    if (result == SQLITE_OK) {
        result = sqlite3_exec(m_connection, kCommitWrite, nullptr, nullptr, nullptr);
    }
    if (result == SQLITE_OK && pagesWritten() == pagesBefore) {
        // Writing the header's field again always writes its page; a commit that wrote nothing
        // says nothing of whether a write is kept.
        gx::engineLog("SqlDatabase: the test write to %s wrote nothing", m_path.c_str());
        return SQLITE_ERROR;
    }
    if (result == SQLITE_OK) {
        m_failureLog.succeeded(kTestWrite);
        return result;
    }
    // Told as a statement's failure is, once while it lasts, while SQLite's reason is still its own.
    const std::string reason = reasonOf(m_connection, result);
    if (m_failureLog.isNew(kTestWrite, reason)) {
        gx::engineLog("sqlError:%s: %s", kTestWrite, reason.c_str());
    }
    noteFailure(result);
    if (sqlite3_get_autocommit(m_connection) == 0) {
        sqlite3_exec(m_connection, kRollbackWrite, nullptr, nullptr, nullptr);
    }
    return result;
}

void SqlDatabase::cannotSave(Problem told)
{
    if (m_cannotSave) {
        return;
    }
    m_cannotSave = true;
    tell(told);
}

void SqlDatabase::markDamaged(const std::string& reason)
{
    if (m_damaged) {
        return;
    }
    gx::engineLog("SqlDatabase: %s is damaged (%s); it is not written on any more in this run", m_path.c_str(),
        reason.c_str());
    m_damaged = true;
    // Not the problem of the storage: the player hears of the damage instead.
    m_cannotSave = true;
    tell(Problem::DamagedDuringPlay);
}

void SqlDatabase::protectFromWrites(sqlite3* connection) const
{
    if ((m_damaged || m_leftForLater || m_carryWaits) && connection != nullptr) {
        sqlite3_exec(connection, kQueryOnly, nullptr, nullptr, nullptr);
    }
}

void SqlDatabase::tell(Problem problem)
{
    if (m_problemHandler) {
        m_problemHandler(problem);
    }
}

bool SqlDatabase::openDefault()
{
    const std::string directory = gx::GxFileUtils::getInstance()->getWritablePath();
    if (!m_startHeld || m_startingUp || directory + kDefaultFileName != m_path) {
        return open(kDefaultFileName);
    }
    // Start-up's part is done on the file before anything else reads or writes it.
    if (!m_heldStartUp) {
        return false;
    }
    m_startingUp = true;
    // A copy runs: the start-up may be given again while it does.
    const std::function<void()> startUp = m_heldStartUp;
    startUp();
    m_startingUp = false;
    if (!m_startHeld) {
        m_heldStartUp = nullptr;
    }
    return isOpen();
}

sqlite3* SqlDatabase::connectionForStatement()
{
    if (m_connection != nullptr || m_passing != Problem::InUseDuringPlay || m_cannotSave) {
        return m_connection;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastReopen < std::chrono::milliseconds(kReopenEveryMs)) {
        return nullptr;
    }
    m_lastReopen = now;
    openDefault();
    return m_connection;
}

bool SqlDatabase::reopen()
{
    if (m_connection != nullptr && sqlite3_get_autocommit(m_connection) == 0) {
        // Closing would roll back what the open transaction wrote.
        gx::engineLog("SqlDatabase: flush refused while a transaction is open");
        return false;
    }
    finalizeStatements();
    if (!close()) {
        return false;
    }
    return openDefault();
}

void SqlDatabase::attach(SqlStatement* statement)
{
    m_statements.push_back(statement);
}

void SqlDatabase::detach(SqlStatement* statement)
{
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
}

void SqlDatabase::finalizeStatements()
{
    // Each statement detaches itself while it is closed, so the list is taken over first.
    const std::vector<SqlStatement*> open = std::move(m_statements);
    m_statements.clear();
    for (SqlStatement* statement : open) {
        statement->closeForFlush();
    }
}

bool SqlDatabase::close()
{
    if (m_connection != nullptr) {
        const int result = sqlite3_close(m_connection);
        if (result != SQLITE_OK) {
            // Statements still open keep the connection busy; it stays usable.
            gx::engineLog("SqlDatabase: cannot close the database: %s", sqlite3_errstr(result));
            return false;
        }
        m_connection = nullptr;
    }
    // Start-up's carry has read the copy by the first flush after the start: its own.
    dropCheckCopy();
    return true;
}

void SqlDatabase::dropCheckCopy()
{
    if (!m_checkCopy.empty()) {
        removeWithCompanions(m_checkCopy);
        m_checkCopy.clear();
    }
}

std::string SqlDatabase::carrySource() const
{
    return !m_checkCopy.empty() ? m_checkCopy : m_damagedKeptAs;
}
