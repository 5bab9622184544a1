// SaveGuard: the game's one rule for an action that spends, earns or changes what the save holds
// while the game cannot save (the save found damaged during play, a carry waiting for a later
// start, a full disk, another program holding the save: SqlDatabase::canSave is false). Nothing
// such an action writes would be kept: the next screen that reads the save would show the gold, the
// foods, the garden's droppings, the garden lived in and the parents as they were, and a gold pack
// would be paid for and never credited. So the action is refused before anything is spent, sold,
// changed or asked of the store, and the player is told why and that nothing was spent or changed.
// The shop's item popup (a food or garden for gold, a gold pack before the store), the gacha
// (before its movie), the garden's shipping (before a flick sends anything off), the food and
// garden picker (before a food is placed or the garden changed), the shop's move to a garden just
// bought and the parent selection (before the pair is stored) ask it, and each shows the refusal as
// it shows its other messages. A screen whose write fails may ask it again, so that a failure that
// left the game unable to save is told as such rather than as one to try again.
//
// A full disk and another program holding the save pass: while one holds, the action first tries
// one write (SqlDatabase::canSaveNow) and goes on when it is kept, and a refusal then says why and
// what to do (free some space, close the other program) before trying again. The game's own
// counters follow the same rule. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "game/core/services/SqlDatabase.h"

namespace gx {
class GxNode;
}

class SaveGuard {
public:
    enum class Action {
        // A food or a garden bought in the shop for gold.
        BuyForGold,
        // A gold pack bought in the store for money.
        BuyGoldPack,
        // A draw of the gacha.
        Draw,
        // Children and droppings flicked into the garden's shipping box.
        Ship,
        // A food placed in the garden from the picker, which uses one up.
        PlaceFood,
        // A move to another garden the player owns.
        MoveGarden,
        // A new pair of parents.
        ChooseParents,
    };
    // The master data's texts of the refusals, in the player's language.
    static constexpr const char* kBuyForGoldMessage = "MESSAGE_SHOP_CANNOT_SAVE";
    static constexpr const char* kBuyGoldPackMessage = "MESSAGE_SHOP_GOLD_CANNOT_SAVE";
    static constexpr const char* kDrawMessage = "MESSAGE_GACHA_CANNOT_SAVE";
    static constexpr const char* kShipMessage = "MESSAGE_MAIN_CANNOT_SAVE";
    static constexpr const char* kPlaceFoodMessage = "MESSAGE_GOHAN_CANNOT_SAVE";
    static constexpr const char* kMoveGardenMessage = "MESSAGE_GOHAN_GARDEN_CANNOT_SAVE";
    static constexpr const char* kChooseParentsMessage = "MESSAGE_PARENTS_CANNOT_SAVE";
    // What the player can do about a problem that passes, after the refusal: "%s" is the refusal,
    // then the hint.
    static constexpr const char* kDiskFullHint = "SAVE_HINT_DISK_FULL";
    static constexpr const char* kInUseHint = "SAVE_HINT_IN_USE";
    static constexpr const char* kRefusalWithHint = "MESSAGE_CANNOT_SAVE_WITH_HINT";

    // Nullopt while what the action spends, earns or changes can be kept (SqlDatabase::canSaveNow,
    // which tries a write while a passing problem holds). Otherwise the action is refused, with one
    // log line, and this is the message that tells the player why and that nothing was spent or
    // changed, and for a problem that passes what to do before trying again.
    static std::optional<std::string> refusal(Action action);
    // True when the action is refused, its message shown in a one-button dialog over the screen.
    static bool refuseOver(gx::GxNode* screen, Action action);
    // What the player is told when the action's write failed: the refusal when the failure left the
    // game unable to save (so the reason, and what to do when it passes), otherwise the screen's
    // own text of the key. Tries no write of its own.
    static std::string failedWriteMessage(Action action, const char* failedKey);
    // The refusal of the action while the game cannot save for the reason, in the player's language.
    static std::string refusalMessage(Action action, SqlDatabase::Problem why);
};
