// The places a game cannot save to, for the tests of what the player is told then: a directory or
// file that cannot be written, also by a superuser (tests may run as root, whom file permissions
// do not stop), a full disk, made by a limit on the size of the files this process writes, and a
// file that cannot be removed or replaced while the rest of its directory can be written.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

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

}  // namespace gx::test
