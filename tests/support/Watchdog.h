// Watchdog: a deadline for a call that must never block, such as an open of a path that may be a
// FIFO. While the watchdog lives, a thread of its own waits for it to go; when the deadline passes
// first, the thread says what is still blocked and ends the test program with a failure, since a
// thread stuck in the kernel cannot be freed from outside. CTest runs each test case as a process
// of its own, so the blocked case fails and no other. The deadline is far above any run time: it
// catches calls that would wait for good, and times nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace gx::test {

class Watchdog {
public:
    static constexpr std::chrono::seconds kDefaultLimit{60};

    explicit Watchdog(std::string what, std::chrono::seconds limit = kDefaultLimit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(std::chrono::seconds limit);

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

}  // namespace gx::test
