/*
 * Starts a program with posix_spawnp, its standard streams and environment arranged by the caller,
 * and turns its end into one number. Starting builds the stream actions, the argument and
 * environment arrays and an optional pipe, then keeps the child's pid and the pipe's reading end.
 * Waiting, polling and killing all go through reap, the one place that collects the child and
 * forgets its pid. Reading lines depends on the pipe and the buffer alone, so output can still be
 * read after the child was reaped, until the next start drops it.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace gx::test {

namespace {

// The steps that point the child's standard streams elsewhere, undone once the child started.
class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    // A copy would make two destructors destroy the same actions.
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    posix_spawn_file_actions_t* get() { return &m_actions; }

    // `descriptor` goes where `stream` says; `pipeEnd` is the writing end of the output pipe.
    void direct(int descriptor, const ChildProcess::Stream& stream, int pipeEnd)
    {
        using Kind = ChildProcess::Stream::Kind;
        // Nothing is opened here: the actions are recorded and carried out in the child, in the
        // order they were added.
        switch (stream.kind) {
        case Kind::Inherited:
            break;
        case Kind::Discarded:
            posix_spawn_file_actions_addopen(&m_actions, descriptor, "/dev/null", O_WRONLY, 0);
            break;
        case Kind::File:
            posix_spawn_file_actions_addopen(&m_actions, descriptor, stream.path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Kind::Pipe:
            // The copy dup2 makes does not close on exec, unlike the pipe end it came from.
            posix_spawn_file_actions_adddup2(&m_actions, pipeEnd, descriptor);
            break;
        case Kind::Output:
            // Copies whatever standard output is by then, so the output's own action must be added
            // before the error's.
            posix_spawn_file_actions_adddup2(&m_actions, STDOUT_FILENO, descriptor);
            break;
        }
    }

private:
    posix_spawn_file_actions_t m_actions;
};

// Whether `replacement` ("NAME=value") names the variable of the inherited entry `variable`.
bool replaces(const std::string& replacement, const std::string& variable)
{
    // The '=' is part of the comparison: for "HOME=/root" the first five characters must match, so
    // "HOMEDIR=/x" does not replace it.
    const size_t equals = variable.find('=');
    return equals != std::string::npos && replacement.compare(0, equals + 1, variable, 0, equals + 1) == 0;
}

// The test's environment with each replacement in place of the variable of its name.
std::vector<std::string> environmentWith(const std::vector<std::string>& replacements)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const std::string& replacement : replacements) {
            replaced = replaced || replaces(replacement, variable);
        }
        if (!replaced) {
            merged.push_back(variable);
        }
    }
    // Added whether or not a variable of that name was inherited, so an entry can also introduce a
    // new one.
    merged.insert(merged.end(), replacements.begin(), replacements.end());
    return merged;
}

// The null-terminated array of pointers exec takes; valid while `texts` lives unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Exit code 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
int endOf(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

ChildProcess::~ChildProcess()
{
    kill();
    closePipe();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const Options& options)
{
    // Starting over a running child would lose its pid, and an output directed to itself names no
    // destination.
    if (arguments.empty() || isRunning() || options.output.kind == Stream::Kind::Output) {
        return false;
    }
    closePipe();
    m_buffer.clear();
    const bool piped = options.output.kind == Stream::Kind::Pipe || options.error.kind == Stream::Kind::Pipe;
    // Both ends close on exec: the child keeps only the copies made on its standard streams, so
    // the output ends when the child (and whatever it started) has gone.
    int pipeEnds[2] = {-1, -1};
    if (piped && pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    FileActions actions;
    if (options.inputDiscarded) {
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    actions.direct(STDOUT_FILENO, options.output, pipeEnds[1]);
    actions.direct(STDERR_FILENO, options.error, pipeEnds[1]);

    // Copies, because the arrays need writable char pointers; they must outlive the spawn call.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = environmentWith(options.environment);
    const std::vector<char*> argv = pointersTo(argumentTexts);
    const std::vector<char*> envp = pointersTo(environmentTexts);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), envp.data());
    if (piped) {
        // The parent's writing end must go, even after a failed spawn: while it stays open,
        // readLine would never see the output end.
        close(pipeEnds[1]);
        m_pipe = pipeEnds[0];
    }
    // posix_spawnp returns the error number itself, with zero for success.
    if (spawned != 0) {
        closePipe();
        return false;
    }
    m_pid = pid;
    return true;
}

int ChildProcess::wait()
{
    int status = 0;
    return reap(0, &status) ? endOf(status) : -1;
}

// The end is reported once: reaping clears the pid, so a later call answers -1.
int ChildProcess::ended()
{
    int status = 0;
    return reap(WNOHANG, &status) ? endOf(status) : -1;
}

bool ChildProcess::kill(int* end)
{
    if (end != nullptr) {
        *end = -1;
    }
    if (!isRunning()) {
        return false;
    }
    // A child that has exited but is not reaped still accepts the signal, so success here proves
    // nothing; the wait status below decides.
    const bool sent = ::kill(m_pid, SIGKILL) == 0;
    int status = 0;
    if (!reap(0, &status)) {
        return false;
    }
    if (end != nullptr) {
        *end = endOf(status);
    }
    return sent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Complete lines already in the buffer are handed out first, even past the deadline or after the
// pipe closed.
bool ChildProcess::readLine(std::string* line, std::chrono::steady_clock::time_point deadline)
{
    line->clear();
    for (;;) {
        const size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            *line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return true;
        }
        if (m_pipe < 0) {
            return false;
        }
        // Worked out afresh each round, so interruptions and partial lines don't extend the wait;
        // under a millisecond left counts as passed.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready = {m_pipe, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        // On a timeout a partial line stays in the buffer for the next call.
        if (polled <= 0) {
            return false;
        }
        char chunk[512];
        const ssize_t count = read(m_pipe, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // The output has ended: what is left is its last line.
            closePipe();
            line->swap(m_buffer);
            m_buffer.clear();
            return !line->empty();
        }
        m_buffer.append(chunk, static_cast<size_t>(count));
    }
}

bool ChildProcess::reap(int options, int* status)
{
    // Needed before waitpid, which takes a pid of -1 to mean any child and could collect another
    // owner's.
    if (!isRunning()) {
        return false;
    }
    pid_t reaped = 0;
    do {
        reaped = waitpid(m_pid, status, options);
    } while (reaped < 0 && errno == EINTR);
    // Zero comes only with WNOHANG, while the child still runs; the pid is kept.
    if (reaped == 0) {
        return false;
    }
    // Reaped, or lost (no longer a child of ours): either way there is no child to wait for.
    m_pid = -1;
    return reaped > 0;
}

void ChildProcess::closePipe()
{
    if (m_pipe >= 0) {
        close(m_pipe);
        // Makes a second call harmless: the number may belong to another open file by then.
        m_pipe = -1;
    }
}

}  // namespace gx::test
