// The places a game cannot save to, for the tests of what the player is told then: a directory or
// file that cannot be written, also by a superuser (tests may run as root, whom file permissions
// do not stop), a full disk, made by a limit on the size of the files this process writes, a disk
// with room for one page's journal and no more, and a file that cannot be removed or replaced while
// the rest of its directory can be written.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "game/core/services/Common.h"

namespace gx::test {

// While it lives, the capabilities of the mask are set aside from this thread's effective set, so
// that the file permissions they override hold for it even when it runs as root (they stay
// permitted, and come back at the end).
class ScopedWithoutCapabilities {
public:
    explicit ScopedWithoutCapabilities(uint32_t mask)
    {
        m_saved = syscall(SYS_capget, &m_header, m_savedCaps) == 0;
        if (m_saved) {
            __user_cap_data_struct limited[_LINUX_CAPABILITY_U32S_3];
            std::copy(std::begin(m_savedCaps), std::end(m_savedCaps), std::begin(limited));
            limited[0].effective &= ~mask;
            syscall(SYS_capset, &m_header, limited);
        }
    }
    ~ScopedWithoutCapabilities()
    {
        if (m_saved) {
            syscall(SYS_capset, &m_header, m_savedCaps);
        }
    }
    ScopedWithoutCapabilities(const ScopedWithoutCapabilities&) = delete;
    ScopedWithoutCapabilities& operator=(const ScopedWithoutCapabilities&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_savedCaps[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_saved = false;
};

// While it lives, the file or directory has the given mode and the permissions hold for this
// thread even when it runs as root.
class ScopedReadOnly {
public:
    ScopedReadOnly(std::string path, mode_t mode)
        : m_path(std::move(path))
    {
        struct stat status;
        m_savedMode = stat(m_path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0700;
        chmod(m_path.c_str(), mode);
        m_permissionsHold.emplace(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    }
    ~ScopedReadOnly()
    {
        m_permissionsHold.reset();
        chmod(m_path.c_str(), m_savedMode);
    }
    ScopedReadOnly(const ScopedReadOnly&) = delete;
    ScopedReadOnly& operator=(const ScopedReadOnly&) = delete;

private:
    std::string m_path;
    mode_t m_savedMode;
    std::optional<ScopedWithoutCapabilities> m_permissionsHold;
};

// While it lives, the file can be neither removed nor replaced by a rename, as a file another
// mount lies over, while everything else in its directory can be: the directory is sticky and
// open to all, and it and the file belong to another user, whose files only their owner may
// remove there (the capability that lets root do so is set aside meanwhile). Making files another
// user's takes a superuser: `made` is false, and nothing changed, for a test run by anyone else.
class ScopedUnremovable {
public:
    // Anyone but root and the test's own user.
    static constexpr uid_t kOtherUser = 54321;

    explicit ScopedUnremovable(const std::string& path)
        : m_directory(path.substr(0, path.rfind('/')))
    {
        struct stat status;
        if (stat(m_directory.c_str(), &status) != 0) {
            return;
        }
        m_savedMode = status.st_mode & 07777;
        m_savedOwner = status.st_uid;
        m_made = chown(path.c_str(), kOtherUser, static_cast<gid_t>(-1)) == 0 &&
                 chown(m_directory.c_str(), kOtherUser, static_cast<gid_t>(-1)) == 0 &&
                 chmod(m_directory.c_str(), 01777) == 0;
        if (m_made) {
            m_ownersOnly.emplace(CAP_TO_MASK(CAP_FOWNER));
        } else {
            restore();
        }
    }
    ~ScopedUnremovable()
    {
        m_ownersOnly.reset();
        restore();
    }
    ScopedUnremovable(const ScopedUnremovable&) = delete;
    ScopedUnremovable& operator=(const ScopedUnremovable&) = delete;

    bool made() const { return m_made; }

private:
    void restore()
    {
        chown(m_directory.c_str(), m_savedOwner, static_cast<gid_t>(-1));
        chmod(m_directory.c_str(), m_savedMode);
    }

    std::string m_directory;
    mode_t m_savedMode = 0700;
    uid_t m_savedOwner = 0;
    bool m_made = false;
    std::optional<ScopedWithoutCapabilities> m_ownersOnly;
};

// While it lives, no file this process writes grows past `bytes`: writes beyond it fail as on a
// full disk (the signal such a write raises is ignored meanwhile, as the write's error says it).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler = SIG_DFL;
};

// While it lives, the save's journal (on every connection opened meanwhile) has room for `bytes`
// only: a journal write past them fails as on a disk that is full but for those bytes.
class ScopedJournalRoom {
public:
    explicit ScopedJournalRoom(sqlite3_int64 bytes)
    {
        s_room = bytes;
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "gx-test-journal-room";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = open;
        sqlite3_vfs_register(&s_vfs, 1);
        Common::getInstance()->database.reopen();
    }
    ~ScopedJournalRoom()
    {
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&s_vfs);
        Common::getInstance()->database.reopen();
    }
    ScopedJournalRoom(const ScopedJournalRoom&) = delete;
    ScopedJournalRoom& operator=(const ScopedJournalRoom&) = delete;

private:
    static int open(sqlite3_vfs* /*vfs*/, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int result = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (result == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0 && file->pMethods != nullptr) {
            s_journalMethods = file->pMethods;
            s_methods = *file->pMethods;
            s_methods.xWrite = write;
            file->pMethods = &s_methods;
        }
        return result;
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        if (offset + amount > s_room) {
            return SQLITE_FULL;
        }
        return s_journalMethods->xWrite(file, data, amount, offset);
    }

    static inline sqlite3_int64 s_room = 0;
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline const sqlite3_io_methods* s_journalMethods = nullptr;
    static inline sqlite3_io_methods s_methods{};
};

// A journal's header and one page's record (its number, the page, its checksum): room for the test
// write that lets an action try (one page written again), not for a real write (its row's page too).
constexpr sqlite3_int64 kOnePageJournal = 512 + 4 + 4096 + 4;

}  // namespace gx::test
