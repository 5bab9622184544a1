// ".gxbi" scene files from memory, read through a library holding every default loader on the
// headless GL context, so the property readers of sprites, labels, nine-slice sprites, scroll
// views, nested files, menus, control buttons, particles and layers are reached too. The
// resources a valid screen names (a picture, a bitmap font, a nested file) are written to a
// temporary resource root once. Each input is tried twice: as a document of its own, and as
// changes to that valid screen (the first two bytes cut it short, the rest are XORed onto it),
// which reaches the timelines, keyframes and property blocks behind the header. Every loaded
// root is cleaned up (its timelines stopped) and the autorelease pool drained after each input,
// so leaks of a refused or accepted load show.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxNode.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/extensions/scenefile/GxData.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/image/GxPngWriter.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/view/GxHeadlessGLContext.h"
#include "tests/fuzz/fuzzSamples.h"

namespace {

using gx::extension::GxBReader;
using gx::extension::GxData;
using gx::extension::GxNodeLoaderLibrary;

constexpr int kSurfaceWidth = 320;
constexpr int kSurfaceHeight = 480;

// Presents nothing: the loaders only need the director's window size and a GL context.
class FuzzView : public gx::GxEGLViewProtocol {
public:
    FuzzView() { setFrameSize(static_cast<float>(kSurfaceWidth), static_cast<float>(kSurfaceHeight)); }
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
};

void writeFile(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The resource root with the files the screen names; it stays for the life of the process and is
// removed at exit.
void writeResources()
{
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gx-fuzz-gxbi-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    const std::filesystem::path directory(root);
    std::vector<uint8_t> red;
    for (int i = 0; i < 8 * 8; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    std::string error;
    if (!gx::writePngFile((directory / "red.png").c_str(), 8, 8, red.data(), red.size(), false, &error)) {
        std::abort();
    }
    writeFile(directory / "font.fnt", fuzzsamples::kFont, std::char_traits<char>::length(fuzzsamples::kFont));
    const std::vector<uint8_t> panel = fuzzsamples::panelDocument();
    writeFile(directory / "panel.gxbi", panel.data(), panel.size());
    setenv(gx::GxFileUtilsIOS::kResourceRootSetting, (root + "/").c_str(), 1);
    gx::GxFileUtils::destroyInstance();
}

// The shared library of default loaders, once the GL context, the director and the resources are
// ready.
GxNodeLoaderLibrary* fuzzLibrary()
{
    // Never torn down: unloading the GL driver at exit would hide its own allocations from the
    // leak checker's symboliser, and the process ends right after the run anyway.
    static auto* context = new gx::GxHeadlessGLContext();
    if (!context->init(kSurfaceWidth, kSurfaceHeight)) {
        std::fprintf(stderr, "fuzz_gxbi: no headless GL context\n");
        std::abort();
    }
    static FuzzView view;
    gx::GxDirector::getInstance()->setGLView(&view);
    writeResources();
    return GxNodeLoaderLibrary::getInstance();
}

void tryDocument(GxNodeLoaderLibrary* library, const std::vector<uint8_t>& bytes)
{
    gx::GxAutoreleasePoolStack::getInstance()->push();
    auto* data = new GxData(bytes.data(), static_cast<int>(bytes.size()));
    auto* reader = new GxBReader(library);
    if (gx::GxNode* root = reader->loadData(data, nullptr, gx::GxSize(kSurfaceWidth, kSurfaceHeight))) {
        // The running timeline holds the document through the action manager until it stops.
        root->cleanup();
    }
    data->release();
    reader->release();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GxNodeLoaderLibrary* library = fuzzLibrary();
    static const std::vector<uint8_t> sample = fuzzsamples::screenDocument();
    tryDocument(library, std::vector<uint8_t>(data, data + size));
    if (size < 2) {
        return 0;
    }
    std::vector<uint8_t> changed = sample;
    changed.resize(static_cast<size_t>(data[0] | data[1] << 8) % (sample.size() + 1));
    for (size_t at = 2; at < size && !changed.empty(); ++at) {
        changed[(at - 2) % changed.size()] ^= data[at];
    }
    tryDocument(library, changed);
    return 0;
}
