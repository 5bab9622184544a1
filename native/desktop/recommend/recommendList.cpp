/*
 * Turns recommendation data into checked entries. parseRecommendAnswer() parses the downloaded
 * text, looks at its success flag and passes the list to readRecommendations(), which also serves
 * lists read back from storage. Each entry goes through readEntry() and its texts through
 * readText(). The first broken rule fills in the problem and refuses the whole list.
 */
#include "native/desktop/recommend/recommendList.h"

#include <cmath>

#include "game/core/services/masterData.h"
#include "native/desktop/browser/webAddress.h"

namespace {

constexpr const char* kSuccessKey = "is_success";
constexpr const char* kDataKey = "data";

// A text field: false when it is present but not a short enough text.
bool readText(const picojson::object& entry, const char* key, std::optional<std::string>* out, std::string* problem)
{
    const auto found = entry.find(key);
    // An absent field and an explicit null are the same: both succeed and leave the output without
    // a value.
    if (found == entry.end() || found->second.is<picojson::null>()) {
        return true;
    }
    if (!found->second.is<std::string>()) {
        *problem = std::string("an entry's \"") + key + "\" is not a text";
        return false;
    }
    const std::string& text = found->second.get<std::string>();
    // Counts bytes, not characters, so a text in a multi-byte encoding reaches the limit with
    // fewer characters. Exactly 2000 bytes pass.
    if (text.size() > kMaxRecommendTextBytes) {
        *problem = std::string("an entry's \"") + key + "\" is too long";
        return false;
    }
    *out = text;
    return true;
}

bool readEntry(const picojson::value& value, Recommendation* entry, std::string* problem)
{
    if (!value.is<picojson::object>()) {
        *problem = "an entry is not an object";
        return false;
    }
    const picojson::object& fields = value.get<picojson::object>();
    const picojson::value& interval = masterMember(value, "interval");
    // Null is let through as well as a number. The fraction is cut off below: 2.7 days become 2,
    // and 0.5 becomes 0, which makes the entry due at any time.
    if (!interval.is<picojson::null>() && !interval.is<double>()) {
        *problem = "an entry's \"interval\" is not a number";
        return false;
    }
    // Days are counted whole, as the service means them.
    entry->intervalDays = std::trunc(masterNumber(interval, 0.0));
    // Read as optionals first because the entry holds these two as plain strings; a missing one
    // becomes an empty text.
    std::optional<std::string> title;
    std::optional<std::string> message;
    // The chain stops at the first failure, so the problem names the first bad field in this
    // order.
    if (!readText(fields, "title", &title, problem) || !readText(fields, "message", &message, problem) ||
        !readText(fields, "cancel", &entry->cancel, problem) || !readText(fields, "ok", &entry->ok, problem) ||
        !readText(fields, "link", &entry->link, problem)) {
        return false;
    }
    entry->title = title.value_or(std::string());
    entry->message = message.value_or(std::string());
    // A downloaded link may only lead to a web page; no resource root makes file: addresses fail.
    if (entry->link && checkAddress(*entry->link, std::string()).kind != AddressKind::kWeb) {
        *problem = "an entry's \"link\" is not an http or https address";
        return false;
    }
    return true;
}

}  // namespace

std::optional<picojson::value> parseRecommendAnswer(const std::string& body, std::string* problem)
{
    picojson::value answer;
    std::string error;
    if (!parseMasterData(body, answer, error)) {
        *problem = "the answer is not JSON (" + error.substr(0, 80) + ")";
        return std::nullopt;
    }
    const picojson::value& success = masterMember(answer, kSuccessKey);
    // The type is tested before the value is read, so a text "true" or a number 1 is refused like
    // a plain false.
    if (!success.is<bool>() || !success.get<bool>()) {
        *problem = "the answer does not report success";
        return std::nullopt;
    }
    const picojson::value& list = masterMember(answer, kDataKey);
    // Only the verdict is used here. The JSON list itself is returned, so it can be stored as it
    // came and checked again when it is read.
    if (!readRecommendations(list, problem)) {
        return std::nullopt;
    }
    return list;
}

std::optional<std::vector<Recommendation>> readRecommendations(const picojson::value& list, std::string* problem)
{
    if (!list.is<picojson::array>()) {
        *problem = "the list is not a list";
        return std::nullopt;
    }
    const picojson::array& values = list.get<picojson::array>();
    // Tested before room for the entries is made; 100 entries pass and 101 do not. An empty list
    // is valid and gives an empty vector, not nullopt.
    if (values.size() > kMaxRecommendEntries) {
        *problem = "the list has more than " + std::to_string(kMaxRecommendEntries) + " entries";
        return std::nullopt;
    }
    std::vector<Recommendation> entries(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (!readEntry(values[i], &entries[i], problem)) {
            return std::nullopt;
        }
    }
    return entries;
}
