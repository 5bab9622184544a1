// Common's word to the player about the save: a damaged save (or one of another shape) set aside and
// what became of it (carried over, carried at a later start, refused by the new save, nothing of it
// readable), one left as it is for a later start, what of theirs begins again, the purchases that
// stay in the kept save, a game that cannot save, a save found damaged during play, a save the game
// may not read or another program holds, a full disk. The alerts come in the order they are told,
// cause first, each after the one before has been answered.
#include "game/core/services/Common.h"

#include "game/core/services/CarryRecord.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/text/textFormat.h"

namespace {

// What became of the save set aside: "%s" is why, then where it was kept.
const char* keptSaveMessage(const GameDatabaseCheck& check)
{
    if (check.carried) {
        return Common::kSaveKeptCarriedMessage;
    }
    // A carry the new save could not take (a full disk) waits for a start that can save.
    if (!check.carryOver) {
        return Common::kSaveKeptCarryLaterMessage;
    }
    return check.carryRefused ? Common::kSaveKeptNotCarriedMessage : Common::kSaveKeptNewGameMessage;
}

// The word about the purchases paid for that stay in the kept save, saying no more than is known of
// them; null when none is known to stay there.
const char* purchasesLeftMessage(PurchasesLeft left)
{
    switch (left) {
    case PurchasesLeft::None:
        return nullptr;
    case PurchasesLeft::Unread:
        return Common::kSavePurchaseUnreadMessage;
    case PurchasesLeft::Unsure:
        return Common::kSavePurchaseLeftMessage;
    case PurchasesLeft::NotCarried:
        return Common::kSavePurchaseNotCarriedMessage;
    }
    return nullptr;
}

}  // namespace

void Common::tellSaveProblems(const GameDatabaseCheck& check)
{
    tellWhatStartUpFound(check);
    tellWhyCannotSave(std::nullopt);
    listenForSaveProblems();
    if (database.startIsHeld()) {
        // Another program held the save past the wait: start-up's part is done once it lets go, at
        // the first statement or action that opens the save, and the run goes on saving.
        database.startUpWhenOpened([this] { startUpHeldSave(); });
    }
}

void Common::startUpHeldSave()
{
    // The player was told the save is in use; what start-up finds now is told as at a start, cause
    // first, and the lock is not told again.
    const std::optional<SqlDatabase::Problem> toldBefore =
        database.canSave() ? std::nullopt : std::optional(database.whyCannotSave());
    database.setProblemHandler(nullptr);
    const GameDatabaseCheck check = prepareGameDatabase(config);
    // Still held, it is tried again at the next open, with nothing new to tell.
    if (!database.startIsHeld()) {
        tellWhatStartUpFound(check);
        tellWhyCannotSave(toldBefore);
    }
    listenForSaveProblems();
}

void Common::tellWhyCannotSave(std::optional<SqlDatabase::Problem> toldBefore)
{
    if (database.isDamaged()) {
        tellSaveProblem(SqlDatabase::Problem::DamagedDuringPlay);
    } else if (!database.canSave() && database.whyCannotSave() != toldBefore) {
        tellSaveProblem(database.whyCannotSave());
    }
}

void Common::listenForSaveProblems()
{
    database.setProblemHandler([this](SqlDatabase::Problem problem) { tellSaveProblem(problem); });
}

void Common::tellWhatStartUpFound(const GameDatabaseCheck& check)
{
    NativeAccess* const native = NativeAccess::getInstance();
    if (!database.damagedFileKeptAs().empty()) {
        native->showAlert(saveSetAsideMessage(keptSaveMessage(check)));
    }
    const std::string notCarried = saveParts(check.partsNotCarried, check.partsPartlyCarried);
    if (!notCarried.empty()) {
        native->showAlert(formatText(getConfigString(kSavePartNotCarriedMessage), {notCarried}));
    }
    if (const char* purchases = purchasesLeftMessage(check.purchasesLeft)) {
        native->showAlert(getConfigString(purchases));
    }
    if (!check.partsBegunAgain.empty()) {
        native->showAlert(formatText(getConfigString(kSavePartLostMessage), {saveParts(check.partsBegunAgain)}));
    }
    if (check.carryOver) {
        // Recorded in the new save before the note goes: a note that outlives its removal then
        // neither carries nor tells again.
        CarryRecord::noteTold(database.damagedFileKeptAs());
        database.endCarry();
    }
}

void Common::tellSaveProblem(SqlDatabase::Problem problem)
{
    std::string message;
    switch (problem) {
    case SqlDatabase::Problem::DamagedFileSetAside:
        message = saveSetAsideMessage(kSaveKeptNewGameMessage);
        break;
    case SqlDatabase::Problem::CannotSave:
        message = getConfigString(kSaveFailedMessage);
        break;
    case SqlDatabase::Problem::DamagedDuringPlay:
        message = getConfigString(kSaveDamagedInPlayMessage);
        break;
    case SqlDatabase::Problem::CannotRead:
        message = getConfigString(kSaveUnreadableMessage);
        break;
    case SqlDatabase::Problem::InUse:
        message = getConfigString(kSaveInUseMessage);
        break;
    case SqlDatabase::Problem::LeftForLater:
        message = saveSetAsideMessage(kSaveLeftCarryLaterMessage);
        break;
    case SqlDatabase::Problem::DiskFull:
        message = getConfigString(kSaveDiskFullMessage);
        break;
    case SqlDatabase::Problem::InUseDuringPlay:
        message = getConfigString(kSaveInUseDuringPlayMessage);
        break;
    }
    NativeAccess::getInstance()->showAlert(message);
}

std::string Common::saveSetAsideMessage(const char* outcome) const
{
    const std::string why = getConfigString(database.isOfAnotherShape() ? kSaveWhyOtherShape : kSaveWhyDamaged);
    return formatText(getConfigString(outcome), {why, database.damagedFileKeptAs()});
}

std::string Common::saveParts(const std::vector<const char*>& whole, const std::vector<const char*>& some) const
{
    std::string parts;
    const auto addPart = [this, &parts](const std::string& text) {
        parts += (parts.empty() ? "" : getConfigString(kSavePartSeparator)) + text;
    };
    for (const char* part : whole) {
        addPart(getConfigString(part));
    }
    for (const char* part : some) {
        addPart(formatText(getConfigString(kSavePartSome), {getConfigString(part)}));
    }
    return parts;
}
