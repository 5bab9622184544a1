// SqlDatabase: the game's one connection to its state database, the file "sqlite.db" in the
// documents directory. Common owns it; every SqlStatement runs on it. An action that writes more
// than one statement runs them in one SqlTransaction; the game also closes and reopens the
// connection (reopen, its flush) at the moments that matter (a purchase, a gacha draw, going to
// the background).
//
// What was saved is never lost to a failure, nor written over. The first open of a run checks the
// file: a name that is not a regular file (a named pipe, a device, a directory, which would block
// or fail the open), a file SQLite cannot read as a database and one that fails SQLite's integrity
// check (every page, and every index against its table) are set aside untouched (renamed, with
// their journal, to the first free name of "sqlite.db.damaged", "sqlite.db.damaged-2", ... beside
// it) and a new one is started in their place; start-up then carries into it what still reads
// (SaveCarry). A note written before the file is set aside and removed once start-up has carried
// (CarryNote) has a run that ends between the two carry at the next start instead, from the kept
// file with its journal or WAL played on a check copy, as the start that set it aside would have;
// a note of a carry the save records as done and told (CarryRecord), one whose removal failed, is
// only removed again.
// A file whose note cannot be written (a full disk, a name taken by what is no file) is never set
// aside: it is left as it is, not opened (or, found to be of another shape, read but never
// written), the game cannot save in this run, and a start that can write the note sets it aside.
// Damage found later in the run (a statement SQLite answers with a damaged file, a
// flush whose reopen finds it) is never met by setting the file aside in the middle of play: the
// file is not written on any more in this run (the connection is query-only, also after each
// flush) and the game cannot save, so the next start sets it aside. A new save that could not
// take the carry (a full disk) is not written on either until the start that carries into it. A
// file that cannot be opened at all is tried once per start, with one log line naming it and
// SQLite's reason; the game then goes on without a connection and each statement fails, logged
// once while it lasts (SqlFailureLog). A file or directory that cannot be written, and a write the
// disk fails (an I/O error), leave the game unable to save for the rest of the run.
//
// Two problems pass: a write refused for want of space (a full disk) and another program holding
// the file's lock during play. Each write is still made while one holds, and the first that is
// kept having changed the file (a commit that wrote to it: space was freed, the lock is gone; one
// that wrote nothing, as rows written again as they were, goes through on a full disk too) ends
// it, so that the player's actions work again without a restart; a flush that could not open the
// file again for the lock leaves it closed, and the next open tries again. A lock held at the first
// open of the run passes too: the file stays closed, and the next open, once start-up has said
// what it does with the file (startUpWhenOpened), makes the first open's checks and start-up's part
// then, before anything is read from or written to it. Statements wait for
// another program's lock only at the start and on the way to the background (LockWait), never in
// play, where a frame would wait: the refusal comes at once. An action of the player or a counter of the
// game asks canSaveNow before it writes, which tries one write that changes nothing when such a
// problem holds: the player's writes and the game's own are made under one rule, never the one
// while the other is refused. A problem that lasts the run (the damage, a carry waiting, a file
// left for a later start, one that cannot be read or written) is never ended so, and stands over a
// passing one. The problem handler hears of each problem as it begins, so that the player is told
// (Common does): a lasting one once per file, a passing one each time it comes after a write was
// kept, never once per failed statement.
//
// A journal or WAL beside the file at the first open holds the last write of a run that ended in
// the middle of it, and SQLite plays it into the file as soon as it reads the file: a damaged file
// checked in place would be set aside changed, and without them. So when a companion lies beside
// the file, the file and its companions are copied beside it as "sqlite.db.check-copy" and its
// companions, and the copy is opened and checked instead. A copy that passes is removed and the
// file is opened as always (SQLite's own recovery is right for a sound file). A copy that fails has
// the file and its companions set aside as they were; the copy, holding what the journal or WAL
// made of the file, is what start-up carries from (carrySource) and is removed at the next flush,
// the carry's own (a copy a crash left is removed at the next start). A copy that passes but holds
// a table or view the file never held, or that fails while the file alone passes, was played from
// another database's journal or WAL, which holds nothing of the file: it is moved aside, and the
// file checked and opened as it lies. A copy
// that fails and reads as nothing has the file carried from as it lay. A copy that cannot be made (a
// full disk) leaves the file unopened in this run, so the game cannot save. Without companions
// nothing is copied. A companion found where there is no file (a journal whose save is gone, a
// named pipe of its name) is moved aside under the damaged file's free name, and the game starts
// as without a save; one beside the file that is no regular file holds nothing of it, and is moved
// aside the same way.
//
// SQLite refuses to close a connection while statements are prepared on it, so the database knows
// the SqlStatements alive on its connection: a flush (or the destructor) finalises them first,
// with a log line each, and such a statement then fails like one that could not be prepared.
// A flush inside an open transaction is refused, since closing would roll the transaction back.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/services/SqlFailureLog.h"

