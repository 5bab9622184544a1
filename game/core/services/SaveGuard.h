// SaveGuard: the game's one rule for an action that spends or earns while the game cannot save (the
// save found damaged during play, a carry waiting for a later start, a full disk, another program
// holding the save: SqlDatabase::canSave is false). Nothing such an action writes would be kept:
// the next screen that reads the save would show the gold, the foods and the garden's droppings as
// they were, and a gold pack would be paid for and never credited. So the action is refused before
// anything is spent, sold or asked of the store, and the player is told why and that nothing was
// spent. The shop's item popup (a food or garden for gold, a gold pack before the store), the gacha
// (before its movie) and the garden's shipping (before a flick sends anything off) ask it, and each
// shows the refusal as it shows its other messages. Main thread only.
#pragma once

#include <optional>
#include <string>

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
    };
    // The master data's texts of the refusals, in the player's language.
    static constexpr const char* kBuyForGoldMessage = "MESSAGE_SHOP_CANNOT_SAVE";
    static constexpr const char* kBuyGoldPackMessage = "MESSAGE_SHOP_GOLD_CANNOT_SAVE";
    static constexpr const char* kDrawMessage = "MESSAGE_GACHA_CANNOT_SAVE";
    static constexpr const char* kShipMessage = "MESSAGE_MAIN_CANNOT_SAVE";

    // Nullopt while what the action spends or earns can be kept. Otherwise the action is refused,
    // with one log line, and this is the message that tells the player why and that nothing was
    // spent.
    static std::optional<std::string> refusal(Action action);
};
