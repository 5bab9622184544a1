// Analytics on the desktop: hits as JSON lines in the data directory, nothing before the tracker
// has started, no tracker when the master data failed to parse, and a log whose name is taken by
// something that is not a regular file left alone.
#include "native/desktop/analytics/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/platform/NativeAccessObjC.h"
#include "tests/game/core/services/GameStateTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace desktop::test {
namespace {

// Hits are judged by what reaches the disk: hits() reads the log back from the data directory and
// parses each line as JSON. The fixture installs its DesktopAnalytics in the platform object, so
// calls made through the NativeAccess facade arrive there, and keeps a pointer for direct calls.
// The tests of an unusable log name build trackers of their own instead and count the lines
// printed on standard output.
class DesktopAnalyticsTest : public gx::test::GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        auto service = std::make_unique<DesktopAnalytics>(nullptr);
        // The pointer is taken before the move, which leaves service empty. The platform object
        // owns the service from then on.
        analytics = service.get();
        NativeAccessObjC::getInstance()->installAnalytics(std::move(service));
    }
    std::vector<picojson::value> hits() const
    {
        std::vector<picojson::value> parsed;
        // A log that was never created reads as no lines, so an empty result also covers a missing
        // file.
        for (const std::string& line : readLines(documents.path() + DesktopAnalytics::kLogFileName)) {
            picojson::value hit;
            // picojson::parse returns its error text, empty on success. A broken line fails the
            // test but is still added, so the number of hits matches the number of lines.
            EXPECT_TRUE(picojson::parse(hit, line).empty()) << line;
            parsed.push_back(hit);
        }
        return parsed;
    }

    DesktopAnalytics* analytics = nullptr;
};

TEST_F(DesktopAnalyticsTest, ScreenViewsAreLoggedWithTimeTrackerAndScreenOnceStarted)
{
    ASSERT_TRUE(Common::getInstance()->parseConfig(R"({"config": {"GOOGLE_ANALYTICS_ID": "UA-1"}})"));
    NativeAccess* facade = NativeAccess::getInstance();
    facade->sendScreenView("Top");
    EXPECT_TRUE(hits().empty()) << "nothing is sent before the tracker starts";
    facade->startAnalytics();
    // The second start must add nothing: one start and the two later screen views make the three
    // hits expected below.
    facade->startAnalytics();
    facade->sendScreenView("Main");
    // The name mixes bytes outside ASCII, double quotes and a trailing space, so it comes back
    // unchanged only if the JSON is escaped and read correctly.
    facade->sendScreenView("\xE5\x85\xA8\xE9\x9D\xA2\xE5\xBA\x83\xE5\x91\x8A\xE9\x96\x89\xE3\x81\x98\xE3\x81\x9F(from:\"top\") ");

    const std::vector<picojson::value> logged = hits();
    ASSERT_EQ(logged.size(), 3u);
    const struct {
        const char* hit;
        const char* screen;
    } expected[] = {
        {"start", nullptr},
        {"screenview", "Main"},
        {"screenview", "\xE5\x85\xA8\xE9\x9D\xA2\xE5\xBA\x83\xE5\x91\x8A\xE9\x96\x89\xE3\x81\x98\xE3\x81\x9F(from:\"top\") "},
    };
    for (size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i].get("hit").to_str(), expected[i].hit);
        EXPECT_EQ(logged[i].get("tracker").to_str(), "UA-1");
        // The time varies from run to run, so only its length is checked. A form such as
        // 2013-06-01T12:00:00Z has 10 + 1 + 8 + 1 = 20 characters.
        EXPECT_EQ(logged[i].get("time").to_str().size(), 20u);
        // A null screen marks the start hit, for which no screen is compared.
        if (expected[i].screen != nullptr) {
            EXPECT_EQ(logged[i].get("screen").to_str(), expected[i].screen);
        }
    }
}

TEST_F(DesktopAnalyticsTest, MasterDataThatFailedToParseStartsNoTracker)
{
    // The output of the failing parse is captured and dropped, as only its result matters here.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Common::getInstance()->parseConfig("{\"config\": {"));
    testing::internal::GetCapturedStdout();
    NativeAccess::getInstance()->startAnalytics();
    NativeAccess::getInstance()->sendScreenView("Top");
    EXPECT_FALSE(analytics->isStarted());
    EXPECT_TRUE(hits().empty());
}

TEST_F(DesktopAnalyticsTest, AnUncaughtExceptionIsReportedBeforeTheProgramEnds)
{
    analytics->start("UA-2");
    // An exception that leaves a thread's function ends the program through std::terminate.
    EXPECT_DEATH(std::thread([] { throw std::runtime_error("broken pomvi"); }).join(), "");
    // EXPECT_DEATH runs its statement in a child process, so nothing the child changes in memory
    // is visible here; the log file is what both share. It also holds the start hit, so the
    // exception is searched for and not expected at a fixed place.
    bool reported = false;
    for (const picojson::value& hit : hits()) {
        reported = reported || (hit.get("hit").to_str() == "exception" && hit.get("description").to_str() == "broken pomvi");
    }
    EXPECT_TRUE(reported);
}

TEST_F(DesktopAnalyticsTest, ALogNameTakenByWhatIsNotARegularFileIsRefusedOnceAndLeftAlone)
{
    const std::string path = documents.path() + DesktopAnalytics::kLogFileName;
    for (const auto& kind : kNotAFiles) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(makeNotAFile(path, kind.kind));
        testing::internal::CaptureStdout();
        {
            // Opening a special file can block, as a FIFO without a reader does when opened for
            // writing, so the watchdog covers just the tracker's work.
            gx::test::Watchdog watchdog(std::string("analytics logging into ") + kind.name);
            // The tracker of a new start.
            DesktopAnalytics tracker(nullptr);
            tracker.start("UA-3");
            tracker.sendScreenView("Top");
            tracker.sendScreenView("Main");
        }
        // The start and two screen views are three attempts to log, yet one line is allowed. The
        // tracker has been destroyed by now, so anything its destructor prints is counted too.
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << "the refusal, once for the run";
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        // The path is freed for the next kind, which is made under the same name.
        removeNotAFile(path);
    }
}

TEST_F(DesktopAnalyticsTest, ALogThatCannotBeWrittenIsReportedOnceForTheRunAndThenSkipped)
{
    const std::string path = documents.path() + DesktopAnalytics::kLogFileName;
    const struct {
        const char* what;
        const char* target;
        const char* reason;
    } cases[] = {
        {"a link to itself", DesktopAnalytics::kLogFileName, "Too many levels of symbolic links"},
        {"a link into a missing directory", "missing/analytics.log", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A relative link target is resolved from the link's own directory, so the log's name as
        // target leads back to the link itself, and the other target leads into a directory that
        // was not made.
        ASSERT_EQ(symlink(c.target, path.c_str()), 0);
        testing::internal::CaptureStdout();
        {
            DesktopAnalytics tracker(nullptr);
            tracker.start("UA-4");
            // With the start, this makes four hits that cannot be written, against the single line
            // expected.
            for (int hit = 0; hit < 3; ++hit) {
                tracker.sendScreenView("Main");
            }
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_EQ(countOf(log, std::string("analytics.log cannot be written: ") + c.reason), 1) << log;
        // unlink removes the link, not its target. A link left behind would make the next symlink
        // call fail because the name exists.
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

}  // namespace
}  // namespace desktop::test
