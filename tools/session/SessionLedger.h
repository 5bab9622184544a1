// SessionLedger: what the database holds of the player's belongings (gold, children shipped,
// children in the garden's slots, foods held), read the same way by the session program and by
// the test that kills it, and the journal the program keeps of its steps.
//
// Before each step the program journals the holdings the database has and every holding the step
// may leave behind, in the order its writes commit (a flick's sale in the garden, a purchase, a
// credit); after it, the holdings it left. A test that kills the program at any moment can then
// tell from the database and the journal alone whether a write was lost, half done or done twice:
// the database must hold one of the states the open step allows, or what the last finished step
// left.
//
// The journal is a text of records, one a line, each written whole by one append: "run" when a
// run opens it, "begin INDEX NAME; may HOLDINGS; may HOLDINGS..." before a step and "end
// HOLDINGS" after it. A step and its allowed states are one record, so a kill can never leave a
// step without them; a last record the kill cut short has no line end and counts as not written.
#pragma once

#include <picojson.h>

#include <functional>
#include <string>
#include <vector>

struct Holdings {
    // A count of children that births may have changed: any count matches it.
    static constexpr long long kAnyChildren = -1;

    long long gold = 0;
    long long sold = 0;
    long long children = 0;
    long long foods = 0;

    // A whole-number query of the database; -1 when it yields no row.
    using Query = std::function<long long(const char* sql)>;
    static Holdings read(const Query& query);

    bool matches(const Holdings& other) const;
    // "gold=G sold=S children=C foods=F", and back; false for a text that is not exactly one (a
    // missing or extra field, a number out of range, anything after the last).
    std::string text() const;
    static bool parse(const std::string& text, Holdings* holdings);
};

// Gold the store has sold that the game has not credited yet: the points of the packs (the master
// data's "gold" rows of the product, as the game credits them) the store's journal holds as
// purchased without a credit row. `texts` yields the first column of each row.
long long pendingCreditPoints(const picojson::value& packs,
                              const std::function<std::vector<std::string>(const char* sql)>& texts);

class SessionJournal {
public:
    // One step as the journal has it.
    struct Entry {
        int run = 0;
        int index = 0;
        std::string name;
        // The holdings the database had at the step's start, then those the step may leave.
        std::vector<Holdings> allowed;
        bool finished = false;
        Holdings left;
    };

    // Appends to the file, after cutting off a last record an earlier run left unfinished; each
    // record reaches the disk whole, before what it announces happens.
    explicit SessionJournal(const std::string& path);
    ~SessionJournal();
    SessionJournal(const SessionJournal&) = delete;
    SessionJournal& operator=(const SessionJournal&) = delete;
    bool isOpen() const { return m_fd >= 0; }

    // False, with a line on standard error, when the record could not be written whole.
    bool begin(int index, const std::string& name, const std::vector<Holdings>& allowed);
    bool end(const Holdings& left);

    // The steps of a journal file, run by run (each "run" record starts one). A last record the
    // kill cut short is left out, and so is any record that does not read whole (with it the end
    // of its step).
    static std::vector<Entry> read(const std::string& path);
    // The runs that opened the journal (a run killed before it did is not one).
    static int runs(const std::string& path);

private:
    bool record(const std::string& text);
    // The records of the file's text that end with their line end.
    static std::vector<std::string> completeRecords(const std::string& path);

    int m_fd = -1;
};
