// The play program with the desktop services it installs: a recommendation download that hangs
// neither holds the frames up nor delays the program's end, and FIFOs under the names of the files
// the services keep in the data directory do not hold the start up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "native/desktop/DesktopSettings.h"
#include "native/desktop/net/HttpDownload.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/native/shell/ProgramRunner.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"

namespace native::test {
namespace {

TEST(DesktopServicesProgramTest, AHangingRecommendationDownloadDoesNotDelayTheEnd)
{
    gx::test::LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    gx::test::LocalHttpServer::Response hang;
    hang.hang = true;
    server.serve("/api/v1/get_recommend_list.json", hang);
    gx::test::TemporaryDirectory documents;
    // A few frames: the request goes out at launch, and a short run leaves a loaded machine room
    // to end well inside the download's limits.
    const ProgramResult result = runProgram({GX_PLAY_PROGRAM, "--headless", "--frames", "10"},
        {"GX_DATA_DIR=" + documents.path(), std::string(DesktopSettings::kRecommendHostSetting) + "=" + server.host()});
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(server.requests().size(), 1u) << "the activation at launch asked for the list";
    // On a machine so busy that the run outlasts the download's stall limit, the download gives up
    // first, with its line; a run that ends inside the limit (a second to spare, as the transfer
    // starts a moment before the server sees it) cuts it short without one.
    if (ended - server.lastRequestTime() < std::chrono::seconds(HttpDownload::Limits().stallSeconds - 1)) {
        EXPECT_EQ(result.output.find("recommend:"), std::string::npos)
            << "a download cut short by the end is not a failure worth a line\n" << result.output;
    }
    // The download's own limit is 30 seconds from its start.
    EXPECT_LT(ended - server.lastRequestTime(), std::chrono::seconds(20));
}

TEST(DesktopServicesProgramTest, FifosNamedLikeTheServicesFilesDoNotHoldTheStartUp)
{
    gx::test::TemporaryDirectory documents;
    // The user defaults and the analytics log are opened at launch, the full-screen ad's local
    // picture ("FULL_AD_LOCAL") when the ad is made; the share log only by a share.
    const char* const names[] = {"defaults.json", "analytics.log", "fullad.png", "share.log"};
    for (const char* name : names) {
        ASSERT_EQ(mkfifo((documents.path() + name).c_str(), 0600), 0) << name;
    }
    gx::test::ChildProcess program;
    gx::test::ChildProcess::Options options;
    const std::string outputPath = documents.path() + "output.txt";
    options.output = gx::test::ChildProcess::Stream::toFile(outputPath);
    options.error = gx::test::ChildProcess::Stream::toOutput();
    options.inputDiscarded = true;
    options.environment = {"GX_DATA_DIR=" + documents.path()};
    ASSERT_TRUE(program.start({GX_PLAY_PROGRAM, "--headless", "--frames", "10"}, options));
    // Far longer than a start takes; a start blocked on a FIFO waits for good, so it is killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int exitCode = program.ended();
    while (exitCode < 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        exitCode = program.ended();
    }
    const bool blocked = exitCode < 0 && program.kill();
    std::stringstream output;
    output << std::ifstream(outputPath).rdbuf();
    ASSERT_FALSE(blocked) << "the start is still blocked after a minute\n" << output.str();
    EXPECT_EQ(exitCode, 0) << output.str();
    for (const char* name : {"defaults.json", "analytics.log", "fullad.png"}) {
        const std::string refusal = documents.path() + name + " is not a regular file";
        const size_t first = output.str().find(refusal);
        EXPECT_NE(first, std::string::npos) << name << "\n" << output.str();
        EXPECT_EQ(output.str().find(refusal, first + 1), std::string::npos) << "one line for " << name;
    }
    for (const char* name : names) {
        struct stat info {};
        EXPECT_TRUE(lstat((documents.path() + name).c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << name;
    }
}

}  // namespace
}  // namespace native::test
