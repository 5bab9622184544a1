#include "game/core/services/SaveGuard.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"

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
    return {"a shipping", SaveGuard::kShipMessage};
}

}  // namespace

std::optional<std::string> SaveGuard::refusal(Action action)
{
    Common* common = Common::getInstance();
    if (common->database.canSave()) {
        return std::nullopt;
    }
    const Refusal refused = refusalOf(action);
    gx::engineLog("SaveGuard: %s is refused: the game cannot save, so it would not be kept", refused.name);
    return common->getConfigString(refused.message);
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
    return refusal(action).value_or(Common::getInstance()->getConfigString(failedKey));
}
