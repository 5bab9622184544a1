/*
 * Turns an animation description into the bytes of a ".faba" file: header, image list, part table,
 * frame table, the records of each frame and, last, the names. writeFaba empties the caller's
 * buffer and gives it to a Writer, which checks the values and appends them through Bytes. Offsets
 * in the file are positions in that buffer, so it must be empty at the start and may only grow at
 * its end; table offsets are patched in once their targets are placed. The first value that cannot
 * be stored ends the work with a message and an empty buffer.
 */
#include "tools/fabagen/FabaWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace fabagen {

namespace {

// What write() puts before the image list: seven 32-bit and four 16-bit fields, 7 * 4 + 4 * 2 = 36
// bytes. A field added there must be counted here, or the table offsets no longer point at the
// tables.
constexpr size_t kHeaderSize = 36;
// Part and frame entries have the same shape, two 32-bit and two 16-bit fields, so one size steps
// through both tables.
constexpr size_t kTableEntrySize = 12;
constexpr int kMaxColors = 5;

constexpr uint32_t kHeaderFlagBlendProgram = 1u << 1;
// Flags of a part record. The flips carry no data; each later bit announces bytes after the fixed
// fields, and those follow in rising bit order.
constexpr uint32_t kFlipX = 1u << 0;
constexpr uint32_t kFlipY = 1u << 1;
constexpr uint32_t kOriginX = 1u << 4;
constexpr uint32_t kOriginY = 1u << 5;
constexpr uint32_t kRotation = 1u << 6;
constexpr uint32_t kScaleX = 1u << 7;
constexpr uint32_t kScaleY = 1u << 8;
constexpr uint32_t kOpacity = 1u << 9;
// Corner n has bit 10 + n and colour n has bit 14 + n, so four corners fill bits 10 to 13 and
// kMaxColors colours bits 14 to 18.
constexpr int kFirstCornerBit = 10;
constexpr int kFirstColorBit = 14;

// Appends values to a buffer it does not own, lowest byte first. The bytes are split off by
// shifts, so the result does not depend on the machine's own byte order.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>* out)
        : m_out(out)
    {
    }
    size_t size() const { return m_out->size(); }
    void u8(uint8_t value) { m_out->push_back(value); }
    // 0x0102 is stored as 02 01. Signed values are cast by the callers and keep their bit pattern,
    // so -1 is stored as FF FF.
    void u16(uint16_t value)
    {
        u8(static_cast<uint8_t>(value));
        u8(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    // Copies the bit pattern, where a cast to an integer would drop the fraction. 1.0 is
    // 0x3F800000 and is stored as 00 00 80 3F.
    void f32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    // Takes one byte more than the string's size and may leave the buffer at an odd length.
    void text(const std::string& value)
    {
        m_out->insert(m_out->end(), value.begin(), value.end());
        u8(0);
    }
    // Overwrites four bytes that were appended earlier and never grows the buffer: offset + 4 must
    // not go beyond size().
    void putU32At(size_t offset, uint32_t value)
    {
        for (int byte = 0; byte < 4; ++byte) {
            (*m_out)[offset + static_cast<size_t>(byte)] = static_cast<uint8_t>(value >> (8 * byte));
        }
    }

private:
    std::vector<uint8_t>* m_out;
};

// Makes one file. The methods return false once the message is set, so calls can be chained and
// stop at the first failure. Bytes already appended stay in the buffer; writeFaba drops them.
class Writer {
public:
    Writer(std::vector<uint8_t>* bytes, std::string* error)
        : m_bytes(bytes)
        , m_error(error)
    {
    }

    bool write(const Animation& animation);

private:
    bool fail(const std::string& where, const std::string& what)
    {
        *m_error = where + ": " + what;
        return false;
    }
    bool s16(const std::string& where, const char* field, long value, int16_t* out);
    bool quarters(const std::string& where, const char* field, float points, int16_t* out);
    bool partRecord(const std::string& where, const PartRecord& record);
    bool userData(const std::string& where, const UserData& record);

    Bytes m_bytes;
    std::string* m_error;
};

// Takes a long so that a value too large for 16 bits arrives whole and can be named in the
// message. Sets *out only on success.
bool Writer::s16(const std::string& where, const char* field, long value, int16_t* out)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
        return fail(where, std::string(field) + " " + std::to_string(value) + " does not fit in 16 bits");
    }
    *out = static_cast<int16_t>(value);
    return true;
}

