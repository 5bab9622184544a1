/*
 * Reads four totals of the player's belongings from the database, turns them into one line of text
 * and back, and keeps an append-only file of such lines around the steps of a session. Writing
 * goes through record, which appends and syncs; reading goes through completeRecords, and read
 * then joins a begin with the end that follows it. Both directions share the words and labels
 * below, so a change to one side must be made on the other. An end carries no index, so the caller
 * must alternate begin and end.
 */
#include "tools/session/SessionLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "game/core/services/masterData.h"
#include "tools/session/sessionOutput.h"

namespace {

// The run record is compared whole, the other two words as prefixes with their blank. A step's
// name must not hold the "; may " separator: parseBegin would take the rest of the name for
// holdings and refuse the record.
constexpr std::string_view kRunRecord = "run";
constexpr std::string_view kBeginWord = "begin ";
constexpr std::string_view kMaySeparator = "; may ";
constexpr std::string_view kEndWord = "end ";

// Takes "LABEL" and a whole number in range off the front of the text; false, with the text
// untouched, when they are not there.
template <class Number>
bool readField(std::string_view* text, std::string_view label, Number* value)
{
    if (text->substr(0, label.size()) != label) {
        return false;
    }
    const char* first = text->data() + label.size();
    const char* last = text->data() + text->size();
    Number number{};
    // from_chars skips no blanks and takes no plus sign, so "gold= 5" is refused; a number too
    // large for the type comes back as an error.
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end == first) {
        return false;
    }
    *value = number;
    // The end is measured from the start of the text, so the label goes with the number: " sold=12
    // children=3" loses 8 characters and leaves " children=3".
    text->remove_prefix(static_cast<size_t>(end - text->data()));
    return true;
}

// "INDEX NAME; may HOLDINGS; may HOLDINGS...": the step and at least one allowed state, all of
// them whole; false for anything else.
bool parseBegin(std::string_view text, SessionJournal::Entry* entry)
{
    const size_t firstMay = text.find(kMaySeparator);
    if (firstMay == std::string_view::npos) {
        return false;
    }
    std::string_view step = text.substr(0, firstMay);
    // With the empty label the number must stand at the very front. "2 births" leaves " births"; a
    // remainder under two characters means a step without a name.
    if (!readField(&step, "", &entry->index) || entry->index < 0 || step.size() < 2 || step.front() != ' ') {
        return false;
    }
    entry->name = std::string(step.substr(1));
    for (size_t at = firstMay; at != std::string_view::npos;) {
        const size_t from = at + kMaySeparator.size();
        // Each piece runs to the next separator, the last one to the end of the text; npos then
        // ends the loop.
        const size_t next = text.find(kMaySeparator, from);
        Holdings holdings;
        if (!Holdings::parse(std::string(text.substr(from, next == std::string_view::npos ? text.npos : next - from)),
                             &holdings)) {
            return false;
        }
        // A later piece may still be refused, with the entry already partly filled, so the caller
        // must drop the entry on false.
        entry->allowed.push_back(holdings);
        at = next;
    }
    return true;
}

// The whole text of a file; "" when there is none.
std::string fileText(const std::string& path)
{
    // Binary mode keeps the length of the text equal to the file's bytes, which the constructor's
    // cut relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The length of the text's complete records: up to and with its last line end.
size_t completeLength(const std::string& text)
{
    const size_t lastEnd = text.rfind('\n');
    // "run" with its line end and then "beg" gives 4; a text without any line end gives 0.
    return lastEnd == std::string::npos ? 0 : lastEnd + 1;
}

}  // namespace

Holdings Holdings::read(const Query& query)
{
    Holdings holdings;
    holdings.gold = query("select gold from common");
    // A sum over no rows is null in SQL, so coalesce turns an empty table into 0.
    holdings.sold = query("select coalesce(sum(qty), 0) from pomvi");
    // A slot with a negative pomvi is empty; gardenSaved in the session script counts by the same
    // rule.
    holdings.children = query("select count(*) from children where pomvi >= 0");
    holdings.foods = query("select coalesce(sum(qty), 0) from gohan");
    return holdings;
}

bool Holdings::matches(const Holdings& other) const
{
    // The wildcard works from either side, so matching is not transitive: 2 and 3 children both
    // match any count, but not each other. That is why the script's allow compares the children
    // once more.
    const bool sameChildren =
        children == kAnyChildren || other.children == kAnyChildren || children == other.children;
    return gold == other.gold && sold == other.sold && foods == other.foods && sameChildren;
}

std::string Holdings::text() const
{
    // The wildcard is written as children=-1 and parses back to itself, so it survives the
    // journal.
    return "gold=" + std::to_string(gold) + " sold=" + std::to_string(sold) + " children=" +
           std::to_string(children) + " foods=" + std::to_string(foods);
}

bool Holdings::parse(const std::string& text, Holdings* holdings)
{
    // Filled apart from the caller's holdings, which stay untouched when a later field is refused.
    Holdings read;
    std::string_view rest(text);
    const bool whole = readField(&rest, "gold=", &read.gold) && readField(&rest, " sold=", &read.sold) &&
                       readField(&rest, " children=", &read.children) && readField(&rest, " foods=", &read.foods) &&
                       rest.empty();
    if (!whole) {
        return false;
    }
    *holdings = read;
    return true;
}

