/*
 * Turns property-list bytes into a tree of engine objects, and writes such a tree back as XML.
 * Reading starts in parse, which applies the size limit and, for binary input, the graph check
 * before libplist builds its tree; a TreeReader then walks that tree under a depth and node
 * budget. Writing runs a TreeWriter over the containers, encodes the result and replaces the
 * target by a rename. Both walkers keep a sticky failure flag, because a null from convert can
 * mean either one value left out or the whole tree refused.
 */
#include "engine/platform/files/GxPropertyList.h"

#include <plist/plist.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/gxBinaryPlistCheck.h"

namespace gx {

namespace {

// The most significant digits a double needs to come back exactly.
constexpr int kMaxDoubleDigits = 17;

// Freeing a node frees everything below it, so only a root belongs in a PlistNode; the nodes
// reached from it are borrowed.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Frees a string libplist handed out.
struct MallocFree {
    void operator()(char* text) const { std::free(text); }
};
using PlistText = std::unique_ptr<char, MallocFree>;

// The shortest text that reads back as the same double, as the platform's number text was.
std::string shortestNumberText(double value)
{
    char text[64];
    // Tries one digit more each time until the text reads back equal: 0.5 stops at one digit,
    // while the sum 0.1 + 0.2 needs all 17. A NaN equals nothing, so for it the loop runs out and
    // the last text stands.
    for (int digits = 1; digits <= kMaxDoubleDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

PlistNode parse(const void* data, size_t size)
{
    if (data == nullptr || size == 0) {
        engineLog("property list: no data");
        return nullptr;
    }
    if (size > GxPropertyList::kMaxBytes) {
        engineLog("property list: refused %zu bytes, more than %zu", size, GxPropertyList::kMaxBytes);
        return nullptr;
    }
    const auto* bytes = static_cast<const char*>(data);
    // The size limit above keeps the length well within 32 bits, so the cast loses nothing.
    const auto length = static_cast<uint32_t>(size);
    // Only binary input needs this check: its objects refer to each other by number, so a few
    // bytes can stand for a huge tree that libplist would build in full. The last limit caps the
    // text and data after that expansion, not the input size.
    if (plist_is_binary(bytes, length) != 0 &&
        !binaryPlistIsBounded(static_cast<const uint8_t*>(data), size,
            {GxPropertyList::kMaxDepth, GxPropertyList::kMaxNodes, GxPropertyList::kMaxBytes})) {
        return nullptr;
    }
    // Success is judged by root alone, so it has to start as null.
    plist_t root = nullptr;
    plist_from_memory(bytes, length, &root);
    if (root == nullptr) {
        engineLog("property list: %zu bytes are not a property list", size);
    }
    return PlistNode(root);
}

// Builds engine containers from a libplist tree; stops at the first limit it meets.
class TreeReader {
public:
    // A new object with one reference, or null when the node is left out or the tree refused.
    GxObject* convert(plist_t node, int depth);
    bool failed() const { return m_failed; }

private:
    GxObject* convertDictionary(plist_t node, int depth);
    GxObject* convertArray(plist_t node, int depth);
    GxObject* convertScalar(plist_t node);
    bool admit(int depth);

    // Never cleared, so one reader serves one tree.
    bool m_failed = false;
    uint64_t m_nodes = 0;
};

// Charges one node to the budget before anything is built from it. Both limits are inclusive:
// level 128 passes and 129 fails, node 262144 passes and the next one fails. After a failure it
// returns at once, so a refused tree leaves a single log line.
bool TreeReader::admit(int depth)
{
    if (m_failed) {
        return false;
    }
    if (depth > GxPropertyList::kMaxDepth) {
        engineLog("property list: nested deeper than %d levels", GxPropertyList::kMaxDepth);
        m_failed = true;
    } else if (++m_nodes > GxPropertyList::kMaxNodes) {
        engineLog("property list: more than %llu nodes", static_cast<unsigned long long>(GxPropertyList::kMaxNodes));
        m_failed = true;
    }
    return !m_failed;
}

GxObject* TreeReader::convert(plist_t node, int depth)
{
    // Runs before the type is looked at, so a date or data node that ends up left out still uses
    // the budget. Dictionary keys do not pass through here and are not counted.
    if (!admit(depth)) {
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return convertDictionary(node, depth);
    case PLIST_ARRAY:
        return convertArray(node, depth);
    default:
        return convertScalar(node);
    }
}

GxObject* TreeReader::convertDictionary(plist_t node, int depth)
{
    auto* dictionary = new GxDictionary();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    // The end of the entries shows as a null value below; a failure inside a child stops the loop
    // before another entry is fetched.
    while (iterator != nullptr && !m_failed) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &rawKey, &value);
        // Takes ownership before the test for the end, so the key is freed on each way out of this
        // turn.
        const PlistText key(rawKey);
        if (value == nullptr) {
            break;
        }
        GxObject* child = convert(value, depth + 1);
        // A null child is either an entry without an engine form, which is skipped, or a refusal,
        // which the loop condition picks up.
        if (child != nullptr) {
            dictionary->put(child, key ? key.get() : "");
            child->release();
        }
    }
    std::free(iterator);
    // A partly filled container is not handed out: each level releases its own and returns null,
    // which carries the refusal up to the root.
    if (m_failed) {
        dictionary->release();
        return nullptr;
    }
    return dictionary;
}

GxObject* TreeReader::convertArray(plist_t node, int depth)
{
    auto* array = new GxArray();
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count && !m_failed; ++i) {
        GxObject* child = convert(plist_array_get_item(node, i), depth + 1);
        // Elements left out do not keep their place: a date followed by "a" becomes an array with
        // "a" at index 0.
        if (child != nullptr) {
            array->append(child);
            child->release();
        }
    }
    if (m_failed) {
        array->release();
        return nullptr;
    }
    return array;
}

GxObject* TreeReader::convertScalar(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // The pointer form keeps every byte; the copying form asserts on a zero byte inside.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // A null pointer gives an empty string object, so the entry is kept rather than dropped.
        return new GxString(text != nullptr ? std::string(text, length) : std::string());
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return new GxString(value != 0 ? "1" : "0");
    }
    case PLIST_UINT: {
        // libplist keeps every integer in 64 bits; negative ones come back as their two's
        // complement, so the bits are read as signed.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // A stored -1 arrives as 2^64 - 1 and is written as "-1".
        return new GxString(std::to_string(static_cast<long long>(value)));
    }
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node, &value);
        return new GxString(shortestNumberText(value));
    }
    default:
        // Dates, data and identifiers have no engine form.
        return nullptr;
    }
}

