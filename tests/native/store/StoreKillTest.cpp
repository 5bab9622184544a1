// The process is killed at the worst moments of a purchase, again and again: after the store has
// the purchase but before the game's credit is committed, and after the credit but before the
// store is told to finish. Every restart must find each purchase credited exactly once.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/platform/FileTestSupport.h"

extern char** environ;

namespace native::test {
namespace {

constexpr int kPoints = 300;
constexpr int kKilledRuns = 24;
// A run takes milliseconds; one that takes this long has hung.
constexpr std::chrono::seconds kRunTimeout{20};

// The child program, its output read line by line through a pipe.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::string& dataDirectory)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> texts = arguments;
        std::vector<char*> argv;
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"GX_DATA_DIR=" + dataDirectory};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::string(*entry).rfind("GX_DATA_DIR=", 0) != 0) {
                environment.emplace_back(*entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
        m_deadline = std::chrono::steady_clock::now() + kRunTimeout;
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) {
            close(m_output);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }

    // The next line that starts with the word; "" when the program ended or the time is up first.
    std::string lineStarting(const std::string& word)
    {
        for (std::string line; readLine(&line);) {
            m_transcript += line + "\n";
            if (line.rfind(word, 0) == 0) {
                return line;
            }
        }
        return "";
    }
    // Kills the program and waits for it; true when SIGKILL is what ended it.
    bool killNow()
    {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Waits for the program's end; its exit code, or -1.
    int exitCode()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& transcript() const { return m_transcript; }

private:
    bool readLine(std::string* line)
    {
        line->clear();
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                *line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_deadline - std::chrono::steady_clock::now());
            pollfd ready = {m_output, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char chunk[512];
            const ssize_t count = read(m_output, chunk, sizeof chunk);
            if (count <= 0) {
                return false;
            }
            m_buffer.append(chunk, static_cast<size_t>(count));
        }
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
    std::string m_transcript;
    std::chrono::steady_clock::time_point m_deadline;
};

// "launched <gold> <journal rows> <credit marks>" as three numbers.
std::vector<int> numbersOf(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::vector<int> numbers;
    for (int number = 0; words >> number;) {
        numbers.push_back(number);
    }
    return numbers;
}

TEST(StoreKillTest, EachPurchaseIsCreditedExactlyOnceWhereverTheProcessDies)
{
    gx::test::TemporaryDirectory documents;
    for (int run = 0; run < kKilledRuns; ++run) {
        const char* point = run % 2 == 0 ? "purchase" : "credit";
        Child child({GX_STORE_PURCHASE_CHILD, "--purchases", "1", "--kill-at", point}, documents.path());
        ASSERT_TRUE(child.started());
        // Every purchase of the runs before, killed at either point, is credited once by now.
        const std::vector<int> launched = numbersOf(child.lineStarting("launched"));
        ASSERT_EQ(launched, (std::vector<int>{kPoints * run, 0, 0})) << "run " << run << "\n" << child.transcript();
        ASSERT_EQ(child.lineStarting("ready"), "ready") << "run " << run << "\n" << child.transcript();
        ASSERT_TRUE(child.killNow()) << "run " << run;
    }
    Child last({GX_STORE_PURCHASE_CHILD, "--purchases", "2", "--kill-at", "none"}, documents.path());
    ASSERT_TRUE(last.started());
    EXPECT_EQ(numbersOf(last.lineStarting("launched")), (std::vector<int>{kPoints * kKilledRuns, 0, 0}))
        << last.transcript();
    EXPECT_EQ(numbersOf(last.lineStarting("done")), std::vector<int>{kPoints * (kKilledRuns + 2)}) << last.transcript();
    EXPECT_EQ(last.exitCode(), 0);
}

}  // namespace
}  // namespace native::test
