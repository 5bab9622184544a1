// The daily recommendation alert: the list downloaded from a server the test runs on 127.0.0.1,
// kept in the user defaults and offered in an alert drawn in the game; one download a day, each
// entry's interval, and hostile lists that change nothing.
#include "native/desktop/recommend/TextADAlertView.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/core/base/RetainRef.h"
#include "native/desktop/storage/UserDefaults.h"
#include "game/platform/views/AlertView.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace desktop::test {
namespace {

using gx::test::LocalHttpServer;

// 2013-06-01 12:00:00 UTC.
constexpr std::time_t kNoon = 1370088000;
constexpr std::time_t kDay = 86400;
constexpr const char* kListPath = "/api/v1/get_recommend_list.json";

// Serves both as the body the server sends and as the source of the list that tests store by hand.
// Its one entry has an interval of one day, which the times in the tests below are built around.
const char* const kGoodAnswer = R"({"is_success": true, "data": [{"interval": 1, "title": "New game",
    "message": "Try it", "cancel": "No", "ok": "Yes", "link": "https://apps.test/new"}]})";

// Runs the alert against defaults in the test's own documents directory. The fixture leaves
// recommendHost alone: each test that needs a download sets it, to its local server or to a port
// where nothing answers.
class TextADAlertViewTest : public DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        // The timeZone member has already put UTC into TZ when SetUp runs, but the C library may
        // still hold an older zone until tzset reads the variable again.
        tzset();
        settings.recommendScheme = "http";
        settings.recommendPath = kListPath;
        settings.bundleId = "gx.test";
    }
    void TearDown() override
    {
        DesktopServiceTest::TearDown();
        tzset();
    }
    std::string defaultsPath() const { return documents.path() + UserDefaults::kFileName; }
    // A new alert object at a time, notified; its work run to the end. Kept for the test: the
    // object itself lets go once its work is done.
    gx::RetainRef<TextADAlertView> activate(std::time_t at, UserDefaults* defaults, size_t chosen = 0)
    {
        // Everything that would vary between runs is fixed here: the clock stands still at the
        // given time and the choice among entries is no longer random.
        TextADAlertView::Environment environment;
        environment.now = [at] { return at; };
        // The index counts among the entries that are due, not in the whole list, and the number
        // offered is ignored. A caller must therefore know how many entries are due at its time.
        environment.choose = [chosen](size_t) { return chosen; };
        environment.limits.totalSeconds = 5;
        // Small enough that the 20000 spaces in one of the refused answers below go over it, and
        // ample for kGoodAnswer.
        environment.limits.maxBytes = 8192;
        const gx::RetainRef<TextADAlertView> alert = TextADAlertView::create(settings, defaults, environment);
        alert->notify();
        // The download and the alert advance with the frames, so frames are run until nothing is
        // pending. This is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(frameUntil([&alert] { return !alert->hasPendingWork(); }));
        return alert;
    }

    // The stored download day is a local calendar date, so the dates expected in the tests hold
    // only in a known zone. As a member it is set before SetUp and restored after TearDown.
    ScopedSetting timeZone{"TZ", std::string("UTC")};
    DesktopSettings settings;
};

TEST_F(TextADAlertViewTest, TheServedListIsKeptAndOfferedAndNotDownloadedAgainThatDay)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve(kListPath, {200, kGoodAnswer});
    settings.recommendHost = server.host();
    UserDefaults defaults(defaultsPath());
    // The last alert was two days ago, so the entry with its interval of one day is due at once.
    // Without this key the first activation would only note the time and show nothing.
    defaults.set(TextADAlertView::kLastRecommendKey, picojson::value(static_cast<double>(kNoon - 2 * kDay)));

    activate(kNoon, &defaults);
    // Compares the whole list of requests, so it also proves that a single download was made.
    EXPECT_EQ(server.requests(), std::vector<std::string>{std::string(kListPath) + "?bundle_id=gx.test"});
    AlertView* alert = AlertView::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "New game");
    EXPECT_EQ(alert->message(), "Try it");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"No", "Yes"}));

    // A second object reads the file again, so these checks cover what reached the disk and not
    // just what the first object holds in memory.
    const UserDefaults stored(defaultsPath());
    EXPECT_EQ(stored.string(TextADAlertView::kLastDownloadKey), std::optional<std::string>("2013-06-01"));
    EXPECT_EQ(stored.number(TextADAlertView::kLastRecommendKey), std::optional<double>(kNoon));
    picojson::value answer;
    picojson::parse(answer, kGoodAnswer);
    // Only the "data" array is stored, without the "is_success" envelope. Both sides are
    // serialized so that spacing in the answer does not matter.
    EXPECT_EQ(stored.value(TextADAlertView::kListKey).serialize(), answer.get("data").serialize());

    testing::internal::CaptureStdout();
    // Button 1 is "Yes", the one that opens the entry's link; button 0 is the cancel button.
    alert->choose(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Pushed 1 Button"), std::string::npos);
    EXPECT_EQ(browser->addresses(), std::vector<std::string>{"https://apps.test/new"});

    // Later the same day: no second download, and the entry waits for its day.
    const gx::RetainRef<TextADAlertView> later = activate(kNoon + 3600, &defaults);
    // One hour later the date is still 2013-06-01, so nothing is downloaded, and 3600 of the 86400
    // seconds have passed, so nothing is shown.
    EXPECT_FALSE(later->isDownloading());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(AlertView::topmost(), nullptr);

    // A day later the entry is due again; the cancel button opens nothing.
    activate(kNoon + kDay, &defaults);
    EXPECT_EQ(server.requests().size(), 2u) << "a new day downloads again";
    ASSERT_NE(AlertView::topmost(), nullptr);
    // The recorder still holds the address opened by "Yes" above; without clearing it the check
    // after the cancel button would fail.
    browser->clear();
    AlertView::topmost()->choose(0);
    EXPECT_TRUE(browser->addresses().empty());
}

