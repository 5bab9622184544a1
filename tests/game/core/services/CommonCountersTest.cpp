// Common's counters in the game state: the review prompt opens once its waiting time has passed
// and then every so many checks until the player answers it for good; the full-screen ad shows on
// the first and then every "times"-th occasion of its placement; neither while the game cannot save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/core/ui/ScreenTestSupport.h"

namespace gx::test {
namespace {

class CommonCountersTest : public ScreenTest {
protected:
    // The checks (1-based) at which the prompt opened, out of `checks` on the given day after the
    // first launch.
    std::vector<int> promptsOver(int checks, double daysAfterInstall)
    {
        SqlTestClock::setJulianDay(kTestJulianDay + daysAfterInstall);
        std::vector<int> prompts;
        for (int check = 1; check <= checks; ++check) {
            platform().requestLog().clear();
            Common::getInstance()->checkReview();
            if (!platform().requestLog().requests().empty()) {
                EXPECT_EQ(requests(), std::vector<std::string>{"review showPrompt()"});
                prompts.push_back(check);
            }
        }
        return prompts;
    }
    // The occasions (1-based) at which the ad of the placement showed, out of `occasions`.
    std::vector<int> adsOver(int placement, int occasions)
    {
        std::vector<int> shown;
        for (int occasion = 1; occasion <= occasions; ++occasion) {
            platform().requestLog().clear();
            Common::getInstance()->countFullAd(placement);
            if (!platform().requestLog().requests().empty()) {
                EXPECT_EQ(requests(), std::vector<std::string>{"ads showFullAd(" + std::to_string(placement) + ")"});
                shown.push_back(occasion);
            }
        }
        return shown;
    }
};

TEST_F(CommonCountersTest, TheReviewPromptOpensAfterItsWaitAndThenAtEveryIntervalthCheck)
{
    const struct {
        const char* settings;
        double day;
        int checks;
        std::vector<int> prompts;
    } cases[] = {
        {R"("REVIEW_PAST_DAY": 2, "REVIEW_INTERVAL_COUNT": 3)", 1.9, 4, {}},
        {R"("REVIEW_PAST_DAY": 2, "REVIEW_INTERVAL_COUNT": 3)", 2.0, 7, {1, 4, 7}},
        {R"("REVIEW_PAST_DAY": 0, "REVIEW_INTERVAL_COUNT": 3)", 0.0, 4, {1, 4}},
        // A remainder by zero stores NULL, which reads back as 0: every check opens it.
        {R"("REVIEW_PAST_DAY": 0, "REVIEW_INTERVAL_COUNT": 0)", 0.0, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        useSettings(c.settings);
        ASSERT_TRUE(run("update common set boot = 0"));
        EXPECT_EQ(promptsOver(c.checks, c.day), c.prompts) << c.settings << " day " << c.day;
    }
}

TEST_F(CommonCountersTest, APlayerWhoAnsweredForGoodIsNeverAskedAndAMissingRowAsksNothing)
{
    useSettings(R"("REVIEW_PAST_DAY": 0, "REVIEW_INTERVAL_COUNT": 1)");
    ASSERT_TRUE(run(sql::kNeverAskReview));
    EXPECT_EQ(promptsOver(3, 5.0), std::vector<int>{});
    EXPECT_EQ(queryInt("select boot from common"), -1);
    ASSERT_TRUE(run("delete from common"));
    EXPECT_EQ(promptsOver(2, 5.0), std::vector<int>{});
}

TEST_F(CommonCountersTest, TheFullScreenAdShowsOnTheFirstAndEveryTimesthOccasion)
{
    useSettings(kDefaultSettings, R"([{"times": 1}, {"times": 3}, {"times": 0}, {"name": "no times"}])");
    const struct {
        int placement;
        int occasions;
        std::vector<int> shown;
        int count;
    } cases[] = {
        {0, 3, {1, 2, 3}, 1},
        {1, 7, {1, 4, 7}, 1},
        {2, 3, {}, 0},
        {3, 2, {}, -1},
        {4, 2, {}, -1},
        {-1, 2, {}, -1},
    };
    // Placements 0 and 2 have rows from the first launch of this master data; 1 gets its row on
    // its first occasion.
    ASSERT_TRUE(run("delete from fullad"));
    ASSERT_TRUE(run("insert into fullad(key,times) values (0,0)"));
    ASSERT_TRUE(run("insert into fullad(key,times) values (2,0)"));
    for (const auto& c : cases) {
        EXPECT_EQ(adsOver(c.placement, c.occasions), c.shown) << "placement " << c.placement;
        const std::string count = "select times from fullad where key = " + std::to_string(c.placement);
        EXPECT_EQ(queryInt(count.c_str()), c.count) << "placement " << c.placement;
    }
}

// The ad shows only once its count is kept: a count that cannot be read (never taken for a
// placement without a row, which would start it over) or written shows no ad and changes nothing,
// and the next occasion after the fault counts and shows as the count says.
TEST_F(CommonCountersTest, AFullScreenAdWhoseCountIsNotKeptIsNotShown)
{
    useSettings(kDefaultSettings, R"([{"times": 3}])");
    const struct {
        const char* name;
        // The placement's row before the occasion: its count, or -1 for none.
        int count;
        const char* fault;
        const char* mend;
        // The count after the occasion with the fault, and after the next one.
        int countWithFault;
        int countAfter;
    } cases[] = {
        {"the count's table cannot be read", 3, "alter table fullad rename to fullad_away",
            "alter table fullad_away rename to fullad", 3, 1},
        {"the count's write is refused", 3,
            "create trigger keepCount before update on fullad begin select raise(abort, 'kept'); end",
            "drop trigger keepCount", 3, 1},
        {"the first count's row is refused", -1,
            "create trigger keepCount before insert on fullad begin select raise(abort, 'kept'); end",
            "drop trigger keepCount", -1, 1},
    };
    const std::string count = "select times from fullad where key = 0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run("delete from fullad"));
        if (c.count >= 0) {
            ASSERT_TRUE(run("insert into fullad(key,times) values (0," + std::to_string(c.count) + ")"));
        }
        ASSERT_TRUE(run(c.fault));
        testing::internal::CaptureStdout();
        EXPECT_EQ(adsOver(0, 1), std::vector<int>{});
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(run(c.mend)) << output;
        EXPECT_EQ(queryInt(count.c_str()), c.countWithFault) << output;
        EXPECT_EQ(adsOver(0, 1), std::vector<int>{1});
        EXPECT_EQ(queryInt(count.c_str()), c.countAfter);
    }
}

// A full disk that stays full through several rounds of play is told once and shows no ad: a write
// that changes nothing (as leaving the garden rewrites its rows) is no sign that space was freed,
// and an ad whose count cannot be written is not shown. Once space is freed the ad counts and shows
// again.
TEST_F(CommonCountersTest, AFullDiskThatStaysFullIsToldOnceAndShowsNoAd)
{
    useSettings(R"("MESSAGE_SAVE_DISK_FULL": "Disk full.", "MESSAGE_SAVE_FAILED": "Cannot save.")",
        R"([{"times": 3}, {"times": 1}])");
    Common* common = Common::getInstance();
    common->tellSaveProblems(GameDatabaseCheck{});
    // Both placements at an occasion that shows the ad.
    ASSERT_TRUE(run("delete from fullad"));
    ASSERT_TRUE(run("insert into fullad(key,times) values (0,3),(1,1)"));
    ASSERT_TRUE(run("update common set gold = 500"));
    ASSERT_TRUE(common->database.reopen());
    platform().requestLog().clear();
    testing::internal::CaptureStdout();
    {
        const ScopedFileSizeLimit full(4096);
        for (int round = 1; round <= 5; ++round) {
            SqlStatement unchanged("update common set gold = gold");
            unchanged.execute();
            common->countFullAd(0);
            common->countFullAd(1);
            SqlStatement spent("update common set gold = gold - 10");
            spent.execute();
        }
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(requests(), std::vector<std::string>{"device showAlert(Disk full.)"}) << output;
    EXPECT_EQ(queryInt("select gold from common"), 500);
    EXPECT_EQ(queryInt("select times * 10 + key from fullad where key = 0"), 30);
    EXPECT_EQ(queryInt("select times * 10 + key from fullad where key = 1"), 11);

    testing::internal::CaptureStdout();
    EXPECT_EQ(adsOver(0, 1), std::vector<int>{1}) << "space freed";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(queryInt("select times from fullad where key = 0"), 1);
}

// The counters are written under the player's rule: while the game cannot save, the review check
// neither counts nor asks (a "never" would not be kept) and the ad's count neither counts nor shows,
// and the save's word is the only thing the player meets, also when the check's own count is the
// first write to fail. Once a write is kept again they count, ask and show as before.
TEST_F(CommonCountersTest, WhileTheGameCannotSaveTheCountersAskNothingShowNothingAndWriteNothing)
{
    useSettings(R"("REVIEW_PAST_DAY": 0, "REVIEW_INTERVAL_COUNT": 2, "MESSAGE_SAVE_DISK_FULL": "Disk full.",
        "MESSAGE_SAVE_DAMAGED_IN_PLAY": "Damaged.", "MESSAGE_SAVE_FAILED": "Cannot save.")",
        R"([{"times": 1}])");
    Common* common = Common::getInstance();
    common->tellSaveProblems(GameDatabaseCheck{});
    const auto checkAndCount = [common] {
        platform().requestLog().clear();
        common->checkReview();
        common->countFullAd(0);
        common->checkReview();
        return requests();
    };
    const std::string adCount = "select times from fullad where key = 0";
    {
        SCOPED_TRACE("a disk that fills before anything failed");
        ASSERT_TRUE(run("update common set boot = 0"));
        const int ads = queryInt(adCount);
        ASSERT_TRUE(common->database.reopen());
        std::vector<std::string> met;
        testing::internal::CaptureStdout();
        {
            const ScopedFileSizeLimit full(4096);
            met = checkAndCount();
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(met, std::vector<std::string>{"device showAlert(Disk full.)"});
        EXPECT_EQ(queryInt("select boot from common"), 0);
        EXPECT_EQ(queryInt(adCount), ads);

        testing::internal::CaptureStdout();
        met = checkAndCount();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(met, (std::vector<std::string>{"review showPrompt()", "ads showFullAd(0)"})) << "space freed";
        EXPECT_EQ(queryInt("select boot from common"), 0) << "counted twice, every second check asks";
        EXPECT_EQ(queryInt(adCount), 1);
    }
    for (const UnsavedRunCase& c : kUnsavedRuns) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        ASSERT_TRUE(run("update common set boot = 0"));
        testing::internal::CaptureStdout();
        stopSaving(c.how);
        const std::vector<std::string> met = checkAndCount();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(met, std::vector<std::string>{});
        EXPECT_EQ(queryInt("select boot from common"), 0);
    }
}

}  // namespace
}  // namespace gx::test
