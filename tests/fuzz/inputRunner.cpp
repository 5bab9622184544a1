// A fuzz target's body run over files, without libFuzzer, for the normal build to run under valgrind
// (gx_add_fuzz_target's VALGRIND): the readers that hand our buffers to system libraries (libav,
// SDL2_mixer) are checked where the sanitizers cannot look, inside those libraries.
//   <runner> <file or directory>...
// Every regular file of a directory is an input, in name order; a path that does not exist holds
// none (a target may have no hand-kept seeds). Fails when there was no input at all, so seeds that
// went missing show.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets have it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& argument)
{
    std::error_code error;
    if (!fs::is_directory(argument, error)) {
        return fs::exists(argument, error) ? std::vector<fs::path>{argument} : std::vector<fs::path>{};
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool run(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s cannot be read\n", path.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& path : inputsOf(argv[i])) {
            if (!run(path)) {
                return 1;
            }
            ++inputs;
        }
    }
    // stderr: a target may have sent stdout to /dev/null.
    std::fprintf(stderr, "%d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