class SqlStatement;
struct sqlite3;

class SqlDatabase {
public:
    // Creation
    static constexpr const char* kDefaultFileName = "sqlite.db";
    // What the name of a damaged file set aside ends with (then "-2", "-3", ... when taken).
    static constexpr const char* kDamagedSuffix = ".damaged";
    // What the name of the copy checked in the file's place, when a journal or WAL lies beside it,
    // ends with (then "-2", "-3", ... when something the game cannot remove has the name).
    static constexpr const char* kCheckCopySuffix = ".check-copy";

    // A problem the player is to be told of.
    enum class Problem {
        // The file could not be read and was set aside; a new one was started (damagedFileKeptAs).
        DamagedFileSetAside,
        // The game cannot save: what is done from now on may not be kept.
        CannotSave,
        // The file in use was found damaged during the run: it is not written on any more, so the
        // game cannot save either (the next start sets it aside).
        DamagedDuringPlay,
        // The file (or its journal or WAL) is there but this process may not read it: the game
        // starts without it, leaves it as it is and cannot save.
        CannotRead,
        // Another program (another copy of the game) held the file's lock past kBusyWaitMs as
        // start-up opened it again, having set a save of another shape aside: the game runs
        // without its save, and nothing it does in this run is saved. (Held at the first open, the
        // lock passes: InUseDuringPlay.)
        InUse,
        // The file was found damaged, or of another shape, at the start and could not be set aside
        // with the note of its carry: it is left as it is for a start that can, and the game cannot
        // save meanwhile.
        LeftForLater,
        // A write was refused for want of space (a full disk): nothing is saved until a write is
        // kept again, once space is freed. It passes.
        DiskFull,
        // Another program holds the file's lock during play (past kBusyWaitMs on the way to the
        // background): nothing is saved until a write is kept again, once it lets go. It passes.
        InUseDuringPlay,
    };
    // How long a statement waits for another program's lock on the file before it fails, at the
    // start and while the game goes to the background (a LockWait lives): a moment's read or write
    // by another copy of the game or a backup is waited out there. In play nothing waits, so that
    // no frame is held up by another program: a write it keeps out is refused at once.
    static constexpr int kBusyWaitMs = 2000;

    // While one lives, statements wait up to kBusyWaitMs for another program's lock, until one of
    // them has met a lock held past it (the rest then fail at once). Made on the stack by the start
    // and the trip to the background, where no frame is drawn; they may nest.
    class LockWait {
    public:
        explicit LockWait(SqlDatabase& database);
        ~LockWait();
        LockWait(const LockWait&) = delete;
        LockWait& operator=(const LockWait&) = delete;

    private:
        SqlDatabase& m_database;
    };

