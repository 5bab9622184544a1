// SessionLedger: what the database holds of the player's belongings (gold, children shipped,
// children in the garden's slots, foods held), read the same way by the session program and by
// the test that kills it, and the journal the program keeps of its steps.
//
// Before each step the program journals the holdings the database has and every holding the step
// may leave behind, in the order its writes commit (a garden saving its sales, a purchase, a
// credit); after it, the holdings it left. A test that kills the program at any moment can then
// tell from the database and the journal alone whether a write was lost, half done or done twice:
// the database must hold one of the states the open step allows, or what the last finished step
// left.
#pragma once

#include <picojson.h>

#include <cstdio>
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
    // "gold=G sold=S children=C foods=F", and back; false for a text that is not one.
    std::string text() const;
    static bool parse(const std::string& text, Holdings* holdings);
};

// Gold the store has sold that the game has not credited yet: the points of the packs (the master
// data's "gold" rows) the store's journal holds as purchased without a credit row. `texts` yields
// the first column of each row.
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

    // Appends to the file; lines reach the disk one by one, before what they announce happens.
    explicit SessionJournal(const std::string& path);
    ~SessionJournal();
    SessionJournal(const SessionJournal&) = delete;
    SessionJournal& operator=(const SessionJournal&) = delete;
    bool isOpen() const { return m_file != nullptr; }

    void begin(int index, const std::string& name, const std::vector<Holdings>& allowed);
    void end(const Holdings& left);

    // The steps of a journal file, run by run (each "run" line starts one); a last line the kill
    // cut short is left out.
    static std::vector<Entry> read(const std::string& path);
    // The runs that opened the journal (a run killed before it did is not one).
    static int runs(const std::string& path);

private:
    void line(const std::string& text);
    static std::vector<std::string> completeLines(const std::string& path);

    std::FILE* m_file = nullptr;
};
