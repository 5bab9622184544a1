/*
 * Measures what a binary property list would expand into, without building it. After the magic,
 * the trailer and the offset table have been checked, a depth-first walk follows the object
 * references from the root. Each object reached is entered once and keeps the depth, node count
 * and copied bytes of everything below it, so a shared object is charged again for each reference
 * without being walked again. Damaged offsets, cycles, unsuitable keys and totals above the limits
 * refuse the list.
 */
#include "engine/platform/files/gxBinaryPlistCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/GxLog.h"

namespace gx {

namespace {

constexpr char kMagic[] = "bplist00";
constexpr size_t kMagicSize = 8;
constexpr size_t kTrailerSize = 32;
// Positions inside the trailer: two widths of one byte each, then three big-endian numbers of 8
// bytes, the last of which ends exactly at byte 32.
constexpr size_t kTrailerOffsetSize = 6;
constexpr size_t kTrailerReferenceSize = 7;
constexpr size_t kTrailerObjectCount = 8;
constexpr size_t kTrailerRootObject = 16;
constexpr size_t kTrailerOffsetTable = 24;
constexpr size_t kMaxIntegerBytes = 8;

// A marker byte holds the kind in its high half and a count in its low half: 0x53 is ASCII text of
// 3 characters. A low half of 15 means that an integer object with the real count follows.
constexpr uint8_t kTypeMask = 0xF0;
constexpr uint8_t kCountMask = 0x0F;
constexpr uint8_t kCountFollows = 0x0F;
constexpr uint8_t kTypeInteger = 0x10;
constexpr uint8_t kTypeData = 0x40;
constexpr uint8_t kTypeAsciiString = 0x50;
constexpr uint8_t kTypeUtf16String = 0x60;
constexpr uint8_t kTypeUtf8String = 0x70;
constexpr uint8_t kTypeArray = 0xA0;
constexpr uint8_t kTypeOrderedSet = 0xB0;
constexpr uint8_t kTypeSet = 0xC0;
constexpr uint8_t kTypeDictionary = 0xD0;
// An integer object holds 2^n bytes; counts wider than 8 bytes are refused.
constexpr uint8_t kMaxIntegerPower = 3;
// libplist hands UTF-16 text out as UTF-8, at most 3 bytes for each 16-bit unit.
constexpr uint64_t kUtf8BytesPerUtf16Unit = 3;

bool isContainer(uint8_t type)
{
    return type == kTypeArray || type == kTypeOrderedSet || type == kTypeSet || type == kTypeDictionary;
}

bool isText(uint8_t type)
{
    return type == kTypeAsciiString || type == kTypeUtf8String || type == kTypeUtf16String;
}

bool hasCount(uint8_t type)
{
    return isText(type) || type == kTypeData || isContainer(type);
}

// A view of the object area with a sticky error: every read past the end fails and stays failed.
class ByteView {
public:
    ByteView(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // A big-endian unsigned integer of 1 to 8 bytes at the offset.
    uint64_t bigEndian(size_t offset, size_t width)
    {
        // The offset is tested before it is subtracted, and the width is compared with the room
        // left, so neither step can wrap on values taken from the input.
        if (m_failed || width == 0 || width > kMaxIntegerBytes || offset > m_size || width > m_size - offset) {
            m_failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            // The first byte ends up highest: 01 2C with a width of 2 gives 300.
            value = (value << 8) | m_data[offset + i];
        }
        return value;
    }
    bool failed() const { return m_failed; }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_failed = false;
};

// Raw values from the input until readTrailer has returned true. From then on both widths are 1 to
// 8, rootObject is below objectCount and the whole offset table lies before the trailer.
struct Trailer {
    size_t offsetSize;
    size_t referenceSize;
    uint64_t objectCount;
    uint64_t rootObject;
    uint64_t offsetTable;
};

// An object's type, the count its marker states and where its contents start.
struct ObjectHeader {
    uint8_t type = 0;
    uint64_t count = 0;
    size_t contents = 0;
};

// The bytes of text or data libplist copies out of the object, each time a reference reaches it.
uint64_t copiedBytes(const ObjectHeader& object)
{
    if (object.type == kTypeUtf16String) {
        // Saturates instead of wrapping; 10 units are charged as 30 bytes.
        return object.count > UINT64_MAX / kUtf8BytesPerUtf16Unit ? UINT64_MAX : object.count * kUtf8BytesPerUtf16Unit;
    }
    return isText(object.type) || object.type == kTypeData ? object.count : 0;
}

// Where a container's references lie; an object that is not a container has none. A dictionary's
// first `keys` references are its keys.
struct References {
    // Reference i lies at start + i * referenceSize, counted from the beginning of the data.
    size_t start = 0;
    uint64_t count = 0;
    uint64_t keys = 0;
};

// Keeps the path in a vector instead of recursing, so deep input cannot exhaust the call stack.
// The per-object tables are indexed by object number and sized from the trailer's objectCount, so
// readTrailer must have held that count against the input size first.
class GraphCheck {
public:
    GraphCheck(const uint8_t* data, size_t size, const Trailer& trailer)
        : m_view(data, size - kTrailerSize)
        , m_objectArea(size - kTrailerSize)
        , m_trailer(trailer)
        , m_state(trailer.objectCount, State::Unvisited)
        , m_depth(trailer.objectCount, 0)
        , m_nodes(trailer.objectCount, 0)
        , m_bytes(trailer.objectCount, 0)
        , m_keyChecked(trailer.objectCount, false)
    {
    }

