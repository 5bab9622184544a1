/*
 * Accepts loopback connections on a background thread and answers each from a table that the
 * test's thread fills. The constructor opens the socket and starts the thread; `run` takes one
 * client at a time and `answer` reads its request, records the target and sends the reply. Every
 * wait for input goes through `waitReadable`, which also watches a pipe, so one byte written by
 * the destructor ends whatever wait is under way. The mutex guards the table and the records; the
 * descriptors are set before the thread starts and closed after it is joined.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gx::test {

namespace {

constexpr size_t kMaxRequestBytes = 64 * 1024;

void sendAll(int client, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // The kernel may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to
        // a closed connection into an error instead of a SIGPIPE, which would end the test
        // process.
        const ssize_t done = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (done <= 0) {
            return;
        }
        sent += static_cast<size_t>(done);
    }
}

const char* reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer()
{
    if (::pipe(m_stopPipe) != 0) {
        return;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below reads back which.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return;
    }
    m_port = ntohs(address.sin_port);
    m_listener = listener;
    // Comes last because the thread reads the listener and the pipe without a lock.
    m_thread = std::thread(&LocalHttpServer::run, this);
}

LocalHttpServer::~LocalHttpServer()
{
    // There is no thread to stop when the constructor gave up early.
    if (m_thread.joinable()) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &stop, 1);
        // The descriptors may be closed only after this, since the thread polls them until it
        // ends.
        m_thread.join();
    }
    for (const int descriptor : {m_listener, m_stopPipe[0], m_stopPipe[1]}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

std::string LocalHttpServer::host() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

// Replaces an earlier entry for the path. Lookups cut the query off, so a path given here with a
// '?' would never match.
void LocalHttpServer::serve(const std::string& path, Response response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responses[path] = std::move(response);
}

std::vector<std::string> LocalHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::chrono::steady_clock::time_point LocalHttpServer::lastRequestTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastRequestTime;
}

LocalHttpServer::Response LocalHttpServer::responseFor(const std::string& target) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // "/a?b=1" looks up "/a"; without a '?' the whole target is used.
    const auto found = m_responses.find(target.substr(0, target.find('?')));
    if (found == m_responses.end()) {
        Response missing;
        missing.status = 404;
        missing.body = "not found";
        missing.contentType = "text/plain";
        return missing;
    }
    return found->second;
}

// False means stop. The stop byte is never read from the pipe, so once written it makes every
// later call return false too, and the stop wins even when the descriptor is readable as well.
bool LocalHttpServer::waitReadable(int descriptor) const
{
    pollfd watched[2] = {{descriptor, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    int ready = 0;
    do {
        ready = ::poll(watched, 2, -1);
    } while (ready < 0 && errno == EINTR);
    // Any other failure of poll would repeat forever: the server stops instead.
    return ready > 0 && (watched[1].revents & POLLIN) == 0;
}

void LocalHttpServer::run()
{
    while (waitReadable(m_listener)) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        answer(client);
        ::close(client);
    }
}

void LocalHttpServer::answer(int client)
{
    std::string request;
    char buffer[4096];
    // The size is checked before each read, so a request can pass the limit by less than one
    // buffer. One that reaches it without a blank line is still answered from what has arrived.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        if (!waitReadable(client)) {
            return;
        }
        const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET /path?query HTTP/1.1"
    const size_t targetStart = request.find(' ');
    // With no space at all, npos + 1 wraps to 0 and this search fails as well; the check below
    // covers both.
    const size_t targetEnd = request.find(' ', targetStart + 1);
    if (targetStart == std::string::npos || targetEnd == std::string::npos) {
        return;
    }
    const std::string target = request.substr(targetStart + 1, targetEnd - targetStart - 1);
    {
        // Recorded before any reply is sent, so a client that has its answer finds its request
        // listed; unknown and hanging paths are listed too.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(target);
        m_lastRequestTime = std::chrono::steady_clock::now();
    }
    // `responseFor` locks the same non-recursive mutex, so the block above must have released it.
    // The result is a copy, and the table stays free for `serve` during a slow send or a hang.
    const Response response = responseFor(target);
    if (response.hang) {
        // Until the client hangs up (the socket turns readable with nothing to read) or the stop.
        while (waitReadable(client) && ::recv(client, buffer, sizeof(buffer), 0) > 0) {
        }
        return;
    }
    sendAll(client, "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) +
                        "\r\nContent-Type: " + response.contentType +
                        "\r\nContent-Length: " + std::to_string(response.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + response.body);
}

}  // namespace gx::test
