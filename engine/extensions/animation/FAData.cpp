/*
 * Checks the bytes of a frame animation once and then serves names, image indices and frame
 * entries straight from them. The parse steps run in a fixed order, because the header supplies
 * the offsets and counts that the table checks use. Once they have passed, the accessors seek and
 * read without testing the results. The bytes are not changed after that, so pointers and offsets
 * into them stay good as long as the object lives.
 */
#include "engine/extensions/animation/FAData.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/base/GxByteReader.h"
#include "engine/core/base/GxLog.h"
#include "engine/extensions/animation/faRecords.h"

namespace gx::extension {

namespace {

// The header's fields start after 12 bytes the player does not read.
constexpr uint64_t kHeaderFieldsOffset = 12;
// A 32-bit name offset at byte 0 and a signed 16-bit image index at byte 8; the other bytes of an
// entry are not read here.
constexpr uint64_t kPartEntrySize = 12;
// Two 32-bit offsets followed by two 16-bit counts: 4 + 4 + 2 + 2.
constexpr uint64_t kFrameEntrySize = 12;
// The images a part's 16-bit image index can name: 0 to 32767.
constexpr size_t kMaxImageNames = 32768;

// Reads the raw 16 bits and lets the cast restore the sign, so 0xFFFF gives -1. On a failed read
// the output keeps its old value, which partImageIndex uses for its default.
bool readS16(GxByteReader& reader, int* out)
{
    uint16_t value = 0;
    if (!reader.readLittleEndian16(&value)) {
        return false;
    }
    *out = static_cast<int16_t>(value);
    return true;
}

// Any bit pattern can arrive as a float from a file; NaN or infinity here would spread into the
// sprite's transform.
bool isFinite(const FAPartRecord& record)
{
    return std::isfinite(record.rotation) && std::isfinite(record.scaleX) && std::isfinite(record.scaleY);
}

}  // namespace

FAData::FAData(std::vector<uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
}

std::shared_ptr<const FAData> FAData::create(std::vector<uint8_t> bytes, const char* name)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<FAData> data(new FAData(std::move(bytes)));
    if (!data->parse(name != nullptr ? name : "")) {
        return nullptr;
    }
    return data;
}

bool FAData::parse(const char* name)
{
    // The && chain stops at the first failing step, which keeps it to one log line and keeps later
    // steps from using unchecked counts.
    return parseHeader(name) && parseImageNames(name) && parsePartTable(name) && checkFrames(name);
}

bool FAData::parseHeader(const char* name)
{
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    // From byte 12 this reads four 32-bit fields and three 16-bit ones, 16 + 6 bytes, so a file
    // shorter than 34 bytes is refused.
    if (!reader.seek(kHeaderFieldsOffset) || !reader.readLittleEndian32(&m_flags) ||
        !reader.readLittleEndian32(&m_partTableOffset) || !reader.readLittleEndian32(&m_frameTableOffset) ||
        !reader.readLittleEndian32(&m_imageListOffset) || !readS16(reader, &m_partCount) ||
        !readS16(reader, &m_frameCount) || !readS16(reader, &m_framesPerSecond)) {
        engineLog("frame animation \"%s\": refused: %zu bytes end inside the header", name, m_bytes.size());
        return false;
    }
    // An animation without parts is accepted, but one without frames is not: the player clamps to
    // frameCount - 1, which would become -1.
    if (m_partCount < 0 || m_frameCount < 1) {
        engineLog("frame animation \"%s\": refused: %d parts and %d frames (at least one frame is needed)", name,
            m_partCount, m_frameCount);
        return false;
    }
    return true;
}

bool FAData::parseImageNames(const char* name)
{
    // A run of name offsets ended by 0. A part names its image by a 16-bit index, so a name past
    // the last index it can reach is never drawn: the list is refused there rather than held, as
    // its offsets would otherwise reach the size of the file itself.
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    reader.seek(m_imageListOffset);
    uint32_t offset = 0;
    // The loop ends either at the 0 terminator or at a read that fails; the failed() test below
    // tells the two apart.
    while (reader.readLittleEndian32(&offset) && offset != 0) {
        // Tested before the name is added, so exactly 32768 names pass and one more non-zero
        // offset is refused.
        if (m_imageNameOffsets.size() == kMaxImageNames) {
            engineLog("frame animation \"%s\": refused: more than %zu image names", name, kMaxImageNames);
            return false;
        }
        if (!isTextAt(offset)) {
            engineLog("frame animation \"%s\": refused: image name %zu at %u is outside the file or unterminated",
                name, m_imageNameOffsets.size(), offset);
            return false;
        }
        m_imageNameOffsets.push_back(offset);
    }
    if (reader.failed()) {
        engineLog("frame animation \"%s\": refused: the image-name list at %u runs past the end", name,
            m_imageListOffset);
        return false;
    }
    return true;
}

bool FAData::parsePartTable(const char* name)
{
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    // This proves that every entry lies inside the bytes, which partNameOffset in the loop below
    // and the later accessors rely on.
    if (!reader.seek(m_partTableOffset) ||
        reader.remaining() < static_cast<uint64_t>(m_partCount) * kPartEntrySize) {
        engineLog("frame animation \"%s\": refused: the table of %d parts at %u runs past the end", name, m_partCount,
            m_partTableOffset);
        return false;
    }
    for (int part = 0; part < m_partCount; ++part) {
        if (!isTextAt(partNameOffset(part))) {
            engineLog("frame animation \"%s\": refused: the name of part %d is outside the file or unterminated",
                name, part);
            return false;
        }
    }
    return true;
}

