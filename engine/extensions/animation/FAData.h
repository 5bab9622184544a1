// FAData: the bytes of one ".faba" frame-animation file, shared by every player and cache that
// shows it. A file holds a list of image names, a table of named parts and a table of frames,
// each frame a run of part records (a rectangle of one image placed with position, origin,
// rotation, scale, flips, opacity, corner offsets and colour) and a run of user-data records.
// The players decode the records in place on every frame, so the bytes are checked once, whole,
// when they become an FAData: every offset, count, name and record must lie inside the bytes and
// every part index must name a part. Damaged files are refused with one log line. All values are
// little-endian; offsets count from the start of the file.
//
// FADataHandle is the record through which a bound player holds its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gx::extension {

// Header flag: the part sprites draw with the blend program.
constexpr uint32_t kFAHeaderFlagBlendProgram = 1u << 1;

// One entry of the frame table.
struct FAFrameEntry {
    uint32_t partRecordOffset = 0;
    uint32_t userDataOffset = 0;
    int16_t partRecordCount = 0;
    int16_t userDataCount = 0;
};

class FAData {
public:
    // Creation. The checked data of the bytes, or null, with one log line naming the file by
    // `name`, when the bytes are not a whole, consistent animation.
    static std::shared_ptr<const FAData> create(std::vector<uint8_t> bytes, const char* name);

    // The header
    uint32_t flags() const { return m_flags; }
    bool usesBlendProgram() const { return (m_flags & kFAHeaderFlagBlendProgram) != 0; }
    int partCount() const { return m_partCount; }
    // At least 1.
    int frameCount() const { return m_frameCount; }
    int framesPerSecond() const { return m_framesPerSecond; }

    // The tables. Names are NUL-terminated inside the bytes; an index outside its table gives
    // null, image index -1 or an empty frame.
    int imageCount() const { return static_cast<int>(m_imageNameOffsets.size()); }
    const char* imageName(int index) const;
    const char* partName(int index) const;
    // Any value: an index without a loaded image leaves the part undrawn.
    int partImageIndex(int index) const;
    FAFrameEntry frame(int index) const;

    // The whole file.
    const uint8_t* bytes() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    explicit FAData(std::vector<uint8_t> bytes);
    // Reads and checks everything; false, with one log line, at the first fault.
    bool parse(const char* name);
    bool parseHeader(const char* name);
    bool parseImageNames(const char* name);
    bool parsePartTable(const char* name);
    bool checkFrames(const char* name) const;
    bool checkFrameRecords(int frameIndex, const FAFrameEntry& entry, const char* name) const;
    uint32_t partNameOffset(int index) const;
    // True when a NUL-terminated text starts at the offset inside the bytes.
    bool isTextAt(uint32_t offset) const;

    std::vector<uint8_t> m_bytes;
    uint32_t m_flags = 0;
    uint32_t m_partTableOffset = 0;
    uint32_t m_frameTableOffset = 0;
    uint32_t m_imageListOffset = 0;
    int m_partCount = 0;
    int m_frameCount = 0;
    int m_framesPerSecond = 0;
    std::vector<uint32_t> m_imageNameOffsets;
};

struct FADataHandle {
    std::shared_ptr<const FAData> data;
};

}  // namespace gx::extension