// Stores points as whole quarters: 1.25 becomes 5, while 0.1 gives 0.4 and is refused rather than
// rounded. In 16 bits that leaves a range of -8192 to 8191.75 points.
bool Writer::quarters(const std::string& where, const char* field, float points, int16_t* out)
{
    const float scaled = points * 4.0f;
    // Infinity equals its own floor, so the second test alone would let it through to the cast.
    if (!std::isfinite(scaled) || scaled != std::floor(scaled)) {
        return fail(where, std::string(field) + " " + std::to_string(points) + " is not a multiple of 0.25");
    }
    return s16(where, field, static_cast<long>(scaled), out);
}

// Works in two halves: every check and the flags first, then the bytes. The flags word leads the
// record and says which optional fields follow, so each data bit needs its block below, in the
// same order. A record without optional fields takes 4 + 2 + 6 * 2 = 18 bytes.
bool Writer::partRecord(const std::string& where, const PartRecord& record)
{
    if (record.part < 0 || record.part > std::numeric_limits<uint16_t>::max()) {
        return fail(where, "part index " + std::to_string(record.part) + " does not fit in 16 bits");
    }
    if (record.opacity && (*record.opacity < 0 || *record.opacity > 255)) {
        return fail(where, "opacity " + std::to_string(*record.opacity) + " is not within 0 to 255");
    }
    if (record.colors.size() > static_cast<size_t>(kMaxColors)) {
        return fail(where, "more than five colours");
    }
    // The blend type has no flag of its own and is written only together with colours, so without
    // them a nonzero one would be lost silently.
    if (record.blendType != 0 && record.colors.empty()) {
        return fail(where, "a blend type without colours cannot be stored");
    }
    // The fixed fields in file order: x, y, width, height, position x, position y. The origin pair
    // is filled, and later read, only when the record has an origin.
    int16_t fixed[6];
    int16_t origin[2];
    if (!quarters(where, "x", record.x, &fixed[0]) || !quarters(where, "y", record.y, &fixed[1]) ||
        !quarters(where, "width", record.width, &fixed[2]) || !quarters(where, "height", record.height, &fixed[3]) ||
        !quarters(where, "position x", record.position.x, &fixed[4]) ||
        !quarters(where, "position y", record.position.y, &fixed[5])) {
        return false;
    }
    if (record.origin && (!quarters(where, "origin x", record.origin->x, &origin[0]) ||
                             !quarters(where, "origin y", record.origin->y, &origin[1]))) {
        return false;
    }
    // Origin and scale set both of their bits, as both of their numbers are written. A record
    // flipped in x and rotated gets 0x1 | 0x40 = 0x41.
    uint32_t flags = (record.flipX ? kFlipX : 0) | (record.flipY ? kFlipY : 0);
    flags |= record.origin ? kOriginX | kOriginY : 0;
    flags |= record.rotation ? kRotation : 0;
    flags |= record.scale ? kScaleX | kScaleY : 0;
    flags |= record.opacity ? kOpacity : 0;
    int16_t corners[4][2] = {};
    for (int corner = 0; corner < 4; ++corner) {
        const auto& offset = record.corners[static_cast<size_t>(corner)];
        // Only an unset corner is skipped; a given offset of 0, 0 still sets its bit and takes
        // four bytes. Offsets are stored as whole numbers, not in quarters.
        if (!offset) {
            continue;
        }
        if (!s16(where, "corner dx", (*offset)[0], &corners[corner][0]) ||
            !s16(where, "corner dy", (*offset)[1], &corners[corner][1])) {
            return false;
        }
        flags |= 1u << (kFirstCornerBit + corner);
    }
    // No colour count is stored: the bits give it, as two colours set bits 14 and 15.
    for (size_t entry = 0; entry < record.colors.size(); ++entry) {
        for (int channel : record.colors[entry]) {
            if (channel < 0 || channel > 255) {
                return fail(where, "colour channel " + std::to_string(channel) + " is not within 0 to 255");
            }
        }
        flags |= 1u << (kFirstColorBit + static_cast<int>(entry));
    }

    m_bytes.u32(flags);
    m_bytes.u16(static_cast<uint16_t>(record.part));
    for (int16_t value : fixed) {
        m_bytes.u16(static_cast<uint16_t>(value));
    }
    if (record.origin) {
        m_bytes.u16(static_cast<uint16_t>(origin[0]));
        m_bytes.u16(static_cast<uint16_t>(origin[1]));
    }
    if (record.rotation) {
        m_bytes.f32(*record.rotation);
    }
    if (record.scale) {
        m_bytes.f32(record.scale->x);
        m_bytes.f32(record.scale->y);
    }
    // The zero byte fills the field up to two bytes, which keeps the fields after it at even
    // offsets.
    if (record.opacity) {
        m_bytes.u8(static_cast<uint8_t>(*record.opacity));
        m_bytes.u8(0);
    }
    for (int corner = 0; corner < 4; ++corner) {
        if (record.corners[static_cast<size_t>(corner)]) {
            m_bytes.u16(static_cast<uint16_t>(corners[corner][0]));
            m_bytes.u16(static_cast<uint16_t>(corners[corner][1]));
        }
    }
    // One blend type for the record, then four bytes per colour with the channels reversed: {94,
    // 86, 122} becomes 122, 86, 94, 0. Two colours take 2 + 2 * 4 = 10 bytes.
    if (!record.colors.empty()) {
        m_bytes.u16(static_cast<uint16_t>(record.blendType));
        for (const auto& color : record.colors) {
            m_bytes.u8(static_cast<uint8_t>(color[2]));
            m_bytes.u8(static_cast<uint8_t>(color[1]));
            m_bytes.u8(static_cast<uint8_t>(color[0]));
            m_bytes.u8(0);
        }
    }
    return true;
}

