// LocalHttpServer: a small HTTP server on 127.0.0.1 that a test starts for itself, so downloads
// are tested against a real socket without any outside server. It listens on a free port, answers
// each request on its own thread one connection at a time from a table of paths (query ignored),
// and records every request target. A response may also hang (send nothing until the client
// gives up or the server stops) to test time limits. Stopped and joined when destroyed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // Answers nothing until the client closes the connection or the server stops.
        bool hang = false;
    };

    // Starts listening; `isListening` tells whether it could.
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // "127.0.0.1:<port>".
    std::string host() const;

    // What a path answers; a path without an entry answers 404.
    void serve(const std::string& path, Response response);
    // The request targets (path and query) in the order they came.
    std::vector<std::string> requests() const;
    // When the last request came (the clock's epoch before the first).
    std::chrono::steady_clock::time_point lastRequestTime() const;

private:
    void run();
    void answer(int client);
    bool waitReadable(int descriptor) const;
    Response responseFor(const std::string& target) const;

    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Response> m_responses;
    std::vector<std::string> m_requests;
    std::chrono::steady_clock::time_point m_lastRequestTime;
    std::thread m_thread;
};

}  // namespace gx::test
