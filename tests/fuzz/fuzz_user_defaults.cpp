// The desktop's user defaults file as the services read it at start: the input is written as the
// file, read by UserDefaults, and its values are read the way the music volume and the daily
// recommendation read theirs (the stored recommendation list checked entry by entry). Then a value
// is changed and the file written back through the atomic write, and a new reading must give
// every value back as it was. The file lives in a directory of its own, in memory when /dev/shm is
// there, so the writes cost no disk.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "native/desktop/device/MusicPlayerDevice.h"
#include "native/desktop/recommend/TextADAlertView.h"
#include "native/desktop/recommend/recommendList.h"
#include "native/desktop/storage/UserDefaults.h"

namespace {

void check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

std::string makeDirectory()
{
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                  : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gx-fuzz-defaults-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

// The file's path; the directory is removed at exit.
const std::string& defaultsPath()
{
    static const std::string directory = makeDirectory();
    static const std::string path = directory + "/" + UserDefaults::kFileName;
    static const bool cleanUp = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        });
        return true;
    }();
    static_cast<void>(cleanUp);
    return path;
}

void readAsTheServicesDo(const UserDefaults& defaults)
{
    defaults.number(MusicPlayerDevice::kMusicVolumeKey);
    defaults.string(TextADAlertView::kLastDownloadKey);
    defaults.number(TextADAlertView::kLastRecommendKey);
    const picojson::value& list = defaults.value(TextADAlertView::kListKey);
    std::string problem;
    const std::optional<std::vector<Recommendation>> entries = readRecommendations(list, &problem);
    check(entries.has_value() != !problem.empty());
    check(!entries || entries->size() <= kMaxRecommendEntries);
}

}  // namespace

// Every refusal writes a log line; millions of them would only flood the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    FILE* sink = std::freopen("/dev/null", "w", stdout);
    static_cast<void>(sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = defaultsPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    UserDefaults defaults(path);
    readAsTheServicesDo(defaults);
    defaults.set(MusicPlayerDevice::kMusicVolumeKey, picojson::value(0.5));
    check(defaults.synchronize());

    const UserDefaults reread(path);
    readAsTheServicesDo(reread);
    check(reread.number(MusicPlayerDevice::kMusicVolumeKey) == 0.5);
    const std::string keys[] = {TextADAlertView::kListKey, TextADAlertView::kLastDownloadKey,
        TextADAlertView::kLastRecommendKey};
    for (const std::string& key : keys) {
        check(reread.value(key) == defaults.value(key));
    }
    return 0;
}
