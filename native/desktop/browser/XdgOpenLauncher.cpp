/*
 * Starts one helper process per address and remembers its process id until it can be collected.
 * Each launch first collects the helpers that have ended, so they do not pile up as zombies while
 * the game runs.
 */
#include "native/desktop/browser/XdgOpenLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "engine/core/base/GxLog.h"

extern char** environ;

namespace {

// Spawn attributes and file actions that free themselves.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        // The helper reads nothing of ours; its output joins the program's.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // The game's own signal handling (Ctrl-C ends a headless run) is not the helper's.
        sigset_t defaults;
        // A signal the program ignores would stay ignored in the helper after exec; listing it
        // here resets it to its default.
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        // The signal mask is inherited as well, so an empty one unblocks whatever the calling
        // thread had blocked.
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Without these flags the two signal sets above have no effect.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would destroy the same attributes and actions twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

}  // namespace

XdgOpenLauncher::~XdgOpenLauncher()
{
    reapFinished();
}

bool XdgOpenLauncher::launch(const std::string& address)
{
    reapFinished();
    SpawnSetup setup;
    // The argument array wants writable char pointers, hence the local copies.
    std::string program = kProgram;
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Returns the error number itself instead of setting errno. Success means that the helper
    // started, not that a page was shown.
    const int error = posix_spawnp(&child, kProgram, &setup.actions, &setup.attributes, arguments, environ);
    if (error != 0) {
        gx::engineLog("browser: %s cannot be started: %s", kProgram, std::strerror(error));
        return false;
    }
    m_children.push_back(child);
    return true;
}

void XdgOpenLauncher::reapFinished()
{
    // waitpid gives 0 while a child still runs, its id once collected, and -1 when there is
    // nothing to wait for; the last two drop the entry.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                         [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; }),
        m_children.end());
}
