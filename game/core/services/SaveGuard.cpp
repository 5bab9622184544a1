/*
 * Turns the database's answer to whether it can save into either a go-ahead or a text for the
 * player. A check before the action and a report after a failed write both end in refuse, which
 * reads the current problem, logs one line and has refusalMessage build the text. No state is kept
 * here, so each call asks the database afresh.
 */
#include "game/core/services/SaveGuard.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "game/core/text/textFormat.h"

namespace {

// What the log line calls the action, and the key of its message.
struct Refusal {
    const char* name;
    const char* message;
};

Refusal refusalOf(SaveGuard::Action action)
{
    switch (action) {
    case SaveGuard::Action::BuyForGold:
        return {"a purchase for gold", SaveGuard::kBuyForGoldMessage};
    case SaveGuard::Action::BuyGoldPack:
        return {"a gold pack's purchase", SaveGuard::kBuyGoldPackMessage};
    case SaveGuard::Action::Draw:
        return {"a gacha draw", SaveGuard::kDrawMessage};
    case SaveGuard::Action::PlaceFood:
        return {"placing a food", SaveGuard::kPlaceFoodMessage};
    case SaveGuard::Action::MoveGarden:
        return {"a move to another garden", SaveGuard::kMoveGardenMessage};
    case SaveGuard::Action::ChooseParents:
        return {"a change of the parents", SaveGuard::kChooseParentsMessage};
    case SaveGuard::Action::Ship:
        break;
    }
    // Ship leaves the switch to end here, so every path returns a value; an action added without
    // its own case would be told as a shipping.
    return {"a shipping", SaveGuard::kShipMessage};
}

// The refusal of the action, logged, for why the game cannot save now.
std::string refuse(SaveGuard::Action action)
{
    // Read only after a check has failed, so that the reason matches the state that check left.
    const SqlDatabase::Problem why = Common::getInstance()->database.whyCannotSave();
    gx::engineLog("SaveGuard: %s is refused: the game cannot save, so it would not be kept", refusalOf(action).name);
    return SaveGuard::refusalMessage(action, why);
}

}  // namespace

std::optional<std::string> SaveGuard::refusal(Action action)
{
    if (Common::getInstance()->database.canSaveNow()) {
        return std::nullopt;
    }
    return refuse(action);
}

bool SaveGuard::refuseOver(gx::GxNode* screen, Action action)
{
    const std::optional<std::string> refused = refusal(action);
    if (refused) {
        Common::getInstance()->showDialog(screen, *refused, false, nullptr);
    }
    return refused.has_value();
}

std::string SaveGuard::failedWriteMessage(Action action, const char* failedKey)
{
    Common* common = Common::getInstance();
    // The write has just been tried: it is not tried again to tell why it failed.
    return common->database.canSave() ? common->getConfigString(failedKey) : refuse(action);
}

std::string SaveGuard::refusalMessage(Action action, SqlDatabase::Problem why)
{
    const Common* common = Common::getInstance();
    const std::string refused = common->getConfigString(refusalOf(action).message);
    if (!SqlDatabase::passes(why)) {
        return refused;
    }
    // Any passing problem other than DiskFull gets the in-use hint, so a new kind of passing
    // problem needs its own choice here.
    const char* hint = why == SqlDatabase::Problem::DiskFull ? kDiskFullHint : kInUseHint;
    // The order of the arguments matters: for DiskFull the refusal fills the first placeholder and
    // the disk hint the second.
    return formatText(common->getConfigString(kRefusalWithHint), {refused, common->getConfigString(hint)});
}