    SqlDatabase() = default;
    // Closes an open connection.
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Behaviour
    // True at once when a connection is open. Otherwise opens (creating when missing) the file of
    // that name in the documents directory; the first open of a file in a run checks it and sets
    // a damaged one aside first. False with a log line when there is no documents directory or the
    // file cannot be opened (a file that failed once is not tried again: false without a word).
    // Another program's lock passes: a first open it kept out waits up to kBusyWaitMs and is tried
    // again, checks and all, at a later open, which waits only where a LockWait lives.
    bool open(const std::string& fileName);
    // The default file. While the first open waits for another program's lock (startIsHeld), the
    // start-up given to startUpWhenOpened opens it, so that start-up's part is done before anything
    // else is read from or written to it; false, the file unopened, until one is given.
    bool openDefault();
    // The game's flush: finalises the statements still open, closes the connection and opens the
    // default file again. False with a log line when a transaction is open (nothing changes),
    // when SQLite refuses to close (the connection is kept) or when the file cannot be opened again.
    bool reopen();
    // For start-up, when the file holds what the game cannot use (a table of another shape): sets
    // it aside as a damaged one, kept untouched, and starts a new one, telling DamagedFileSetAside.
    // False with a log line when a transaction is open (nothing changes) or the file cannot be set
    // aside; in the second case it is read but not written on in this run (LeftForLater).
    bool setAsideAndStartAgain(const std::string& reason);
    // For start-up, once it has carried from the damaged file set aside (or found nothing to
    // carry) and told the player, and recorded so in the new save (CarryRecord): the note of the
    // carry is removed. False, logged, when the note cannot be removed; the record then keeps the
    // next start from carrying or telling again, and that start tries to remove it again.
    bool endCarry();
    // For start-up, when the new save could not take the carry (a full disk): the carry waits for
    // a start that can save, and the new save is not written on for the rest of this run. The
    // waiting carry writes the kept save's rows over the new save's, so whatever this run wrote
    // there (gold earned, a purchase credited) would be lost to it; written nowhere, a purchase is
    // refused before any money is taken. The game cannot save meanwhile.
    void waitForCarry();
    // For start-up, when another program's lock kept the file closed at the first open of the run
    // (startIsHeld): what start-up does with the file (its checks, its tables, its carry, its word
    // to the player) is done by `startUp` at the next openDefault, the player's next action or a
    // statement's, which it opens the file for. Kept until the file has opened.
    void startUpWhenOpened(std::function<void()> startUp) { m_heldStartUp = std::move(startUp); }
    // True while the first open of the file in this run waits for another program's lock to go.
    bool startIsHeld() const { return m_startHeld; }

    // True when the path names a regular file (through a symbolic link too): SQLite may open it
    // without blocking, as it would on a named pipe.
    static bool isRegularFile(const std::string& path);

    // Properties
    bool isOpen() const { return m_connection != nullptr; }
    // The open connection, or null.
    sqlite3* connection() const { return m_connection; }
    // The connection a statement is to be prepared on. When a flush left the file closed for
    // another program's lock, the file is opened again first, at most once every kReopenEveryMs
    // and without waiting, so that the screens read the save again once the lock is gone, whatever
    // the player does meanwhile; null while it cannot be opened.
    sqlite3* connectionForStatement();
    static constexpr int kReopenEveryMs = 250;

    // Save problems, for the file opened last (a file of another path starts without any)
    // Where a damaged file was set aside; empty when none was.
    const std::string& damagedFileKeptAs() const { return m_damagedKeptAs; }
    // Why the file set aside, or left for a later start, was not played on: true when its tables
    // have a shape this version does not make (a later version's save), false when it is damaged.
    bool isOfAnotherShape() const { return m_otherShape; }
    // What start-up carries from when a damaged file was set aside: the copy its journal or WAL
    // was played into, until the next flush, else the kept file; empty when none was set aside.
    std::string carrySource() const;
    // False while the game cannot save: the file could not be opened, it or its directory cannot
    // be written, the disk failed a write, or a passing problem holds (DiskFull, InUseDuringPlay).
    bool canSave() const { return !m_cannotSave && !m_passing; }
    // True when what is written now can be kept: at once while canSave is. While a passing problem
    // holds, one write that changes no value (the file's own user version written again, in a
    // transaction, which still writes its page) is tried first, opening the file again when a flush
    // left it closed, and waiting for a lock only where a LockWait lives; kept, it ends the
    // problem. False under a problem that lasts the run. Once the game can save, the writes start-up
    // left waiting (writeWhenSaving) are made first, before the caller goes on.
    bool canSaveNow();
    // For start-up, when what it had to write (the game's tables, their first rows) was refused by a
    // problem that passes: the writes are made when canSaveNow next finds that the game can save, and
    // again at each later ask until they return true, so that the first action once the save answers
    // writes on a save that holds what the game needs.
    void writeWhenSaving(std::function<bool()> writes) { m_waitingWrites = std::move(writes); }
    // True once the file in use was found damaged in this run; it is no longer written on.
    bool isDamaged() const { return m_damaged; }
    // Why the game cannot save (CannotSave, CannotRead, InUse, LeftForLater, DiskFull or
    // InUseDuringPlay; a problem that lasts the run before a passing one); meaningful while canSave
    // is false.
    Problem whyCannotSave() const { return m_cannotSave ? m_whyCannotSave : m_passing.value_or(m_whyCannotSave); }
    // True for the problems that pass (DiskFull, InUseDuringPlay).
    static bool passes(Problem problem);
    // Called when a problem arises: a damaged file set aside, the game found unable to save (a
    // lasting problem once per file, a passing one each time it begins; never per failed
    // statement). Null for none.
    void setProblemHandler(std::function<void(Problem)> handler) { m_problemHandler = std::move(handler); }

private:
    friend class SqlStatement;

