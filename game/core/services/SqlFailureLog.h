// SqlFailureLog: which failures of the game's statements the engine log has told already, so that a
// failure that lasts (a statement run every frame on a save another program holds) is one line, not
// one a frame. A statement's failure is logged when it is new: the statement's first, one with
// another reason than the last logged for that statement, or one after the statement succeeded.
// SqlDatabase owns one for its file; SqlStatement asks it before each failure's log line and tells it
// of each success. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class SqlFailureLog {
public:
    // How many statements' failures are remembered at most; past it everything is forgotten, and
    // each failure is logged once more.
    static constexpr size_t kMaxRemembered = 64;

    // Behaviour
    // True when this failure of the statement is to be logged, and then it is remembered; false
    // when it is the one logged last for the statement and the statement has not succeeded since.
    bool isNew(std::string_view statement, std::string_view reason);
    // The statement succeeded: its next failure is logged whatever it is. Nothing is looked up
    // while no statement is failing, as on every frame of a sound save.
    void succeeded(const char* statement);
    // Every failure is logged again (a file of its own starts without any).
    void forget() { m_lastReasons.clear(); }

private:
    // The reason last logged for each statement, by the statement's text.
    std::map<std::string, std::string, std::less<>> m_lastReasons;
};
