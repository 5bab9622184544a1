/*
 * Runs the deadline on a second thread: the destructor sets the flag under the mutex, wakes that
 * thread and joins it, so a watchdog that goes in time ends quietly.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gx::test {

Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
    : m_what(std::move(what))
    , m_thread([this, limit] { watch(limit); })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_one();
    m_thread.join();
}

void Watchdog::watch(std::chrono::seconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is tested before the first wait, so a finish set early is not lost.
    if (m_done.wait_for(lock, limit, [this] { return m_finished; })) {
        return;
    }
    std::fprintf(stderr, "watchdog: %s is still blocked after %lld seconds; the test fails\n", m_what.c_str(),
        static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace gx::test
