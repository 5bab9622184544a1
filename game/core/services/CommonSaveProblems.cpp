// Common's word to the player about the save: a damaged save set aside (and what of it was carried
// over, and what of theirs could not be), parts of a save begun again, a game that cannot save, a
// save found damaged during play, a save the game may not read or another program holds.
#include "game/core/services/Common.h"

#include "game/core/services/NativeAccess.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/text/textFormat.h"

void Common::tellSaveProblems(const GameDatabaseCheck& check)
{
    if (!database.damagedFileKeptAs().empty()) {
        const char* message = check.carried ? kSaveCarriedMessage : kSaveDamagedMessage;
        NativeAccess::getInstance()->showAlert(formatText(getConfigString(message), {database.damagedFileKeptAs()}));
    }
    std::string parts;
    const auto addPart = [this, &parts](const std::string& text) {
        parts += (parts.empty() ? "" : getConfigString(kSavePartSeparator)) + text;
    };
    for (const char* part : check.partsNotCarried) {
        addPart(getConfigString(part));
    }
    for (const char* part : check.partsPartlyCarried) {
        addPart(formatText(getConfigString(kSavePartSome), {getConfigString(part)}));
    }
    if (!parts.empty()) {
        NativeAccess::getInstance()->showAlert(formatText(getConfigString(kSavePartNotCarriedMessage), {parts}));
    }
    if (check.purchasesLeftBehind) {
        NativeAccess::getInstance()->showAlert(getConfigString(kSavePurchaseLeftMessage));
    }
    if (check.partsLost) {
        NativeAccess::getInstance()->showAlert(getConfigString(kSavePartLostMessage));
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
        message = formatText(getConfigString(kSaveDamagedMessage), {database.damagedFileKeptAs()});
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
    }
    NativeAccess::getInstance()->showAlert(message);
}
