// ".faba" frame animations from memory, checked as the player loads them; whatever is accepted is
// then decoded whole, every part record and user-data record of every frame with the names they
// reach, as the player lays frames out and reports user data. Each input is tried twice: as a
// file of its own, and as changes to a valid animation written by our writer (the first two bytes
// cut it short, the rest are XORed onto it), which reaches the records behind the header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/GxByteReader.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/faRecords.h"
#include "tests/fuzz/fuzzSamples.h"

namespace {

using gx::extension::FAData;

// Reads a whole name, so that a name running past the bytes shows.
volatile size_t s_touched = 0;
void touch(const char* text)
{
    if (text != nullptr) {
        s_touched = s_touched + std::strlen(text);
    }
}

void decodeEverything(const FAData& data)
{
    for (int image = 0; image < data.imageCount(); ++image) {
        touch(data.imageName(image));
    }
    for (int frame = 0; frame < data.frameCount(); ++frame) {
        const gx::extension::FAFrameEntry entry = data.frame(frame);
        gx::GxByteReader parts(data.bytes(), data.size());
        parts.seek(entry.partRecordOffset);
        gx::extension::FAPartRecord record;
        for (int index = 0; index < entry.partRecordCount && gx::extension::readPartRecord(parts, &record); ++index) {
            (void)data.partImageIndex(record.partIndex);
        }
        gx::GxByteReader userData(data.bytes(), data.size());
        userData.seek(entry.userDataOffset);
        gx::extension::FAFrameUserData values;
        uint16_t part = 0;
        for (int index = 0;
             index < entry.userDataCount && gx::extension::readUserDataRecord(userData, &values, &part); ++index) {
            touch(data.partName(part));
            touch(values.string);
        }
    }
}

void tryAnimation(std::vector<uint8_t> bytes)
{
    if (const auto data = FAData::create(std::move(bytes), "fuzz")) {
        decodeEverything(*data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> sample = fuzzsamples::animation();
    tryAnimation(std::vector<uint8_t>(data, data + size));
    if (size < 2) {
        return 0;
    }
    std::vector<uint8_t> changed = sample;
    changed.resize(static_cast<size_t>(data[0] | data[1] << 8) % (sample.size() + 1));
    for (size_t at = 2; at < size && !changed.empty(); ++at) {
        changed[(at - 2) % changed.size()] ^= data[at];
    }
    tryAnimation(std::move(changed));
    return 0;
}