// Container and rootType must be a matching pair. The root's type is tested before converting, and
// convert builds a GxDictionary for PLIST_DICT and a GxArray for PLIST_ARRAY, which is what makes
// the static_cast valid. The libplist tree is freed on return.
template <class Container>
Container* containerFromMemory(const void* data, size_t size, plist_type rootType, const char* kindName)
{
    const PlistNode root = parse(data, size);
    if (!root) {
        return nullptr;
    }
    if (plist_get_node_type(root.get()) != rootType) {
        engineLog("property list: the root is not %s", kindName);
        return nullptr;
    }
    TreeReader reader;
    return static_cast<Container*>(reader.convert(root.get(), 1));
}

// Builds a libplist tree from engine containers; null for values that have no property-list form.
class TreeWriter {
public:
    plist_t convert(const GxObject* object, int depth);
    bool failed() const { return m_failed; }

private:
    plist_t convertDictionary(const GxDictionary& dictionary, int depth);
    plist_t convertArray(const GxArray& array, int depth);

    // Set by the depth limit alone. A null from convert while this is false means a value without
    // a property-list form.
    bool m_failed = false;
};

plist_t TreeWriter::convert(const GxObject* object, int depth)
{
    // The container loops do not test the flag themselves; after a failure their remaining
    // children come back null here without any descent.
    if (m_failed) {
        return nullptr;
    }
    // Containers can hold themselves; the depth limit stops that.
    if (depth > GxPropertyList::kMaxDepth) {
        engineLog("property list: refused to write more than %d nested levels", GxPropertyList::kMaxDepth);
        m_failed = true;
        return nullptr;
    }
    if (const auto* dictionary = dynamic_cast<const GxDictionary*>(object)) {
        return convertDictionary(*dictionary, depth);
    }
    if (const auto* array = dynamic_cast<const GxArray*>(object)) {
        return convertArray(*array, depth);
    }
    if (const auto* string = dynamic_cast<const GxString*>(object)) {
        return plist_new_string(string->text());
    }
    // A null object ends up here too, since a dynamic_cast of null gives null.
    return nullptr;
}

