#include "tools/session/SessionLedger.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/core/masterData.h"

Holdings Holdings::read(const Query& query)
{
    Holdings holdings;
    holdings.gold = query("select gold from common");
    holdings.sold = query("select coalesce(sum(qty), 0) from pomvi");
    holdings.children = query("select count(*) from children where pomvi >= 0");
    holdings.foods = query("select coalesce(sum(qty), 0) from gohan");
    return holdings;
}

bool Holdings::matches(const Holdings& other) const
{
    const bool sameChildren =
        children == kAnyChildren || other.children == kAnyChildren || children == other.children;
    return gold == other.gold && sold == other.sold && foods == other.foods && sameChildren;
}

std::string Holdings::text() const
{
    return "gold=" + std::to_string(gold) + " sold=" + std::to_string(sold) + " children=" +
           std::to_string(children) + " foods=" + std::to_string(foods);
}

bool Holdings::parse(const std::string& text, Holdings* holdings)
{
    Holdings read;
    const int fields = std::sscanf(text.c_str(), "gold=%lld sold=%lld children=%lld foods=%lld", &read.gold,
                                   &read.sold, &read.children, &read.foods);
    if (fields != 4) {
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
        return 0;
    }
    const bool anyCredit = !texts("select name from sqlite_master where name = 'store_credited'").empty();
    const std::vector<std::string> products =
        texts(anyCredit ? "select product from store_journal where state = 1 and cast(id as text) not in "
                          "(select transaction_id from store_credited)"
                        : "select product from store_journal where state = 1");
    long long points = 0;
    for (const std::string& product : products) {
        // The first pack of the identifier is the one the store sells.
        for (size_t i = 0; i < masterCount(packs); ++i) {
            const picojson::value& pack = masterElement(packs, static_cast<long>(i));
            if (masterString(masterMember(pack, "itemid"), "") == product) {
                points += static_cast<long long>(masterNumber(masterMember(pack, "point"), 0.0));
                break;
            }
        }
    }
    return points;
}

SessionJournal::SessionJournal(const std::string& path)
    : m_file(std::fopen(path.c_str(), "a"))
{
    if (m_file != nullptr) {
        line("run");
    }
}

SessionJournal::~SessionJournal()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void SessionJournal::begin(int index, const std::string& name, const std::vector<Holdings>& allowed)
{
    line("begin " + std::to_string(index) + " " + name);
    for (const Holdings& holdings : allowed) {
        line("may " + holdings.text());
    }
}

void SessionJournal::end(const Holdings& left)
{
    line("end " + left.text());
}

void SessionJournal::line(const std::string& text)
{
    if (m_file == nullptr) {
        return;
    }
    std::fputs((text + "\n").c_str(), m_file);
    std::fflush(m_file);
    fsync(fileno(m_file));
}

std::vector<std::string> SessionJournal::completeLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A last line without its end is one the kill cut short.
    const size_t end = whole.rfind('\n');
    std::istringstream text(end == std::string::npos ? std::string() : whole.substr(0, end + 1));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        lines.push_back(line);
    }
    return lines;
}

int SessionJournal::runs(const std::string& path)
{
    const std::vector<std::string> lines = completeLines(path);
    return static_cast<int>(std::count(lines.begin(), lines.end(), "run"));
}

std::vector<SessionJournal::Entry> SessionJournal::read(const std::string& path)
{
    std::vector<Entry> entries;
    int run = 0;
    for (const std::string& line : completeLines(path)) {
        const std::string word = line.substr(0, line.find(' '));
        const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
        Holdings holdings;
        if (word == "run") {
            ++run;
        } else if (word == "begin") {
            Entry entry;
            entry.run = run;
            std::istringstream fields(rest);
            fields >> entry.index;
            std::getline(fields >> std::ws, entry.name);
            entries.push_back(entry);
        } else if (word == "may" && !entries.empty() && Holdings::parse(rest, &holdings)) {
            entries.back().allowed.push_back(holdings);
        } else if (word == "end" && !entries.empty() && Holdings::parse(rest, &holdings)) {
            entries.back().finished = true;
            entries.back().left = holdings;
        }
    }
    return entries;
}
