// The places a game cannot save to, for the tests of what the player is told then: a directory or
// file that cannot be written, also by a superuser (tests may run as root, whom file permissions
// do not stop), and a full disk, made by a limit on the size of the files this process writes.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace gx::test {

// While it lives, the file or directory has the given mode and the permissions hold for this
// thread even when it runs as root: the capabilities that override them are set aside from the
// thread's effective set (they stay permitted, and come back at the end).
class ScopedReadOnly {
public:
    ScopedReadOnly(std::string path, mode_t mode)
        : m_path(std::move(path))
    {
        struct stat status;
        m_savedMode = stat(m_path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0700;
        chmod(m_path.c_str(), mode);
        m_capsSaved = syscall(SYS_capget, &m_header, m_savedCaps) == 0;
        if (m_capsSaved) {
            __user_cap_data_struct limited[_LINUX_CAPABILITY_U32S_3];
            std::copy(std::begin(m_savedCaps), std::end(m_savedCaps), std::begin(limited));
            limited[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
            syscall(SYS_capset, &m_header, limited);
        }
    }
    ~ScopedReadOnly()
    {
        if (m_capsSaved) {
            syscall(SYS_capset, &m_header, m_savedCaps);
        }
        chmod(m_path.c_str(), m_savedMode);
    }
    ScopedReadOnly(const ScopedReadOnly&) = delete;
    ScopedReadOnly& operator=(const ScopedReadOnly&) = delete;

private:
    std::string m_path;
    mode_t m_savedMode;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_savedCaps[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_capsSaved = false;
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