long long pendingCreditPoints(const picojson::value& packs,
                              const std::function<std::vector<std::string>(const char* sql)>& texts)
{
    // Purchased (state 1) in the store, and no credit row for it in the game (whose table comes
    // with the first credit).
    if (texts("select name from sqlite_master where name = 'store_journal'").empty()) {
        // The queries below name this table, and SQLite refuses a statement on a table that does
        // not exist.
        return 0;
    }
    const bool anyCredit = !texts("select name from sqlite_master where name = 'store_credited'").empty();
    const std::vector<std::string> products =
        texts(anyCredit ? "select product from store_journal where state = 1 and cast(id as text) not in "
                          "(select transaction_id from store_credited)"
                        : "select product from store_journal where state = 1");
    long long points = 0;
    // A product comes up once for each open purchase, so two purchases of a pack of 500 points add
    // 1000.
    for (const std::string& product : products) {
        // The game credits every pack of the identifier, each read as a whole number.
        for (size_t i = 0; i < masterCount(packs); ++i) {
            const picojson::value& pack = masterElement(packs, static_cast<long>(i));
            if (masterString(masterMember(pack, "itemid"), "") == product) {
                points += masterInt(masterNumber(masterMember(pack, "point"), 0.0));
            }
        }
    }
    return points;
}

SessionJournal::SessionJournal(const std::string& path)
    : m_fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644))
{
    if (m_fd < 0) {
        return;
    }
    // A record an earlier run was killed in the middle of would run into this run's first one.
    const std::string text = fileText(path);
    const size_t complete = completeLength(text);
    // The descriptor is in append mode, so after the cut the next write lands at the new end
    // without a seek. Left in place, the tail would join the run record into one line that is
    // neither.
    if (complete < text.size() && ftruncate(m_fd, static_cast<off_t>(complete)) != 0) {
        sessionPrint(stderr, "session: cannot cut the unfinished last record of the journal %s", path.c_str());
        close(m_fd);
        m_fd = -1;
        return;
    }
    // A run that cannot write its own record closes the journal, since its steps would otherwise
    // be read as the previous run's.
    if (!record(std::string(kRunRecord))) {
        close(m_fd);
        m_fd = -1;
    }
}

SessionJournal::~SessionJournal()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool SessionJournal::begin(int index, const std::string& name, const std::vector<Holdings>& allowed)
{
    // Gives, say, "begin 2 births; may gold=0 sold=0 children=-1 foods=0". At least one allowed
    // state is needed, or parseBegin refuses the record.
    std::string text = std::string(kBeginWord) + std::to_string(index) + " " + name;
    for (const Holdings& holdings : allowed) {
        text += std::string(kMaySeparator) + holdings.text();
    }
    return record(text);
}

bool SessionJournal::end(const Holdings& left)
{
    return record(std::string(kEndWord) + left.text());
}

bool SessionJournal::record(const std::string& text)
{
    if (m_fd < 0) {
        return false;
    }
    // One append of the whole record: a kill leaves it whole or without its line end.
    const std::string line = text + "\n";
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t result = write(m_fd, line.data() + written, line.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as a failure too, or the loop could turn forever without progress.
        if (result <= 0) {
            sessionPrint(stderr, "session: the journal could not be written");
            return false;
        }
        written += static_cast<size_t>(result);
    }
    // Success is told only after the sync, so a caller that waits for it starts the step with the
    // record already handed to the disk.
    return fsync(m_fd) == 0;
}

std::vector<std::string> SessionJournal::completeRecords(const std::string& path)
{
    const std::string text = fileText(path);
    std::istringstream complete(text.substr(0, completeLength(text)));
    std::vector<std::string> records;
    std::string line;
    while (std::getline(complete, line)) {
        records.push_back(line);
    }
    return records;
}

int SessionJournal::runs(const std::string& path)
{
    const std::vector<std::string> records = completeRecords(path);
    return static_cast<int>(std::count(records.begin(), records.end(), kRunRecord));
}

std::vector<SessionJournal::Entry> SessionJournal::read(const std::string& path)
{
    std::vector<Entry> entries;
    int run = 0;
    // Whether the last entry is this run's step still waiting for its end.
    bool stepOpen = false;
    for (const std::string& text : completeRecords(path)) {
        const std::string_view record(text);
        Entry entry;
        Holdings left;
        if (record == kRunRecord) {
            ++run;
            // A step still open here belonged to a run that stopped before its end, and it stays
            // unfinished.
            stepOpen = false;
        } else if (record.substr(0, kBeginWord.size()) == kBeginWord) {
            // A begin that does not parse also closes the step before it, so that the next end is
            // not credited to the wrong entry.
            stepOpen = parseBegin(record.substr(kBeginWord.size()), &entry);
            if (stepOpen) {
                entry.run = run;
                entries.push_back(entry);
            }
        } else if (record.substr(0, kEndWord.size()) == kEndWord) {
            // An open step means its entry was the last one pushed, so back() exists. An end that
            // does not parse leaves the step unfinished.
            if (stepOpen && Holdings::parse(std::string(record.substr(kEndWord.size())), &left)) {
                entries.back().finished = true;
                entries.back().left = left;
            }
            stepOpen = false;
        }
    }
    return entries;
}
