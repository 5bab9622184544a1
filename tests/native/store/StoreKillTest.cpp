// The process is killed at the worst moments of a purchase, again and again: after the store has
// the purchase but before the game's credit is committed, and after the credit but before the
// store is told to finish. Every restart must find each purchase credited exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace native::test {
namespace {

constexpr int kPoints = 300;
constexpr int kKilledRuns = 24;
// A run takes milliseconds; one that takes this long has hung.
constexpr std::chrono::seconds kRunTimeout{20};

// The child program, its output and error read line by line through a pipe.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::string& dataDirectory)
    {
        gx::test::ChildProcess::Options options;
        options.output = gx::test::ChildProcess::Stream::toPipe();
        options.error = gx::test::ChildProcess::Stream::toPipe();
        options.environment = {"GX_DATA_DIR=" + dataDirectory};
        m_process.start(arguments, options);
        m_deadline = std::chrono::steady_clock::now() + kRunTimeout;
    }

    bool started() const { return m_process.isRunning(); }

    // The next line that starts with the word; "" when the program ended or the time is up first.
    std::string lineStarting(const std::string& word)
    {
        for (std::string line; m_process.readLine(&line, m_deadline);) {
            m_transcript += line + "\n";
            if (line.rfind(word, 0) == 0) {
                return line;
            }
        }
        return "";
    }
    // Kills the program and waits for it; true when SIGKILL is what ended it.
    bool killNow() { return m_process.kill(); }
    // Waits for the program's end; its exit code, or 128 + the signal that ended it.
    int exitCode() { return m_process.wait(); }
    const std::string& transcript() const { return m_transcript; }

private:
    gx::test::ChildProcess m_process;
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
