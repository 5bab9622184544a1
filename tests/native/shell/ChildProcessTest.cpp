// The child processes the program tests start: how a child ends reads as its exit code or 128 +
// the signal, its output and error reach a file or the pipe as asked, the environment entries
// given replace the inherited ones, and a child that is killed or left running is reaped.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/PngFileSupport.h"

namespace gx::test {
namespace {

// A reading that is not done in this long has hung.
constexpr std::chrono::seconds kReadTimeout{20};

enum class Capture {
    // Output and error into one file, input from /dev/null (as the play program's tests run it).
    MergedIntoFile,
    // Output dropped, error into a file.
    ErrorIntoFile,
    // Output and error through the pipe, read line by line.
    Pipe,
};

struct Case {
    const char* name;
    // Run by sh -c.
    const char* script;
    Capture capture;
    int end;
    const char* captured;
};

const Case kCases[] = {
    {"an exit code", "echo out; exit 3", Capture::MergedIntoFile, 3, "out\n"},
    {"a signal", "echo out; kill -TERM $$", Capture::MergedIntoFile, 143, "out\n"},
    {"output and error merged", "echo out; echo err >&2", Capture::MergedIntoFile, 0, "out\nerr\n"},
    {"input from /dev/null", "read line; echo \"read $? $line\"", Capture::MergedIntoFile, 0, "read 1 \n"},
    {"output dropped, error kept", "echo out; echo err >&2", Capture::ErrorIntoFile, 0, "err\n"},
    {"output and error through the pipe", "echo out; echo err >&2; printf last", Capture::Pipe, 0,
     "out\nerr\nlast\n"},
    // The environment exactly as the child was given it (a shell would hide a duplicate).
    {"an environment entry replaced", "tr '\\0' '\\n' < /proc/$$/environ | grep '^GX_CHILD_' | sort", Capture::Pipe, 0,
     "GX_CHILD_KEPT=kept\nGX_CHILD_REPLACED=replaced\n"},
};

// The test's own standard input holds a line while it lives, so that a child reading it would
// find one.
class InputWithALine {
public:
    InputWithALine()
    {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        const char line[] = "typed\n";
        m_saved = dup(STDIN_FILENO);
        m_ready = write(ends[1], line, sizeof line - 1) == sizeof line - 1 && dup2(ends[0], STDIN_FILENO) >= 0;
        close(ends[0]);
        close(ends[1]);
    }
    ~InputWithALine()
    {
        if (m_saved >= 0) {
            dup2(m_saved, STDIN_FILENO);
            close(m_saved);
        }
    }
    InputWithALine(const InputWithALine&) = delete;
    InputWithALine& operator=(const InputWithALine&) = delete;

    bool ready() const { return m_ready; }

private:
    int m_saved = -1;
    bool m_ready = false;
};

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(ChildProcessTest, EachChildEndsAndHandsOverItsOutputAsAsked)
{
    const InputWithALine input;
    ASSERT_TRUE(input.ready());
    setenv("GX_CHILD_REPLACED", "inherited", 1);
    setenv("GX_CHILD_KEPT", "kept", 1);
    const std::string path = temporaryPath("child-output.txt");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ChildProcess::Options options;
        options.environment = {"GX_CHILD_REPLACED=replaced"};
        switch (c.capture) {
        case Capture::MergedIntoFile:
            options.output = ChildProcess::Stream::toFile(path);
            options.error = ChildProcess::Stream::toOutput();
            options.inputDiscarded = true;
            break;
        case Capture::ErrorIntoFile:
            options.output = ChildProcess::Stream::discarded();
            options.error = ChildProcess::Stream::toFile(path);
            break;
        case Capture::Pipe:
            options.output = ChildProcess::Stream::toPipe();
            options.error = ChildProcess::Stream::toPipe();
            break;
        }
        ChildProcess child;
        ASSERT_TRUE(child.start({"sh", "-c", c.script}, options));
        std::string captured;
        if (c.capture == Capture::Pipe) {
            const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
            for (std::string line; child.readLine(&line, deadline);) {
                captured += line + "\n";
            }
        }
        EXPECT_EQ(child.wait(), c.end);
        EXPECT_FALSE(child.isRunning());
        if (c.capture != Capture::Pipe) {
            captured = contentsOf(path);
        }
        EXPECT_EQ(captured, c.captured);
    }
    std::remove(path.c_str());
    unsetenv("GX_CHILD_REPLACED");
    unsetenv("GX_CHILD_KEPT");
}

TEST(ChildProcessTest, ASleepingChildIsKilledAndReaped)
{
    ChildProcess child;
    ASSERT_TRUE(child.start({"sleep", "30"}));
    const pid_t pid = child.pid();
    EXPECT_EQ(child.ended(), -1) << "still sleeping";
    EXPECT_TRUE(child.isRunning());
    int end = 0;
    EXPECT_TRUE(child.kill(&end));
    EXPECT_EQ(end, 137);
    EXPECT_FALSE(child.isRunning());
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "nothing left to reap";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(child.wait(), -1);
    EXPECT_FALSE(child.kill());
}

TEST(ChildProcessTest, AChildStillRunningWhenItsOwnerGoesIsKilledAndReaped)
{
    pid_t pid = -1;
    {
        ChildProcess child;
        ASSERT_TRUE(child.start({"sleep", "30"}));
        pid = child.pid();
    }
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcessTest, ReadingASilentChildStopsAtTheDeadline)
{
    ChildProcess child;
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::toPipe();
    ASSERT_TRUE(child.start({"sleep", "30"}, options));
    std::string line = "stale";
    EXPECT_FALSE(child.readLine(&line, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    EXPECT_EQ(line, "");
    EXPECT_EQ(child.ended(), -1);
}

TEST(ChildProcessTest, AMissingProgramDoesNotStart)
{
    ChildProcess child;
    EXPECT_FALSE(child.start({"/nonexistent/gx-no-such-program"}));
    EXPECT_FALSE(child.isRunning());
    EXPECT_EQ(child.wait(), -1);
}

}  // namespace
}  // namespace gx::test
