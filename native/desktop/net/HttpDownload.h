// HttpDownload: one HTTP GET on a thread of its own (libcurl, loaded by the first download's
// thread: CurlLibrary), for the services that fetch data from the web without ever holding up the
// frame loop. The download is bounded: only http and
// https are spoken (also on redirects, of which a few are followed), connecting and the whole
// transfer have time limits, a transfer that stalls is given up, and a body larger than its limit
// is refused. The main thread polls the state and takes the body once the download is done.
// Destroying a download that still runs aborts it and joins its thread promptly (the transfer is
// asked to stop several times a second), so quitting never waits for the network.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class HttpDownload {
public:
    struct Limits {
        long connectSeconds = 10;
        long totalSeconds = 30;
        // Slower than 1 byte a second for this long counts as stalled.
        long stallSeconds = 10;
        size_t maxBytes = 256 * 1024;
        long maxRedirects = 3;
    };

    enum class State {
        kRunning,
        kDone,
        kFailed,
    };

    // Creation: starts the download at once.
    HttpDownload(std::string address, Limits limits);
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // Properties
    State state() const;
    // Why the download failed; empty otherwise.
    std::string problem() const;
    const std::string& address() const { return m_address; }

    // Behaviour
    // The body of a finished download (moved out: later calls give an empty text).
    std::string takeBody();

    // Download threads running in this process.
    static int runningThreads();

private:
    void run();
    void finish(State state, std::string problem);
    static size_t receive(char* data, size_t size, size_t count, void* download);
    static int progress(void* download, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    const std::string m_address;
    const Limits m_limits;
    std::atomic<bool> m_aborting{false};
    // The body as it arrives; only the thread touches it until the state leaves kRunning.
    std::string m_received;
    bool m_tooLarge = false;

    mutable std::mutex m_mutex;
    State m_state = State::kRunning;
    std::string m_problem;
    std::string m_body;

    std::thread m_thread;
};
