// Common's word to the player about the save: a damaged save (or one of another shape) set aside and
// what became of it (carried over, carried at a later start, nothing of it readable), one left as it
// is for a later start, what of theirs begins again, a game that cannot save, a save found damaged
// during play, a save the game may not read or another program holds. The alerts come in the
// order they are told, cause first, each after the one before has been answered.
#include "game/core/services/Common.h"

#include "game/core/services/NativeAccess.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/text/textFormat.h"

void Common::tellSaveProblems(const GameDatabaseCheck& check)
{
    NativeAccess* const native = NativeAccess::getInstance();
    if (!database.damagedFileKeptAs().empty()) {
        // A carry the new save could not take (a full disk) waits for a start that can save.
        const char* outcome = check.carried     ? kSaveKeptCarriedMessage
                              : check.carryOver ? kSaveKeptNewGameMessage
                                                : kSaveKeptCarryLaterMessage;
        native->showAlert(saveSetAsideMessage(outcome));
    }
    const std::string notCarried = saveParts(check.partsNotCarried, check.partsPartlyCarried);
    if (!notCarried.empty()) {
        native->showAlert(formatText(getConfigString(kSavePartNotCarriedMessage), {notCarried}));
    }
    if (check.purchasesLeftBehind) {
        native->showAlert(getConfigString(kSavePurchaseLeftMessage));
    }
    if (!check.partsBegunAgain.empty()) {
        native->showAlert(formatText(getConfigString(kSavePartLostMessage), {saveParts(check.partsBegunAgain)}));
    }
    if (check.carryOver) {
        database.endCarry();
    }
    if (database.isDamaged()) {
        tellSaveProblem(SqlDatabase::Problem::DamagedDuringPlay);
    } else if (!database.canSave()) {
        tellSaveProblem(database.whyCannotSave());
    }
    database.setProblemHandler([this](SqlDatabase::Problem problem) { tellSaveProblem(problem); });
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
