// ChildProcess: a program a test starts as a child process, the way a player starts the game or
// the game is killed mid-save. The test chooses where the child's standard output and error go
// (its own, a file, /dev/null, the output for the error, or a pipe it reads line by line) and
// which environment variables the child sees instead of its own; it then waits for the end, polls
// for it, or kills the child. The end reads as the exit code, or 128 + the signal that ended it.
// A child still running when its owner goes is killed and reaped, so a failed assertion leaves
// no process behind. Used by the tests that run the play, session, garden and store programs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace gx::test {

class ChildProcess {
public:
    // Where one of the child's standard streams goes.
    struct Stream {
        enum class Kind { Inherited, Discarded, File, Pipe, Output };
        Kind kind = Kind::Inherited;
        std::string path;

        // The test's own stream.
        static Stream inherited() { return {}; }
        // /dev/null.
        static Stream discarded() { return {Kind::Discarded, ""}; }
        // A file, created or emptied.
        static Stream toFile(const std::string& path) { return {Kind::File, path}; }
        // A pipe the test reads with readLine (output and error may share it).
        static Stream toPipe() { return {Kind::Pipe, ""}; }
        // For the error only: wherever the output goes.
        static Stream toOutput() { return {Kind::Output, ""}; }
    };

    struct Options {
        Stream output;
        Stream error;
        // Standard input from /dev/null instead of the test's own.
        bool inputDiscarded = false;
        // "NAME=value" entries, each replacing the variable of that name the child would inherit.
        std::vector<std::string> environment;
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `arguments`: the program first (looked up in PATH when it has no slash), then its
    // arguments. False when it cannot start, or when a child of this one is still running.
    bool start(const std::vector<std::string>& arguments, const Options& options);
    // Starts it with the test's own standard streams and environment.
    bool start(const std::vector<std::string>& arguments) { return start(arguments, Options()); }
    // A child was started and is not reaped yet.
    bool isRunning() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Waits for the end: the exit code, or 128 + the signal that ended it; -1 with no child.
    int wait();
    // The end (as wait) when the child has ended, -1 while it runs or when there is none.
    int ended();
    // Kills the child at once with SIGKILL, as a power cut would, and reaps it. True when the kill
    // is what ended it (false when it had ended on its own, or there was none); `end` receives
    // what wait would have answered.
    bool kill(int* end = nullptr);

    // The next line of the piped output, without its newline (a last line without one counts).
    // False when the output has ended or the deadline passes first.
    bool readLine(std::string* line, std::chrono::steady_clock::time_point deadline);

private:
    // True when the child was reaped, its wait status in `status`.
    bool reap(int options, int* status);
    void closePipe();

    pid_t m_pid = -1;
    int m_pipe = -1;
    std::string m_buffer;
};

}  // namespace gx::test