TEST_F(TextADAlertViewTest, AHostileListChangesNothingStored)
{
    LocalHttpServer server;
    settings.recommendHost = server.host();
    UserDefaults defaults(defaultsPath());
    picojson::value answer;
    picojson::parse(answer, kGoodAnswer);
    // A good list is stored already, so the test can tell whether a refused answer replaces it or
    // wipes it.
    defaults.set(TextADAlertView::kListKey, answer.get("data"));
    // A download day before kNoon's date makes every activation below try a download.
    defaults.set(TextADAlertView::kLastDownloadKey, picojson::value("2013-05-31"));
    // No time has passed since the last alert, so the stored entry with its interval of one day is
    // not due. An alert in this test could only come from a served list.
    defaults.set(TextADAlertView::kLastRecommendKey, picojson::value(static_cast<double>(kNoon)));
    ASSERT_TRUE(defaults.synchronize());
    // The exact bytes of the file are the yardstick for every case, so even a rewrite with other
    // contents would be noticed.
    const std::string before = readFile(defaultsPath());

    // Each answer fails for one reason: an interval given as text, a script link, an object in
    // place of the list, a success flag of the wrong type, a size over maxBytes, and a body that
    // is not JSON. The oversized one is otherwise a correct empty list, so only the limit can
    // refuse it.
    const std::string cases[] = {
        R"({"is_success": true, "data": [{"interval": "1", "title": "x"}]})",
        R"json({"is_success": true, "data": [{"title": "x", "ok": "Go", "link": "javascript:alert(1)"}]})json",
        R"({"is_success": true, "data": {"title": "x"}})",
        R"({"is_success": "yes", "data": []})",
        "{\"is_success\": true, \"data\": [" + std::string(20000, ' ') + "]}",
        "<html>maintenance</html>",
    };
    for (const std::string& body : cases) {
        server.serve(kListPath, {200, body});
        testing::internal::CaptureStdout();
        // The time is the same for every case. A download is still tried each time because a
        // refused answer leaves the stored day at 2013-05-31.
        activate(kNoon, &defaults);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_EQ(readFile(defaultsPath()), before) << body.substr(0, 60);
        // The object in memory must be unchanged too, or a later synchronize would write the day
        // of a failed download.
        EXPECT_EQ(defaults.string(TextADAlertView::kLastDownloadKey), std::optional<std::string>("2013-05-31"));
        EXPECT_EQ(AlertView::topmost(), nullptr) << body.substr(0, 60);
    }
    EXPECT_EQ(server.requests().size(), std::size(cases)) << "a refused list is tried again at the next activation";
}

