// Feeds arbitrary bytes to the reader of the downloaded recommendation list, as the daily
// recommendation does with what the service answers: an answer is either refused with a reason or
// yields a list whose entries read back with every link a web address, and a link on the host of
// the game's own pages names one plain page or gives the reason it names none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "native/desktop/browser/housePages.h"
#include "native/desktop/browser/webAddress.h"
#include "native/desktop/recommend/recommendList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18) {
        return 0;
    }
    std::string problem;
    const std::optional<picojson::value> list =
        parseRecommendAnswer(std::string(reinterpret_cast<const char*>(data), size), &problem);
    if (!list) {
        if (problem.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::optional<std::vector<Recommendation>> entries = readRecommendations(*list, &problem);
    if (!entries || entries->size() > kMaxRecommendEntries) {
        std::abort();
    }
    for (const Recommendation& entry : *entries) {
        if (entry.link && checkAddress(*entry.link, std::string()).kind != AddressKind::kWeb) {
            std::abort();
        }
        // A link may name the game's own pages: a plain page name, or a reason why not.
        const HousePage page = entry.link ? housePageOf(*entry.link) : HousePage();
        if (page.onHouseHost && page.name.empty() == page.reason.empty()) {
            std::abort();
        }
        if (page.name.find('/') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
