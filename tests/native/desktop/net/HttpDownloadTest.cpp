// Downloads against a server the test runs on 127.0.0.1: the body arrives, failures and bounds
// are reported, and a transfer that hangs neither outlasts its time limit nor delays its end.
#include "native/desktop/net/HttpDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/LocalHttpServer.h"

namespace desktop::test {
namespace {

using gx::test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// Waits (in real time, at most a minute) until the download leaves the running state.
HttpDownload::State waitFor(const HttpDownload& download)
{
    // At the deadline the state is still kRunning, so a hung download fails the caller's
    // expectation instead of blocking the test run.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (download.state() == HttpDownload::State::kRunning && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return download.state();
}

TEST(HttpDownloadTest, TheBodyArrivesAndFailuresAreReported)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve("/list.json", {200, "{\"is_success\": true}"});
    server.serve("/broken.json", {500, "oops"});
    // Twice the limit of 100000 bytes set below, so the size alone makes this download fail.
    server.serve("/huge.json", {200, std::string(200000, 'x')});
    HttpDownload::Limits limits;
    limits.maxBytes = 100000;
    // One success, then a path with nothing registered, an error status, a body over the limit, a
    // scheme other than HTTP and a port where no server is expected. A failure must leave the body
    // empty, even where the server had text to send, as with "oops".
    const struct {
        std::string address;
        HttpDownload::State state;
        std::string body;
    } cases[] = {
        {"http://" + server.host() + "/list.json?bundle_id=gx", HttpDownload::State::kDone, "{\"is_success\": true}"},
        {"http://" + server.host() + "/missing.json", HttpDownload::State::kFailed, ""},
        {"http://" + server.host() + "/broken.json", HttpDownload::State::kFailed, ""},
        {"http://" + server.host() + "/huge.json", HttpDownload::State::kFailed, ""},
        {"file:///etc/hostname", HttpDownload::State::kFailed, ""},
        {"http://127.0.0.1:1/closed", HttpDownload::State::kFailed, ""},
    };
    for (const auto& c : cases) {
        HttpDownload download(c.address, limits);
        EXPECT_EQ(waitFor(download), c.state) << c.address;
        EXPECT_EQ(download.takeBody(), c.body) << c.address;
        // A problem is stated exactly when the download did not succeed.
        EXPECT_EQ(download.problem().empty(), c.state == HttpDownload::State::kDone) << download.problem();
    }
    // The query must reach the server unchanged. This request is the first because each download
    // is waited for before the next one starts.
    EXPECT_EQ(server.requests().front(), "/list.json?bundle_id=gx");
}

TEST(HttpDownloadTest, AServerThatNeverAnswersIsGivenUpAtTheTimeLimit)
{
    LocalHttpServer server;
    server.serve("/slow.json", {200, "", "application/json", true});
    HttpDownload::Limits limits;
    // Short, so that the limit and not the wait of up to a minute ends the transfer.
    limits.totalSeconds = 1;
    const auto start = Clock::now();
    HttpDownload download("http://" + server.host() + "/slow.json", limits);
    EXPECT_EQ(waitFor(download), HttpDownload::State::kFailed);
    // Generous for a slow machine, yet well below the minute after which waitFor gives up.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "the limit is 1 second";
}

TEST(HttpDownloadTest, EndingAHangingDownloadDoesNotWaitForTheNetwork)
{
    LocalHttpServer server;
    server.serve("/slow.json", {200, "", "application/json", true});
    // Held by pointer so that the destructor can be run, and timed, at a chosen moment.
    auto download = std::make_unique<HttpDownload>("http://" + server.host() + "/slow.json", HttpDownload::Limits());
    // Until the server has the request, so the transfer is under way.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (server.requests().empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Shows that the transfer had not already ended, which would make the timing below
    // meaningless.
    EXPECT_EQ(download->state(), HttpDownload::State::kRunning);
    const auto start = Clock::now();
    download.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "the default limits would wait 30 seconds";
    // The worker must be gone once the destructor returns, not merely told to stop.
    EXPECT_EQ(HttpDownload::runningThreads(), 0);
}

}  // namespace
}  // namespace desktop::test