// Writes flags, part and then the values in the order of their bits; an integer with a string has
// flags 1 | 8 = 9. The numbers get their full 32 bits and so need no range check.
bool Writer::userData(const std::string& where, const UserData& record)
{
    if (record.part < 0 || record.part > std::numeric_limits<uint16_t>::max()) {
        return fail(where, "part index " + std::to_string(record.part) + " does not fit in 16 bits");
    }
    // The stored length has 16 bits and does not count the closing NUL.
    if (record.string && record.string->size() > std::numeric_limits<uint16_t>::max()) {
        return fail(where, "the string is longer than 65535 bytes");
    }
    const uint16_t flags = static_cast<uint16_t>((record.integer ? 1 : 0) | (record.rect ? 2 : 0) |
                                                 (record.point ? 4 : 0) | (record.string ? 8 : 0));
    m_bytes.u16(flags);
    m_bytes.u16(static_cast<uint16_t>(record.part));
    if (record.integer) {
        m_bytes.u32(static_cast<uint32_t>(*record.integer));
    }
    if (record.rect) {
        for (int32_t value : *record.rect) {
            m_bytes.u32(static_cast<uint32_t>(value));
        }
    }
    if (record.point) {
        for (int32_t value : *record.point) {
            m_bytes.u32(static_cast<uint32_t>(value));
        }
    }
    if (record.string) {
        // The count, the bytes, a NUL and a pad byte that keeps the field's size even.
        m_bytes.u16(static_cast<uint16_t>(record.string->size()));
        m_bytes.text(*record.string);
        // A string of 4 bytes takes 2 + 4 + 1 + 1 = 8 bytes with the pad, one of 3 takes 2 + 3 + 1
        // = 6 without it.
        if (record.string->size() % 2 == 0) {
            m_bytes.u8(0);
        }
    }
    return true;
}

