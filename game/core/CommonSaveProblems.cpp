// Common's word to the player about the save: a damaged save set aside, or a game that cannot save.
#include "game/core/Common.h"

#include "game/core/NativeAccess.h"
#include "game/core/textFormat.h"

void Common::tellSaveProblems()
{
    if (!database.damagedFileKeptAs().empty()) {
        tellSaveProblem(SqlDatabase::Problem::DamagedFileSetAside);
    }
    if (!database.canSave()) {
        tellSaveProblem(SqlDatabase::Problem::CannotSave);
    }
    database.setProblemHandler([this](SqlDatabase::Problem problem) { tellSaveProblem(problem); });
}

void Common::tellSaveProblem(SqlDatabase::Problem problem)
{
    const std::string message = problem == SqlDatabase::Problem::DamagedFileSetAside
                                    ? formatText(getConfigString(kSaveDamagedMessage), {database.damagedFileKeptAs()})
                                    : getConfigString(kSaveFailedMessage);
    NativeAccess::getInstance()->showAlert(message);
}