TEST_F(TextADAlertViewTest, TheListIsDownloadedOnceALocalCalendarDay)
{
    // Nothing answers on port 1: each download fails at once, with its one log line.
    settings.recommendHost = "127.0.0.1:1";
    // Only equality of the stored text with the local date of now holds back a download. From
    // noon, 12 hours less a second is 23:59:59 on the same day, and 12 hours is midnight of the
    // next. A stored day that lies in the future, as after the clock was set back, also downloads.
    // JST-9 is nine hours east of UTC: three hours after noon UTC it is 00:00 on June 2 there, so
    // 2013-06-01 downloads and 2013-06-02 does not.
    const struct {
        const char* lastDownload;
        const char* timeZone;
        std::time_t now;
        bool downloads;
    } cases[] = {
        {"2013-06-01", "UTC", kNoon, false},
        {"2013-06-01", "UTC", kNoon + 12 * 3600 - 1, false},
        {"2013-06-01", "UTC", kNoon + 12 * 3600, true},
        {"2013-06-01", "UTC", kNoon - 12 * 3600 - 1, true},
        {"2013-06-01", "UTC", kNoon - 400 * kDay, true},
        {"2013-06-01", "JST-9", kNoon + 3 * 3600, true},
        {"2013-06-02", "JST-9", kNoon + 3 * 3600, false},
        {nullptr, "UTC", kNoon, true},
        {"garbage", "UTC", kNoon, true},
    };
    for (const auto& c : cases) {
        // The zone is changed before the alert is made and lasts for this case only. tzset must
        // follow it, or the local date would be worked out in the zone of the case before.
        ScopedSetting zone("TZ", std::string(c.timeZone));
        tzset();
        UserDefaults defaults{std::string()};
        if (c.lastDownload != nullptr) {
            defaults.set(TextADAlertView::kLastDownloadKey, picojson::value(c.lastDownload));
        }
        TextADAlertView::Environment environment;
        environment.now = [&c] { return c.now; };
        const gx::RetainRef<TextADAlertView> alert = TextADAlertView::create(settings, &defaults, environment);
        alert->notify();
        // Read right after notify and before any frame is run, while a download that was started
        // is still pending.
        EXPECT_EQ(alert->isDownloading(), c.downloads) << c.lastDownload << " at " << c.now << " " << c.timeZone;
        testing::internal::CaptureStdout();
        // The alert was given the address of defaults, which ends with this pass of the loop, so
        // its work must be finished before then.
        EXPECT_TRUE(frameUntil([&alert] { return !alert->hasPendingWork(); }));
        testing::internal::GetCapturedStdout();
    }
    // Without a host there is no address to ask. No download day is stored here, which with a host
    // would start a download, as in the nullptr case above.
    settings.recommendHost.clear();
    UserDefaults defaults{std::string()};
    TextADAlertView* off = TextADAlertView::create(settings, &defaults, TextADAlertView::Environment());
    off->notify();
    EXPECT_FALSE(off->isDownloading()) << "no host, no downloads";
    EXPECT_EQ(off->listAddress(), "");
}

TEST_F(TextADAlertViewTest, AnEntryIsDueOnceItsIntervalHasPassedSinceTheLastAlert)
{
    // An entry is due when the elapsed time is at least its whole days times 86400 seconds, so
    // 86399 is too early for 1 day and 86400 is enough. The fraction of 1.9 is dropped, which
    // makes it 1 day. A last alert that lies in the future, and a negative interval, both count as
    // due, so a changed clock cannot silence the alerts for long.
    const struct {
        double interval;
        std::time_t elapsed;
        bool due;
    } cases[] = {
        {1, 86399, false},
        {1, 86400, true},
        {0, 0, true},
        {2, 2 * 86400 - 1, false},
        {2, 2 * 86400, true},
        {1, -10, true},
        {-3, 5, true},
        {1.9, 86400, true},
        {30, 29 * 86400, false},
    };
    for (const auto& c : cases) {
        UserDefaults defaults{std::string()};
        picojson::object entry{{"interval", picojson::value(c.interval)}, {"title", picojson::value("Due")},
            {"cancel", picojson::value("Close")}};
        // The list is put straight into the defaults, in the form in which a download stores it:
        // the bare array.
        defaults.set(TextADAlertView::kListKey, picojson::value(picojson::array{picojson::value(entry)}));
        defaults.set(TextADAlertView::kLastRecommendKey, picojson::value(static_cast<double>(kNoon)));
        testing::internal::CaptureStdout();
        activate(kNoon + c.elapsed, &defaults);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(AlertView::topmost() != nullptr, c.due) << c.interval << " days after " << c.elapsed << " s";
        // The noted time moves only when an alert was shown. For 10 seconds before the last alert
        // it even goes back, to kNoon - 10; an entry that is not due leaves it at kNoon.
        EXPECT_EQ(defaults.number(TextADAlertView::kLastRecommendKey),
            std::optional<double>(static_cast<double>(c.due ? kNoon + c.elapsed : kNoon)));
        // An alert left open would still be topmost in the next case and make an entry that is not
        // due look shown.
        dismissAlerts();
    }
}