// Builds the file from front to back. The counts give the places of the tables before a byte is
// written; the places of records and names are known only when they are reached, so their offsets
// are patched in then.
bool Writer::write(const Animation& animation)
{
    int16_t partCount = 0;
    int16_t frameCount = 0;
    int16_t framesPerSecond = 0;
    if (!s16("header", "part count", static_cast<long>(animation.parts.size()), &partCount) ||
        !s16("header", "frame count", static_cast<long>(animation.frames.size()), &frameCount) ||
        !s16("header", "frames per second", animation.framesPerSecond, &framesPerSecond)) {
        return false;
    }
    // Only the check matters here, and the converted value is dropped: a bad image index is
    // refused before anything is appended.
    for (size_t part = 0; part < animation.parts.size(); ++part) {
        int16_t ignored = 0;
        if (!s16("part " + std::to_string(part), "image index", animation.parts[part].image, &ignored)) {
            return false;
        }
    }
    // With 2 images and 3 parts the list starts at 36, the part table at 36 + 3 * 4 = 48 and the
    // frame table at 48 + 3 * 12 = 84.
    const size_t imageList = kHeaderSize;
    const size_t partTable = imageList + (animation.images.size() + 1) * 4;
    const size_t frameTable = partTable + animation.parts.size() * kTableEntrySize;

    m_bytes.u32(0);
    m_bytes.u32(0);
    m_bytes.u32(0);
    m_bytes.u32(animation.blendProgram ? kHeaderFlagBlendProgram : 0);
    m_bytes.u32(static_cast<uint32_t>(partTable));
    m_bytes.u32(static_cast<uint32_t>(frameTable));
    m_bytes.u32(static_cast<uint32_t>(imageList));
    m_bytes.u16(static_cast<uint16_t>(partCount));
    m_bytes.u16(static_cast<uint16_t>(frameCount));
    m_bytes.u16(static_cast<uint16_t>(framesPerSecond));
    m_bytes.u16(0);
    // Tables first with their offsets filled in once the records and names are placed.
    for (size_t entry = 0; entry <= animation.images.size(); ++entry) {
        // Runs once more than there are images. The extra word is never patched and stays 0 after
        // the last image; the header holds no image count.
        m_bytes.u32(0);
    }
    // The first word will hold the offset of the name; the second stays 0.
    for (const Part& part : animation.parts) {
        m_bytes.u32(0);
        m_bytes.u32(0);
        m_bytes.u16(static_cast<uint16_t>(part.image));
        m_bytes.u16(0);
    }
    // The two words will hold the offsets of the frame's first part record and first user-data
    // record.
    for (const Frame& frame : animation.frames) {
        m_bytes.u32(0);
        m_bytes.u32(0);
        m_bytes.u16(static_cast<uint16_t>(frame.parts.size()));
        m_bytes.u16(static_cast<uint16_t>(frame.userData.size()));
    }
    for (size_t index = 0; index < animation.frames.size(); ++index) {
        const Frame& frame = animation.frames[index];
        const std::string where = "frame " + std::to_string(index);
        // The counts already stand in the frame table, cut to 16 bits. Refusing longer lists here
        // keeps a cut count from reaching the caller.
        if (frame.parts.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()) ||
            frame.userData.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
            return fail(where, "more than 32767 records");
        }
        const size_t entry = frameTable + index * kTableEntrySize;
        // A frame without part records keeps offset 0 beside its count of 0. Otherwise just the
        // first record gets an offset and the others follow it directly.
        if (!frame.parts.empty()) {
            m_bytes.putU32At(entry, static_cast<uint32_t>(m_bytes.size()));
        }
        for (size_t record = 0; record < frame.parts.size(); ++record) {
            if (!partRecord(where + ", part record " + std::to_string(record), frame.parts[record])) {
                return false;
            }
        }
        if (!frame.userData.empty()) {
            m_bytes.putU32At(entry + 4, static_cast<uint32_t>(m_bytes.size()));
        }
        for (size_t record = 0; record < frame.userData.size(); ++record) {
            if (!userData(where + ", user-data record " + std::to_string(record), frame.userData[record])) {
                return false;
            }
        }
    }
    // Names come after all records: they may have odd lengths, while every record has an even
    // size, so the records stay at even offsets.
    for (size_t part = 0; part < animation.parts.size(); ++part) {
        m_bytes.putU32At(partTable + part * kTableEntrySize, static_cast<uint32_t>(m_bytes.size()));
        m_bytes.text(animation.parts[part].name);
    }
    for (size_t image = 0; image < animation.images.size(); ++image) {
        m_bytes.putU32At(imageList + image * 4, static_cast<uint32_t>(m_bytes.size()));
        m_bytes.text(animation.images[image]);
    }
    return true;
}

}  // namespace

bool writeFaba(const Animation& animation, std::vector<uint8_t>* bytes, std::string* error)
{
    bytes->clear();
    Writer writer(bytes, error);
    if (!writer.write(animation)) {
        // Records before the mistake are already in the buffer; without this a caller could be
        // left holding part of a file.
        bytes->clear();
        return false;
    }
    return true;
}

}  // namespace fabagen
