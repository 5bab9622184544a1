// The list of recommended applications the recommendation service answers with, and the checks
// it passes before anything of it is kept or shown. The answer is downloaded, so it is untrusted:
// it may be any JSON (or none), of any size up to the download's bound, with any types. An answer
// is taken only when it is a JSON object whose "is_success" is true and whose "data" is a list of
// at most kMaxEntries entries, each an object whose known fields have their types: "interval" a
// number of days; "title", "message", "cancel", "ok" texts of at most kMaxTextBytes bytes; "link"
// an http or https address. Anything else refuses the whole answer, so a bad one changes nothing.
// The stored list is checked the same way before it is shown (the file may have been damaged).
#pragma once

#include <picojson.h>

#include <optional>
#include <string>
#include <vector>

// One entry of the list.
struct Recommendation {
    // Days that must pass after the last alert before this entry is due again; 0 or less: always.
    double intervalDays = 0.0;
    std::string title;
    std::string message;
    // The alert's buttons: the first closes it, the second opens the link. Either may be missing.
    std::optional<std::string> cancel;
    std::optional<std::string> ok;
    std::optional<std::string> link;
};

constexpr size_t kMaxRecommendEntries = 100;
constexpr size_t kMaxRecommendTextBytes = 2000;

// The "data" list of a downloaded answer, or nullopt with the reason it was refused.
std::optional<picojson::value> parseRecommendAnswer(const std::string& body, std::string* problem);

// The entries of a list (as parseRecommendAnswer returns it, or as it was stored), or nullopt
// with the reason when any of it breaks the rules above.
std::optional<std::vector<Recommendation>> readRecommendations(const picojson::value& list, std::string* problem);
