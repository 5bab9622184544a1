// Feeds arbitrary text to the master-data reader (comment stripping and parsing) and walks what
// it yields the way the game does: settings and table cells by key and index, typed reads with
// defaults. A refused text must come with the error text's form, an accepted one without any.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/core/services/masterData.h"

namespace {

constexpr const char* kErrorStart = "syntax error at line ";

void walk(const picojson::value& root)
{
    const picojson::value& settings = masterMember(root, "config");
    masterNumber(masterMember(settings, "FADE_SPEED"), 0.2);
    masterString(masterMember(settings, "SE_EXT"), "SE_EXT");
    for (const char* table : {"pomvi", "love", "child_rate", "gohan", "help"}) {
        const picojson::value& rows = masterMember(root, table);
        const long count = static_cast<long>(masterCount(rows));
        for (long index = -1; index <= count && index < 64; ++index) {
            const picojson::value& row = masterElement(rows, index);
            masterNumber(masterMember(row, "price"), 0);
            masterString(masterElement(row, 0), "");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) {
        return 0;
    }
    picojson::value root;
    std::string error;
    const bool parsed = parseMasterData(std::string(reinterpret_cast<const char*>(data), size), root, error);
    if (parsed != error.empty() || (!parsed && error.rfind(kErrorStart, 0) != 0)) {
        std::abort();
    }
    walk(root);
    return 0;
}