    bool run(const BinaryPlistLimits& limits);

private:
    // An object goes from Unvisited to OnPath when it is entered and to Done once its totals are
    // stored. Meeting one that is OnPath closes a cycle; one that is Done needs no second walk.
    enum class State : uint8_t { Unvisited, OnPath, Done };
    struct Frame {
        uint64_t object;
        References references;
        // Index of the next reference to follow; the object is finished when it equals the
        // reference count.
        uint64_t next;
        uint64_t bytes;
    };

    bool header(uint64_t object, ObjectHeader* out);
    bool references(uint64_t object, const ObjectHeader& container, References* out);
    bool isTextKey(uint64_t object);
    bool enter(uint64_t object, int maxDepth);
    void finish(const Frame& frame, const BinaryPlistLimits& limits);

    ByteView m_view;
    size_t m_objectArea;
    Trailer m_trailer;
    std::vector<State> m_state;
    // Levels from the object downwards, 1 for an object without references; 0 until it is
    // finished.
    std::vector<int> m_depth;
    // Both saturate just past their limit.
    std::vector<uint64_t> m_nodes;
    std::vector<uint64_t> m_bytes;
    std::vector<bool> m_keyChecked;
    std::vector<Frame> m_path;
};

bool GraphCheck::header(uint64_t object, ObjectHeader* out)
{
    // Object numbers are below objectCount on each path to here, and readTrailer has shown that a
    // table of that many entries fits, so this address stays inside the data.
    const uint64_t offset = m_view.bigEndian(m_trailer.offsetTable + object * m_trailer.offsetSize, m_trailer.offsetSize);
    if (m_view.failed() || offset < kMagicSize || offset >= m_objectArea) {
        engineLog("property list: object %llu lies outside the data", static_cast<unsigned long long>(object));
        return false;
    }
    const auto marker = static_cast<uint8_t>(m_view.bigEndian(offset, 1));
    out->type = marker & kTypeMask;
    out->count = marker & kCountMask;
    out->contents = offset + 1;
    // Only texts, data and containers are read here; the low bits of other kinds are no count.
    if (!hasCount(out->type) || out->count != kCountFollows) {
        return true;
    }
    const auto countMarker = static_cast<uint8_t>(m_view.bigEndian(out->contents, 1));
    const uint8_t power = countMarker & kCountMask;
    if ((countMarker & kTypeMask) != kTypeInteger || power > kMaxIntegerPower) {
        engineLog("property list: object %llu has a damaged count", static_cast<unsigned long long>(object));
        return false;
    }
    // A count marker of 0x11 means 2^1 = 2 bytes. If they are 01 2C, the count is 300 and the
    // contents start 4 bytes after the object's own marker.
    const size_t width = size_t{1} << power;
    out->count = m_view.bigEndian(out->contents + 1, width);
    out->contents += 1 + width;
    return !m_view.failed();
}

bool GraphCheck::references(uint64_t object, const ObjectHeader& container, References* out)
{
    if (!isContainer(container.type)) {
        *out = References{};
        return true;
    }
    const bool dictionary = container.type == kTypeDictionary;
    // A dictionary stores all its keys and then all its values, so 3 entries make 6 references.
    const uint64_t perEntry = dictionary ? 2 : 1;
    const size_t room = container.contents <= m_objectArea ? m_objectArea - container.contents : 0;
    // Divides the room instead of multiplying the count, which comes from the input and could
    // wrap. With 10 bytes of room and 1-byte references, an array may hold 10 elements and a
    // dictionary 5 entries.
    if (container.count > room / m_trailer.referenceSize / perEntry) {
        engineLog("property list: container %llu holds more references than its data",
            static_cast<unsigned long long>(object));
        return false;
    }
    *out = References{container.contents, container.count * perEntry, dictionary ? container.count : 0};
    return true;
}

// libplist hands keys out as C strings and aborts the process when a key holds a zero character,
// so such a key (and a key that is not text) refuses the whole list.
bool GraphCheck::isTextKey(uint64_t object)
{
    ObjectHeader key{};
    if (!header(object, &key)) {
        return false;
    }
    if (!isText(key.type)) {
        engineLog("property list: dictionary key %llu is not text", static_cast<unsigned long long>(object));
        return false;
    }
    // UTF-16 is tested a whole unit at a time, because a single zero byte is normal there: 00 41
    // is the letter A.
    const size_t unit = key.type == kTypeUtf16String ? 2 : 1;
    const size_t room = key.contents <= m_objectArea ? m_objectArea - key.contents : 0;
    // Must come before the loop: it limits the work to bytes that exist, and a read past the end
    // returns 0, which would pass for a zero character.
    if (key.count > room / unit) {
        engineLog("property list: dictionary key %llu runs past the data", static_cast<unsigned long long>(object));
        return false;
    }
    for (uint64_t i = 0; i < key.count; ++i) {
        if (m_view.bigEndian(key.contents + i * unit, unit) == 0) {
            engineLog("property list: dictionary key %llu holds a zero character",
                static_cast<unsigned long long>(object));
            return false;
        }
    }
    return true;
}

bool GraphCheck::enter(uint64_t object, int maxDepth)
{
    // The path holds the ancestors of the new object, so with maxDepth of them it would sit one
    // level too deep.
    if (static_cast<int>(m_path.size()) >= maxDepth) {
        engineLog("property list: nested deeper than %d levels", maxDepth);
        return false;
    }
    ObjectHeader contents{};
    if (!header(object, &contents)) {
        return false;
    }
    Frame frame{object, {}, 0, copiedBytes(contents)};
    if (!references(object, contents, &frame.references)) {
        return false;
    }
    m_state[object] = State::OnPath;
    m_path.push_back(frame);
    return true;
}

// Runs once every reference of the object has been followed, so the children's totals are final
// and the references read again here are known to be valid. Keys count as nodes too.
void GraphCheck::finish(const Frame& frame, const BinaryPlistLimits& limits)
{
    int depth = 0;
    uint64_t nodes = 1;
    // Stopping at the limit plus one is enough to show an excess, and it keeps the sums from
    // overflowing however often sharing multiplies them.
    uint64_t bytes = std::min(frame.bytes, limits.maxCopiedBytes + 1);
    for (uint64_t i = 0; i < frame.references.count; ++i) {
        const uint64_t child = m_view.bigEndian(frame.references.start + i * m_trailer.referenceSize, m_trailer.referenceSize);
        depth = std::max(depth, m_depth[child]);
        // Sharing grows fast: a leaf counts 1, an array holding it twice counts 3, an array
        // holding that array twice counts 7. Eighteen such levels make 262143 nodes from only
        // eighteen objects.
        nodes = std::min(nodes + m_nodes[child], limits.maxNodes + 1);
        bytes = std::min(bytes + m_bytes[child], limits.maxCopiedBytes + 1);
    }
    m_depth[frame.object] = depth + 1;
    m_nodes[frame.object] = nodes;
    m_bytes[frame.object] = bytes;
    m_state[frame.object] = State::Done;
}

bool GraphCheck::run(const BinaryPlistLimits& limits)
{
    const int maxDepth = limits.maxDepth;
    if (!enter(m_trailer.rootObject, maxDepth)) {
        return false;
    }
    while (!m_path.empty()) {
        Frame& frame = m_path.back();
        if (frame.next == frame.references.count) {
            // Copied because pop_back destroys the frame that finish still needs.
            const Frame done = frame;
            m_path.pop_back();
            finish(done, limits);
            continue;
        }
        const uint64_t child = m_view.bigEndian(frame.references.start + frame.next * m_trailer.referenceSize, m_trailer.referenceSize);
        const bool isKey = frame.next < frame.references.keys;
        // Advanced before enter is called, whose push_back can move the frames and leave this
        // reference dangling.
        ++frame.next;
        // Has to pass before child is used as an index into the per-object tables.
        if (m_view.failed() || child >= m_trailer.objectCount) {
            engineLog("property list: a reference points past the %llu objects",
                static_cast<unsigned long long>(m_trailer.objectCount));
            return false;
        }
        // Each key object is read once, however many dictionaries share it.
        if (isKey && !m_keyChecked[child]) {
            if (!isTextKey(child)) {
                return false;
            }
            m_keyChecked[child] = true;
        }
        if (m_state[child] == State::OnPath) {
            engineLog("property list: object %llu contains itself", static_cast<unsigned long long>(child));
            return false;
        }
        // A child that is Done is passed over here; finish adds its stored totals to this object.
        if (m_state[child] == State::Unvisited && !enter(child, maxDepth)) {
            return false;
        }
    }
    const uint64_t root = m_trailer.rootObject;
    // The test in enter misses an object first met near the root and later shared from deeper
    // down. With a limit of 3, let the root hold X and A, X hold a leaf and A hold X. No path
    // walked is longer than 3, but the stored depths are leaf 1, X 2, A 3 and root 4, so the list
    // is refused here.
    if (m_depth[root] > maxDepth || m_nodes[root] > limits.maxNodes) {
        engineLog("property list: expands beyond %llu nodes", static_cast<unsigned long long>(limits.maxNodes));
        return false;
    }
    if (m_bytes[root] > limits.maxCopiedBytes) {
        engineLog("property list: its text and data expand beyond %llu bytes",
            static_cast<unsigned long long>(limits.maxCopiedBytes));
        return false;
    }
    return true;
}

bool readTrailer(const uint8_t* data, size_t size, Trailer* trailer)
{
    ByteView view(data, size);
    // Relies on the caller having checked that the input is at least as long as the trailer;
    // otherwise this would wrap.
    const size_t at = size - kTrailerSize;
    trailer->offsetSize = static_cast<size_t>(view.bigEndian(at + kTrailerOffsetSize, 1));
    trailer->referenceSize = static_cast<size_t>(view.bigEndian(at + kTrailerReferenceSize, 1));
    trailer->objectCount = view.bigEndian(at + kTrailerObjectCount, kMaxIntegerBytes);
    trailer->rootObject = view.bigEndian(at + kTrailerRootObject, kMaxIntegerBytes);
    trailer->offsetTable = view.bigEndian(at + kTrailerOffsetTable, kMaxIntegerBytes);
    const bool widthsValid = trailer->offsetSize >= 1 && trailer->offsetSize <= kMaxIntegerBytes &&
        trailer->referenceSize >= 1 && trailer->referenceSize <= kMaxIntegerBytes;
    if (view.failed() || !widthsValid || trailer->objectCount == 0 || trailer->rootObject >= trailer->objectCount) {
        engineLog("property list: damaged binary trailer");
        return false;
    }
    const uint64_t objectArea = at;
    // Also caps objectCount by the input size before any table is sized from it. With 100 bytes
    // before the trailer, a table at 80 and 2-byte offsets, at most 10 objects are accepted. The
    // division is valid because a zero width was refused above.
    if (trailer->offsetTable < kMagicSize || trailer->offsetTable > objectArea ||
        trailer->objectCount > (objectArea - trailer->offsetTable) / trailer->offsetSize) {
        engineLog("property list: offset table of %llu objects lies outside the data",
            static_cast<unsigned long long>(trailer->objectCount));
        return false;
    }
    return true;
}

}  // namespace

bool binaryPlistIsBounded(const uint8_t* data, size_t size, const BinaryPlistLimits& limits)
{
    // The length is tested before memcmp, so short input is not read past its end; 40 bytes is the
    // least that passes.
    if (data == nullptr || size < kMagicSize + kTrailerSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        engineLog("property list: not a binary property list of %zu bytes", size);
        return false;
    }
    Trailer trailer{};
    if (!readTrailer(data, size, &trailer)) {
        return false;
    }
    GraphCheck check(data, size, trailer);
    return check.run(limits);
}

}  // namespace gx
