// Common's counters in the game-state database: the review prompt's launch counter and the
// full-screen ad's count per placement. They are written under the player's rule
// (SqlDatabase::canSaveNow): never while the player's own writes would be refused.
#include "game/core/services/Common.h"

#include <limits>
#include <optional>

#include "engine/core/base/GxLog.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"

namespace {

constexpr const char* kReviewPastDaySetting = "REVIEW_PAST_DAY";
constexpr const char* kReviewIntervalSetting = "REVIEW_INTERVAL_COUNT";
constexpr const char* kFullAdTable = "fullad";
constexpr const char* kFullAdTimesField = "times";
// The review counter of a player who asked never to be asked again.
constexpr int kReviewNeverAgain = 0;

}  // namespace

void Common::checkReview()
{
    const double pastDays = getConfigNumber(kReviewPastDaySetting, 0.0);
    const double interval = getConfigNumber(kReviewIntervalSetting, 0.0);
    int boot = kReviewNeverAgain;
    {
        SqlStatement review(sql::kSelectReviewState);
        if (!review.step()) {
            return;
        }
        boot = review.getInt("boot");
        if (boot < kReviewNeverAgain || review.getDouble("past_day") < pastDays) {
            return;
        }
    }
    // Counted before the prompt opens, under the rule of every write: a run that cannot save asks
    // for no review (a "never" would not be kept, and the player would be asked again), and a
    // count that fails is told as the save's problem, with no prompt over it.
    if (!database.canSaveNow()) {
        return;
    }
    // A count of 0 makes SQLite store NULL, which reads back as 0: the prompt then opens at every
    // check, as the master data asks.
    SqlStatement count(sql::kCountReviewBoot);
    count.bindInt(masterInt(interval));
    if (!count.execute()) {
        return;
    }
    if (boot == 0) {
        NativeAccess::getInstance()->dialogReview();
    }
}

void Common::countFullAd(int placement)
{
    const int every = getRowInt(kFullAdTable, placement, kFullAdTimesField);
    // A placement outside the table, or one without a positive "times", never shows an ad. Nor
    // does a run that cannot save: the count is written under the rule of every write, and a count
    // that is not kept would show the ad at every occasion.
    if (every <= 0 || !database.canSaveNow()) {
        return;
    }
    bool show = false;
    if (!writeFullAdCount(placement, every, &show)) {
        gx::engineLog("Common: the full-screen ad count of placement %d was not kept; no ad is shown", placement);
        return;
    }
    // Shown only once its count is in the file: an ad whose count was lost would come back at the
    // next occasion.
    if (show) {
        NativeAccess::getInstance()->showFullAd(placement);
    }
    if (!database.reopen()) {
        gx::engineLog("Common: the full-screen ad count was not flushed");
    }
}

bool Common::writeFullAdCount(int placement, int every, bool* show)
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return false;
    }
    std::optional<int> count;
    {
        SqlStatement select(sql::kSelectFullAdCount);
        select.bindInt(placement);
        const bool row = select.step();
        // A count that could not be read is not "no row": a new row would start it over.
        if (select.hasFailed()) {
            return false;
        }
        if (row) {
            count = select.getIntAt(0);
        }
    }
    if (!count) {
        SqlStatement insert(sql::kInsertFullAdCount);
        insert.bindInt(placement);
        if (!insert.execute()) {
            return false;
        }
        count = 0;
    }
    // The count runs up to the next showing; a damaged count at the top of the range starts over.
    *show = *count % every == 0;
    const int next = *show ? 1 : (*count < std::numeric_limits<int>::max() ? *count + 1 : 1);
    SqlStatement update(sql::kUpdateFullAdCount);
    update.bindInt(next);
    update.bindInt(placement);
    return update.executeOnRows() && transaction.commit();
}
