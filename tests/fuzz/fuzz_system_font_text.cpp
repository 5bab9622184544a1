// Texts for the system-font renderer, as a system-font label hands its string to the image: any
// bytes (damaged UTF-8, control characters, line breaks, characters no font has) in one of the
// installed or unknown font names, at any alignment code, in a box or unbounded, with or without
// shadow and stroke. The first kSettingBytes bytes choose the settings, the rest is the text. A
// rendered text must be a bitmap within the image limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engine/platform/image/GxImage.h"
#include "engine/platform/image/GxImageDecoders.h"

namespace {

// The names scene files give: installed families, a path the name is cut from, an unknown name.
const char* const kFontNames[] = {"", "Helvetica", "DejaVu Sans", "IPAGothic", "fonts/Title.ttf", "NoSuchFont"};
constexpr size_t kSettingBytes = 8;
// Longer texts only repeat what shorter ones reach, more slowly.
constexpr size_t kMaxTextBytes = 1024;
constexpr int kMaxFontSize = 64;

float signedByte(uint8_t byte)
{
    return static_cast<float>(static_cast<int8_t>(byte));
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
    if (size < kSettingBytes || size - kSettingBytes > kMaxTextBytes) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + kSettingBytes, size - kSettingBytes);
    const int boxWidth = data[0];
    const int boxHeight = data[1];
    const gx::TextAlignCode alignment = data[2];
    const int fontSize = data[3] % (kMaxFontSize + 1);
    const char* fontName = kFontNames[(data[4] & 0x0F) % std::size(kFontNames)];
    const bool shadow = (data[4] & 0x10) != 0;
    const bool stroke = (data[4] & 0x20) != 0;
    const float offsetX = signedByte(data[5]) / 4.0f;
    const float offsetY = signedByte(data[6]) / 4.0f;
    const float strokeSize = static_cast<float>(data[7]) / 16.0f;

    auto* image = new gx::GxImage();
    if (image->initWithText(text.c_str(), boxWidth, boxHeight, alignment, fontName, fontSize, 1.0f, 0.5f, 0.25f,
            shadow, offsetX, offsetY, 1.0f, strokeSize, stroke, 0.0f, 0.0f, 0.0f, strokeSize)) {
        const uint64_t pixels = static_cast<uint64_t>(image->getWidth()) * image->getHeight();
        if (image->getData() == nullptr || pixels == 0 || pixels > gx::kMaxImagePixels) {
            std::abort();
        }
    }
    image->release();
    return 0;
}