// After a failure further down this still returns its node, only partly filled. The node stays
// linked to its parent, so the whole tree is freed from the root, and the caller has to ask
// failed() before using it.
plist_t TreeWriter::convertDictionary(const GxDictionary& dictionary, int depth)
{
    plist_t node = plist_new_dict();
    for (const GxDictionaryElement* element = dictionary.first(); element != nullptr; element = element->next()) {
        plist_t child = convert(element->value, depth + 1);
        if (child == nullptr) {
            continue;
        }
        // Integer keys would all read as the empty text; their decimal form keeps them apart.
        const std::string key = dictionary.getKeyType() == GxDictionary::KeyType::Integer
            ? std::to_string(element->intKey)
            : element->textKey;
        // The tree takes over the child here, so it is not freed separately.
        plist_dict_set_item(node, key.c_str(), child);
    }
    return node;
}

plist_t TreeWriter::convertArray(const GxArray& array, int depth)
{
    plist_t node = plist_new_array();
    for (GxObject* element : array) {
        plist_t child = convert(element, depth + 1);
        if (child != nullptr) {
            plist_array_append_item(node, child);
        }
    }
    return node;
}

// A write may accept fewer bytes than asked, so the loop goes on from where the last one stopped.
// An interrupted call is repeated, and a result of zero counts as failure, or the loop could spin.
bool writeAll(int descriptor, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes into a temporary file beside the target and renames it over the target, so a failed
// write never leaves a half-written file behind.
bool writeFileAtomically(const std::string& path, const char* bytes, size_t size)
{
    // Lying in the target's directory keeps both names on one file system, which rename needs.
    std::string pattern = path + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so it gets a writable, zero-terminated copy.
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        engineLog("property list: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Flushed before the rename; otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    bool written = writeAll(descriptor, bytes, size) && fsync(descriptor) == 0;
    // The close stands first in the expression so that the descriptor is released even after a
    // failed write, and its own error still counts.
    written = close(descriptor) == 0 && written;
    if (written && std::rename(temporary.data(), path.c_str()) == 0) {
        return true;
    }
    engineLog("property list: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
    unlink(temporary.data());
    return false;
}

}  // namespace

GxDictionary* GxPropertyList::dictionaryFromMemory(const void* data, size_t size)
{
    return containerFromMemory<GxDictionary>(data, size, PLIST_DICT, "a dictionary");
}

GxArray* GxPropertyList::arrayFromMemory(const void* data, size_t size)
{
    return containerFromMemory<GxArray>(data, size, PLIST_ARRAY, "an array");
}

bool GxPropertyList::writeDictionary(const GxDictionary* dictionary, const std::string& path)
{
    if (path.empty()) {
        engineLog("property list: no path to write to");
        return false;
    }
    TreeWriter writer;
    // Held by the owner before the failure test, so that a partly built tree is freed on that
    // return as well.
    const PlistNode root(dictionary != nullptr ? writer.convert(dictionary, 1) : plist_new_dict());
    if (writer.failed()) {
        return false;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (xml == nullptr) {
        engineLog("property list: cannot encode \"%s\"", path.c_str());
        return false;
    }
    const bool written = writeFileAtomically(path, xml, length);
    plist_to_xml_free(xml);
    return written;
}

}  // namespace gx
