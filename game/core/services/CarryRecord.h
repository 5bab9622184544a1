// CarryRecord: the new save's own record of the carry made into it from a damaged save set aside, by
// the name of the kept file, and of whether the player has been told of it. The note beside the
// save (CarryNote) says a carry is still to be done; a note that outlives its carry (its removal
// refused, as for a name another mount lies over) would otherwise carry the kept save again at
// every start, over what was played since. So the carry records itself in the new save in its own
// transaction (SaveCarry), and the player's word about it once it is said: a start that finds the
// note of a carry the save records as told only removes the note again; one recorded as carried
// but not told (the run ended in between) tells, and writes nothing of the kept save again.
//
// The table is the game's own and only ever made by these writes; a save without it (every save
// before its first carry) records no carry. Main thread only.
#pragma once

#include <string>

class CarryRecord {
public:
    enum class State {
        // No carry from that kept file is recorded (or the record cannot be read).
        None,
        // Carried, the player not yet told.
        Carried,
        // Carried (or found to hold nothing to carry) and told.
        Told,
    };

    // On the game's database, inside the caller's transaction: the carry from the kept file (a path
    // beside the save, recorded by its name) is done, not yet told. False (logged) when it cannot
    // be written.
    static bool noteCarried(const std::string& keptAs);
    // On the game's database: the player has been told of the carry from the kept file, done or
    // not. False (logged) when it cannot be written.
    static bool noteTold(const std::string& keptAs);
    // What the game's database records of the carry from the kept file.
    static State stateOf(const std::string& keptAs);
    // What the save file records of it as the file lies, read before the game opens it (read-only
    // and immutable: nothing of it is changed, no journal beside it played). None when the file is
    // missing, no regular file, or cannot be read.
    static State stateIn(const std::string& save, const std::string& keptAs);
};