TEST_F(TextADAlertViewTest, TheFirstListFoundOnlyNotesTheTimeAndTheChoiceIsAmongDueEntries)
{
    UserDefaults defaults{std::string()};
    picojson::array list;
    // The entry that is not due comes first on purpose, so that an index into the whole list and
    // an index among the due entries give different titles.
    for (const auto& [interval, title] : {std::pair{5.0, "Waiting"}, std::pair{0.0, "First due"},
             std::pair{0.0, "Second due"}}) {
        list.push_back(picojson::value(
            picojson::object{{"interval", picojson::value(interval)}, {"title", picojson::value(title)}}));
    }
    defaults.set(TextADAlertView::kListKey, picojson::value(list));
    // No time of a last alert is stored yet, so there is nothing to measure intervals from. This
    // activation stores kNoon and shows nothing, although two entries have an interval of 0.
    activate(kNoon, &defaults);
    EXPECT_EQ(AlertView::topmost(), nullptr);
    EXPECT_EQ(defaults.number(TextADAlertView::kLastRecommendKey), std::optional<double>(kNoon));

    testing::internal::CaptureStdout();
    // After 60 seconds the 5 days of "Waiting" have not passed, which leaves "First due" and
    // "Second due". Index 1 among these is "Second due"; in the whole list it would have been
    // "First due".
    const gx::RetainRef<TextADAlertView> alert = activate(kNoon + 60, &defaults, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(AlertView::topmost(), nullptr);
    EXPECT_EQ(AlertView::topmost()->title(), "Second due");
    // The entry names neither a cancel nor an ok text, so the alert falls back to a single button.
    EXPECT_EQ(AlertView::topmost()->buttons(), std::vector<std::string>{"OK"}) << "an entry without buttons can be closed";
    ASSERT_TRUE(alert->recommend().has_value());
    EXPECT_EQ(alert->recommend()->title, "Second due");
    dismissAlerts();

    // Replaces the list while a time is already noted, so it is the empty list that keeps the
    // alert away and not the first-time rule above.
    defaults.set(TextADAlertView::kListKey, picojson::value(picojson::array()));
    activate(kNoon + 120, &defaults);
    EXPECT_EQ(AlertView::topmost(), nullptr) << "an empty list shows nothing";
}

// The alert is an ad: its time is noted before it opens, and it opens only once the note is kept.
// On a disk too full to keep it, it would come back at every start instead of once its interval
// has passed; once space is freed it is shown and noted.
TEST_F(TextADAlertViewTest, AnAlertWhoseTimeCannotBeKeptIsNotShownUntilItCanBe)
{
    UserDefaults defaults(defaultsPath());
    const picojson::object entry{{"interval", picojson::value(1.0)}, {"title", picojson::value("Due")}};
    defaults.set(TextADAlertView::kListKey, picojson::value(picojson::array{picojson::value(entry)}));
    defaults.set(TextADAlertView::kLastRecommendKey, picojson::value(static_cast<double>(kNoon)));
    // The file must exist with kNoon in it before the limit below applies, because the later
    // checks compare against that time.
    ASSERT_TRUE(defaults.synchronize());
    {
        // The file with these two keys is longer than 16 bytes, so the write during the activation
        // fails. The limit ends with the block, which stands for space being freed.
        const gx::test::ScopedFileSizeLimit full(16);
        testing::internal::CaptureStdout();
        activate(kNoon + kDay, &defaults);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(AlertView::topmost(), nullptr) << "its time was not kept";
        // Should the check above fail, the open alert is removed so that it cannot satisfy the
        // check at the end of the test.
        dismissAlerts();
    }
    EXPECT_EQ(UserDefaults(defaultsPath()).number(TextADAlertView::kLastRecommendKey), std::optional<double>(kNoon));
    // A later write of the defaults writes no time of an alert that was never shown.
    defaults.set("other", picojson::value(1.0));
    ASSERT_TRUE(defaults.synchronize());
    // Shows that the time was also taken back in memory. Had kNoon + kDay stayed there, this
    // unrelated write would have carried it to the disk.
    EXPECT_EQ(UserDefaults(defaultsPath()).number(TextADAlertView::kLastRecommendKey), std::optional<double>(kNoon));

    // 86460 seconds after kNoon, the time still on record, the entry is due just as it was at the
    // failed attempt.
    activate(kNoon + kDay + 60, &defaults);
    EXPECT_NE(AlertView::topmost(), nullptr) << "space freed";
    EXPECT_EQ(UserDefaults(defaultsPath()).number(TextADAlertView::kLastRecommendKey),
        std::optional<double>(kNoon + kDay + 60));
    dismissAlerts();
}

}  // namespace
}  // namespace desktop::test
