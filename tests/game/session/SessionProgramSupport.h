// Runs the session program (gx_session) as a child process over the build's resources and a data
// directory of the test's, the way a player starts the game again and again: its standard output
// is kept for the test, and a run the test leaves unfinished is killed.
// A program that already ended answers -1 to wait and ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace gx::test {

// The whole of a file the program wrote ("" when there is none).
inline std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SessionProgram {
public:
    // Starts gx_session with these arguments after the resource root and data directory; its
    // output goes to `outputPath`. False when it cannot start.
    bool start(const std::string& data, const std::vector<std::string>& arguments, const std::string& outputPath)
    {
        std::vector<std::string> all = {GX_SESSION_PROGRAM, "--resources", GX_TEST_BUILT_ASSETS_DIR, "--data", data};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = -1;
        }
        return m_pid > 0;
    }
    // Waits for the end; the exit code, or 128 + the signal that ended it.
    int wait() { return reap(0); }
    // The exit code (as wait) when the program has ended, -1 while it runs.
    int ended() { return reap(WNOHANG); }
    // Kills the program at once, as a power cut would, and waits for it.
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    ~SessionProgram() { kill(); }

private:
    int reap(int options)
    {
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, options) != m_pid) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_pid = -1;
};

}  // namespace gx::test