    // A statement prepared on this connection registers while it holds its SQLite statement.
    void attach(SqlStatement* statement);
    void detach(SqlStatement* statement);
    // A statement is about to step: a commit seen from now on is its own.
    void beginStep() { m_committed = false; }
    // The statement stepped without a failure: a commit it made was kept, which ends a passing
    // problem when it wrote to the file.
    void noteSuccess();
    // A statement failed with the SQLite result code: a damaged file is written on no more, a
    // want of space or another program's lock holds until a write is kept, and another failure of
    // the storage means the game cannot save.
    void noteFailure(int resultCode);
    // What the log has told of the statements' failures.
    SqlFailureLog& failureLog() { return m_failureLog; }
    // Finalises every attached statement, so that nothing keeps the connection from closing.
    void finalizeStatements();
    // True when no connection is left open; the copy kept for the carry is removed then.
    bool close();
    // The first open of the file in a run: checks it, setting it aside and starting a new one
    // when it is damaged or no regular file; null (logged) when no connection can be made.
    sqlite3* connectAtStart(const std::string& path, bool* held);
    // The first open's check when a journal or WAL lies beside the file: the copy is checked, then
    // the file opened when the copy passed. SQLITE_OK, or the failure with its reason in `reason`;
    // the connection, when one was made, is the caller's to close either way. A damaged copy is
    // kept for the carry.
    int openCheckedOnCopy(const std::string& path, sqlite3** connection, std::string* reason);
    // Removes the copy kept for the carry, if one is.
    void dropCheckCopy();
    // A later open (a flush): a damaged file is kept open, not to be written on. Null (logged)
    // when no connection can be made; `held` tells whether another program's lock was why.
    sqlite3* connectAgain(const std::string& path, bool* held);
    // Takes the connection as the one in use: its commits are watched, and its statements wait for
    // a lock as long as lockWaitMs says.
    void adopt(sqlite3* connection);
    // How long statements wait now for another program's lock (kBusyWaitMs or 0).
    int lockWaitMs() const { return m_lockWaits > 0 && !m_lockMetInWait ? kBusyWaitMs : 0; }
    // How long the first open of the file waits for another program's lock: kBusyWaitMs at the
    // start of the run; tried again later, as long as lockWaitMs says.
    int startLockWaitMs() const { return m_startHeld ? lockWaitMs() : kBusyWaitMs; }
    // Gives the connection in use the wait lockWaitMs says.
    void applyLockWait();
    // The hook SQLite calls as a commit begins; it goes on.
    static int onCommit(void* database);
    // How many pages the connection has written to the file so far: a commit that writes none
    // changed nothing (an update to the values a row holds already), needed no room, and so tells
    // nothing of whether a write would be kept now.
    int64_t pagesWritten() const;
    // Writes the file's user version again, as it is, in a transaction: SQLITE_OK when it was
    // kept. A failure is noted (noteFailure) and what it began rolled back.
    int tryOneWrite();
    // Notes the file's carry and sets it aside, damaged or (`otherShape`) of another shape; false
    // (logged, with `reason`) when it cannot be done, and then it is left for a later start.
    bool keepAside(const std::string& path, const std::string& reason, bool otherShape);
    // The file stays as it is until a start that can set it aside: it is not written on.
    void leaveForLater(bool otherShape);
    // Renames the damaged file and its journal to `keptAs`, a free name beside it; false (with the
    // reason in `error`) when it cannot be done, and then what was renamed is put back.
    static bool setAside(const std::string& path, const std::string& keptAs, std::string* error);
    // A damaged file the last run set aside and ended before carrying from and telling the player
    // (CarryNote) is the one carried from in this run, and the player is told of it as at that
    // start.
    void resumeCarry(const std::string& path);
    // The file of a resumed carry is read with its journal or WAL played, on a check copy, as at
    // the start that set it aside.
    void playResumedCarry();
    // Notes that the opened file cannot be written, when it is so.
    void checkWritable(sqlite3* connection, const std::string& directory, const std::string& path);
    void cannotSave(Problem told = Problem::CannotSave);
    // Another program holds the file past the wait: the problem passes, and where statements wait
    // the rest of them do not.
    void heldByAnother();
    // A passing problem begins (or takes another's place): told, unless a lasting one stands.
    void beginPassing(Problem problem);
    // A write was kept: the passing problem is over, and statements wait for a lock again.
    void endPassing();
    // Makes the writes start-up left waiting, once; kept waiting when they were not all made.
    void writeWaiting();
    // The file in use is damaged: nothing more is written on it in this run.
    void markDamaged(const std::string& reason);
    // Makes the connection refuse every write while the file is not to be written on: damaged,
    // left for a later start, or a new save whose carry waits.
    void protectFromWrites(sqlite3* connection) const;
    void tell(Problem problem);

