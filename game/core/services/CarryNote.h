// CarryNote: the note that lies beside the save while a damaged save set aside at the start has not
// yet been carried from and the player told. Setting the save aside, carrying what still reads of
// it into the new one and telling the player are steps of one start; a run that ends between them
// (killed, the power cut) would leave a new save that the next start takes for a first start, or
// one carried into without a word of what the damage took (the children), and the kept file would
// never be read again. So the note naming the kept file is written, and synced, before the save is
// set aside, and removed once start-up has carried and told: a start that finds it carries from the
// file it names and tells. The new save records the carry and the telling (CarryRecord), so a note
// that outlives them (its removal refused) is only removed again: it never carries twice.
//
// A save that cannot be noted is not set aside at all (SqlDatabase): it stays where it is until a
// start that can write the note sets it aside and carries.
//
// The note lies in the data directory like any other file there, so it is read as outside input:
// only a regular file is read, and only a name of a damaged file of that save lying beside it,
// followed by nothing or by the line saying the save was set aside for the shape of its tables, is
// taken (anything else is refused with a log line).
#pragma once

#include <string>

class CarryNote {
public:
    // What the note's name adds to the save's.
    static constexpr const char* kSuffix = ".carry-pending";

    // What a note says.
    struct Pending {
        // The kept file, beside the save; empty for no note.
        std::string keptAs;
        // The save was set aside for holding tables of a shape this version does not make, not
        // for damage: the player is told so when the carry is done.
        bool otherShape = false;
    };

    // Writes the note that the save is set aside as `keptAs` (a name beside it) and not yet carried
    // from, whole and on the disk, or not at all; false (logged) when it cannot be written, and
    // then what lies under its name (no regular file) is left as it is.
    static bool write(const std::string& save, const std::string& keptAs, bool otherShape);
    // What the note beside the save says; no kept file when there is no note, and with a log line
    // when it is no regular file (left as it is, like any such name in the data directory), or
    // names no damaged file of the save or one that is not there (the run ended before the save
    // was set aside), or says more than the note ever does: then the note is removed (the log line
    // says when it cannot be). Temporary files a write of the note left when its run ended are
    // removed first.
    static Pending read(const std::string& save);
    // Removes the note, if one is (a regular file), and syncs the directory: the carry is done.
    // False, with a log line saying why, when a note is there and cannot be removed (a name another
    // mount lies over, a directory the game may not write in); the carry's record in the save
    // (CarryRecord) then keeps it from being carried again.
    static bool remove(const std::string& save);
};