bool FAData::checkFrames(const char* name) const
{
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    if (!reader.seek(m_frameTableOffset) ||
        reader.remaining() < static_cast<uint64_t>(m_frameCount) * kFrameEntrySize) {
        engineLog("frame animation \"%s\": refused: the table of %d frames at %u runs past the end", name,
            m_frameCount, m_frameTableOffset);
        return false;
    }
    for (int index = 0; index < m_frameCount; ++index) {
        const FAFrameEntry entry = frame(index);
        // The counts are signed in the file. A negative one would make the record loops run zero
        // times and so slip through as an empty frame.
        if (entry.partRecordCount < 0 || entry.userDataCount < 0) {
            engineLog("frame animation \"%s\": refused: frame %d has %d part records and %d user-data records",
                name, index, entry.partRecordCount, entry.userDataCount);
            return false;
        }
        if (!checkFrameRecords(index, entry, name)) {
            return false;
        }
    }
    return true;
}

bool FAData::checkFrameRecords(int frameIndex, const FAFrameEntry& entry, const char* name) const
{
    GxByteReader parts(m_bytes.data(), m_bytes.size());
    // A frame without records may carry any offset, since nothing is read from it.
    if (entry.partRecordCount > 0) {
        parts.seek(entry.partRecordOffset);
    }
    FAPartRecord record;
    for (int index = 0; index < entry.partRecordCount; ++index) {
        if (!readPartRecord(parts, &record)) {
            engineLog("frame animation \"%s\": refused: part record %d of frame %d runs past the end", name, index,
                frameIndex);
            return false;
        }
        // Part indices start at 0: with 3 parts, 2 passes and 3 is refused.
        if (record.partIndex >= m_partCount || !isFinite(record)) {
            engineLog("frame animation \"%s\": refused: part record %d of frame %d names part %u of %d or holds a "
                      "rotation or scale that is no number",
                name, index, frameIndex, record.partIndex, m_partCount);
            return false;
        }
    }
    GxByteReader userDataReader(m_bytes.data(), m_bytes.size());
    if (entry.userDataCount > 0) {
        userDataReader.seek(entry.userDataOffset);
    }
    FAFrameUserData userData;
    uint16_t partIndex = 0;
    for (int index = 0; index < entry.userDataCount; ++index) {
        // The records are read one after another from the same reader, because a record holds
        // strings and its length is known only once it has been read.
        if (!readUserDataRecord(userDataReader, &userData, &partIndex)) {
            engineLog("frame animation \"%s\": refused: user-data record %d of frame %d runs past the end or has an "
                      "unterminated string",
                name, index, frameIndex);
            return false;
        }
        if (partIndex >= m_partCount) {
            engineLog("frame animation \"%s\": refused: user-data record %d of frame %d names part %u of %d", name,
                index, frameIndex, partIndex, m_partCount);
            return false;
        }
    }
    return true;
}

bool FAData::isTextAt(uint32_t offset) const
{
    // The range test comes first so that the subtraction cannot wrap round. A lone zero as the
    // last byte of the file passes as an empty text.
    return offset < m_bytes.size() && std::memchr(m_bytes.data() + offset, 0, m_bytes.size() - offset) != nullptr;
}

const char* FAData::imageName(int index) const
{
    if (index < 0 || index >= imageCount()) {
        return nullptr;
    }
    // The pointer leads into m_bytes, so it is valid only while this FAData is alive.
    return reinterpret_cast<const char*>(m_bytes.data() + m_imageNameOffsets[static_cast<size_t>(index)]);
}

const char* FAData::partName(int index) const
{
    if (index < 0 || index >= m_partCount) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(m_bytes.data() + partNameOffset(index));
}

// Does no range check of its own: callers pass an index from 0 to partCount - 1, and the part
// table must already have been measured.
uint32_t FAData::partNameOffset(int index) const
{
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    reader.seek(m_partTableOffset + static_cast<uint64_t>(index) * kPartEntrySize);
    uint32_t offset = 0;
    reader.readLittleEndian32(&offset);
    return offset;
}

int FAData::partImageIndex(int index) const
{
    if (index < 0 || index >= m_partCount) {
        return -1;
    }
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    // Skips to the image index inside the entry: part 2 is read at table offset + 2 * 12 + 8 =
    // table offset + 32.
    reader.seek(m_partTableOffset + static_cast<uint64_t>(index) * kPartEntrySize + 8);
    int imageIndex = -1;
    readS16(reader, &imageIndex);
    return imageIndex;
}

FAFrameEntry FAData::frame(int index) const
{
    FAFrameEntry entry;
    // The default entry has zero counts, so callers that loop over its records do nothing.
    if (index < 0 || index >= m_frameCount) {
        return entry;
    }
    GxByteReader reader(m_bytes.data(), m_bytes.size());
    reader.seek(m_frameTableOffset + static_cast<uint64_t>(index) * kFrameEntrySize);
    int partRecordCount = 0;
    int userDataCount = 0;
    reader.readLittleEndian32(&entry.partRecordOffset);
    reader.readLittleEndian32(&entry.userDataOffset);
    readS16(reader, &partRecordCount);
    readS16(reader, &userDataCount);
    // The values came from 16-bit fields, so narrowing them back loses nothing.
    entry.partRecordCount = static_cast<int16_t>(partRecordCount);
    entry.userDataCount = static_cast<int16_t>(userDataCount);
    return entry;
}

}  // namespace gx::extension