    sqlite3* m_connection = nullptr;
    std::vector<SqlStatement*> m_statements;
    // When connectionForStatement last tried to open the file a lock kept closed.
    std::chrono::steady_clock::time_point m_lastReopen;
    // The file opened (or tried) last, and whether that failed.
    std::string m_path;
    // The file was opened once in this run: it was checked then.
    bool m_checked = false;
    bool m_openFailed = false;
    std::string m_damagedKeptAs;
    // The file set aside, or left for later, holds tables of another shape rather than damage.
    bool m_otherShape = false;
    // The carry into the new save waits for a later start: the new save is not written on.
    bool m_carryWaits = false;
    // The damaged file was set aside by the last run, which ended before its carry was told.
    bool m_carryResumed = false;
    // The file found unusable at the start could not be set aside: it is left for a later start.
    bool m_leftForLater = false;
    // The copy beside the file (kCheckCopySuffix) kept for the carry; empty when there is none.
    std::string m_checkCopy;
    bool m_cannotSave = false;
    Problem m_whyCannotSave = Problem::CannotSave;
    // The passing problem that holds now, if one does (DiskFull or InUseDuringPlay).
    std::optional<Problem> m_passing;
    // The passing problem the player was told of and no write of the game has been kept since. The
    // test write lets the player's writes be tried again without ending it: on a disk with room for
    // that one page and no more, their writes fail as before, and that is the same problem.
    std::optional<Problem> m_told;
    // A commit began since the statement stepping now began, and how many pages the connection had
    // written when it began.
    bool m_committed = false;
    int64_t m_pagesAtCommit = 0;
    // How many LockWaits live, and whether a statement met a lock held past the wait since the
    // outermost began.
    int m_lockWaits = 0;
    bool m_lockMetInWait = false;
    SqlFailureLog m_failureLog;
    bool m_damaged = false;
    std::function<void(Problem)> m_problemHandler;
    // What start-up could not write for a passing problem; null when nothing waits.
    std::function<bool()> m_waitingWrites;
    // The first open of the file met another program's lock: it is tried again, with its checks,
    // by the start-up given (running while m_startingUp), once one is.
    bool m_startHeld = false;
    bool m_startingUp = false;
    std::function<void()> m_heldStartUp;
};
