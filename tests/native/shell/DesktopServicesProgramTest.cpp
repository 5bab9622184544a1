// The play program with the desktop services it installs: a recommendation download that hangs
// neither holds the frames up nor delays the program's end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "native/desktop/DesktopSettings.h"
#include "native/desktop/net/HttpDownload.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/native/shell/ProgramRunner.h"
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

}  // namespace
}  // namespace native::test
