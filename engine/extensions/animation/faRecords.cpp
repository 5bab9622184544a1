/*
 * Decodes the packed bytes of animation frame records into structs, field by field, through one
 * GxByteReader that the small helpers move forward. A record opens with fixed fields, among them a
 * flag word whose bits decide which further fields follow. The optional fields carry no tags, so
 * they have to be read in stored order; one read skipped or added would shift all that come after
 * it. Each helper returns false on a short read, and the callers stop there.
 */
#include "engine/extensions/animation/faRecords.h"

#include <cstring>

namespace gx::extension {

namespace {

// Lengths, positions and origins are stored in quarter points.
constexpr float kQuarterUnit = 0.25f;

constexpr uint32_t kFlagOriginX = 1u << 4;
constexpr uint32_t kFlagOriginY = 1u << 5;
constexpr uint32_t kFlagRotation = 1u << 6;
constexpr uint32_t kFlagScaleX = 1u << 7;
constexpr uint32_t kFlagScaleY = 1u << 8;
constexpr uint32_t kFlagOpacity = 1u << 9;
constexpr int kFirstCornerBit = 10;
constexpr int kFirstColorBit = 14;
constexpr int kColorEntryCount = 5;
// Five ones shifted up by 14, so bits 14 to 18 (0x7C000).
constexpr uint32_t kColorBits = ((1u << kColorEntryCount) - 1) << kFirstColorBit;

// The bits are read unsigned and reinterpreted, so 0xFFFE gives -2; a failed read leaves the
// output untouched.
bool readS16(GxByteReader& reader, int16_t* out)
{
    uint16_t value = 0;
    if (!reader.readLittleEndian16(&value)) {
        return false;
    }
    *out = static_cast<int16_t>(value);
    return true;
}

bool readS32(GxByteReader& reader, int32_t* out)
{
    uint32_t value = 0;
    if (!reader.readLittleEndian32(&value)) {
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

bool readF32(GxByteReader& reader, float* out)
{
    uint32_t bits = 0;
    if (!reader.readLittleEndian32(&bits)) {
        return false;
    }
    // Copies the bit pattern; a cast would convert the number instead, turning 0x3F800000 into
    // 1065353216 rather than 1.0.
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

// A stored -6 becomes -1.5; the 16 bits reach from -8192 to 8191.75.
bool readQuarters(GxByteReader& reader, float* out)
{
    int16_t quarters = 0;
    if (!readS16(reader, &quarters)) {
        return false;
    }
    *out = static_cast<float>(quarters) * kQuarterUnit;
    return true;
}

bool readOptionalQuarters(GxByteReader& reader, uint32_t flags, uint32_t bit, float* out)
{
    // An absent field counts as success and consumes nothing, so the output keeps the default the
    // caller put there.
    return (flags & bit) == 0 || readQuarters(reader, out);
}

bool readOptionalFloat(GxByteReader& reader, uint32_t flags, uint32_t bit, float* out)
{
    return (flags & bit) == 0 || readF32(reader, out);
}

bool readOpacity(GxByteReader& reader, uint32_t flags, uint8_t* out)
{
    // One byte and one pad byte.
    uint8_t field[2];
    if ((flags & kFlagOpacity) == 0) {
        return true;
    }
    if (!reader.read(field, sizeof field)) {
        return false;
    }
    *out = field[0];
    return true;
}

bool readCorners(GxByteReader& reader, FAPartRecord* record)
{
    for (int corner = 0; corner < kFACornerCount; ++corner) {
        // Bit 12, for example, stands for corner 2, the bottom left, and sets value 4 in the mask.
        if ((record->flags & (1u << (kFirstCornerBit + corner))) == 0) {
            continue;
        }
        if (!readS16(reader, &record->cornerDX[corner]) || !readS16(reader, &record->cornerDY[corner])) {
            return false;
        }
        record->cornerMask = static_cast<uint8_t>(record->cornerMask | 1u << corner);
    }
    return true;
}

// The blend type, then one entry (blue, green, red, unused) per colour bit set; the last counts.
bool readColorBlock(GxByteReader& reader, FAPartRecord* record)
{
    // Without a colour bit the blend type is not stored either, so nothing may be read here.
    if ((record->flags & kColorBits) == 0) {
        return true;
    }
    if (!reader.readLittleEndian16(&record->blendType)) {
        return false;
    }
    for (int entry = 0; entry < kColorEntryCount; ++entry) {
        if ((record->flags & (1u << (kFirstColorBit + entry))) == 0) {
            continue;
        }
        uint8_t bgrx[4];
        if (!reader.read(bgrx, sizeof bgrx)) {
            return false;
        }
        // Earlier entries are overwritten but still have to be read, to bring the reader to the
        // next field. With bits 14 and 16 set, the block takes 2 + 4 + 4 bytes and the second
        // entry stays.
        record->color = {bgrx[2], bgrx[1], bgrx[0]};
    }
    record->hasColor = true;
    return true;
}

// A u16 byte count, the bytes, a NUL, and a pad byte that keeps the field's size even.
bool readString(GxByteReader& reader, const char** out)
{
    uint16_t length = 0;
    if (!reader.readLittleEndian16(&length)) {
        return false;
    }
    const size_t start = reader.position();
    // Lengths 4 and 5 both leave 6 bytes after the count: 4 + 1 + 1 and 5 + 1.
    const size_t fieldRest = static_cast<size_t>(length) + 1 + (length % 2 == 0 ? 1 : 0);
    // The seek comes first, so the NUL is looked at only once the whole field is known to fit.
    if (!reader.seek(static_cast<uint64_t>(start) + fieldRest) || reader.data()[start + length] != 0) {
        return false;
    }
    *out = reinterpret_cast<const char*>(reader.data() + start);
    return true;
}

}  // namespace

bool readPartRecord(GxByteReader& reader, FAPartRecord* record)
{
    *record = FAPartRecord();
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (!reader.readLittleEndian32(&record->flags) || !reader.readLittleEndian16(&record->partIndex) ||
        !readQuarters(reader, &x) || !readQuarters(reader, &y) || !readQuarters(reader, &width) ||
        !readQuarters(reader, &height) || !readQuarters(reader, &record->position.x) ||
        !readQuarters(reader, &record->position.y)) {
        return false;
    }
    record->source = GxRect(x, y, width, height);
    // Set before the optional reads, since each origin flag replaces one coordinate alone: a 10 by
    // 6 rectangle starts at (5, 3), and a record with just the x flag keeps y at 3.
    record->origin = GxPoint(width / 2, height / 2);
    const uint32_t flags = record->flags;
    return readOptionalQuarters(reader, flags, kFlagOriginX, &record->origin.x) &&
           readOptionalQuarters(reader, flags, kFlagOriginY, &record->origin.y) &&
           readOptionalFloat(reader, flags, kFlagRotation, &record->rotation) &&
           readOptionalFloat(reader, flags, kFlagScaleX, &record->scaleX) &&
           readOptionalFloat(reader, flags, kFlagScaleY, &record->scaleY) &&
           readOpacity(reader, flags, &record->opacity) && readCorners(reader, record) &&
           readColorBlock(reader, record);
}

bool readUserDataRecord(GxByteReader& reader, FAFrameUserData* userData, uint16_t* partIndex)
{
    *userData = FAFrameUserData();
    uint16_t flags = 0;
    if (!reader.readLittleEndian16(&flags) || !reader.readLittleEndian16(partIndex)) {
        return false;
    }
    // Unknown bits are dropped and no bytes are read for them: flags 0x12 are handed on as 0x2, a
    // rectangle only.
    userData->flags = flags & (kFAUserDataInteger | kFAUserDataRect | kFAUserDataPoint | kFAUserDataString);
    if ((flags & kFAUserDataInteger) != 0 && !readS32(reader, &userData->integer)) {
        return false;
    }
    if ((flags & kFAUserDataRect) != 0 &&
        (!readS32(reader, &userData->rect.x) || !readS32(reader, &userData->rect.y) ||
            !readS32(reader, &userData->rect.width) || !readS32(reader, &userData->rect.height))) {
        return false;
    }
    if ((flags & kFAUserDataPoint) != 0 &&
        (!readS32(reader, &userData->point.x) || !readS32(reader, &userData->point.y))) {
        return false;
    }
    return (flags & kFAUserDataString) == 0 || readString(reader, &userData->string);
}

}  // namespace gx::extension
